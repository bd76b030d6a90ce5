#include "DeviceStatusInterfaceKVL40RModuleObject.h"

#include "PProtocol.h"
#include "TText.h"

DeviceStatusInterfaceKVL40RModuleObject::DeviceStatusInterfaceKVL40RModuleObject(QObject *parent)
    : QObject(parent)
{
}

DeviceStatusInterfaceKVL40RModuleObject::~DeviceStatusInterfaceKVL40RModuleObject()
{
    // Never reached from inside a request's own signal (the device object
    // releases modules deferred), so the requests can go at once.
    for (TText *pRequest : std::as_const(m_requests))
        pRequest->disconnect(this);
    qDeleteAll(m_requests);
    m_requests.clear();
}

namespace {
// Request kinds of each module, in the order they are asked.
QList<int> kindsOfModule(int module)
{
    switch (module) {
    case 1:
        return {9, 12, 15, 18, 21, 22, 23, 24};
    case 2:
        return {10, 13, 16, 25, 26, 27, 28};
    case 3:
        return {11, 14, 17, 29, 30, 31, 32};
    default:
        return {};
    }
}
} // namespace

void DeviceStatusInterfaceKVL40RModuleObject::requestData()
{
    buildRequests();
    for (TText *pRequest : std::as_const(m_requests))
        connect(pRequest, &TTransform::replyValueReady, this,
                &DeviceStatusInterfaceKVL40RModuleObject::responseReceivedForTransform);
    if (m_pProtocol && !m_requests.isEmpty()) {
        QList<TTransform *> batch;
        for (TText *pRequest : std::as_const(m_requests))
            batch.append(pRequest);
        m_pProtocol->requestList(batch);
    }
}

void DeviceStatusInterfaceKVL40RModuleObject::buildRequests()
{
    for (int kind : kindsOfModule(m_moduleNumber)) {
        auto *pRequest = new TText;
        pRequest->setRequestKind(kind);
        m_requests.append(pRequest);
    }
}

void DeviceStatusInterfaceKVL40RModuleObject::clearRequests()
{
    m_repliesReceived = 0;
    // The protocol holds its requests weakly: one released here while its
    // answer is still on the way is simply not answered.
    for (TText *pRequest : std::as_const(m_requests)) {
        pRequest->disconnect();
        pRequest->deleteLater();
    }
    disconnect();
    m_requests.clear();
}

void DeviceStatusInterfaceKVL40RModuleObject::responseReceivedForTransform()
{
    ++m_repliesReceived;
    if (m_repliesReceived == int(m_requests.size()))
        emit moduleObjectDataReady();
}
