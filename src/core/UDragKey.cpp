#include "UDragKey.h"

#include <QHash>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>

namespace {

struct Entry
{
    UDragKey::Kind kind;
    QPointer<QObject> guard; // goes null when the object is destroyed
    void *object;
};

struct Registry
{
    QString process = QString::number(QRandomGenerator::global()->generate(), 16);
    quint64 serial = 0;
    QHash<QString, Entry> entries;
    QHash<void *, QString> keys;
    // Size after the last prune: pruning again only once the registry has
    // doubled keeps minting a key constant on average, however many live.
    qsizetype prunedSize = 0;

    void pruneIfGrown()
    {
        if (entries.size() < 2 * std::max<qsizetype>(prunedSize, 64))
            return;
        prune();
        prunedSize = entries.size();
    }

    void prune()
    {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->guard.isNull()) {
                keys.remove(it->object);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}

QString prefix(UDragKey::Kind kind)
{
    return kind == UDragKey::Node ? QStringLiteral("node") : QStringLiteral("panel");
}

} // namespace

QString UDragKey::mint(Kind kind, QObject *guard, void *object)
{
    if (!guard || !object)
        return noObjectKey();
    Registry &r = registry();
    r.pruneIfGrown();
    const QString known = r.keys.value(object);
    if (!known.isEmpty()) {
        const auto it = r.entries.constFind(known);
        // A dead object's address may have been given to a new one: the
        // old key must not name it.
        if (it == r.entries.constEnd() || it->guard.isNull()) {
            r.entries.remove(known);
            r.keys.remove(object);
        } else if (it->kind == kind) {
            return known;
        }
    }
    const QString key = prefix(kind) + QLatin1Char(':') + r.process + QLatin1Char(':')
                        + QString::number(++r.serial);
    r.entries.insert(key, Entry{kind, guard, object});
    r.keys.insert(object, key);
    return key;
}

void *UDragKey::lookUp(Kind kind, const QString &key, Match *match)
{
    const QString text = key.trimmed();
    if (text == noObjectKey()) {
        if (match)
            *match = NoObject;
        return nullptr;
    }
    const auto it = registry().entries.constFind(text);
    if (it == registry().entries.constEnd() || it->kind != kind || it->guard.isNull()) {
        if (match)
            *match = Nothing;
        return nullptr;
    }
    if (match)
        *match = Live;
    return it->object;
}

void UDragKey::clear()
{
    registry().entries.clear();
    registry().keys.clear();
    registry().prunedSize = 0;
}
