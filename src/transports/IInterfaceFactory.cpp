#include "IInterfaceFactory.h"
#include "ITcpClient.h"
#include "TransportsLogging.h"

IInterfaceFactory::IInterfaceFactory() = default;

IInterfaceFactory::~IInterfaceFactory() = default;

IInterface *IInterfaceFactory::createInterface(const QString &family)
{
    if (family == QLatin1String("KVL40R")) {
        // The datagram client is not built yet: a transport that connects to
        // nothing keeps the array offline instead of talking TCP to it.
        qCWarning(lcTransports) << "No datagram transport for" << family
                                << "- the device stays offline";
        return new IInterface();
    }
    return new ITcpClient();
}
