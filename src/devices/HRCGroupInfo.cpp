#include "HRCGroupInfo.h"
#include "HChassis.h"
#include "RoomInfo.h"

HRCGroupInfo::HRCGroupInfo() = default;

HRCGroupInfo::~HRCGroupInfo()
{
    clear();
}

QString HRCGroupInfo::roomKey(int group, int room)
{
    return QStringLiteral("RK_%1_%2").arg(group).arg(room);
}

void HRCGroupInfo::registerRoom(int room, const QString &name, int group, int mode,
                                int nodeNumber, const QList<int> &adjacentRooms)
{
    const QString key = roomKey(group, room);
    delete m_roomInfos.take(key);
    m_roomInfos.insert(key, new RoomInfo(room, name, group, mode, nodeNumber, adjacentRooms));
}

void HRCGroupInfo::registerRoomCopy(const RoomInfo &entry)
{
    registerRoom(entry.room, entry.name, entry.group, entry.combinerMode, entry.nodeNumber,
                 entry.adjacentRooms);
}

void HRCGroupInfo::linkGroup(HNode *pTargetChassis, const QString &groupId)
{
    auto *pTarget = qobject_cast<HChassis *>(pTargetChassis);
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
    qDeleteAll(m_roomInfos);
    m_roomInfos.clear();
}
