#include "PProtocolFactory.h"
#include "PProtocol.h"

PProtocolFactory::PProtocolFactory() = default;

PProtocolFactory::~PProtocolFactory() = default;

PProtocol *PProtocolFactory::create(const QString &deviceType)
{
    Q_UNUSED(deviceType);
    return nullptr;
}
