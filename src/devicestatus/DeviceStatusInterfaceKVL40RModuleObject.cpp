#include "DeviceStatusInterfaceKVL40RModuleObject.h"

#include "PProtocol.h"
#include "TText.h"

DeviceStatusInterfaceKVL40RModuleObject::DeviceStatusInterfaceKVL40RModuleObject(QObject *parent)
    : QObject(parent)
{
}

DeviceStatusInterfaceKVL40RModuleObject::~DeviceStatusInterfaceKVL40RModuleObject()
{
    clearRequests();
}

// ---- to be built on branch h45obj ----
void DeviceStatusInterfaceKVL40RModuleObject::requestData() {}
void DeviceStatusInterfaceKVL40RModuleObject::buildRequests() {}
void DeviceStatusInterfaceKVL40RModuleObject::clearRequests() {}
void DeviceStatusInterfaceKVL40RModuleObject::responseReceivedForTransform() {}
