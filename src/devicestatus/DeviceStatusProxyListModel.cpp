/*
 * Filters and sorts the device list for QML and tallies devices by state for the doughnut charts.
 * A refresh collapses the devices, recounts them and then passes the list to the source model. The
 * two filter flags decide in filterAcceptsRow which family is let through, and lessThan orders the
 * rows by state number. The slice lists built by recount are handed to QML by pointer, so the list
 * callbacks read whatever recount stored last.
 */
#include "DeviceStatusProxyListModel.h"

#include "DeviceStatusDeviceListModel.h"
#include "DeviceStatusInterfaceObject.h"

#include <QDebug>
#include <QMap>
#include <QQmlEngine>

namespace {
using SliceList = QList<QSharedPointer<PieChartSliceData>>;

// The data pointer is the address of one of the model's slice lists, as qrmSlices and kvl40rSlices
// pass it; another list type there would make the cast invalid.
qsizetype sliceCount(QQmlListProperty<PieChartSliceData> *pList)
{
    return static_cast<const SliceList *>(pList->data)->size();
}

PieChartSliceData *sliceAt(QQmlListProperty<PieChartSliceData> *pList, qsizetype index)
{
    const auto *pSlices = static_cast<const SliceList *>(pList->data);
    // An index outside the list gives null instead of reaching past its end.
    return index >= 0 && index < pSlices->size() ? pSlices->at(index).data() : nullptr;
}

// Slices are keyed by the state's text, so states that share a text share a slice, coloured after
// the first device met. Three devices with one text take the slice from 1 to 2 to 3.
void countInto(QMap<QString, QSharedPointer<PieChartSliceData>> &slices,
               const DeviceStatusInterfaceObject *pDevice)
{
    const QString text = pDevice->networkStateText();
    auto found = slices.find(text);
    if (found != slices.end()) {
        (*found)->setValue(double(qint64((*found)->value()) + 1));
        return;
    }
    auto pSlice =
        QSharedPointer<PieChartSliceData>::create(text, 1.0, pDevice->networkStateColor());
    // The slices are ours, not the QML engine's, whatever reads them.
    QQmlEngine::setObjectOwnership(pSlice.data(), QQmlEngine::CppOwnership);
    slices.insert(text, pSlice);
}
} // namespace

DeviceStatusProxyListModel::DeviceStatusProxyListModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Sorting has to be asked for once; the proxy's dynamic sorting, on by default in Qt, then
    // applies lessThan as the source changes.
    sort(0, Qt::AscendingOrder);
}

DeviceStatusProxyListModel::~DeviceStatusProxyListModel() = default;

void DeviceStatusProxyListModel::refresh(const QList<DeviceStatusInterfaceObject *> &devices)
{
    for (DeviceStatusInterfaceObject *pDevice : devices) {
        if (pDevice)
            pDevice->setExpanded(false);
    }
    // The tallies are made from the list itself, so they are updated even when the source is not a
    // DeviceStatusDeviceListModel and receives nothing.
    recount(devices);
    if (auto *pSource = qobject_cast<DeviceStatusDeviceListModel *>(sourceModel()))
        pSource->setDevices(devices);
}

// Starts again from zero, so repeated refreshes do not add up. Null entries and devices of neither
// family count nowhere.
void DeviceStatusProxyListModel::recount(const QList<DeviceStatusInterfaceObject *> &devices)
{
    m_isKVL40RFound = false;
    m_isQRMFound = false;
    m_arrayCount = 0;
    m_amplifierCount = 0;
    QMap<QString, QSharedPointer<PieChartSliceData>> arrays;
    QMap<QString, QSharedPointer<PieChartSliceData>> amplifiers;
    for (const DeviceStatusInterfaceObject *pDevice : devices) {
        if (!pDevice)
            continue;
        switch (pDevice->deviceType()) {
        case DeviceStatusInterfaceObject::LoudspeakerArray:
            m_isKVL40RFound = true;
            ++m_arrayCount;
            countInto(arrays, pDevice);
            break;
        case DeviceStatusInterfaceObject::NetworkAmplifier:
            m_isQRMFound = true;
            ++m_amplifierCount;
            countInto(amplifiers, pDevice);
            break;
        default:
            break;
        }
    }
    // QMap keeps its keys sorted, so the slices come out in order of state text, not of severity.
    m_arraySlices = arrays.values();
    m_amplifierSlices = amplifiers.values();
    emit sliceDataChanged();
}

QQmlListProperty<PieChartSliceData> DeviceStatusProxyListModel::qrmSlices()
{
    // Only count and at callbacks are given, which makes the list read-only for QML.
    return QQmlListProperty<PieChartSliceData>(this, &m_amplifierSlices, &sliceCount, &sliceAt);
}

QQmlListProperty<PieChartSliceData> DeviceStatusProxyListModel::kvl40rSlices()
{
    return QQmlListProperty<PieChartSliceData>(this, &m_arraySlices, &sliceCount, &sliceAt);
}

// Choosing one family clears the other's flag, so at most one is let through; false leaves
// neither.
void DeviceStatusProxyListModel::filterByKVL40R(bool isSelected)
{
    qDebug() << "Applying filterByKVL40R with isSelected:" << isSelected;
    beginResetModel();
    m_showAmplifiers = false;
    m_showArrays = isSelected;
    endResetModel();
}

void DeviceStatusProxyListModel::filterByQRM(bool isSelected)
{
    beginResetModel();
    m_showArrays = false;
    m_showAmplifiers = isSelected;
    endResetModel();
}

void DeviceStatusProxyListModel::updateCollapsePropertyForIndex(const QModelIndex &index)
{
    auto *pSource = qobject_cast<DeviceStatusDeviceListModel *>(sourceModel());
    // mapToSource understands only this proxy's own indexes, so an index of another model is
    // turned away.
    if (!pSource || !index.isValid() || index.model() != this)
        return;
    pSource->toggleExpanded(mapToSource(index));
    emit dataChanged(index, index, {DeviceStatusDeviceListModel::IsExpandedRole});
}

QString DeviceStatusProxyListModel::getKVL40RCount() const
{
    return QString::number(m_arrayCount);
}

QString DeviceStatusProxyListModel::getQRMCount() const
{
    return QString::number(m_amplifierCount);
}

// A row without a type reads as 0, which is OtherDevice, and is left out like other devices
// outside the two families.
bool DeviceStatusProxyListModel::filterAcceptsRow(int sourceRow,
                                                  const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!index.isValid()) {
        qDebug() << "Invalid index at sourceRow:" << sourceRow;
        return false;
    }
    switch (index.data(DeviceStatusDeviceListModel::EnumDeviceTypeRole).toInt()) {
    case DeviceStatusInterfaceObject::LoudspeakerArray:
        return m_showArrays;
    case DeviceStatusInterfaceObject::NetworkAmplifier:
        return m_showAmplifiers;
    default:
        return false;
    }
}

// Compares the enum numbers: RestartRequired (1) comes above Connected (7), and Connecting (0)
// above both.
bool DeviceStatusProxyListModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return left.data(DeviceStatusDeviceListModel::EnumNetworkStateRole).toInt()
           < right.data(DeviceStatusDeviceListModel::EnumNetworkStateRole).toInt();
}
