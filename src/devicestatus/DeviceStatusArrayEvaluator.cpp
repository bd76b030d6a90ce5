/*
 * Builds the status rows of a loudspeaker array in successive rounds of requests. The array reply
 * gives the number of modules, and an object is made for each; once the last has reported, their
 * replies are evaluated together and the general requests go out. The reply naming the current
 * preset starts another round, for the preset's description and its data at each module. Counters
 * of finished replies tell checkCompletion when the refresh may be reported ready. What is
 * expected is therefore recorded before the requests are sent, as an offline protocol answers at
 * once.
 */
#include "DeviceStatusArrayEvaluator.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceKVL40RModuleObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusLogging.h"
#include "PProtocol.h"
#include "TText.h"
#include "UFileNumbers.h"

#include <QRegularExpression>
#include <climits>
#include <optional>

namespace {
// Codes are kept as text because they are compared with the reply as text, without conversion to a
// number.
struct ArrayCodeText
{
    const char *code;
    const char *message;
};

// addTemperatureRows writes code 1104, and 20 from the warning table, with its own copy of the
// message, so a change of wording has to be made in both places.
const ArrayCodeText kArrayFaultCodes[] = {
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

const ArrayCodeText kArrayWarningCodes[] = {
    {"18", "Amplifier exceeds clip level"},
    {"19", "Amplifier exceeds limit level"},
    {"20", "Temperature Warning (80-95 degree Celsius)"},
};

QString arrayReplyOf(const TText *pRequest)
{
    QString reply;
    pRequest->replyText(reply);
    return reply;
}

// What a reply says after the command it answers; the whole reply when it
// does not begin with that command.
QString arrayReplyValueOf(const TText *pRequest)
{
    // The echoed command is cut off: a reply "abc 1 45" to the request "abc 1" yields "45". The
    // comparison is case-sensitive.
    const QString reply = arrayReplyOf(pRequest);
    const QString requestText = pRequest->requestText();
    if (reply.startsWith(requestText))
        return reply.mid(requestText.size()).trimmed();
    return reply;
}

// Text without a space comes back whole, and an empty text stays empty.
QString firstTokenOf(const QString &text)
{
    return text.section(QLatin1Char(' '), 0, 0);
}
} // namespace

// What the module replies of one refresh found, gathered before any of the
// rows that depend on all of them.
struct DeviceStatusArrayEvaluator::ModuleFindings
{
    // Highest temperature by module number, 1 to 3; index 0 is unused. A 0 means that no reading
    // above zero came in.
    int maximum[4] = {0, 0, 0, 0};
    bool warningFound = false;
    // Set when a module itself reported code 20, so that the warning is not derived a second time
    // from the temperatures. statusTemperatureFault does this for 1104.
    bool statusTemperatureWarning = false;
    bool statusTemperatureFault = false;
    // Kept apart from m_faultFound, which covers all faults, because the driver faults have a
    // green row of their own.
    bool driverFault = false;
    QString version;
};

DeviceStatusArrayEvaluator::DeviceStatusArrayEvaluator(DeviceStatusInterfaceObject &device)
    : DeviceStatusEvaluator(device)
{
}

DeviceStatusArrayEvaluator::~DeviceStatusArrayEvaluator() = default;

// Brings the counters, flags and modules back to the state a new refresh starts from. The report
// flags are cleared too, so that a preset error can be shown again next time.
void DeviceStatusArrayEvaluator::reset()
{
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
        // Destruction is put off to the event loop, so a module whose signal is still being
        // delivered is not destroyed under it.
        pModule->deleteLater();
    }
    m_pendingRequests.clear();
    m_modules.clear();
}

// True for the general requests, answered or not. They stay listed until reset, because
// checkCompletion compares the number of answers with the size of this list.
bool DeviceStatusArrayEvaluator::keepsRequest(const TText *pRequest) const
{
    return m_pendingRequests.contains(pRequest);
}

// Sends each reply to its round. Kinds that return early are not part of the general count; those
// that break out of the switch add one to it.
void DeviceStatusArrayEvaluator::replyReceived(TText *pRequest)
{
    const QString error = pRequest->errorText();
    switch (pRequest->requestKind()) {
    case ArrayRequest:
        makeModules(pRequest);
        return;
    case GcpRequest:
        if (error.isEmpty()) {
            // The preset's id is the last word of the reply. Splitting yields at least one part
            // even for an empty text, so constLast has something to return. The return skips the
            // general count: the description's reply is counted in place of this one, which keeps
            // the total equal to the pending list.
            requestPresetData(arrayReplyOf(pRequest).split(QLatin1Char(' ')).constLast());
            return;
        }
        // No description will come: the current-preset request is done with.
        m_presetDescriptionDone = true;
        break;
    case GdescRequest:
        evaluateArrayReply(pRequest);
        // Set after an error as well, since no second description reply will follow.
        m_presetDescriptionDone = true;
        break;
    case RebootRequest:
        reportRebooted(error.isEmpty());
        return;
    case GdataRequest: {
        const QStringList parts = pRequest->requestText().split(QLatin1Char(' '));
        if (parts.size() == 3) {
            QString module = parts.at(1);
            // Undoes the addressing of requestPresetData: in an array of two, address 3 is module
            // 2, and checkPresetData compares against the module number.
            if (moduleCount() == 2 && module == QLatin1String("3"))
                module = QStringLiteral("2");
            // checkPresetData counts the reply itself, so it must not be counted here as well.
            checkPresetData(module, arrayReplyValueOf(pRequest));
        } else {
            // Still one of the replies the refresh waits for.
            ++m_presetRepliesDone;
        }
        checkCompletion();
        return;
    }
    default:
        evaluateArrayReply(pRequest);
        break;
    }
    ++m_generalRepliesDone;
    checkCompletion();
}

// Creates the module objects and starts their round of requests. Every failure ends the refresh
// here with a state and a report, since no module would be left to answer.
void DeviceStatusArrayEvaluator::makeModules(const TText *pRequest)
{
    const QString error = pRequest->errorText();
    const QStringList parts = arrayReplyOf(pRequest).split(QLatin1Char(' '));
    // The module count is the second word, so a shorter reply cannot be used.
    if (!error.isEmpty() || parts.size() < 2) {
        setNetworkState(Device::stateForErrorKey(error));
        reportReady();
        return;
    }
    // An array has one to three modules; any other count (or none) is a
    // reply this dashboard cannot read, told at once rather than waited on.
    const std::optional<qint64> count = UFileNumbers::integer(parts.at(1), 1, 3);
    if (!count) {
        setNetworkState(Device::UnknownStatus);
        reportReady();
        return;
    }
    for (int id = 1; id <= int(*count); ++id) {
        auto *pModule = new DeviceStatusInterfaceKVL40RModuleObject(&device());
        pModule->setModuleNumber(id);
        pModule->setName(device().name());
        // The modules share the device's protocol and address; their number tells them apart.
        pModule->setProtocol(device().protocol());
        pModule->setIpAddress(device().ipAddress());
        m_modules.append(pModule);
        // Connected before any request goes out, as a signal sent during requestData would
        // otherwise be missed.
        QObject::connect(pModule, &DeviceStatusInterfaceKVL40RModuleObject::moduleObjectDataReady,
                         &device(), &DeviceStatusInterfaceObject::onModuleObjectDataReady);
    }
    // All modules exist before any asks: an offline protocol answers at once.
    const auto modules = m_modules;
    // Runs over a copy of the list, which stays valid if an immediate answer changes m_modules
    // during the loop.
    for (DeviceStatusInterfaceKVL40RModuleObject *pModule : modules)
        pModule->requestData();
}

// Called once per finished module. With three modules the first two calls return and the third
// goes on.
void DeviceStatusArrayEvaluator::moduleDataReady()
{
    ++m_moduleRepliesDone;
    if (m_moduleRepliesDone != moduleCount())
        return;
    // Must come before requestGeneralData: it sets m_firmwareUpdateRecommended, which selects the
    // requests to send.
    evaluateModuleData();
    requestGeneralData();
}

void DeviceStatusArrayEvaluator::requestGeneralData()
{
    // With older firmware kind 3 takes the place of 4 and 5. Kinds 3 and 5 fill the same input
    // priority row, while the backup strategy row comes from 4 alone and is absent then. This
    // makes five requests instead of six.
    const QList<int> kinds = m_firmwareUpdateRecommended ? QList<int>{3, 2, 6, 7, GcpRequest}
                                                         : QList<int>{4, 5, 2, 6, 7, GcpRequest};
    QList<TTransform *> batch;
    for (int kind : kinds) {
        auto *pRequest = new TText;
        pRequest->setRequestKind(kind);
        adoptRequest(pRequest);
        m_pendingRequests.append(pRequest);
        batch.append(pRequest);
    }
    // The list is complete before the batch goes: an offline protocol
    // answers inside requestList.
    if (device().protocol())
        device().protocol()->requestList(batch);
}

// Asks for the description and for one data record per module. Runs once the current preset's id
// is known.
void DeviceStatusArrayEvaluator::requestPresetData(const QString &presetId)
{
    const int count = moduleCount();
    // Expected before anything goes out, so that a description answered at
    // once does not end the refresh without the presets.
    m_presetRepliesExpected = count;
    auto *pDescription = new TText;
    pDescription->setRequestKind(GdescRequest);
    pDescription->setValueText(presetId);
    sendRequest(pDescription);
    for (int i = 1; i <= count; ++i) {
        // Two modules answer at addresses 1 and 3.
        const int address = count == 2 && i == 2 ? 3 : i;
        auto *pRequest = new TText;
        pRequest->setRequestKind(GdataRequest);
        // For two modules and preset 7 the values sent are "1 7" and "3 7".
        pRequest->setValueText(QString::number(address) + QLatin1Char(' ') + presetId);
        sendRequest(pRequest);
    }
}

// Called after each general or preset reply and goes on only when all three conditions hold. If
// the current preset could not be read, none of its data is expected, so 0 equals 0 and the
// refresh can still end.
void DeviceStatusArrayEvaluator::checkCompletion()
{
    if (m_generalRepliesDone != int(m_pendingRequests.size()) || !m_presetDescriptionDone
        || m_presetRepliesDone != m_presetRepliesExpected)
        return;
    // A state raised by a finding is left as it is.
    if (device().networkState() == Device::Connecting)
        setNetworkState(Device::Connected);
    // Decided here and not with the module rows, because the preset replies may still report a
    // fault.
    if (!m_faultFound)
        device().addIndicatorRow(QStringLiteral("Fault"), Row::Green, 13);
    logRefreshDone();
    reportReady();
}

// Adds a row for a status code and raises the matching state. Returns false for "0", which means
// nothing to report, and true otherwise, so the caller can note the finding.
bool DeviceStatusArrayEvaluator::addStatusCodeRow(int module, bool fault, const QString &code)
{
    if (code == QLatin1String("0"))
        return false;
    device().raiseNetworkState(fault ? Device::FaultDetected : Device::WarningDetected);
    // Text for a code that is not in the table: "77" is shown as "API Invalid response 77". A
    // match below replaces both this and the message.
    QString errorCode = QStringLiteral("API Invalid response ") + code;
    QString message = QStringLiteral("Please connect to Meridyn Designer for more info");
    // Generic, because the two tables are arrays of different length and the loop needs the real
    // array type to know its end.
    auto lookUp = [&](const auto &table) {
        for (const ArrayCodeText &entry : table) {
            if (code == QLatin1String(entry.code)) {
                errorCode = code;
                message = QString::fromLatin1(entry.message);
            }
        }
    };
    if (fault)
        lookUp(kArrayFaultCodes);
    else
        lookUp(kArrayWarningCodes);
    device().addErrorRow(
        (fault ? QStringLiteral("Fault at Module: ") : QStringLiteral("Warning at Module: "))
            + QString::number(module),
        errorCode, message, fault ? Row::Red : Row::Yellow, fault ? 13 : 15);
    return true;
}

// Sorts one module reply by its request kind. Some findings become rows at once; those that depend
// on all modules are gathered in found for later.
void DeviceStatusArrayEvaluator::evaluateModuleReply(int module, const TText *pRequest,
                                                     ModuleFindings &found)
{
    const QString error = pRequest->errorText();
    if (!error.isEmpty()) {
        // Of the errors only an unreachable device changes the state; after any other the value is
        // simply left out.
        if (Device::stateForErrorKey(error) == Device::DeviceUnreachable)
            device().raiseNetworkState(Device::DeviceUnreachable);
        return;
    }
    const QString v = arrayReplyValueOf(pRequest);
    const int kind = pRequest->requestKind();
    // Fault codes come from kinds 9 to 11, warning codes from 12 to 14, and both go through
    // addStatusCodeRow with their own table.
    if (kind >= 9 && kind <= 11) {
        if (addStatusCodeRow(module, true, v))
            m_faultFound = true;
        if (v == QLatin1String("1104"))
            found.statusTemperatureFault = true;
    } else if (kind >= 12 && kind <= 14) {
        if (addStatusCodeRow(module, false, v))
            found.warningFound = true;
        if (v == QLatin1String("20"))
            found.statusTemperatureWarning = true;
    } else if (kind >= 15 && kind <= 17) {
        // Compared as text, so exactly this spelling of zero counts as no driver fault.
        if (v != QLatin1String("0x00000000")) {
            device().addIndicatorRow(
                QStringLiteral("Driver Fault at Module: ") + QString::number(module), Row::Red, 17);
            // A red driver-fault row beside "Connected" would hide it.
            device().raiseNetworkState(Device::FaultDetected);
            m_faultFound = true;
            found.driverFault = true;
        }
    } else if (kind >= 18 && kind <= 20) {
        const QString token = firstTokenOf(v);
        // Kinds 18 to 20 are all checked against the minimum version, but just the one from 18 is
        // displayed.
        if (kind == 18)
            found.version = token;
        // One version below 1.56 is enough: "1.55" sets the flag, "1.56" does not. Text that is
        // not a number counts as 0 and sets it too.
        if (UFileNumbers::finite(token).value_or(0.0) < 1.56)
            m_firmwareUpdateRecommended = true;
    } else if (kind >= 21 && kind <= 32) {
        // Four kinds belong to each module: 21 to 24 give 1, 25 to 28 give 2, and 29 to 32 give 3,
        // for example (32 - 21) / 4 + 1 = 3.
        const int index = (kind - 21) / 4 + 1;
        const std::optional<qint64> t = UFileNumbers::integer(v, INT_MIN, INT_MAX);
        // Keeps the hottest of the module's readings; one that cannot be read as an integer is
        // ignored.
        if (t && *t > found.maximum[index])
            found.maximum[index] = int(*t);
    }
}

// Shows the highest temperatures and derives warnings and faults from them where the modules did
// not report the code themselves.
void DeviceStatusArrayEvaluator::addTemperatureRows(ModuleFindings &found)
{
    for (int m = 1; m <= 3; ++m) {
        if (found.maximum[m] != 0)
            device().addTextRow(QStringLiteral("Module %1 Temperature").arg(m),
                                temperatureText(found.maximum[m]), 8 + m);
    }
    // A code 20 from any one module turns this check off for all three.
    if (!found.statusTemperatureWarning) {
        for (int m = 1; m <= 3; ++m) {
            // The limits meet without a gap in whole degrees: 95 is still a warning, 96 falls to
            // the fault check below.
            if (found.maximum[m] >= 81 && found.maximum[m] <= 95) {
                device().raiseNetworkState(Device::WarningDetected);
                device().addErrorRow(QStringLiteral("Warning at Module: ") + QString::number(m),
                                     QStringLiteral("20"),
                                     QStringLiteral("Temperature Warning (80-95 degree Celsius)"),
                                     Row::Yellow, 16);
                found.warningFound = true;
            }
        }
    }
    if (!found.statusTemperatureFault) {
        for (int m = 1; m <= 3; ++m) {
            if (found.maximum[m] >= 96) {
                // Noted on the evaluator and not in found, because checkCompletion needs it after
                // the module findings are gone.
                m_faultFound = true;
                device().raiseNetworkState(Device::FaultDetected);
                device().addErrorRow(QStringLiteral("Fault at Module: ") + QString::number(m),
                                     QStringLiteral("1104"),
                                     QStringLiteral("Temperature Fault (over 95 degree Celsius)"),
                                     Row::Red, 14);
            }
        }
    }
}

// Reads the replies of all modules in one pass, then adds the rows that need the complete picture.
void DeviceStatusArrayEvaluator::evaluateModuleData()
{
    ModuleFindings found;
    for (const DeviceStatusInterfaceKVL40RModuleObject *pModule : std::as_const(m_modules)) {
        for (const TText *pRequest : pModule->requests())
            evaluateModuleReply(pModule->moduleNumber(), pRequest, found);
    }
    addTemperatureRows(found);
    // Has to follow addTemperatureRows, which can still find a warning.
    if (!found.warningFound)
        device().addIndicatorRow(QStringLiteral("Warning"), Row::Green, 15);
    if (!found.driverFault)
        device().addIndicatorRow(QStringLiteral("Driver Faults"), Row::Green, 17);
    if (m_firmwareUpdateRecommended)
        device().addNoteRow(QStringLiteral("Firmware Version"), found.version,
                            QStringLiteral("Firmaware update recommended"), 0);
    else
        device().addTextRow(QStringLiteral("Firmware Version"), found.version, 0);
}

// Turns one general reply, or the preset's description, into its row. A reply with an error
// changes the state and leaves its row out.
void DeviceStatusArrayEvaluator::evaluateArrayReply(TText *pRequest)
{
    const QString error = pRequest->errorText();
    if (!error.isEmpty()) {
        const int state = Device::stateForErrorKey(error);
        // These requests go out only after the array has answered the first one, so an unreachable
        // device at this point is shown as needing a restart.
        device().raiseNetworkState(state == Device::DeviceUnreachable ? Device::RestartRequired
                                                                      : state);
        return;
    }
    const QString v = arrayReplyValueOf(pRequest);
    switch (pRequest->requestKind()) {
    case 2:
        evaluateAudioLevel(v);
        break;
    case 3:
    case 5:
        device().addTextRow(QStringLiteral("Active Input Priority"), v, 5);
        break;
    case 4:
        // "FORCE" is shown as received; any other value appears as signal presence.
        device().addTextRow(QStringLiteral("Backup strategy Input Mode"),
                            v == QLatin1String("FORCE") ? v : QStringLiteral("Signal presence"), 4);
        break;
    case 6:
        device().addStandbyRow(QStringLiteral("Standby Status"), v, 1);
        break;
    case 7:
        device().addTextRow(
            QStringLiteral("Auto-Standby"),
            v == QLatin1String("0") ? QStringLiteral("Disabled") : QStringLiteral("Enabled"), 2);
        break;
    case GdescRequest:
        // A preset without a description gets no row.
        if (!v.isEmpty())
            device().addTextRow(QStringLiteral("Currently Active Preset"), v, 3);
        break;
    default:
        break;
    }
}

// One number carries clip, limit and signal together. "19" gives a gray clip row, an orange limit
// row and a green signal row, since clipping and limiting imply a signal. A value other than 0, 1,
// 18 or 19 adds no signal row.
void DeviceStatusArrayEvaluator::evaluateAudioLevel(const QString &value)
{
    const QString level = firstTokenOf(value);
    if (level == QLatin1String("18")) {
        device().raiseNetworkState(Device::WarningDetected);
        device().addIndicatorRow(QStringLiteral("Amplifier Clip"), Row::Red, 8);
        device().addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    } else {
        device().addIndicatorRow(QStringLiteral("Amplifier Clip"), Row::Gray, 8);
    }
    if (level == QLatin1String("19")) {
        device().raiseNetworkState(Device::WarningDetected);
        device().addIndicatorRow(QStringLiteral("Amplifier Limit"), Row::Orange, 8);
        device().addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    } else {
        device().addIndicatorRow(QStringLiteral("Amplifier Limit"), Row::Gray, 8);
    }
    if (level == QLatin1String("1"))
        device().addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    else if (level == QLatin1String("0"))
        device().addIndicatorRow(QStringLiteral("Signal Presence"), Row::Gray, 6);
}

// Compares what a module has stored with the array as it is now: its own number and the number of
// modules.
void DeviceStatusArrayEvaluator::checkPresetData(const QString &moduleNumber, const QString &value)
{
    // Counted before any return, because checkCompletion waits for this reply even if it cannot be
    // read.
    ++m_presetRepliesDone;
    // "MDN2:MDC3:" yields stored number 2 and count 3. This fits module 2 of a three-module array;
    // with two modules the count differs and gives code 1103. Being static, the pattern is built
    // once.
    static const QRegularExpression pattern(QStringLiteral("MDN(\\d+):MDC(\\d+):"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch()) {
        qCDebug(lcDeviceStatus).noquote()
            << "Preset response " + device().ipAddress() + " Pattern not found! " + value;
        return;
    }
    const QString stored = match.captured(1);
    const auto number = [](const QString &text) {
        return UFileNumbers::integer(text, INT_MIN, INT_MAX);
    };
    // Empty if the digits do not fit an int. An empty value never equals the module count, so it
    // is treated as a mismatch.
    const std::optional<qint64> storedCount = number(match.captured(2));
    const int modules = moduleCount();
    if (stored == moduleNumber && storedCount == modules)
        return;
    device().raiseNetworkState(Device::FaultDetected);
    m_faultFound = true;
    // Several modules may disagree in the same way, so each of the two errors is shown once per
    // refresh.
    if (number(moduleNumber) != number(stored) && !m_presetErrorReported) {
        device().addErrorRow(QStringLiteral("Fault"), QStringLiteral("1201"),
                             QStringLiteral("Beam Preset Error"), Row::Red, 13);
        m_presetErrorReported = true;
    }
    if (modules != storedCount && !m_moduleCountErrorReported) {
        device().addErrorRow(QStringLiteral("Fault"), QStringLiteral("1103"),
                             QStringLiteral("Module count mismatch error"), Row::Red, 13);
        m_moduleCountErrorReported = true;
    }
}
