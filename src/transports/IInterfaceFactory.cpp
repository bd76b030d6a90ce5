/*
 * Chooses the transport class by family text; the comparison is case-sensitive, so "kvl40r" gets a
 * TCP client.
 */
#include "IInterfaceFactory.h"
#include "ITcpClient.h"
#include "IUDPClient.h"
#include "TransportsLogging.h"

IInterfaceFactory::IInterfaceFactory() = default;

IInterfaceFactory::~IInterfaceFactory() = default;

IInterface *IInterfaceFactory::createInterface(const QString &family)
{
    if (family == QLatin1String("KVL40R"))
        return new IUDPClient();
    return new ITcpClient();
}
