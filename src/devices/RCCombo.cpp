/*
 * Keeps the rooms of one combination and writes the command texts that join a room to it or split
 * one off. In combiner mode 0 a command is written for each adjacent room already in the list;
 * otherwise a single command names the first room.
 */
#include "RCCombo.h"

#include <QCoreApplication>
#include <QStringList>

#include "RoomInfo.h"

RCCombo::RCCombo(int group)
    : group(group)
{
}

RCCombo::~RCCombo() = default;

// Single-digit numbers go first, so a text sort still puts 2 before 10: rooms 10, 2, 1 become
// "1,2,10".
QString RCCombo::roomListText() const
{
    QStringList shortTexts, longTexts;
    for (int room : rooms) {
        const QString text = QString::number(room);
        (text.size() == 1 ? shortTexts : longTexts).append(text);
    }
    shortTexts.sort();
    longTexts.sort();
    return (shortTexts + longTexts).join(QLatin1Char(','));
}

bool RCCombo::removeRoom(int room)
{
    return rooms.removeAll(room) > 0;
}

// A room already present, or the first one in an empty list, needs no command.
QString RCCombo::addRoom(int room, const RoomInfo *pEntry, bool *pRefused)
{
    *pRefused = false;
    if (rooms.contains(room))
        return QString();
    if (rooms.isEmpty()) {
        rooms.append(room);
        return QString();
    }
    const QString text = joinCommand(room, pEntry, pRefused);
    if (!*pRefused)
        rooms.append(room);
    return text;
}

// In group 1 with rooms 2 and 3 combined, joining room 4 with neighbours 3 and 5 in mode 0 gives
// "SRC 1,3,4,J" and a carriage return. Other modes need a non-empty list, which addRoom() ensures.
QString RCCombo::joinCommand(int room, const RoomInfo *pEntry, bool *pRefused) const
{
    *pRefused = false;
    const QString form = QStringLiteral("SRC %1,%2,%3,J\r");
    if (pEntry->combinerMode != 0)
        return form.arg(group).arg(rooms.first()).arg(room);
    QStringList pieces;
    for (int adjacent : pEntry->adjacentRooms) {
        if (rooms.contains(adjacent))
            pieces.append(form.arg(group).arg(adjacent).arg(room));
    }
    if (pieces.isEmpty()) {
        *pRefused = true;
        return QStringLiteral("FAILURE::")
               + QCoreApplication::translate("RCCombo",
                                             "Cannot add '%1' to the selected combination.")
                     .arg(pEntry->name);
    }
    return pieces.join(QLatin1Char(';'));
}

// Having no neighbour in the list gives an empty text here, not a refusal.
QString RCCombo::splitCommand(int room, const RoomInfo *pEntry) const
{
    const QString form = QStringLiteral("SRC %1,%2,%3,S\r");
    if (pEntry->combinerMode != 0)
        return rooms.isEmpty() ? QString() : form.arg(group).arg(rooms.first()).arg(room);
    QStringList pieces;
    for (int adjacent : pEntry->adjacentRooms) {
        if (rooms.contains(adjacent))
            pieces.append(form.arg(group).arg(adjacent).arg(room));
    }
    return pieces.join(QLatin1Char(';'));
}
