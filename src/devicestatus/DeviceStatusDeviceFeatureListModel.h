#pragma once
#include <QAbstractListModel>

class DeviceStatusInterfaceObject;

// The status rows of one dashboard device. It keeps no copy: every call
// asks the device for its rows afresh, so it always shows what the device
// holds now, in the device's order.
class DeviceStatusDeviceFeatureListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        DisplayTypeRole = Qt::UserRole + 1,
        DisplayNameRole,
        DisplayValueRole,
        IndicatorColorRole,
        ErrorCodeRole,
        ErrorDisplayValueRole,
    };

    explicit DeviceStatusDeviceFeatureListModel(QObject *parent = nullptr);
    ~DeviceStatusDeviceFeatureListModel() override;

    void setDevice(DeviceStatusInterfaceObject *pDevice);
    DeviceStatusInterfaceObject *device() const { return m_pDevice; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString kindText(int kind);
    static QString indicatorText(int indicator);

private:
    DeviceStatusInterfaceObject *m_pDevice = nullptr;
};
