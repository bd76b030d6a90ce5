/*
 * Passes a room's questions about colour, combination and query state on to its parent node,
 * filling in its own room number where one is needed. Clicks leave as a signal carrying that
 * number, and the three slots let through only what is addressed to it. Without a parent the
 * answers are fixed defaults.
 */
#include "HRCRoom.h"
#include "HRCGroup.h"

#include "HComposite.h"

HRCRoom::HRCRoom()
{
    m_title = tr("RCRoom");
    m_typeNumber = QStringLiteral("0");
    m_roomNumber = -1;
}

HRCRoom::~HRCRoom() = default;

void HRCRoom::controlClicked()
{
    emit roomControlClicked(m_roomNumber);
}

QString HRCRoom::roomColor(int) const
{
    // The room number passed in is ignored; purple is the answer for a room that has no parent.
    return m_pParent ? m_pParent->roomColor(m_roomNumber) : QStringLiteral("purple");
}

void HRCRoom::roomsInCombo(int, QStringList &names)
{
    if (m_pParent)
        m_pParent->roomsInCombo(m_roomNumber, names);
}

bool HRCRoom::isQueryPending() const
{
    return m_pParent && m_pParent->isQueryPending();
}

QString HRCRoom::queryCommand() const
{
    return m_pParent ? m_pParent->queryCommand() : QString();
}

void HRCRoom::processQueryReply(const QString &reply)
{
    if (m_pParent)
        m_pParent->processQueryReply(reply);
}

QString HRCRoom::replyText() const
{
    return m_pParent ? m_pParent->replyText() : QString();
}

// Several rooms can listen to one sender this way: with room number 3, an update for room 4 goes
// no further.
void HRCRoom::onUpdateRoomColor(QString color, int roomID)
{
    if (roomID == m_roomNumber)
        emit updateRoomColor(color, roomID);
}

void HRCRoom::onSendMessage(QString message, int roomID)
{
    if (roomID == m_roomNumber)
        emit sendMessage(message, roomID);
}

void HRCRoom::onShowErrorDialog(QString message, int roomID)
{
    if (roomID == m_roomNumber)
        emit showErrorDialog(message, roomID);
}

QString HRCRoom::getFolder() const
{
    return QStringLiteral("Meridyn");
}

QString HRCRoom::category() const
{
    return QStringLiteral("RCRooms");
}

QStandardItem *HRCRoom::findModelItem(QStandardItemModel *pModel, const QString &)
{
    // A room is listed under its group's own palette entry.
    if (const auto *pGroup = qobject_cast<const HRCGroup *>(static_cast<QObject *>(m_pParent)))
        return pGroup->roomsItem(pModel);
    return m_pParent ? uniqueModelItem(pModel, m_pParent->label()) : nullptr;
}
