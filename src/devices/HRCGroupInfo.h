#pragma once
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class HNode;
class RoomInfo;

// The room-combining state of one device. So far it keeps the rooms that the
// device's room-combiner blocks register; the combinations come later.
class HRCGroupInfo : public QObject
{
    Q_OBJECT
public:
    HRCGroupInfo();
    ~HRCGroupInfo() override;

    static QString roomKey(int group, int room);

    // Replaces an entry with the same key.
    void registerRoom(int room, const QString &name, int group, int mode, int nodeNumber,
                      const QList<int> &adjacentRooms);
    void registerRoomCopy(const RoomInfo &entry);
    // Copies this state's rooms of the group into the target chassis' state.
    void linkGroup(HNode *pTargetChassis, const QString &groupId);
    RoomInfo *roomInfo(int group, int room) const;
    int roomCount() const { return m_roomInfos.size(); }
    void clear();

private:
    QMap<QString, RoomInfo *> m_roomInfos;
};
