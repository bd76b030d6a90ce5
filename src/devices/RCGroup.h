/*
 * Declares a group as open data plus the methods that keep its lists in step.
 */
#pragma once
#include <QList>
#include <QObject>
#include <QStringList>

class HRCGroupInfo;
class RCCombo;

// A room-combining group: its rooms and their combinations.
class RCGroup : public QObject
{
    Q_OBJECT
public:
    RCGroup(int number, HRCGroupInfo *pOwner);
    ~RCGroup() override;

    void addRoom(int room);
    int addCombo();
    bool hasRoom(int room) const { return rooms.contains(room); }
    int comboOf(int room) const;
    QList<int> otherRoomsInCombo(int room, int index) const;
    QList<int> singleRooms() const;
    void clearCombos();
    void setCombos(const QList<QList<int>> &lists);
    // The full state command; takes the owner's read lock.
    QString combinationCommand() const;

    int number = 0;
    QString name = QStringLiteral("NOT_NAMED");
    QList<int> rooms;
    // Deleted by the destructor; an index here is also the index of the slot's colour in colors.
    QList<RCCombo *> combos;
    QStringList colors;
    // May be null, in which case the state command is built without a lock.
    HRCGroupInfo *owner = nullptr;

private:
    QString combinationCommandUnlocked() const;
    friend class HRCGroupInfo;
};
