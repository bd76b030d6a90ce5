/*
 * Supplies the default for protocols that recognise no command prefix.
 */
#include "IProtocolLink.h"

IProtocolLink::~IProtocolLink() = default;

QByteArray IProtocolLink::commandPrefixOf(const QByteArray &) const
{
    return QByteArray();
}
