#pragma once
#include <QList>
#include <QObject>
#include <QString>

class RoomInfo;

// One combination of joined rooms of a room-combining group.
class RCCombo : public QObject
{
    Q_OBJECT
public:
    explicit RCCombo(int group);
    ~RCCombo() override;

    QString roomListText() const;
    // Removes every occurrence; true when something was removed.
    bool removeRoom(int room);
    // Answers the command text; takes the room unless the text is the refusal.
    QString addRoom(int room, const RoomInfo *pEntry, bool *pRefused);
    QString joinCommand(int room, const RoomInfo *pEntry, bool *pRefused) const;
    QString splitCommand(int room, const RoomInfo *pEntry) const;

    QList<int> rooms;
    int group = 0;
};
