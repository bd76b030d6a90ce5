#pragma once
#include <QCoreApplication>
#include <QList>
#include <memory>

class DQmlDeviceStatusDialog;
class DeviceStatusInterfaceObject;
class MModel;

// The device status dashboard: one status object per dashboard chassis and
// the dialog that shows them.
class MDeviceStatusList
{
    Q_DECLARE_TR_FUNCTIONS(MDeviceStatusList)
public:
    explicit MDeviceStatusList(MModel &model);
    ~MDeviceStatusList();

    bool hasDevices();
    // One status object per dashboard chassis, in tree order, each kept as
    // the chassis's child from one build to the next.
    void build();
    const QList<DeviceStatusInterfaceObject *> &devices() const { return m_devices; }
    // Asks to go online first when offline; the dashboard's answer.
    bool show();
    // Before anything replaces or deletes the device tree that holds its objects.
    void close();
    DQmlDeviceStatusDialog &dialog() { return *m_pDialog; }

private:
    MModel &m_model;
    QList<DeviceStatusInterfaceObject *> m_devices;
    std::unique_ptr<DQmlDeviceStatusDialog> m_pDialog;
};
