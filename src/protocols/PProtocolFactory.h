#pragma once
#include <QString>

class PProtocol;

// Makes the protocol of a device from its device-type text.
class PProtocolFactory
{
public:
    PProtocolFactory();
    virtual ~PProtocolFactory();

    // A new protocol owned by the caller, or null. Rules are tried in order,
    // case-sensitively; a family whose protocol is not built answers null,
    // so its device is left without a protocol, as for an unknown type.
    PProtocol *create(const QString &deviceType);
};
