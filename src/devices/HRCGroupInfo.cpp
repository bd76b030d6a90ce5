/*
 * Keeps the state of combinable rooms: room entries by group and room number, and groups that hold
 * lists of joined rooms. The state changes in two ways: parseGrcResponse replaces a group's
 * combinations with those the processor reports, and handleRoomClick edits them at once and
 * returns the command that makes the processor follow. Each room entry repeats the index of its
 * combination, which must be kept in step with the lists. m_lock guards both during these changes,
 * and the helpers that add, remove or refresh rely on the caller to hold it. Repeated replies are
 * skipped by comparing with the last one, until something calls for a fresh look.
 */
#include "HRCGroupInfo.h"
#include "HChassis.h"
#include "RoomInfo.h"

#include <QReadLocker>
#include <QTime>
#include <QWriteLocker>

#include "DevicesLogging.h"
#include "RCCombo.h"
#include "RCGroup.h"

namespace {
// One text shared by every HRCGroupInfo object, so forgetting it affects them all.
QString s_lastGrcReply;
const QString FailureMarker = QStringLiteral("FAILURE::");
} // namespace

HRCGroupInfo::HRCGroupInfo() = default;

HRCGroupInfo::~HRCGroupInfo()
{
    clear();
}

// refreshComboIndexes takes this key apart again at the underscores, "RK_2_5" being group 2, room
// 5; a change of format must be made in both places.
QString HRCGroupInfo::roomKey(int group, int room)
{
    return QStringLiteral("RK_%1_%2").arg(group).arg(room);
}

void HRCGroupInfo::registerRoom(int room, const QString &name, int group, int mode, int nodeNumber,
                                const QList<int> &adjacentRooms)
{
    const QString key = roomKey(group, room);
    // Registering a room again replaces its entry, so pointers obtained from roomInfo before are
    // no longer valid. For a new key, take gives null and nothing is deleted.
    delete m_roomInfos.take(key);
    m_roomInfos.insert(key, new RoomInfo(room, name, group, mode, nodeNumber, adjacentRooms));
    addRoom(room, group);
}

void HRCGroupInfo::registerRoomCopy(const RoomInfo &entry)
{
    registerRoom(entry.room, entry.name, entry.group, entry.combinerMode, entry.nodeNumber,
                 entry.adjacentRooms);
}

void HRCGroupInfo::linkGroup(HNode *pTargetChassis, const QString &groupId)
{
    auto *pTarget = qobject_cast<HChassis *>(pTargetChassis);
    // Linking to itself must stop here: the loop would otherwise change the very hash it walks and
    // delete the entry it is copying.
    if (!pTarget || pTarget->roomCombineInfo() == this)
        return;
    bool ok = false;
    int group = groupId.toInt(&ok, 10);
    if (!ok)
        group = 0;
    for (const RoomInfo *pEntry : std::as_const(m_roomInfos)) {
        if (pEntry->group == group)
            pTarget->roomCombineInfo()->registerRoomCopy(*pEntry);
    }
}

RoomInfo *HRCGroupInfo::roomInfo(int group, int room) const
{
    return m_roomInfos.value(roomKey(group, room));
}

void HRCGroupInfo::clear()
{
    // Both hashes own what they point to.
    qDeleteAll(m_roomInfos);
    m_roomInfos.clear();
    qDeleteAll(m_groups);
    m_groups.clear();
}

const QStringList &HRCGroupInfo::combineColors()
{
    // The position is the combination index: a room joining combination 2 turns yellow.
    static const QStringList colors = {
        QStringLiteral("crimson"), QStringLiteral("orange"),  QStringLiteral("yellow"),
        QStringLiteral("lime"),    QStringLiteral("skyblue"), QStringLiteral("cyan"),
        QStringLiteral("orchid"),  QStringLiteral("sienna"),
    };
    return colors;
}

QString HRCGroupInfo::lastGrcReply()
{
    return s_lastGrcReply;
}

void HRCGroupInfo::forgetLastReply()
{
    s_lastGrcReply.clear();
}

void HRCGroupInfo::addRoom(int room, int group)
{
    RCGroup *pGroup = m_groups.value(group);
    // addGroup deletes any group with the same number, together with its rooms, so it is called
    // only when there is none.
    if (!pGroup)
        pGroup = addGroup(group);
    pGroup->addRoom(room);
}

RCGroup *HRCGroupInfo::addGroup(int group)
{
    auto *pGroup = new RCGroup(group, this);
    delete m_groups.take(group);
    m_groups.insert(group, pGroup);
    return pGroup;
}

void HRCGroupInfo::setGroupName(int group, const QString &name)
{
    // An unknown group is ignored, so its rooms have to be registered before it can be named.
    if (RCGroup *pGroup = m_groups.value(group))
        pGroup->name = name;
}

QString HRCGroupInfo::roomName(int group, int room) const
{
    const RoomInfo *pEntry = roomInfo(group, room);
    return pEntry ? pEntry->name : QStringLiteral("UNKNOWN");
}

int HRCGroupInfo::roomNodeNumber(int group, int room) const
{
    const RoomInfo *pEntry = roomInfo(group, room);
    return pEntry ? pEntry->nodeNumber : -1;
}

QStringList HRCGroupInfo::comboColors(int group) const
{
    const RCGroup *pGroup = m_groups.value(group);
    return pGroup ? pGroup->colors : QStringList();
}

QString HRCGroupInfo::roomColor(int group, int room)
{
    const RoomInfo *pEntry = roomInfo(group, room);
    const RCGroup *pGroup = m_groups.value(group);
    if (!pEntry || !pGroup)
        return noComboColor();
    // Takes the lock itself, so a caller already holding it for writing would block forever.
    QReadLocker locker(&m_lock);
    const int index = pEntry->comboIndex;
    return index >= 0 && index < pGroup->colors.size() ? pGroup->colors.at(index) : noComboColor();
}

void HRCGroupInfo::roomsInCombo(int room, int group, QStringList &names)
{
    names.clear();
    const RoomInfo *pEntry = roomInfo(group, room);
    if (!pEntry)
        return;
    QReadLocker locker(&m_lock);
    const RCGroup *pGroup = m_groups.value(pEntry->group);
    if (!pGroup)
        return;
    for (int other : pGroup->otherRoomsInCombo(room, pEntry->comboIndex)) {
        const RoomInfo *pOther = roomInfo(group, other);
        if (!pOther)
            continue;
        // A name made of exactly two parts loses the first: "East-Hall" is listed as "Hall", while
        // "Hall" and "A-B-C" stay whole.
        const QStringList parts = pOther->name.split(QLatin1Char('-'));
        names.append(parts.size() == 2 ? parts.at(1) : pOther->name);
    }
}

bool HRCGroupInfo::comboContains(int room, int group, int index)
{
    QReadLocker locker(&m_lock);
    return comboContainsUnlocked(room, group, index);
}

// For callers that hold m_lock already. The index is tested before the list is read, so -1 simply
// gives false.
bool HRCGroupInfo::comboContainsUnlocked(int room, int group, int index) const
{
    const RCGroup *pGroup = m_groups.value(group);
    return pGroup && index >= 0 && index < pGroup->combos.size()
           && pGroup->combos.at(index)->rooms.contains(room);
}

// Reads one state reply. "GRC 3,[1,2][4]" splits at the opening brackets into "GRC 3,", "1,2]" and
// "4]": the head names group 3, and the rest become the combinations {1,2} and {4}. A reply whose
// head lacks the comma, or that names an unknown group, changes nothing.
void HRCGroupInfo::parseGrcResponse(const QString &reply)
{
    if (reply == s_lastGrcReply)
        return;
    qCDebug(lcDevices).noquote() << QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"))
                                        + QStringLiteral(" GRC response: ") + reply.trimmed();
    // Remembered before it is checked, so a malformed reply is also skipped when it repeats.
    s_lastGrcReply = reply;

    QString text = reply;
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    const QStringList parts = text.split(QLatin1Char('['));
    int group = -1;
    QString head = parts.first();
    if (head.endsWith(QLatin1Char(','))) {
        head.chop(1);
        const QStringList words = head.split(QLatin1Char(' '));
        if (words.size() == 2) {
            bool ok = false;
            const qlonglong value = words.at(1).toLongLong(&ok, 10);
            if (ok && (value < INT_MIN || value > INT_MAX))
                return;
            group = ok ? int(value) : 0;
        }
    }
    RCGroup *pGroup = group > 0 ? m_groups.value(group) : nullptr;
    if (!pGroup)
        return;
    // A head without any bracket, such as "GRC 3,", means that no rooms are combined.
    if (parts.size() == 1) {
        QWriteLocker locker(&m_lock);
        pGroup->clearCombos();
        refreshComboIndexes();
        return;
    }
    QList<QList<int>> lists;
    for (int i = 1; i < parts.size(); ++i) {
        QString part = parts.at(i);
        if (!part.endsWith(QLatin1Char(']')))
            continue;
        part.chop(1);
        QList<int> rooms;
        for (const QString &piece : part.split(QLatin1Char(',')))
            rooms.append(piece.toInt(nullptr, 10));
        lists.append(rooms);
    }
    // The text is parsed before locking, so readers wait only for the exchange. The lists and the
    // rooms' indexes change under one lock, or a reader could see an index that belongs to the old
    // lists.
    QWriteLocker locker(&m_lock);
    pGroup->setCombos(lists);
    refreshComboIndexes();
}

// Recomputes the index of every registered room, not just those of one group. The caller must hold
// m_lock for writing.
void HRCGroupInfo::refreshComboIndexes()
{
    for (auto it = m_roomInfos.cbegin(); it != m_roomInfos.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('_'));
        if (parts.size() != 3)
            continue;
        const RCGroup *pGroup = m_groups.value(parts.at(1).toInt(nullptr, 10));
        it.value()->comboIndex = pGroup ? pGroup->comboOf(parts.at(2).toInt(nullptr, 10)) : -1;
    }
}

// Needs m_lock held for writing. The split command is made only if rooms remain, so taking out the
// last room returns empty text. pSingle reports that exactly one room is left: removing 2 from
// {1,2} sets it, removing 3 from {1,2,3} does not.
QString HRCGroupInfo::removeRoomFromCombo(int room, int group, int index, RoomInfo *pEntry,
                                          bool *pSingle)
{
    *pSingle = false;
    RCGroup *pGroup = m_groups.value(group);
    if (!pEntry || !pGroup)
        return QString();
    QString text;
    if (index >= 0 && index < pGroup->combos.size()) {
        RCCombo *pCombo = pGroup->combos.at(index);
        if (pCombo->removeRoom(room) && !pCombo->rooms.isEmpty()) {
            text = pCombo->splitCommand(room, pEntry);
            *pSingle = pCombo->rooms.size() == 1;
        }
    }
    pEntry->comboIndex = -1;
    return text;
}

// Needs m_lock held for writing. On refusal the returned text is the reason instead of a command,
// the room's index stays as it was, and the last reply is dropped so that the next one is parsed
// in any case.
QString HRCGroupInfo::addRoomToCombo(int room, int group, int index, RoomInfo *pEntry,
                                     bool *pRefused)
{
    *pRefused = false;
    RCGroup *pGroup = m_groups.value(group);
    if (!pEntry || !pGroup)
        return QString();
    QString text;
    if (index >= 0 && index < pGroup->combos.size())
        text = pGroup->combos.at(index)->addRoom(room, pEntry, pRefused);
    if (*pRefused)
        s_lastGrcReply.clear();
    else
        pEntry->comboIndex = index;
    return text;
}

// Toggles a room: if it is in combination index it leaves, otherwise it moves there from wherever
// it was. A room moving from combination 0 to 1 yields the split command, a semicolon and the add
// command; a room that was in none yields the add command alone.
void HRCGroupInfo::handleRoomClick(int room, int group, int index, QString &message, QString &color,
                                   QString *pFailure)
{
    message.clear();
    color = noComboColor();
    if (pFailure)
        pFailure->clear();
    RoomInfo *pEntry = roomInfo(group, room);
    RCGroup *pGroup = m_groups.value(group);
    // A click for an unknown room or outside the group's combinations changes nothing.
    if (!pEntry || !pGroup || index < 0 || index >= pGroup->combos.size()) {
        // The caller passes the colour on even when there is no message, so a known room must
        // report the one it has.
        if (pEntry)
            color = roomColor(group, room);
        return;
    }
    qCDebug(lcDevices).noquote()
        << QStringLiteral("Group %1 room %2 (%3) clicked.").arg(group).arg(room).arg(pEntry->name);
    qCDebug(lcDevices).noquote()
        << QStringLiteral("  currently in combo %1").arg(pEntry->comboIndex);

    bool single = false;
    // comboContains has released its read lock before the write lock is taken; a read lock cannot
    // be turned into a write lock while it is held.
    if (comboContains(room, group, index)) {
        qCDebug(lcDevices).noquote() << QStringLiteral("  removing from combo %1").arg(index);
        QWriteLocker locker(&m_lock);
        message = removeRoomFromCombo(room, group, index, pEntry, &single);
    } else {
        QString add;
        bool refused = false;
        {
            // Leaving the old combination and joining the new one share one lock, so no reader
            // finds the room halfway between them.
            QWriteLocker locker(&m_lock);
            const int current = pEntry->comboIndex;
            if (current != -1) {
                bool ignored = false;
                message = removeRoomFromCombo(room, group, current, pEntry, &ignored);
                qCDebug(lcDevices).noquote()
                    << QStringLiteral("  removing from combo %1").arg(current);
            }
            add = addRoomToCombo(room, group, index, pEntry, &refused);
        }
        qCDebug(lcDevices).noquote() << QStringLiteral("  adding to combo %1").arg(index);
        if (refused) {
            // The refusal is no processor command: only the split, if any, is sent.
            if (pFailure)
                *pFailure = add;
            else if (message.isEmpty())
                message = add;
        } else if (message.isEmpty()) {
            message = add;
        } else if (!add.isEmpty()) {
            message += QLatin1Char(';') + add;
        }
        color = combineColors().at(index);
    }

    if (pEntry->combinerMode == 1) {
        qCDebug(lcDevices).noquote() << QStringLiteral("command generated by click = ") + message;
        const QString full = pGroup->combinationCommand();
        qCDebug(lcDevices).noquote() << QStringLiteral("full command =        ") + full;
        // In mode 1 the command for the whole group replaces the single steps. The step itself is
        // kept when the full command ends right after its comma, with no rooms listed, or when the
        // removal left one room alone.
        if (!message.isEmpty() && !message.startsWith(FailureMarker)
            && !full.endsWith(QLatin1String(",\r")) && !single)
            message = full;
    }
    // The processor may ignore the command: the next state reply, even the
    // same as the last one, must be processed.
    if (!message.isEmpty() && !message.startsWith(FailureMarker))
        forgetLastReply();
}
