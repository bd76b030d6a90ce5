/*
 * Tracks which rooms of a group are combined and writes the group's full state command. Slots for
 * combinations are made as rooms arrive, and the other methods change only the room lists inside
 * them. A slot's index also picks its colour, so setCombos() tries to keep a combination in the
 * slot it already had.
 */
#include "RCGroup.h"

#include <QReadLocker>

#include "DevicesLogging.h"
#include "HRCGroupInfo.h"
#include "RCCombo.h"

RCGroup::RCGroup(int number, HRCGroupInfo *pOwner)
    : number(number)
    , owner(pOwner)
{
}

RCGroup::~RCGroup()
{
    qDeleteAll(combos);
}

// There is one slot per two rooms: the second room brings the first slot, the fourth the second,
// while the third adds none.
void RCGroup::addRoom(int room)
{
    if (!rooms.contains(room))
        rooms.append(room);
    if (rooms.size() >= 2 && combos.size() < rooms.size() / 2)
        addCombo();
}

int RCGroup::addCombo()
{
    const QStringList &palette = HRCGroupInfo::combineColors();
    // The palette limits the slots, and -1 reports that it is used up.
    if (combos.size() >= palette.size())
        return -1;
    const int k = int(combos.size());
    combos.append(new RCCombo(number));
    colors.append(palette.at(k));
    return k;
}

int RCGroup::comboOf(int room) const
{
    for (int i = 0; i < combos.size(); ++i) {
        if (combos.at(i)->rooms.contains(room))
            return i;
    }
    return -1;
}

// The -1 from comboOf() may be passed in and gives an empty list.
QList<int> RCGroup::otherRoomsInCombo(int room, int index) const
{
    if (index < 0 || index >= combos.size())
        return {};
    QList<int> out = combos.at(index)->rooms;
    out.removeAll(room);
    return out;
}

QList<int> RCGroup::singleRooms() const
{
    QList<int> out;
    for (const RCCombo *pCombo : combos) {
        if (pCombo->rooms.size() == 1 && pCombo->rooms.first() >= 0)
            out.append(pCombo->rooms.first());
    }
    return out;
}

void RCGroup::clearCombos()
{
    for (RCCombo *pCombo : std::as_const(combos)) {
        if (pCombo->rooms.size() >= 2)
            pCombo->rooms.clear();
    }
}

// With slots [1,2], [3], [] and a new list [3,4], room 3 selects the second slot, which becomes
// [3,4]; rooms 1 and 2 are then dropped as unlisted.
void RCGroup::setCombos(const QList<QList<int>> &lists)
{
    if (lists.size() > combos.size())
        qCDebug(lcDevices).noquote()
            << QStringLiteral("RCGroup::setCombos: Combo count mismatch; too many new combos %1/%2")
                   .arg(lists.size())
                   .arg(combos.size());
    // Taken before the slots change, so the final clean-up spares a room that was alone earlier
    // even though no list names it.
    const QList<int> singles = singleRooms();
    QList<int> listed;
    for (const QList<int> &list : lists) {
        listed += list;
        if (list.isEmpty() || combos.isEmpty())
            continue;
        RCCombo *pTarget = nullptr;
        const int index = comboOf(list.first());
        if (index >= 0) {
            pTarget = combos.at(index);
        } else {
            // A list whose first room is in no slot takes the first empty slot, else the last one
            // with a single room, else the last slot of all.
            for (RCCombo *pCombo : std::as_const(combos)) {
                if (pCombo->rooms.isEmpty()) {
                    pTarget = pCombo;
                    break;
                }
            }
            for (int i = int(combos.size()) - 1; !pTarget && i >= 0; --i) {
                if (combos.at(i)->rooms.size() == 1)
                    pTarget = combos.at(i);
            }
            if (!pTarget)
                pTarget = combos.last();
        }
        pTarget->rooms = list;
        for (RCCombo *pOther : std::as_const(combos)) {
            if (pOther == pTarget)
                continue;
            for (int room : list)
                pOther->rooms.removeAll(room);
        }
    }
    for (int room : std::as_const(rooms)) {
        if (listed.contains(room) || singles.contains(room))
            continue;
        for (RCCombo *pCombo : std::as_const(combos))
            pCombo->rooms.removeAll(room);
    }
}

QString RCGroup::combinationCommand() const
{
    if (!owner)
        return combinationCommandUnlocked();
    QReadLocker locker(&owner->m_lock);
    return combinationCommandUnlocked();
}

// Slots with one room are left out: group 2 with [1,2] and [3] gives "SRC 2,[1,2]" and a carriage
// return.
QString RCGroup::combinationCommandUnlocked() const
{
    QString pieces;
    for (const RCCombo *pCombo : combos) {
        if (pCombo->rooms.size() > 1)
            pieces += QLatin1Char('[') + pCombo->roomListText() + QLatin1Char(']');
    }
    return QStringLiteral("SRC %1,%2\r").arg(number).arg(pieces);
}
