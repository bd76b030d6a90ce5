/*
 * Runs the refresh and reboot of one dashboard device and holds the resulting rows and network
 * state. requestData clears the last refresh and sends the evaluator's first request; answers come
 * back through responseReceivedForTransform to the evaluator, which can add rows, raise the state
 * and call reportReady. The device type selects the evaluator, so it has to be set before a
 * refresh starts. Requests and rows are children of this object and are released with deleteLater,
 * because a release may happen while a request's signal is still being delivered.
 */
#include "DeviceStatusInterfaceObject.h"

#include "DeviceStatusAmplifierEvaluator.h"
#include "DeviceStatusArrayEvaluator.h"
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "PProtocol.h"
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

// A state's number is its position here, so entry 3 is "Fault Detected". raiseNetworkState ranks
// by the same numbers, lower being more severe, so moving an entry or a state value affects both
// the texts and the ranking.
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
    // The table covers 0 to 7; a state of 8 or -1 gets "Unknown Error", which is distinct from the
    // regular entry "Unknown Status".
    return state >= 0 && state < int(std::size(kStates)) ? kStates[state] : kUnknownState;
}
} // namespace

// The base evaluator is installed at once because the other methods call through m_pEvaluator
// without a null check.
DeviceStatusInterfaceObject::DeviceStatusInterfaceObject(QObject *parent)
    : QObject(parent)
    , m_pEvaluator(std::make_unique<DeviceStatusEvaluator>(*this))
{
}

DeviceStatusInterfaceObject::~DeviceStatusInterfaceObject() = default;

void DeviceStatusInterfaceObject::setDeviceType(const QString &type)
{
    int deviceType = OtherDevice;
    if (type == QLatin1String("KVL40R"))
        deviceType = LoudspeakerArray;
    else if (type == QLatin1String("QRM"))
        deviceType = NetworkAmplifier;
    // Setting the same type again keeps the current evaluator along with whatever it has gathered.
    if (deviceType == m_deviceType)
        return;
    m_deviceType = deviceType;
    if (deviceType == LoudspeakerArray)
        m_pEvaluator = std::make_unique<DeviceStatusArrayEvaluator>(*this);
    else if (deviceType == NetworkAmplifier)
        m_pEvaluator = std::make_unique<DeviceStatusAmplifierEvaluator>(*this);
    else
        m_pEvaluator = std::make_unique<DeviceStatusEvaluator>(*this);
}

int DeviceStatusInterfaceObject::moduleCount() const
{
    return m_pEvaluator->moduleCount();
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
    // Where the family says so, standby wins over anything. Otherwise the
    // most severe (lowest non-zero) state wins.
    if (m_pEvaluator->standbyOutranks() && (state == Standby || m_networkState == Standby)) {
        // Standby sticks here: while it is the current state, a later fault raised through this
        // method cannot replace it.
        m_networkState = Standby;
        return;
    }
    // Connecting is the starting value and gives way to the first finding. By table position,
    // raising 4 (warning), then 3 (fault), then 7 (connected) ends at 3.
    if (m_networkState == Connecting || state < m_networkState)
        m_networkState = state;
}

int DeviceStatusInterfaceObject::stateForErrorKey(const QString &errorKey)
{
    // The key may arrive translated or raw, so both forms are compared; with no translation
    // installed the two are the same text.
    if (errorKey == QCoreApplication::translate("IUDPClientThread", "IDS_NETWORK_ERROR")
        || errorKey == QLatin1String("IDS_NETWORK_ERROR"))
        return DeviceUnreachable;
    return UnknownStatus;
}

QList<DeviceStatusInterfaceFeatureDisplayObject *> DeviceStatusInterfaceObject::featureRows() const
{
    if (!m_pEvaluator->sortsRowsByOrder())
        return m_rows;
    // Sorts a copy, since insert positions refer to m_rows in the order made. The stable sort
    // keeps that order among equals: orders 2, 1, 1 come out as the two 1s as made, then the 2.
    auto rows = m_rows;
    std::stable_sort(rows.begin(), rows.end(), &Row::lessThanByOrder);
    return rows;
}

// The new row is not yet in m_rows. The caller must append or insert it, both to show it and
// because resetData releases only the rows found there.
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
    // The note travels in the error display text, and the network state is left as it is.
    auto *pRow = makeRow(Row::WarningText, name, order);
    pRow->setValue(value);
    pRow->setErrorDisplayValue(note);
    m_rows.append(pRow);
}

void DeviceStatusInterfaceObject::addStandbyRow(const QString &name, const QString &valueText,
                                                int order)
{
    // A text comparison: only exactly "0" means not in standby, and any other text counts as
    // standby.
    const bool standby = valueText != QLatin1String("0");
    addIndicatorRow(name, standby ? Row::Yellow : Row::Gray, order);
    if (standby)
        raiseNetworkState(Standby);
}

// Adds the row only; a caller that wants the network state to reflect the error has to raise it
// separately.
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
    // Clamped so that an out-of-range position still lands in the list: with five rows, 9 appends
    // at 5 and -1 inserts at 0.
    m_rows.insert(std::clamp(position, 0, int(m_rows.size())), pRow);
}

void DeviceStatusInterfaceObject::insertAmplifierLimitRow(int position)
{
    auto *pRow = makeRow(Row::Indicator, QStringLiteral("Amplifier Limit"), 1);
    pRow->setIndicator(Row::Red);
    m_rows.insert(std::clamp(position, 0, int(m_rows.size())), pRow);
}

void DeviceStatusInterfaceObject::insertIndicatorRow(int position, const QString &name,
                                                     int indicator, int order)
{
    auto *pRow = makeRow(Row::Indicator, name, order);
    pRow->setIndicator(indicator);
    m_rows.insert(std::clamp(position, 0, int(m_rows.size())), pRow);
}

void DeviceStatusInterfaceObject::requestData()
{
    resetData();
    const int kind = m_pEvaluator->refreshKind();
    // A family with no refresh request stops after the reset, so its state remains Connecting.
    if (kind == 0)
        return;
    auto *pRequest = new TText;
    pRequest->setRequestKind(kind);
    // Marks the span in which an answer can arrive before sendRequest returns; reportReady checks
    // it to decide between reporting now and later.
    m_requesting = true;
    sendRequest(pRequest);
    m_requesting = false;
}

void DeviceStatusInterfaceObject::reportReady()
{
    if (!m_requesting) {
        emit interfaceObjectDataReady();
        return;
    }
    // Answered inside requestData (a protocol offline answers at once): the
    // report waits for the event loop, by when the caller has connected to
    // it; a reset in between cancels it.
    const int refresh = m_refreshSerial;
    // The serial is captured by value: if 4 was captured and another reset made it 5, the queued
    // call does nothing. With this object as context, Qt also drops the call if the device is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, refresh] {
            if (refresh == m_refreshSerial)
                emit interfaceObjectDataReady();
        },
        Qt::QueuedConnection);
}

void DeviceStatusInterfaceObject::resetData()
{
    ++m_refreshSerial;
    m_networkState = Connecting;
    // Runs while the requests and rows still exist, so pointers the evaluator keeps to them can
    // still be used during its reset.
    m_pEvaluator->reset();
    // Every request of this refresh goes: the protocols hold them weakly, so
    // a reply that is still on its way finds nothing to answer. A reboot
    // request alone outlives the refresh, so its outcome is still told.
    const auto requests = findChildren<TText *>(Qt::FindDirectChildrenOnly);
    for (TText *pRequest : requests) {
        if (isRebootRequest(pRequest))
            continue;
        // Cut before the deferred deletion, so an answer arriving in between no longer reaches
        // this object.
        pRequest->disconnect(this);
        pRequest->deleteLater();
    }
    // Drops every connection made to this object's own signals, so a listener has to connect again
    // after requestData. Connections from requests to this object are not affected, which is why a
    // reboot answer still arrives here.
    disconnect();
    // Deferred, as a caller may still be using row pointers it got from featureRows.
    for (Row *pRow : std::as_const(m_rows))
        pRow->deleteLater();
    m_rows.clear();
}

bool DeviceStatusInterfaceObject::isRebootRequest(const TText *pRequest) const
{
    const int kind = m_pEvaluator->rebootKind();
    // Without the zero check, a family that has no reboot would treat a request of kind 0 as one.
    return kind != 0 && pRequest->requestKind() == kind;
}

// Does not reset anything: the rows and state of the last refresh stay, and the answer goes to the
// evaluator like any other.
void DeviceStatusInterfaceObject::reboot()
{
    const int kind = m_pEvaluator->rebootKind();
    if (kind == 0)
        return;
    auto *pRequest = new TText;
    pRequest->setRequestKind(kind);
    sendRequest(pRequest);
}

void DeviceStatusInterfaceObject::adoptRequest(TText *pRequest)
{
    // Ours until its answer (or the next reset): a parent keeps the amplifier
    // protocol from releasing it as an unowned request.
    pRequest->setParent(this);
    connect(pRequest, &TTransform::replyValueReady, this,
            &DeviceStatusInterfaceObject::responseReceivedForTransform);
}

void DeviceStatusInterfaceObject::sendRequest(TText *pRequest)
{
    // Adopting comes first because an offline protocol can answer inside sendValue, and the
    // connection must exist by then.
    adoptRequest(pRequest);
    if (m_pProtocol)
        m_pProtocol->sendValue(pRequest);
}

void DeviceStatusInterfaceObject::onModuleObjectDataReady()
{
    // Evaluators are not QObjects and cannot receive signals, so the device takes this one and
    // passes it on.
    m_pEvaluator->moduleDataReady();
}

void DeviceStatusInterfaceObject::responseReceivedForTransform()
{
    // The request is known only through sender(), so a plain call that no signal triggered ends
    // here.
    auto *pRequest = qobject_cast<TText *>(sender());
    if (!pRequest)
        return;
    // The evaluator must read the answer before the request is given up below.
    m_pEvaluator->replyReceived(pRequest);
    // One answer each: a request of ours the refresh does not keep is done with now.
    if (pRequest->parent() == this && !m_pEvaluator->keepsRequest(pRequest)) {
        // Disconnecting keeps a second answer from being counted, and the deletion is deferred
        // because this code runs inside the request's own signal.
        pRequest->disconnect(this);
        pRequest->deleteLater();
    }
}

DeviceStatusArrayEvaluator *DeviceStatusInterfaceObject::arrayEvaluator() const
{
    // Null for any other family, which turns the array calls below into no-ops on such a device.
    return dynamic_cast<DeviceStatusArrayEvaluator *>(m_pEvaluator.get());
}

DeviceStatusAmplifierEvaluator *DeviceStatusInterfaceObject::amplifierEvaluator() const
{
    return dynamic_cast<DeviceStatusAmplifierEvaluator *>(m_pEvaluator.get());
}

bool DeviceStatusInterfaceObject::addStatusCodeRow(int module, bool fault, const QString &code)
{
    auto *pArray = arrayEvaluator();
    // False can therefore also mean that the device is not an array.
    return pArray && pArray->addStatusCodeRow(module, fault, code);
}

void DeviceStatusInterfaceObject::evaluateModuleData()
{
    if (auto *pArray = arrayEvaluator())
        pArray->evaluateModuleData();
}

void DeviceStatusInterfaceObject::evaluateArrayReply(TText *pRequest)
{
    if (auto *pArray = arrayEvaluator())
        pArray->evaluateArrayReply(pRequest);
}

void DeviceStatusInterfaceObject::evaluateAudioLevel(const QString &value)
{
    if (auto *pArray = arrayEvaluator())
        pArray->evaluateAudioLevel(value);
}

void DeviceStatusInterfaceObject::checkPresetData(const QString &moduleNumber, const QString &value)
{
    if (auto *pArray = arrayEvaluator())
        pArray->checkPresetData(moduleNumber, value);
}

void DeviceStatusInterfaceObject::evaluateAmplifierStatus(const QrmAmpStatus &status)
{
    // Ignored unless the device type selected the amplifier evaluator.
    if (auto *pAmplifier = amplifierEvaluator())
        pAmplifier->evaluateAmplifierStatus(status);
}
