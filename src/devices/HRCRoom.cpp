#include "HRCRoom.h"

HRCRoom::HRCRoom()
{
    m_title = tr("RCRoom");
    m_typeNumber = QStringLiteral("0");
    m_roomNumber = -1;
}

HRCRoom::~HRCRoom() = default;

QString HRCRoom::getFolder() const
{
    return QStringLiteral("Meridyn");
}

QString HRCRoom::category() const
{
    return QStringLiteral("RCRooms");
}
