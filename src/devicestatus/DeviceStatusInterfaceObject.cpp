#include "DeviceStatusInterfaceObject.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceKVL40RModuleObject.h"
#include "PProtocol.h"
#include "PQRMProtocol.h"
#include "QrmAmpStatus.h"
#include "TText.h"
#include "UFileNumbers.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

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

namespace {
Q_LOGGING_CATEGORY(lcStatusObject, "builder.devicestatus.object")

// What a reply says after the command it answers; the whole reply when it
// does not begin with that command.
QString replyValueOf(const QString &reply, const QString &requestText)
{
    if (reply.startsWith(requestText))
        return reply.mid(requestText.size()).trimmed();
    return reply;
}

QString replyOf(const TText *pRequest)
{
    QString reply;
    pRequest->replyText(reply);
    return reply;
}

QString replyValueOf(const TText *pRequest)
{
    return replyValueOf(replyOf(pRequest), pRequest->requestText());
}

QString temperatureText(int celsius)
{
    return QString::number(celsius) + QLatin1String("C / ")
           + QString::number(celsius * 9.0 / 5.0 + 32.0, 'g', 6) + QLatin1Char('F');
}

QString firstToken(const QString &text)
{
    return text.section(QLatin1Char(' '), 0, 0);
}

struct CodeText
{
    const char *code;
    const char *message;
};

const CodeText kFaultCodes[] = {
    {"1101", "Amp board detected driver failure"},
    {"1102", "Module count has decreased at least once after booting"},
    {"1103", "Beam preset in use has desired module count different from current active module "
             "count"},
    {"1104", "Temperature Fault (over 95 degree Celsius)"},
    {"1105", "Bad amp board connection (internal flat cable)"},
    {"1201",
     "The loudspeaker has fewer modules connected than it had when the presets were stored"},
    {"1202", "The loudspeaker has more modules connected than it had when the presets were stored"},
    {"1203",
     "The loudspeaker modules appear to have been rearranged since the presets were stored"},
    {"1204", "The loudspeaker modules have mismatched presets and appear to have come from "
             "different arrays"},
};

const CodeText kWarningCodes[] = {
    {"18", "Amplifier exceeds clip level"},
    {"19", "Amplifier exceeds limit level"},
    {"20", "Temperature Warning (80-95 degree Celsius)"},
};

constexpr int ArrayRequest = 1;
constexpr int GcpRequest = 8;
constexpr int GdescRequest = 33;
constexpr int RebootRequest = 34;
constexpr int GdataRequest = 65;
constexpr int AmplifierRead = 1;
constexpr int AmplifierStandbyCycle = 2;
} // namespace

void DeviceStatusInterfaceObject::requestData()
{
    resetData();
    if (m_deviceType != LoudspeakerArray && m_deviceType != NetworkAmplifier)
        return;
    auto *pRequest = new TText;
    pRequest->setRequestKind(ArrayRequest);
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
    m_firmwareUpdateRecommended = false;
    m_moduleRepliesDone = 0;
    m_generalRepliesDone = 0;
    m_presetRepliesDone = 0;
    m_presetRepliesExpected = 0;
    m_presetDescriptionDone = false;
    m_faultFound = false;
    m_presetErrorReported = false;
    m_moduleCountErrorReported = false;
    for (DeviceStatusInterfaceKVL40RModuleObject *pModule : std::as_const(m_modules)) {
        pModule->clearRequests();
        pModule->deleteLater();
    }
    // Every request of this refresh goes: the protocols hold them weakly, so
    // a reply that is still on its way finds nothing to answer. A reboot
    // request alone outlives the refresh, so its outcome is still told.
    const auto requests = findChildren<TText *>(Qt::FindDirectChildrenOnly);
    for (TText *pRequest : requests) {
        if (isRebootRequest(pRequest))
            continue;
        pRequest->disconnect(this);
        pRequest->deleteLater();
    }
    disconnect();
    m_pendingRequests.clear();
    m_modules.clear();
    for (Row *pRow : std::as_const(m_rows))
        pRow->deleteLater();
    m_rows.clear();
}

bool DeviceStatusInterfaceObject::isRebootRequest(const TText *pRequest) const
{
    const int kind = pRequest->requestKind();
    return (m_deviceType == LoudspeakerArray && kind == RebootRequest)
           || (m_deviceType == NetworkAmplifier && kind == AmplifierStandbyCycle);
}

void DeviceStatusInterfaceObject::reboot()
{
    int kind = 0;
    if (m_deviceType == LoudspeakerArray)
        kind = RebootRequest;
    else if (m_deviceType == NetworkAmplifier)
        kind = AmplifierStandbyCycle;
    else
        return;
    auto *pRequest = new TText;
    pRequest->setRequestKind(kind);
    sendRequest(pRequest);
}

void DeviceStatusInterfaceObject::sendRequest(TText *pRequest)
{
    // Ours until its answer (or the next reset): a parent keeps the amplifier
    // protocol from releasing it as an unowned request.
    pRequest->setParent(this);
    connect(pRequest, &TTransform::replyValueReady, this,
            &DeviceStatusInterfaceObject::responseReceivedForTransform);
    if (m_pProtocol)
        m_pProtocol->sendValue(pRequest);
}

void DeviceStatusInterfaceObject::requestGeneralData()
{
    const QList<int> kinds = m_firmwareUpdateRecommended ? QList<int>{3, 2, 6, 7, GcpRequest}
                                                         : QList<int>{4, 5, 2, 6, 7, GcpRequest};
    QList<TTransform *> batch;
    for (int kind : kinds) {
        auto *pRequest = new TText;
        pRequest->setParent(this);
        pRequest->setRequestKind(kind);
        connect(pRequest, &TTransform::replyValueReady, this,
                &DeviceStatusInterfaceObject::responseReceivedForTransform);
        m_pendingRequests.append(pRequest);
        batch.append(pRequest);
    }
    // The list is complete before the batch goes: an offline protocol
    // answers inside requestList.
    if (m_pProtocol)
        m_pProtocol->requestList(batch);
}

void DeviceStatusInterfaceObject::requestPresetData(const QString &presetId)
{
    const int count = moduleCount();
    m_presetRepliesExpected = count;
    for (int i = 1; i <= count; ++i) {
        // Two modules answer at addresses 1 and 3.
        const int address = count == 2 && i == 2 ? 3 : i;
        auto *pRequest = new TText;
        pRequest->setRequestKind(GdataRequest);
        pRequest->setValueText(QString::number(address) + QLatin1Char(' ') + presetId);
        sendRequest(pRequest);
    }
}

void DeviceStatusInterfaceObject::checkCompletion()
{
    if (m_generalRepliesDone != int(m_pendingRequests.size()) || !m_presetDescriptionDone
        || m_presetRepliesDone != m_presetRepliesExpected)
        return;
    if (m_networkState == Connecting)
        m_networkState = Connected;
    if (!m_faultFound)
        addIndicatorRow(QStringLiteral("Fault"), Row::Green, 13);
    qCDebug(lcStatusObject).noquote()
        << "DEBUG: All data got for " + m_name + " and IP: " + m_ipAddress;
    reportReady();
}

void DeviceStatusInterfaceObject::onModuleObjectDataReady()
{
    if (m_deviceType == NetworkAmplifier) {
        reportReady();
        return;
    }
    if (m_deviceType != LoudspeakerArray)
        return;
    ++m_moduleRepliesDone;
    if (m_moduleRepliesDone != moduleCount())
        return;
    evaluateModuleData();
    requestGeneralData();
}

void DeviceStatusInterfaceObject::responseReceivedForTransform()
{
    auto *pRequest = qobject_cast<TText *>(sender());
    if (!pRequest)
        return;
    if (m_deviceType == LoudspeakerArray)
        arrayReplyReceived(pRequest);
    else if (m_deviceType == NetworkAmplifier)
        amplifierReplyReceived(pRequest);
    // One answer each: a request of ours outside the general list is done with now.
    if (pRequest->parent() == this && !m_pendingRequests.contains(pRequest)) {
        pRequest->disconnect(this);
        pRequest->deleteLater();
    }
}

void DeviceStatusInterfaceObject::arrayReplyReceived(TText *pRequest)
{
    const QString reply = replyOf(pRequest);
    const QString error = pRequest->errorText();
    switch (pRequest->requestKind()) {
    case ArrayRequest: {
        const QStringList parts = reply.split(QLatin1Char(' '));
        if (!error.isEmpty() || parts.size() < 2) {
            m_networkState = stateForErrorKey(error);
            reportReady();
            return;
        }
        // An array has one to three modules; any other count (or none) is a
        // reply this dashboard cannot read, told at once rather than waited on.
        const std::optional<qint64> count = UFileNumbers::integer(parts.at(1), 1, 3);
        if (!count) {
            m_networkState = UnknownStatus;
            reportReady();
            return;
        }
        for (int id = 1; id <= int(*count); ++id) {
            auto *pModule = new DeviceStatusInterfaceKVL40RModuleObject(this);
            pModule->setModuleNumber(id);
            pModule->setName(m_name);
            pModule->setProtocol(m_pProtocol);
            pModule->setIpAddress(m_ipAddress);
            m_modules.append(pModule);
            connect(pModule, &DeviceStatusInterfaceKVL40RModuleObject::moduleObjectDataReady, this,
                    &DeviceStatusInterfaceObject::onModuleObjectDataReady);
        }
        // All modules exist before any asks: an offline protocol answers at once.
        const auto modules = m_modules;
        for (DeviceStatusInterfaceKVL40RModuleObject *pModule : modules)
            pModule->requestData();
        return;
    }
    case GcpRequest:
        if (!error.isEmpty()) {
            m_presetDescriptionDone = true;
            ++m_generalRepliesDone;
            checkCompletion();
            return;
        }
        {
            const QString presetId = reply.split(QLatin1Char(' ')).constLast();
            // Expected before anything goes out, so that a description
            // answered at once does not end the refresh without the presets.
            m_presetRepliesExpected = moduleCount();
            auto *pDescription = new TText;
            pDescription->setRequestKind(GdescRequest);
            pDescription->setValueText(presetId);
            sendRequest(pDescription);
            requestPresetData(presetId);
        }
        return;
    case GdescRequest:
        evaluateArrayReply(pRequest);
        m_presetDescriptionDone = true;
        ++m_generalRepliesDone;
        checkCompletion();
        return;
    case RebootRequest:
        emit deviceRebooted(error.isEmpty());
        return;
    case GdataRequest: {
        const QStringList parts = pRequest->requestText().split(QLatin1Char(' '));
        if (parts.size() == 3) {
            QString module = parts.at(1);
            if (moduleCount() == 2 && module == QLatin1String("3"))
                module = QStringLiteral("2");
            checkPresetData(module, replyValueOf(pRequest));
        } else {
            // Still one of the replies the refresh waits for.
            ++m_presetRepliesDone;
        }
        checkCompletion();
        return;
    }
    default:
        evaluateArrayReply(pRequest);
        ++m_generalRepliesDone;
        checkCompletion();
        return;
    }
}

void DeviceStatusInterfaceObject::amplifierReplyReceived(TText *pRequest)
{
    const QString error = pRequest->errorText();
    qCDebug(lcStatusObject).noquote() << "Ampvane got response  error " + error + " " + m_ipAddress;
    if (error.startsWith(QLatin1String("IDS_JSON_PARSING_ERROR_RECEIVED"))) {
        raiseNetworkState(UnknownStatus);
    } else if (error.startsWith(QLatin1String("IDS_NETWORK_ERROR"))) {
        raiseNetworkState(DeviceUnreachable);
    } else if (!error.isEmpty()) {
        raiseNetworkState(stateForErrorKey(error));
    } else if (m_pProtocol && m_pProtocol->typeName() == QLatin1String("QRMProtocol")) {
        if (pRequest->requestKind() == AmplifierRead) {
            if (auto *pAmplifier = qobject_cast<PQRMProtocol *>(m_pProtocol)) {
                const QrmAmpStatus status = pAmplifier->status();
                evaluateAmplifierStatus(status);
            }
        } else if (pRequest->requestKind() == AmplifierStandbyCycle) {
            emit deviceRebooted(true);
            return;
        }
    }
    reportReady();
}

bool DeviceStatusInterfaceObject::addStatusCodeRow(int module, bool fault, const QString &code)
{
    if (code == QLatin1String("0"))
        return false;
    raiseNetworkState(fault ? FaultDetected : WarningDetected);
    QString errorCode = QStringLiteral("API Invalid response ") + code;
    QString message = QStringLiteral("Please connect to Meridyn Designer for more info");
    auto lookUp = [&](const auto &table) {
        for (const CodeText &entry : table) {
            if (code == QLatin1String(entry.code)) {
                errorCode = code;
                message = QString::fromLatin1(entry.message);
            }
        }
    };
    if (fault)
        lookUp(kFaultCodes);
    else
        lookUp(kWarningCodes);
    addErrorRow(
        (fault ? QStringLiteral("Fault at Module: ") : QStringLiteral("Warning at Module: "))
            + QString::number(module),
        errorCode, message, fault ? Row::Red : Row::Yellow, fault ? 13 : 15);
    return true;
}

void DeviceStatusInterfaceObject::evaluateModuleData()
{
    int maximum[4] = {0, 0, 0, 0};
    bool warningFound = false;
    bool statusTemperatureWarning = false;
    bool statusTemperatureFault = false;
    bool driverFault = false;
    QString version;
    for (const DeviceStatusInterfaceKVL40RModuleObject *pModule : std::as_const(m_modules)) {
        const int module = pModule->moduleNumber();
        for (const TText *pRequest : pModule->requests()) {
            const QString error = pRequest->errorText();
            if (!error.isEmpty()) {
                if (stateForErrorKey(error) == DeviceUnreachable)
                    raiseNetworkState(DeviceUnreachable);
                continue;
            }
            const QString v = replyValueOf(pRequest);
            const int kind = pRequest->requestKind();
            if (kind >= 9 && kind <= 11) {
                if (addStatusCodeRow(module, true, v))
                    m_faultFound = true;
                if (v == QLatin1String("1104"))
                    statusTemperatureFault = true;
            } else if (kind >= 12 && kind <= 14) {
                if (addStatusCodeRow(module, false, v))
                    warningFound = true;
                if (v == QLatin1String("20"))
                    statusTemperatureWarning = true;
            } else if (kind >= 15 && kind <= 17) {
                if (v != QLatin1String("0x00000000")) {
                    addIndicatorRow(QStringLiteral("Driver Fault at Module: ")
                                        + QString::number(module),
                                    Row::Red, 17);
                    // A red driver-fault row beside "Connected" would hide it.
                    raiseNetworkState(FaultDetected);
                    m_faultFound = true;
                    driverFault = true;
                }
            } else if (kind >= 18 && kind <= 20) {
                const QString token = firstToken(v);
                if (kind == 18)
                    version = token;
                if (UFileNumbers::finite(token).value_or(0.0) < 1.56)
                    m_firmwareUpdateRecommended = true;
            } else if (kind >= 21 && kind <= 32) {
                const int index = (kind - 21) / 4 + 1;
                const std::optional<qint64> t = UFileNumbers::integer(v, INT_MIN, INT_MAX);
                if (t && *t > maximum[index])
                    maximum[index] = int(*t);
            }
        }
    }
    for (int m = 1; m <= 3; ++m) {
        if (maximum[m] != 0)
            addTextRow(QStringLiteral("Module %1 Temperature").arg(m), temperatureText(maximum[m]),
                       8 + m);
    }
    if (!statusTemperatureWarning) {
        for (int m = 1; m <= 3; ++m) {
            if (maximum[m] >= 81 && maximum[m] <= 95) {
                raiseNetworkState(WarningDetected);
                addErrorRow(QStringLiteral("Warning at Module: ") + QString::number(m),
                            QStringLiteral("20"),
                            QStringLiteral("Temperature Warning (80-95 degree Celsius)"),
                            Row::Yellow, 16);
                warningFound = true;
            }
        }
    }
    if (!statusTemperatureFault) {
        for (int m = 1; m <= 3; ++m) {
            if (maximum[m] >= 96) {
                m_faultFound = true;
                raiseNetworkState(FaultDetected);
                addErrorRow(QStringLiteral("Fault at Module: ") + QString::number(m),
                            QStringLiteral("1104"),
                            QStringLiteral("Temperature Fault (over 95 degree Celsius)"), Row::Red,
                            14);
            }
        }
    }
    if (!warningFound)
        addIndicatorRow(QStringLiteral("Warning"), Row::Green, 15);
    if (!driverFault)
        addIndicatorRow(QStringLiteral("Driver Faults"), Row::Green, 17);
    if (m_firmwareUpdateRecommended)
        addNoteRow(QStringLiteral("Firmware Version"), version,
                   QStringLiteral("Firmaware update recommended"), 0);
    else
        addTextRow(QStringLiteral("Firmware Version"), version, 0);
}

void DeviceStatusInterfaceObject::evaluateArrayReply(TText *pRequest)
{
    const QString error = pRequest->errorText();
    if (!error.isEmpty()) {
        const int state = stateForErrorKey(error);
        raiseNetworkState(state == DeviceUnreachable ? RestartRequired : state);
        return;
    }
    const QString v = replyValueOf(pRequest);
    switch (pRequest->requestKind()) {
    case 2:
        evaluateAudioLevel(v);
        break;
    case 3:
    case 5:
        addTextRow(QStringLiteral("Active Input Priority"), v, 5);
        break;
    case 4:
        addTextRow(QStringLiteral("Backup strategy Input Mode"),
                   v == QLatin1String("FORCE") ? v : QStringLiteral("Signal presence"), 4);
        break;
    case 6:
        addStandbyRow(QStringLiteral("Standby Status"), v, 1);
        break;
    case 7:
        addTextRow(QStringLiteral("Auto-Standby"),
                   v == QLatin1String("0") ? QStringLiteral("Disabled") : QStringLiteral("Enabled"),
                   2);
        break;
    case GdescRequest:
        if (!v.isEmpty())
            addTextRow(QStringLiteral("Currently Active Preset"), v, 3);
        break;
    default:
        break;
    }
}

void DeviceStatusInterfaceObject::evaluateAudioLevel(const QString &value)
{
    const QString level = firstToken(value);
    if (level == QLatin1String("18")) {
        raiseNetworkState(WarningDetected);
        addIndicatorRow(QStringLiteral("Amplifier Clip"), Row::Red, 8);
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    } else {
        addIndicatorRow(QStringLiteral("Amplifier Clip"), Row::Gray, 8);
    }
    if (level == QLatin1String("19")) {
        raiseNetworkState(WarningDetected);
        addIndicatorRow(QStringLiteral("Amplifier Limit"), Row::Orange, 8);
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    } else {
        addIndicatorRow(QStringLiteral("Amplifier Limit"), Row::Gray, 8);
    }
    if (level == QLatin1String("1"))
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    else if (level == QLatin1String("0"))
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Gray, 6);
}

void DeviceStatusInterfaceObject::checkPresetData(const QString &moduleNumber, const QString &value)
{
    ++m_presetRepliesDone;
    static const QRegularExpression pattern(QStringLiteral("MDN(\\d+):MDC(\\d+):"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch()) {
        qCDebug(lcStatusObject).noquote()
            << "Preset response " + m_ipAddress + " Pattern not found! " + value;
        return;
    }
    const QString stored = match.captured(1);
    const auto number = [](const QString &text) {
        return UFileNumbers::integer(text, INT_MIN, INT_MAX);
    };
    const std::optional<qint64> storedCount = number(match.captured(2));
    const int modules = moduleCount();
    if (stored == moduleNumber && storedCount == modules)
        return;
    raiseNetworkState(FaultDetected);
    m_faultFound = true;
    if (number(moduleNumber) != number(stored) && !m_presetErrorReported) {
        addErrorRow(QStringLiteral("Fault"), QStringLiteral("1201"),
                    QStringLiteral("Beam Preset Error"), Row::Red, 13);
        m_presetErrorReported = true;
    }
    if (modules != storedCount && !m_moduleCountErrorReported) {
        addErrorRow(QStringLiteral("Fault"), QStringLiteral("1103"),
                    QStringLiteral("Module count mismatch error"), Row::Red, 13);
        m_moduleCountErrorReported = true;
    }
}

void DeviceStatusInterfaceObject::insertIndicatorRow(int position, const QString &name,
                                                     int indicator, int order)
{
    auto *pRow = makeRow(Row::Indicator, name, order);
    pRow->setIndicator(indicator);
    m_rows.insert(std::clamp(position, 0, int(m_rows.size())), pRow);
}

void DeviceStatusInterfaceObject::evaluateAmplifierStatus(const QrmAmpStatus &status)
{
    bool fault = false;
    bool warning = false;
    auto faultRow = [&](const QString &name, const QString &message) {
        addErrorRow(name, QString(), message, Row::Red, 0);
        raiseNetworkState(FaultDetected);
        fault = true;
    };
    auto warningRow = [&](const QString &name, const QString &message) {
        addErrorRow(name, QString(), message, Row::Yellow, 0);
        raiseNetworkState(WarningDetected);
        warning = true;
    };
    const QString criticalName = QStringLiteral("Fault: critical hardware fault");
    const QString criticalMessage = QStringLiteral("recoverable only with a power off/on cycle");

    addStandbyRow(QStringLiteral("Standby Status"),
                  status.standby == 0 ? QStringLiteral("0") : QStringLiteral("1"), 0);
    addIndicatorRow(QStringLiteral("Auto Standby (ZEL SAVE)"),
                    status.energySave ? Row::Yellow : Row::Gray, 0);
    addTextRow(QStringLiteral("Amp Temp. CH 1 and CH 2"), temperatureText(status.temperature12), 0);
    addTextRow(QStringLiteral("Amp Temp. CH 3 and CH 4"), temperatureText(status.temperature34), 0);
    switch (status.mains) {
    case 1:
        warningRow(
            QStringLiteral("Warning: Power Supply "),
            QStringLiteral("power-supply operating near to overvoltage or overvoltage area"));
        break;
    case 2:
        faultRow(QStringLiteral("Fault: Power Supply"),
                 QStringLiteral("power supply undervoltage operation"));
        break;
    case 3:
        faultRow(QStringLiteral("Fault: Power Supply"),
                 QStringLiteral("power supply overvoltage operation"));
        break;
    case 4:
        faultRow(QStringLiteral("Fault: fuseblown"), QStringLiteral("main fuse is blown"));
        break;
    default:
        break;
    }
    switch (status.fan) {
    case 1:
        warningRow(QStringLiteral("Warning: Fan "),
                   QStringLiteral("fan control is short-circuited"));
        break;
    case 2:
        warningRow(QStringLiteral("Warning: Fan "), QStringLiteral("fan is stuck"));
        break;
    case 3:
        warningRow(QStringLiteral("Warning: Fan "),
                   QStringLiteral("fan is broken, no/low current flowing from fan power-supply"));
        break;
    default:
        break;
    }
    if (status.hardwareFault != 0)
        faultRow(criticalName, criticalMessage);
    if (status.powerSupply == 1)
        faultRow(QStringLiteral("Fault: over temperature"),
                 QStringLiteral("power-supply thermal limiter engaged, global mute could be "
                                "applied"));

    const int summary = int(m_rows.size());
    bool clipShown = false;
    bool limitShown = false;
    auto clipSeen = [&] {
        raiseNetworkState(WarningDetected);
        warning = true;
        if (!clipShown)
            insertAmplifierClipRow(summary);
        clipShown = true;
    };
    auto channelFault = [&](const QString &name, const QString &message) {
        addErrorRow(name, QString(), message, Row::Red, 0);
    };
    if (status.inputs.size() == 4 && status.outputs.size() == 4) {
        for (int i = 0; i < 4; ++i) {
            const QrmOutputStatus &channel = status.outputs.at(i);
            auto *pHeader = makeRow(Row::Header,
                                    QStringLiteral("Output Channel: ") + QString::number(i + 1), 1);
            m_rows.append(pHeader);
            if (channel.thermalLimiting)
                channelFault(QStringLiteral("Fault: Thermal Limiter"),
                             QStringLiteral("channel thermal limiter engaged, channel mute could "
                                            "be applied"));
            bool alarm = channel.thermalLimiting;
            if (channel.loadMonitorEnabled) {
                if (channel.loadAlarm) {
                    channelFault(QStringLiteral("Fault: Pilot Tone Load Alarm"),
                                 QStringLiteral("Pilot tone load alarm detected"));
                    addTextRow(QStringLiteral("Detected Pilot Tone Load Impedance"),
                               channel.pilotToneImpedanceText, 0);
                    alarm = true;
                } else {
                    addIndicatorRow(QStringLiteral("Pilot Tone Load Alarm"), Row::Green, 0);
                }
            }
            if (channel.pilotToneEnabled) {
                if (channel.pilotToneVoltageAlarm) {
                    channelFault(QStringLiteral("Fault: Pilot Tone Voltage Alarm"),
                                 QStringLiteral("Pilot tone load voltage alarm detected"));
                    addTextRow(QStringLiteral("Detected Pilot Tone Voltage Amplitude"),
                               channel.pilotToneLevelText, 0);
                    alarm = true;
                } else {
                    addIndicatorRow(QStringLiteral("Pilot Tone Voltage Alarm"), Row::Green, 0);
                }
            }
            if (channel.nominalImpedanceEnabled) {
                if (channel.nominalImpedanceAlarm) {
                    channelFault(QStringLiteral("Fault: Nominal Impedance Alarm"),
                                 QStringLiteral("Nominal impedance alarm detected"));
                    addTextRow(QStringLiteral("Detected Nominal Impedance"),
                               channel.nominalImpedanceText, 0);
                    alarm = true;
                } else {
                    addIndicatorRow(QStringLiteral("Nominal Impedance Alarm"), Row::Green, 0);
                }
            }
            // The protection step is where a channel's findings raise the
            // state and count as the device's fault.
            auto channelFaulted = [&] {
                raiseNetworkState(FaultDetected);
                fault = true;
            };
            if (channel.protection && status.energySave) {
                addErrorRow(QStringLiteral("Warning"), QString(),
                            QStringLiteral("Zel Save is enabled, output is in standby"), Row::Red,
                            0);
                raiseNetworkState(WarningDetected);
                warning = true;
            } else if (channel.protection) {
                if (status.standby != 0)
                    channelFault(QStringLiteral("Fault: Standby"),
                                 QStringLiteral("channel output is turned-off because the device "
                                                "is in standby"));
                else
                    channelFault(QStringLiteral("Fault: protection"),
                                 QStringLiteral("channel output is turned-off for unknown reason"));
                if (channel.protectionUnrecoverable)
                    channelFault(criticalName, criticalMessage);
                channelFaulted();
            }
            if (!channel.protection || status.energySave) {
                if (channel.protectionUnrecoverable) {
                    channelFault(criticalName, criticalMessage);
                    channelFaulted();
                } else if (alarm) {
                    channelFaulted();
                } else {
                    addIndicatorRow(QStringLiteral("Fault"), Row::Green, 1);
                }
            }

            const QList<const QrmInputStatus *> sources = status.routedInputRecords(channel);
            const bool several = sources.size() > 1;
            for (qsizetype j = 0; j < sources.size(); ++j) {
                const QrmInputStatus *pSource = sources.at(j);
                const QString suffix =
                    several ? QStringLiteral(": ") + QString::number(j + 1) : QString();
                const QrmSourceEntry *pActive = pSource->selectedSourceEntry();
                addTextRow(QStringLiteral("Backup Strategy") + suffix, pSource->modeName, 1);
                addTextRow(QStringLiteral("Active Source") + suffix,
                           pActive ? pActive->name : QString(), 1);
                if (pSource->signalClippingActive) {
                    addIndicatorRow(QStringLiteral("Input Source Clip") + suffix, Row::Red, 1);
                    clipSeen();
                } else {
                    addIndicatorRow(QStringLiteral("Input Source Clip") + suffix, Row::Gray, 1);
                }
                addIndicatorRow(QStringLiteral("Input Source Signal") + suffix,
                                pSource->signalPresenceActive ? Row::Green : Row::Gray, 1);
            }
            if (channel.clipping) {
                addIndicatorRow(QStringLiteral("Output Clip"), Row::Red, 1);
                clipSeen();
            } else {
                addIndicatorRow(QStringLiteral("Output Clip"), Row::Gray, 1);
            }
            if (channel.limiting) {
                addIndicatorRow(QStringLiteral("Output Limit"), Row::Red, 1);
                raiseNetworkState(WarningDetected);
                warning = true;
                if (!limitShown)
                    insertAmplifierLimitRow(summary);
                limitShown = true;
            } else {
                addIndicatorRow(QStringLiteral("Output Limit"), Row::Gray, 1);
            }
            addIndicatorRow(QStringLiteral("Output Signal"),
                            channel.signalPresent ? Row::Green : Row::Gray, 1);
        }
    }
    if (m_networkState == Connecting)
        m_networkState = Connected;
    if (!fault)
        insertIndicatorRow(summary, QStringLiteral("Fault"), Row::Green, 1);
    if (!warning)
        insertIndicatorRow(summary, QStringLiteral("Warning"), Row::Green, 1);
    else
        raiseNetworkState(WarningDetected);
    qCDebug(lcStatusObject).noquote()
        << "DEBUG: All data got for " + m_name + " and IP: " + m_ipAddress;
}
