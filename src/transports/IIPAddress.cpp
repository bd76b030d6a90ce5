/*
 * Reads and replaces single octets by shifting within the 32-bit address.
 */
#include "IIPAddress.h"

IIPAddress::IIPAddress() = default;

IIPAddress::~IIPAddress() = default;

int IIPAddress::octet(int n) const
{
    if (n < 0 || n > 3)
        return -1;
    return int((m_address.toIPv4Address() >> ((3 - n) * 8)) & 0xff);
}

void IIPAddress::setOctet(int n, int value)
{
    if (n < 0 || n > 3)
        return;
    const int shift = (3 - n) * 8;
    quint32 ip = m_address.toIPv4Address();
    ip &= ~(quint32(0xff) << shift);
    ip |= (quint32(value) & 0xff) << shift;
    m_address.setAddress(ip);
}
