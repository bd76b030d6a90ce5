#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QPointer>

class DeviceStatusDeviceFeatureListModel;
class DeviceStatusInterfaceObject;

// The dashboard's devices, one row each, with a row model of each device's
// status rows. The devices belong to their chassis, so they are held
// guarded: a device gone reads as an empty row, never as freed memory.
class DeviceStatusDeviceListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        DisplayTitleRole = Qt::UserRole + 1,
        NetworkStateRole,
        EnumNetworkStateRole,
        IsExpandedRole,
        ChildModelRole,
        EnumDeviceTypeRole,
        IpAddressRole,
        StatusMessageRole,
        DeviceStatusImageForSplitViewRole,
        ObjectRole,
        NetworkStatusColorRole,
        SecondaryTextRole,
    };

    explicit DeviceStatusDeviceListModel(QObject *parent = nullptr);
    ~DeviceStatusDeviceListModel() override;

    void setDevices(const QList<DeviceStatusInterfaceObject *> &devices);
    void toggleExpanded(const QModelIndex &index);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    DeviceStatusDeviceFeatureListModel *childModel(int row) const;

private:
    QList<QPointer<DeviceStatusInterfaceObject>> m_devices;
    QList<QPointer<DeviceStatusDeviceFeatureListModel>> m_childModels;
};
