/*
 * Lists the devices and pairs each with a feature row model for its own status rows. setDevices
 * rebuilds two parallel lists, devices and row models, where the same index means the same device;
 * data, childModel and toggleExpanded rely on that. Values are read from the device when asked
 * for, so views learn of new ones through the reset in setDevices or the dataChanged sent by
 * toggleExpanded.
 */
#include "DeviceStatusDeviceListModel.h"

#include "DeviceStatusDeviceFeatureListModel.h"
#include "DeviceStatusInterfaceObject.h"

DeviceStatusDeviceListModel::DeviceStatusDeviceListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

DeviceStatusDeviceListModel::~DeviceStatusDeviceListModel() = default;

void DeviceStatusDeviceListModel::setDevices(const QList<DeviceStatusInterfaceObject *> &devices)
{
    // Every answer of a refresh comes here: a device keeps its one row model
    // across calls, so memory stays flat however long the dashboard polls.
    QList<QPointer<DeviceStatusDeviceFeatureListModel>> previous = m_childModels;
    beginResetModel();
    m_devices.clear();
    m_childModels.clear();
    for (DeviceStatusInterfaceObject *pDevice : devices) {
        DeviceStatusDeviceFeatureListModel *pChild = nullptr;
        for (auto &pOld : previous) {
            // Cleared once taken, so a device listed twice gets a second row model instead of
            // sharing one, and the clean-up loop at the end leaves the reused model alone. Going
            // from A, B to B, C, B keeps its model, C gets a new one and A's is released.
            if (pOld && pDevice && pOld->device() == pDevice) {
                pChild = pOld;
                pOld = nullptr;
                break;
            }
        }
        // The device becomes the parent, so the row model is destroyed with it and the guarded
        // pointer in m_childModels turns null.
        if (!pChild && pDevice)
            pChild = new DeviceStatusDeviceFeatureListModel(pDevice);
        // Called for a reused model too: its reset is what makes views reload rows the device has
        // replaced since.
        if (pChild)
            pChild->setDevice(pDevice);
        // Both lists grow together, even for a null device, to keep their indexes aligned.
        m_devices.append(pDevice);
        m_childModels.append(pChild);
    }
    endResetModel();
    // Row models of devices no longer listed; a view may still hold one
    // until its delegates go, hence deferred.
    for (const auto &pOld : previous) {
        if (pOld)
            pOld->deleteLater();
    }
}

void DeviceStatusDeviceListModel::toggleExpanded(const QModelIndex &index)
{
    // An index from another model could carry a row number that fits here by chance, hence the
    // model check.
    if (!index.isValid() || index.model() != this || index.row() < 0
        || index.row() >= m_devices.size())
        return;
    DeviceStatusInterfaceObject *pDevice = m_devices.at(index.row());
    if (!pDevice)
        return;
    pDevice->setExpanded(!pDevice->isExpanded());
    // The empty role list tells views that every role of the row may have changed.
    emit dataChanged(index, index, {});
}

int DeviceStatusDeviceListModel::rowCount(const QModelIndex &parent) const
{
    // A destroyed device is still counted until the next setDevices, so the other rows keep their
    // numbers.
    return parent.isValid() ? 0 : int(m_devices.size());
}

DeviceStatusDeviceFeatureListModel *DeviceStatusDeviceListModel::childModel(int row) const
{
    return row >= 0 && row < m_childModels.size() ? m_childModels.at(row).data() : nullptr;
}

QVariant DeviceStatusDeviceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_devices.size())
        return {};
    const DeviceStatusInterfaceObject *pDevice = m_devices.at(index.row());
    if (!pDevice)
        return {};
    switch (role) {
    case DisplayTitleRole:
        return pDevice->name();
    case NetworkStateRole:
        return pDevice->networkStateText();
    case EnumNetworkStateRole:
        return pDevice->networkState();
    case IsExpandedRole:
        return pDevice->isExpanded();
    case ChildModelRole:
        // Stored as a QObject pointer, the type a reader of this role must ask the variant for.
        return QVariant::fromValue<QObject *>(childModel(index.row()));
    case EnumDeviceTypeRole:
        return pDevice->deviceType();
    case IpAddressRole:
        return pDevice->ipAddress();
    case StatusMessageRole:
        return pDevice->statusMessage();
    case DeviceStatusImageForSplitViewRole:
        return pDevice->statusImage();
    case ObjectRole:
        return QVariant::fromValue(const_cast<DeviceStatusInterfaceObject *>(pDevice));
    case NetworkStatusColorRole:
        return pDevice->networkStateColor();
    case SecondaryTextRole:
        // The count is 0 until the evaluator has module objects, and the text stays empty that
        // long; with three modules it reads "Module Count: 3".
        if (pDevice->deviceType() == DeviceStatusInterfaceObject::LoudspeakerArray
            && pDevice->moduleCount() > 0)
            return QStringLiteral("Module Count: %1").arg(pDevice->moduleCount());
        return QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceStatusDeviceListModel::roleNames() const
{
    return {
        {DisplayTitleRole, "displayTitle"},
        {NetworkStateRole, "networkState"},
        {EnumNetworkStateRole, "enumNetworkState"},
        {IsExpandedRole, "isExpanded"},
        {ChildModelRole, "childModel"},
        {EnumDeviceTypeRole, "enumDeviceType"},
        {IpAddressRole, "ipAddress"},
        {StatusMessageRole, "statusMessage"},
        {DeviceStatusImageForSplitViewRole, "deviceStatusImageForSplitView"},
        {ObjectRole, "object"},
        {NetworkStatusColorRole, "networkStatusColor"},
        {SecondaryTextRole, "secondaryText"},
    };
}
