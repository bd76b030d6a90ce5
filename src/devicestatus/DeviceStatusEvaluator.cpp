/*
 * Gives the device families their shared base: default hooks that do nothing, and thin steps
 * through which a family acts on its device object. Rows, requests and network state stay in the
 * device, so an evaluator must not outlive it.
 */
#include "DeviceStatusEvaluator.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusLogging.h"

DeviceStatusEvaluator::DeviceStatusEvaluator(DeviceStatusInterfaceObject &device)
    : m_device(device)
{
}

DeviceStatusEvaluator::~DeviceStatusEvaluator() = default;

void DeviceStatusEvaluator::replyReceived(TText *) {}

bool DeviceStatusEvaluator::keepsRequest(const TText *) const
{
    // False lets the device release a request as soon as its answer has been handled.
    return false;
}

QString DeviceStatusEvaluator::temperatureText(int celsius)
{
    // The floating-point factors keep the fraction: 21 gives 37.8 + 32, so "21C / 69.8F". Format
    // 'g' drops trailing zeros, so 25 gives "25C / 77F".
    return QString::number(celsius) + QLatin1String("C / ")
           + QString::number(celsius * 9.0 / 5.0 + 32.0, 'g', 6) + QLatin1Char('F');
}

void DeviceStatusEvaluator::adoptRequest(TText *pRequest)
{
    m_device.adoptRequest(pRequest);
}

void DeviceStatusEvaluator::sendRequest(TText *pRequest)
{
    m_device.sendRequest(pRequest);
}

void DeviceStatusEvaluator::setNetworkState(int state)
{
    // Overwrites the state without the ranking of raiseNetworkState, so it can also replace a
    // severe state with a milder one.
    m_device.m_networkState = state;
}

void DeviceStatusEvaluator::reportReady()
{
    m_device.reportReady();
}

void DeviceStatusEvaluator::reportRebooted(bool isSuccess)
{
    emit m_device.deviceRebooted(isSuccess);
}

int DeviceStatusEvaluator::rowCount() const
{
    // Counts rows in the order they were made, which is also what insert positions refer to, not
    // the sorted order.
    return int(m_device.m_rows.size());
}

void DeviceStatusEvaluator::appendHeaderRow(const QString &name, int order)
{
    m_device.m_rows.append(
        m_device.makeRow(DeviceStatusInterfaceFeatureDisplayObject::Header, name, order));
}

void DeviceStatusEvaluator::insertIndicatorRow(int position, const QString &name, int indicator,
                                               int order)
{
    m_device.insertIndicatorRow(position, name, indicator, order);
}

void DeviceStatusEvaluator::logRefreshDone() const
{
    qCDebug(lcDeviceStatus).noquote()
        << "DEBUG: All data got for " + m_device.name() + " and IP: " + m_device.ipAddress();
}
