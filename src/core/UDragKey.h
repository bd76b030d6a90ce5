#pragma once

#include <QString>

class QObject;

// The text that drag data carries to name a device-tree node or a canvas
// panel. A key is minted for a live object and looked up again at drop time;
// it never carries an address, so text from another process, a stale drag or
// a typing program names nothing and resolves to null.
//
// Format: "node:<process>:<serial>" or "panel:<process>:<serial>", where
// <process> is a random tag chosen once per run (so keys of another instance
// never match) and <serial> numbers the objects that were given a key.
// "0" is the key of an entry that stands for no object (graphic and system
// controls).
class UDragKey
{
public:
    enum Kind { Node, Panel };

    // What a payload names.
    enum Match {
        NoObject, // "0": an entry without an object
        Live,     // a live object of the asked kind
        Nothing   // anything else: unknown, dead, foreign or malformed
    };

    static QString noObjectKey() { return QStringLiteral("0"); }

    // The key of a node or panel; the same object keeps its key. T must be a
    // QObject subclass (HNode, CComposite).
    template<class T>
    static QString keyFor(Kind kind, T *object)
    {
        return mint(kind, object, static_cast<void *>(object));
    }

    // The object the key names, or null; match tells why.
    template<class T>
    static T *find(Kind kind, const QString &key, Match *match = nullptr)
    {
        return static_cast<T *>(lookUp(kind, key, match));
    }

    // Forgets every key, so a rebuilt tree starts afresh (tests use it too).
    static void clear();

private:
    static QString mint(Kind kind, QObject *guard, void *object);
    static void *lookUp(Kind kind, const QString &key, Match *match);
};
