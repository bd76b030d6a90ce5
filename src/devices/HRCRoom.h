/*
 * Declares a tree node that holds little more than a room number and relies on its parent for what
 * the group shares.
 */
#pragma once
#include "HNode.h"

// One room of a room-combining group.
class HRCRoom : public HNode
{
    Q_OBJECT
public:
    HRCRoom();
    ~HRCRoom() override;

    // Set this before the room is used: clicks and the slot filters work with -1 until then.
    void setRoomNumber(int room) { m_roomNumber = room; }
    void controlClicked() override;
    QString roomColor(int room) const override;
    void roomsInCombo(int room, QStringList &names) override;
    bool isQueryPending() const override;
    QString queryCommand() const override;
    void processQueryReply(const QString &reply) override;
    QString replyText() const override;
    QString getFolder() const override;
    QString category() const override;
    QStandardItem *findModelItem(QStandardItemModel *pModel, const QString &text) override;

signals:
    void roomControlClicked(int roomID);

public slots:
    void onUpdateRoomColor(QString color, int roomID);
    void onSendMessage(QString message, int roomID);
    void onShowErrorDialog(QString message, int roomID);
};
