#pragma once
#include "DeviceStatusDeviceListModel.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusProxyListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <QQmlContext>

// The device status dashboard, held by the model: lays its QML view over the
// canvas as the modal object, refreshes the device objects and counts their
// answers, re-polls while the dashboard switch is on and passes reboots on.
// The device objects belong to their chassis; the dashboard only borrows
// them while it is open.
class DQmlDeviceStatusDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString m_lastUpdatedTime READ lastUpdatedTime NOTIFY lastUpdatedTimeChanged FINAL)
    Q_PROPERTY(bool m_isReloading READ isReloading NOTIFY isReloadingChanged FINAL)
    Q_PROPERTY(bool isRebootDialogOpen READ isRebootDialogOpen WRITE setRebootDialogOpen NOTIFY
                   isRebootDialogOpenChanged FINAL)
public:
    explicit DQmlDeviceStatusDialog(QObject *parent = nullptr);
    ~DQmlDeviceStatusDialog() override;

    // The root QML file and the context the view is made in.
    void setSource(const QUrl &url) { m_viewLocation = url; }
    QUrl source() const { return m_viewLocation; }
    void setContext(QQmlContext *context) { m_pContext = context; }

    bool doModal(const QList<DeviceStatusInterfaceObject *> &devices);
    void close() { closeDeviceStatusDialog(); }

    QObject *view() const { return m_pView.data(); }
    QString lastUpdatedTime() const { return m_lastUpdatedTime; }
    bool isReloading() const { return m_isReloading; }
    bool isRebootDialogOpen() const { return m_isRebootDialogOpen; }
    void setRebootDialogOpen(bool open);

    DeviceStatusDeviceListModel *deviceListModel() { return &m_deviceListModel; }
    DeviceStatusProxyListModel *proxyModel() { return &m_proxyModel; }

signals:
    void lastUpdatedTimeChanged();
    void isReloadingChanged();
    void deviceListReloadingCompleted();
    void deviceRebootedSuccessfully();
    void deviceRebootingFailed();
    void isRebootDialogOpenChanged();

public slots:
    void onInterfaceObjectDataReady();
    void onDeviceRebooted(bool isSuccess);
    void onPollingTimerDispatch();

public:
    Q_INVOKABLE void closeDeviceStatusDialog();
    Q_INVOKABLE void refreshDataNow();
    Q_INVOKABLE void rebootDevice(DeviceStatusInterfaceObject *object);
    Q_INVOKABLE bool getCurrentPollingSwitchState() const;
    Q_INVOKABLE void setPollingSwitchState(bool isPollingEnabled);

private:
    void reload();
    void createView();
    QList<DeviceStatusInterfaceObject *> liveDevices() const;

    QPointer<QObject> m_pView;
    QUrl m_viewLocation;
    QPointer<QQmlContext> m_pContext;
    int m_answered = 0;
    QList<QPointer<DeviceStatusInterfaceObject>> m_devices;
    DeviceStatusDeviceListModel m_deviceListModel;
    DeviceStatusProxyListModel m_proxyModel;
    QTimer m_pollTimer;
    bool m_isRebootDialogOpen = false;
    QString m_lastUpdatedTime;
    bool m_isReloading = false;
};
