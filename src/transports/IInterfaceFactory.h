#pragma once
#include <QString>

class IInterface;

// Makes the transport of a device from its family text.
class IInterfaceFactory
{
public:
    IInterfaceFactory();
    virtual ~IInterfaceFactory();

    // A new transport owned by the caller: "KVL40R" (exactly) an array's
    // datagram client, anything else a TCP client.
    IInterface *createInterface(const QString &family);
};
