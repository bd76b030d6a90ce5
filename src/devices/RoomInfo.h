#pragma once
#include <QList>
#include <QObject>
#include <QString>

// One room that a room-combiner block registered with its device.
class RoomInfo : public QObject
{
    Q_OBJECT
public:
    RoomInfo(int room, const QString &name, int group, int mode, int nodeNumber,
             const QList<int> &adjacentRooms);
    ~RoomInfo() override;

    QString name;
    int group = 0;
    int room = 0;
    int comboIndex = -1;
    int combinerMode = 0; // 0 pairwise along the adjacent rooms, 1 whole combinations
    int nodeNumber = 0;
    QList<int> adjacentRooms;
};
