#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// Equal texts of many objects made from one file, held once: a design's
// thousands of blocks repeat a few dozen titles, type numbers, level texts
// and label lists, each of which the reader otherwise keeps as a copy of its
// own. Each text given is replaced by an equal one met before, which shares
// its data; values never change.
class UTextShare
{
public:
    void share(QString &text);
    // The list as a whole when an equal list was met, else each entry.
    void share(QStringList &texts);
    // The map as a whole when an equal map was met.
    void share(QMap<QString, QString> &map);

private:
    QSet<QString> m_texts;
    QSet<QStringList> m_lists;
    QHash<size_t, QList<QMap<QString, QString>>> m_maps; // by a hash of keys and values
};
