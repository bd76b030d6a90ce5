#pragma once
#include <QList>
#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QStringList>
#include <QString>

class HNode;
class RCGroup;
class RoomInfo;

// The room-combining state of one device: the rooms its room-combiner blocks
// registered, the groups they form and each group's combinations.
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

    static const QStringList &combineColors();
    static QString noComboColor() { return QStringLiteral("lightgray"); }
    static QString lastGrcReply();
    static void forgetLastReply();

    void addRoom(int room, int group);
    RCGroup *addGroup(int group);
    void setGroupName(int group, const QString &name);
    RCGroup *findGroup(int group) const { return m_groups.value(group); }
    QString roomName(int group, int room) const;
    int roomNodeNumber(int group, int room) const;
    QStringList comboColors(int group) const;
    QString roomColor(int group, int room);
    void roomsInCombo(int room, int group, QStringList &names);
    bool comboContains(int room, int group, int index);

    void parseGrcResponse(const QString &reply);
    // Answers the command text to send and the room's new colour. A join that
    // is refused answers no command; its text goes to pFailure instead.
    void handleRoomClick(int room, int group, int index, QString &message, QString &color,
                         QString *pFailure = nullptr);

private:
    bool comboContainsUnlocked(int room, int group, int index) const;
    QString removeRoomFromCombo(int room, int group, int index, RoomInfo *pEntry, bool *pSingle);
    QString addRoomToCombo(int room, int group, int index, RoomInfo *pEntry, bool *pRefused);
    void refreshComboIndexes();

    QMap<QString, RoomInfo *> m_roomInfos;
    QMap<int, RCGroup *> m_groups;
    QReadWriteLock m_lock;
    friend class RCGroup;
};
