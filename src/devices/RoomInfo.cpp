/*
 * Fills a room's record from its registration values; comboIndex keeps its default of -1.
 */
#include "RoomInfo.h"

RoomInfo::RoomInfo(int room, const QString &name, int group, int mode, int nodeNumber,
                   const QList<int> &adjacentRooms)
    : name(name)
    , group(group)
    , room(room)
    , combinerMode(mode)
    , nodeNumber(nodeNumber)
    , adjacentRooms(adjacentRooms)
{
}

RoomInfo::~RoomInfo() = default;
