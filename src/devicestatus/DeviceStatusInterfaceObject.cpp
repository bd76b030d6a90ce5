#include "DeviceStatusInterfaceObject.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "PProtocol.h"
#include "QrmAmpStatus.h"
#include "TText.h"

#include <QCoreApplication>
#include <algorithm>

using Row = DeviceStatusInterfaceFeatureDisplayObject;

namespace {
struct StateLook
{
    const char *text;
    const char *color;
    const char *message;
    const char *image;
};

const StateLook kStates[] = {
    {"Connecting", "#63c0df", "Please wait while we gather information from the device",
     "qrc:/images/loadingInfo.png"},
    {"Restart Required", "#eaeaea",
     "Unable to connect to the device, please try restarting the array. If the issue persists, "
     "please check power and data interconnect cables and network settings.",
     "qrc:/images/warning.png"},
    {"Device Unreachable", "#eaeaea",
     "Unable to connect to the device. Please check network settings or try again later",
     "qrc:/images/warning.png"},
    {"Fault Detected", "#cf000f", "", ""},
    {"Warning Detected", "#f0541e", "", ""},
    {"Standby", "#f5c122", "", ""},
    {"Unknown Status", "#7975a9",
     "Unknown Error occurred. Please try refreshing and try again later",
     "qrc:/images/errorRetrievingInfo.png"},
    {"Connected", "#009944", "", ""},
};
const StateLook kUnknownState = {"Unknown Error", "#7975a9", "", ""};

const StateLook &lookOf(int state)
{
    return state >= 0 && state < int(std::size(kStates)) ? kStates[state] : kUnknownState;
}
} // namespace

DeviceStatusInterfaceObject::DeviceStatusInterfaceObject(QObject *parent)
    : QObject(parent)
{
}

DeviceStatusInterfaceObject::~DeviceStatusInterfaceObject() = default;

void DeviceStatusInterfaceObject::setDeviceType(const QString &type)
{
    if (type == QLatin1String("KVL40R"))
        m_deviceType = LoudspeakerArray;
    else if (type == QLatin1String("QRM"))
        m_deviceType = NetworkAmplifier;
    else
        m_deviceType = OtherDevice;
}

QString DeviceStatusInterfaceObject::networkStateText() const
{
    return QString::fromLatin1(lookOf(m_networkState).text);
}

QString DeviceStatusInterfaceObject::networkStateColor() const
{
    return QString::fromLatin1(lookOf(m_networkState).color);
}

QString DeviceStatusInterfaceObject::statusMessage() const
{
    return QString::fromLatin1(lookOf(m_networkState).message);
}

QString DeviceStatusInterfaceObject::statusImage() const
{
    return QString::fromLatin1(lookOf(m_networkState).image);
}

void DeviceStatusInterfaceObject::raiseNetworkState(int state)
{
    // Amplifiers: standby wins over anything. Otherwise the most severe
    // (lowest non-zero) state wins.
    if (m_deviceType == NetworkAmplifier && (state == Standby || m_networkState == Standby)) {
        m_networkState = Standby;
        return;
    }
    if (m_networkState == Connecting || state < m_networkState)
        m_networkState = state;
}

int DeviceStatusInterfaceObject::stateForErrorKey(const QString &errorKey)
{
    if (errorKey == QCoreApplication::translate("IUDPClientThread", "IDS_NETWORK_ERROR")
        || errorKey == QLatin1String("IDS_NETWORK_ERROR"))
        return DeviceUnreachable;
    return UnknownStatus;
}

QList<DeviceStatusInterfaceFeatureDisplayObject *> DeviceStatusInterfaceObject::featureRows() const
{
    if (m_deviceType != LoudspeakerArray)
        return m_rows;
    auto rows = m_rows;
    std::stable_sort(rows.begin(), rows.end(), &Row::lessThanByOrder);
    return rows;
}

DeviceStatusInterfaceFeatureDisplayObject *
DeviceStatusInterfaceObject::makeRow(int kind, const QString &name, int order)
{
    auto *pRow = new Row(this);
    pRow->setKind(kind);
    pRow->setName(name);
    pRow->setOrder(order);
    return pRow;
}

void DeviceStatusInterfaceObject::addIndicatorRow(const QString &name, int indicator, int order)
{
    auto *pRow = makeRow(Row::Indicator, name, order);
    pRow->setIndicator(indicator);
    m_rows.append(pRow);
}

void DeviceStatusInterfaceObject::addTextRow(const QString &name, const QString &value, int order)
{
    auto *pRow = makeRow(Row::Text, name, order);
    pRow->setValue(value);
    m_rows.append(pRow);
}

void DeviceStatusInterfaceObject::addNoteRow(const QString &name, const QString &value,
                                             const QString &note, int order)
{
    auto *pRow = makeRow(Row::WarningText, name, order);
    pRow->setValue(value);
    pRow->setErrorDisplayValue(note);
    m_rows.append(pRow);
}

void DeviceStatusInterfaceObject::addStandbyRow(const QString &name, const QString &valueText,
                                                int order)
{
    const bool standby = valueText != QLatin1String("0");
    addIndicatorRow(name, standby ? Row::Yellow : Row::Gray, order);
    if (standby)
        raiseNetworkState(Standby);
}

void DeviceStatusInterfaceObject::addErrorRow(const QString &name, const QString &errorCode,
                                              const QString &message, int indicator, int order)
{
    auto *pRow = makeRow(Row::Error, name, order);
    pRow->setErrorCode(errorCode);
    pRow->setErrorDisplayValue(message);
    pRow->setIndicator(indicator);
    m_rows.append(pRow);
}

void DeviceStatusInterfaceObject::insertAmplifierClipRow(int position)
{
    auto *pRow = makeRow(Row::Indicator, QStringLiteral("Amplifier clip"), 1);
    pRow->setIndicator(Row::Red);
    m_rows.insert(std::clamp(position, 0, int(m_rows.size())), pRow);
}

void DeviceStatusInterfaceObject::insertAmplifierLimitRow(int position)
{
    auto *pRow = makeRow(Row::Indicator, QStringLiteral("Amplifier Limit"), 1);
    pRow->setIndicator(Row::Red);
    m_rows.insert(std::clamp(position, 0, int(m_rows.size())), pRow);
}

// ---- to be built on branch h45obj: refresh, replies, reboot, evaluation ----
void DeviceStatusInterfaceObject::requestData()
{
    resetData();
}
void DeviceStatusInterfaceObject::resetData()
{
    m_networkState = Connecting;
    qDeleteAll(m_rows);
    m_rows.clear();
}
void DeviceStatusInterfaceObject::reboot() {}
bool DeviceStatusInterfaceObject::addStatusCodeRow(int, bool, const QString &)
{
    return false;
}
void DeviceStatusInterfaceObject::evaluateModuleData() {}
void DeviceStatusInterfaceObject::evaluateArrayReply(TText *) {}
void DeviceStatusInterfaceObject::evaluateAudioLevel(const QString &) {}
void DeviceStatusInterfaceObject::checkPresetData(const QString &, const QString &) {}
void DeviceStatusInterfaceObject::evaluateAmplifierStatus(const QrmAmpStatus &) {}
void DeviceStatusInterfaceObject::onModuleObjectDataReady() {}
void DeviceStatusInterfaceObject::responseReceivedForTransform() {}
void DeviceStatusInterfaceObject::sendRequest(TText *) {}
void DeviceStatusInterfaceObject::requestPresetData(const QString &) {}
void DeviceStatusInterfaceObject::checkCompletion() {}
