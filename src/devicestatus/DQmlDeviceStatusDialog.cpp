/*
 * Runs a dashboard over a set of device objects in rounds: reload() asks each device for data, the
 * answers are counted, and the last one closes the round and may arm the poll timer for the next.
 * doModal() takes the devices and creates the QML view, so source and context have to be set
 * before it. Closing removes the view, drops the connections and empties the device list, and that
 * empty list makes late timers and answers return early.
 */
#include "DQmlDeviceStatusDialog.h"

#include "USettingsStores.h"
#include "VModeManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace {
constexpr int kPollIntervalMs = 10000;
constexpr int kRefreshAfterRebootMs = 6000;
} // namespace

DQmlDeviceStatusDialog::DQmlDeviceStatusDialog(QObject *parent)
    : QObject(parent)
    , m_pollTimer(this)
{
    m_pollTimer.setObjectName(QStringLiteral("pollTimer"));
    m_pollTimer.setInterval(kPollIntervalMs);
    // Armed afresh each time, so the 10 seconds normally run from the end of a round, not its
    // start.
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &DQmlDeviceStatusDialog::onPollingTimerDispatch);
}

DQmlDeviceStatusDialog::~DQmlDeviceStatusDialog()
{
    closeDeviceStatusDialog();
}

// Does not wait for the dashboard to close, and true does not tell whether a view was made. With
// no devices no round starts, but the view is still attempted.
bool DQmlDeviceStatusDialog::doModal(const QList<DeviceStatusInterfaceObject *> &devices)
{
    qDebug() << "Device Status Dialog DoModal called.";
    m_devices.clear();
    for (DeviceStatusInterfaceObject *pDevice : devices)
        m_devices.append(pDevice);
    if (!m_devices.isEmpty()) {
        m_proxyModel.setSourceModel(&m_deviceListModel);
        reload();
    }
    createView();
    return true;
}

void DQmlDeviceStatusDialog::createView()
{
    if (!m_pContext || !m_pContext->engine())
        return;
    // Set before create(), since the view's bindings look the name up while it is being built.
    if (!m_devices.isEmpty())
        m_pContext->setContextProperty(QStringLiteral("deviceStatusListProxyModel"), &m_proxyModel);
    QQmlComponent component(m_pContext->engine(), m_viewLocation);
    QObject *pView = component.create(m_pContext);
    if (pView) {
        // A second open while one is shown replaces it rather than leaking it.
        if (m_pView)
            m_pView->deleteLater();
        m_pView = pView;
        pView->setProperty("visible", true);
        if (auto *pItem = qobject_cast<QQuickItem *>(pView))
            pItem->setParentItem(
                qobject_cast<QQuickItem *>(VModeManager::instance()->canvasObject()));
        VModeManager::instance()->setModalObject(pView);
        // The unique connection keeps repeated openings from adding a second close at quit.
        connect(qApp, &QCoreApplication::aboutToQuit, this,
                &DQmlDeviceStatusDialog::closeDeviceStatusDialog, Qt::UniqueConnection);
    }
    qDebug() << "component status" << component.status();
    if (component.status() == QQmlComponent::Error)
        qWarning() << "Error loading component:" << component.errorString();
}

// Leaves out devices that were deleted meanwhile; their guarded pointers have turned null.
QList<DeviceStatusInterfaceObject *> DQmlDeviceStatusDialog::liveDevices() const
{
    QList<DeviceStatusInterfaceObject *> devices;
    for (const auto &pDevice : m_devices) {
        if (pDevice)
            devices.append(pDevice);
    }
    return devices;
}

void DQmlDeviceStatusDialog::reload()
{
    m_pollTimer.stop();
    // Closed (or never given devices): a refresh armed before the close, such
    // as the one after a reboot answer, has nothing left to ask.
    if (m_devices.isEmpty())
        return;
    if (!m_isReloading && !m_isRebootDialogOpen) {
        m_isReloading = true;
        emit isReloadingChanged();
        m_answered = 0;
        const auto devices = liveDevices();
        for (DeviceStatusInterfaceObject *pDevice : devices) {
            pDevice->requestData();
            // Devices are connected again every round; the unique flag keeps one answer from being
            // counted twice.
            connect(pDevice, &DeviceStatusInterfaceObject::interfaceObjectDataReady, this,
                    &DQmlDeviceStatusDialog::onInterfaceObjectDataReady, Qt::UniqueConnection);
            connect(pDevice, &DeviceStatusInterfaceObject::deviceRebooted, this,
                    &DQmlDeviceStatusDialog::onDeviceRebooted, Qt::UniqueConnection);
        }
        m_proxyModel.refresh(devices);
        return;
    }
    // Reached when a round is running or the reboot dialog is open: nothing was requested, so the
    // timer arranges another try in 10 seconds. With polling off, only the open dialog causes
    // this.
    if ((getCurrentPollingSwitchState() || m_isRebootDialogOpen) && !m_pollTimer.isActive())
        m_pollTimer.start();
}

void DQmlDeviceStatusDialog::onInterfaceObjectDataReady()
{
    if (m_devices.isEmpty())
        return;
    ++m_answered;
    m_proxyModel.refresh(liveDevices());
    // With three devices, the first two answers only refresh the list; the third goes on to end
    // the round.
    if (m_answered != m_devices.size())
        return;
    qDebug() << "Fin!!!";
    m_lastUpdatedTime =
        QStringLiteral("Last updated at: ")
        + QDateTime::currentDateTime().toString(QStringLiteral("dd MMM yyyy hh:mm AP"));
    // Cleared before the signals, so a listener that asks for a refresh can start a new round.
    m_isReloading = false;
    emit lastUpdatedTimeChanged();
    emit isReloadingChanged();
    emit deviceListReloadingCompleted();
    if (getCurrentPollingSwitchState())
        m_pollTimer.start();
}

void DQmlDeviceStatusDialog::onDeviceRebooted(bool isSuccess)
{
    if (isSuccess)
        emit deviceRebootedSuccessfully();
    else
        emit deviceRebootingFailed();
    // A failed reboot is followed by a refresh as well, 6 seconds later.
    QTimer::singleShot(kRefreshAfterRebootMs, Qt::CoarseTimer, this,
                       &DQmlDeviceStatusDialog::refreshDataNow);
}

void DQmlDeviceStatusDialog::onPollingTimerDispatch()
{
    refreshDataNow();
}

void DQmlDeviceStatusDialog::closeDeviceStatusDialog()
{
    if (!m_pView)
        return;
    for (DeviceStatusInterfaceObject *pDevice : liveDevices()) {
        pDevice->resetData();
        // The device objects outlive the dashboard; a late answer must not
        // reach a closed one.
        disconnect(pDevice, nullptr, this, nullptr);
    }
    m_pollTimer.stop();
    m_isReloading = false;
    m_answered = 0;
    // Cuts every listener off this object's signals, not just the view, so others must connect
    // again before the next opening.
    disconnect(this, nullptr, nullptr, nullptr);
    m_isRebootDialogOpen = false;
    m_pView->deleteLater();
    m_pView = nullptr;
    VModeManager::instance()->setModalObject(nullptr);
    m_devices.clear();
}

void DQmlDeviceStatusDialog::refreshDataNow()
{
    qDebug() << "Device Status dialog ReloadData Requested";
    reload();
}

void DQmlDeviceStatusDialog::rebootDevice(DeviceStatusInterfaceObject *object)
{
    if (object)
        object->reboot();
}

bool DQmlDeviceStatusDialog::getCurrentPollingSwitchState() const
{
    return USettingsStores::dashboardStore()
        ->value(USettingsStores::DashboardPolling, false)
        .toBool();
}

void DQmlDeviceStatusDialog::setPollingSwitchState(bool isPollingEnabled)
{
    USettingsStores::dashboardStore()->setValue(USettingsStores::DashboardPolling,
                                                isPollingEnabled);
    // Restarts a timer that is already running, so the full 10 seconds begin again.
    if (getCurrentPollingSwitchState())
        m_pollTimer.start();
}

// Setting the current value again emits nothing, so a two-way binding comes to rest. While this is
// true, reload() sends no requests.
void DQmlDeviceStatusDialog::setRebootDialogOpen(bool open)
{
    if (m_isRebootDialogOpen == open)
        return;
    m_isRebootDialogOpen = open;
    emit isRebootDialogOpenChanged();
}
