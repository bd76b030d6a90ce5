#include "HAudioIO.h"

HAudioIO::HAudioIO(const QString &cardType, int direction)
    : m_cardType(cardType.startsWith(QLatin1String("VOIP")) ? QStringLiteral("VOIP") : cardType)
    , m_ioCategory(tr("Analog I/O"))
    , m_direction(direction)
{
}

HAudioIO::~HAudioIO() = default;

QString HAudioIO::category() const
{
    return m_ioCategory;
}
