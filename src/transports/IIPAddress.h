#pragma once
#include <QHostAddress>

// An IPv4 address edited octet by octet (octet 0 is the most significant).
class IIPAddress
{
public:
    IIPAddress();
    virtual ~IIPAddress();

    QHostAddress address() const { return m_address; }
    void setAddress(const QHostAddress &address) { m_address = address; }

    // Octet n (0 to 3) as 0 to 255; -1 for n above 3.
    int octet(int n) const;
    // Replaces octet n by the lowest eight bits of value; n above 3 is ignored.
    void setOctet(int n, int value);

private:
    QHostAddress m_address;
};
