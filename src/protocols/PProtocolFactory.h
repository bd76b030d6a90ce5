#pragma once
#include <QString>

class PProtocol;

// Makes the protocol of a device from its device-type text.
class PProtocolFactory
{
public:
    PProtocolFactory();
    virtual ~PProtocolFactory();

    // A new protocol owned by the caller, or null. None of the device
    // protocols exists yet, so every type is answered with null for now and
    // the device is left without a protocol, as for an unknown type.
    PProtocol *create(const QString &deviceType);
};
