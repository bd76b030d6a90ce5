/*
 * Turns the rows of one device into roles a view can read. setDevice picks the device under a
 * model reset, rowCount and data then go back to it on each call, and two static helpers translate
 * its numeric kind and lamp colour into the strings handed to the view. Nothing here watches the
 * device, so after its rows change setDevice must be called again for views to reload.
 */
#include "DeviceStatusDeviceFeatureListModel.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"

DeviceStatusDeviceFeatureListModel::DeviceStatusDeviceFeatureListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

DeviceStatusDeviceFeatureListModel::~DeviceStatusDeviceFeatureListModel() = default;

void DeviceStatusDeviceFeatureListModel::setDevice(DeviceStatusInterfaceObject *pDevice)
{
    beginResetModel();
    m_pDevice = pDevice;
    endResetModel();
}

int DeviceStatusDeviceFeatureListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a view is asking for children of a row; a flat list has none.
    if (parent.isValid() || !m_pDevice)
        return 0;
    return int(m_pDevice->featureRows().size());
}

QString DeviceStatusDeviceFeatureListModel::kindText(int kind)
{
    // Indexed by FeatureRowKind, so the order must follow that enum: 3 gives "typeWarning", while
    // 5 gives an empty string.
    static const char *const kinds[] = {"typeIndicator", "typeText", "typeError", "typeWarning",
                                        "typeHeader"};
    return kind >= 0 && kind < int(std::size(kinds)) ? QString::fromLatin1(kinds[kind]) : QString();
}

QString DeviceStatusDeviceFeatureListModel::indicatorText(int indicator)
{
    // Indexed by IndicatorColor: 3 gives "gray", and anything outside 0 to 4 falls back to
    // "black".
    static const char *const colors[] = {"red", "orange", "yellow", "gray", "green"};
    return QString::fromLatin1(
        indicator >= 0 && indicator < int(std::size(colors)) ? colors[indicator] : "black");
}

QVariant DeviceStatusDeviceFeatureListModel::data(const QModelIndex &index, int role) const
{
    if (!m_pDevice || !index.isValid() || index.row() < 0)
        return {};
    // Fetched once, so the bounds check and the access below use the same list; an index made
    // before the rows shrank yields an empty value.
    const auto rows = m_pDevice->featureRows();
    if (index.row() >= rows.size())
        return {};
    const DeviceStatusInterfaceFeatureDisplayObject *pRow = rows.at(index.row());
    switch (role) {
    case DisplayTypeRole:
        return kindText(pRow->kind());
    case DisplayNameRole:
        return pRow->name();
    case DisplayValueRole:
        return pRow->value();
    case IndicatorColorRole:
        return indicatorText(pRow->indicator());
    case ErrorCodeRole:
        return pRow->errorCode();
    case ErrorDisplayValueRole:
        return pRow->errorDisplayValue();
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceStatusDeviceFeatureListModel::roleNames() const
{
    return {
        {DisplayTypeRole, "displayType"},   {DisplayNameRole, "displayName"},
        {DisplayValueRole, "displayValue"}, {IndicatorColorRole, "indicatorColor"},
        {ErrorCodeRole, "errorCode"},       {ErrorDisplayValueRole, "errorDisplayValue"},
    };
}
