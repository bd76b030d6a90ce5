/*
 * Turns one amplifier status record into status rows, a network state for the device and a short
 * summary. A reply enters through replyReceived, which raises a state for an error, reports a
 * finished reboot, or hands the record to evaluateAmplifierStatus. That evaluation writes the
 * device-wide rows first, remembers the row position where the summary belongs, and then walks the
 * four channels. The channel helpers share one Findings, in which they note faults and warnings.
 * The green summary rows depend on those notes, so they are inserted back at the remembered
 * position at the end.
 */
#include "DeviceStatusAmplifierEvaluator.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusLogging.h"
#include "PQRMProtocol.h"
#include "QrmAmpStatus.h"
#include "TText.h"

namespace {
// Decides both the row colour and the state raised: a warning gives a yellow row and
// WarningDetected, a fault a red row and FaultDetected.
enum AmplifierSeverity { AmplifierWarning, AmplifierFault };

// Matches any value but 0.
constexpr int kAnyNonZero = -1;

// Used by the device table and by addProtectionRows, so that the same fault reads alike for the
// device and for a channel.
const char kCriticalFaultName[] = "Fault: critical hardware fault";
const char kCriticalFaultMessage[] = "recoverable only with a power off/on cycle";

// Ties one value of one record field to the row it produces. A value without an entry, such as
// mains 5, adds no row and raises nothing.
struct AmplifierCode
{
    // A pointer to member lets a single loop read different fields of the record; the field has to
    // be an int.
    int QrmAmpStatus::*field;
    // Compared for equality, except that kAnyNonZero stands for a range, so an entry cannot ask
    // for exactly -1.
    int code;
    AmplifierSeverity severity;
    const char *name;
    const char *message;
};

// The whole device's findings, in the order their rows are shown.
const AmplifierCode kAmplifierCodes[] = {
    {&QrmAmpStatus::mains, 1, AmplifierWarning, "Warning: Power Supply ",
     "power-supply operating near to overvoltage or overvoltage area"},
    {&QrmAmpStatus::mains, 2, AmplifierFault, "Fault: Power Supply",
     "power supply undervoltage operation"},
    {&QrmAmpStatus::mains, 3, AmplifierFault, "Fault: Power Supply",
     "power supply overvoltage operation"},
    {&QrmAmpStatus::mains, 4, AmplifierFault, "Fault: fuseblown", "main fuse is blown"},
    {&QrmAmpStatus::fan, 1, AmplifierWarning, "Warning: Fan ", "fan control is short-circuited"},
    {&QrmAmpStatus::fan, 2, AmplifierWarning, "Warning: Fan ", "fan is stuck"},
    {&QrmAmpStatus::fan, 3, AmplifierWarning, "Warning: Fan ",
     "fan is broken, no/low current flowing from fan power-supply"},
    {&QrmAmpStatus::hardwareFault, kAnyNonZero, AmplifierFault, kCriticalFaultName,
     kCriticalFaultMessage},
    {&QrmAmpStatus::powerSupply, 1, AmplifierFault, "Fault: over temperature",
     "power-supply thermal limiter engaged, global mute could be applied"},
};

// A channel's alarms: a red row "Fault: " + name (and the reading, if any)
// when in alarm, a green row of the name when watched and quiet. An alarm
// without a watch switch is always looked at and has no green row.
struct ChannelAlarm
{
    bool QrmOutputStatus::*watched;
    // Must be set in each entry, because addChannelRows reads it without a null test.
    bool QrmOutputStatus::*alarm;
    const char *name;
    const char *message;
    // Null when the alarm has no measured value to show.
    const char *readingName;
    // May be null only together with readingName, since the name alone is tested before this
    // pointer is used.
    QString QrmOutputStatus::*reading;
};

const ChannelAlarm kChannelAlarms[] = {
    {nullptr, &QrmOutputStatus::thermalLimiting, "Thermal Limiter",
     "channel thermal limiter engaged, channel mute could be applied", nullptr, nullptr},
    {&QrmOutputStatus::loadMonitorEnabled, &QrmOutputStatus::loadAlarm, "Pilot Tone Load Alarm",
     "Pilot tone load alarm detected", "Detected Pilot Tone Load Impedance",
     &QrmOutputStatus::pilotToneImpedanceText},
    {&QrmOutputStatus::pilotToneEnabled, &QrmOutputStatus::pilotToneVoltageAlarm,
     "Pilot Tone Voltage Alarm", "Pilot tone load voltage alarm detected",
     "Detected Pilot Tone Voltage Amplitude", &QrmOutputStatus::pilotToneLevelText},
    {&QrmOutputStatus::nominalImpedanceEnabled, &QrmOutputStatus::nominalImpedanceAlarm,
     "Nominal Impedance Alarm", "Nominal impedance alarm detected", "Detected Nominal Impedance",
     &QrmOutputStatus::nominalImpedanceText},
};
} // namespace

// What one evaluation has found so far, and where its summary rows go.
struct DeviceStatusAmplifierEvaluator::Findings
{
    // Row index at which the summary rows are inserted; valid once evaluateAmplifierStatus has
    // written the device-wide rows.
    int summary = 0;
    bool fault = false;
    bool warning = false;
    // Keeps the summary to one clip row, however many inputs and outputs are clipping. limitShown
    // does the same for limiting.
    bool clipShown = false;
    bool limitShown = false;
};

DeviceStatusAmplifierEvaluator::DeviceStatusAmplifierEvaluator(DeviceStatusInterfaceObject &device)
    : DeviceStatusEvaluator(device)
{
}

DeviceStatusAmplifierEvaluator::~DeviceStatusAmplifierEvaluator() = default;

// Errors are sorted out before the request kind is looked at, so a status record is evaluated only
// for a reply without an error.
void DeviceStatusAmplifierEvaluator::replyReceived(TText *pRequest)
{
    const QString error = pRequest->errorText();
    qCDebug(lcDeviceStatus).noquote()
        << "Ampvane got response  error " + error + " " + device().ipAddress();
    PProtocol *pProtocol = device().protocol();
    // The keys are matched as prefixes, so text that follows a key does not matter. Errors with
    // other beginnings are left to stateForErrorKey.
    if (error.startsWith(QLatin1String("IDS_JSON_PARSING_ERROR_RECEIVED"))) {
        device().raiseNetworkState(Device::UnknownStatus);
    } else if (error.startsWith(QLatin1String("IDS_NETWORK_ERROR"))) {
        device().raiseNetworkState(Device::DeviceUnreachable);
    } else if (!error.isEmpty()) {
        device().raiseNetworkState(Device::stateForErrorKey(error));
    } else if (pProtocol && pProtocol->typeName() == QLatin1String("QRMProtocol")) {
        if (pRequest->requestKind() == AmplifierRead) {
            if (auto *pAmplifier = qobject_cast<PQRMProtocol *>(pProtocol)) {
                // Held by value, so the whole evaluation works on one snapshot of the record.
                const QrmAmpStatus status = pAmplifier->status();
                evaluateAmplifierStatus(status);
            }
        } else if (pRequest->requestKind() == AmplifierStandbyCycle) {
            // The reboot has its own report, hence the return before reportReady.
            reportRebooted(true);
            return;
        }
    }
    // Reached after errors and after replies that no branch handled too, so that these also end in
    // a report.
    reportReady();
}

void DeviceStatusAmplifierEvaluator::moduleDataReady()
{
    reportReady();
}

// Writes the red row and nothing else. The caller has to raise the state and set found.fault, or
// the summary would still show a green Fault row.
void DeviceStatusAmplifierEvaluator::addFault(const QString &name, const QString &message)
{
    device().addErrorRow(name, QString(), message, Row::Red, 0);
}

// Starts from empty Findings on each call. The order of the steps matters: device-wide rows,
// summary position, channels, and last the green rows, which need the result of all the others.
void DeviceStatusAmplifierEvaluator::evaluateAmplifierStatus(const QrmAmpStatus &status)
{
    Findings found;
    // Any standby value other than 0 is shown as "1".
    device().addStandbyRow(QStringLiteral("Standby Status"),
                           status.standby == 0 ? QStringLiteral("0") : QStringLiteral("1"), 0);
    device().addIndicatorRow(QStringLiteral("Auto Standby (ZEL SAVE)"),
                             status.energySave ? Row::Yellow : Row::Gray, 0);
    device().addTextRow(QStringLiteral("Amp Temp. CH 1 and CH 2"),
                        temperatureText(status.temperature12), 0);
    device().addTextRow(QStringLiteral("Amp Temp. CH 3 and CH 4"),
                        temperatureText(status.temperature34), 0);
    for (const AmplifierCode &entry : kAmplifierCodes) {
        const int value = status.*entry.field;
        // Skips entries that do not apply. With mains at 3, the entry for 2 is skipped and the one
        // for 3 adds its red row; a hardwareFault of 7 passes the kAnyNonZero entry because it is
        // not 0.
        if (entry.code == kAnyNonZero ? value == 0 : value != entry.code)
            continue;
        const bool fault = entry.severity == AmplifierFault;
        device().addErrorRow(QString::fromLatin1(entry.name), QString(),
                             QString::fromLatin1(entry.message), fault ? Row::Red : Row::Yellow, 0);
        device().raiseNetworkState(fault ? Device::FaultDetected : Device::WarningDetected);
        (fault ? found.fault : found.warning) = true;
    }

    // Taken after the device-wide rows and before the channel sections, which places the summary
    // between them.
    found.summary = rowCount();
    // The loop below indexes four channels, so other list sizes leave out the channel sections and
    // the summary rests on the device-wide codes alone.
    if (status.inputs.size() == 4 && status.outputs.size() == 4) {
        for (int i = 0; i < 4; ++i)
            addChannelRows(status, i, found);
    }
    // Connected is set only from Connecting, so a state raised by a finding is not overwritten.
    if (device().networkState() == Device::Connecting)
        setNetworkState(Device::Connected);
    // The green rows stand for the absence of findings; where something was found, its own rows
    // tell it.
    if (!found.fault)
        insertIndicatorRow(found.summary, QStringLiteral("Fault"), Row::Green, 1);
    if (!found.warning)
        insertIndicatorRow(found.summary, QStringLiteral("Warning"), Row::Green, 1);
    else
        device().raiseNetworkState(Device::WarningDetected);
    logRefreshDone();
}

// Writes one channel's section. The index i counts from 0 and must be valid in status.outputs,
// while the header counts from 1: index 0 becomes "Output Channel: 1".
void DeviceStatusAmplifierEvaluator::addChannelRows(const QrmAmpStatus &status, int i,
                                                    Findings &found)
{
    const QrmOutputStatus &channel = status.outputs.at(i);
    appendHeaderRow(QStringLiteral("Output Channel: ") + QString::number(i + 1), 1);
    bool alarm = false;
    for (const ChannelAlarm &entry : kChannelAlarms) {
        // With its watch switched off an alarm is passed over completely, even if its alarm flag
        // is set.
        if (entry.watched && !(channel.*entry.watched))
            continue;
        const QString name = QString::fromLatin1(entry.name);
        if (channel.*entry.alarm) {
            // Just the row is written here; the alarm flag carries the finding to
            // addProtectionRows, which raises the state.
            addFault(QStringLiteral("Fault: ") + name, QString::fromLatin1(entry.message));
            if (entry.readingName)
                device().addTextRow(QString::fromLatin1(entry.readingName), channel.*entry.reading,
                                    0);
            alarm = true;
        } else if (entry.watched) {
            device().addIndicatorRow(name, Row::Green, 0);
        }
    }
    // Has to follow the loop, because it needs to know whether any alarm was found.
    addProtectionRows(status, channel, alarm, found);
    addSourceRows(status, channel, found);
    addOutputRows(channel, found);
}

// Settles whether the channel counts as faulted, from its protection flags and the alarms already
// shown. Protection under energy saving is an expected standby and counts as a warning; without
// energy saving it is a fault.
void DeviceStatusAmplifierEvaluator::addProtectionRows(const QrmAmpStatus &status,
                                                       const QrmOutputStatus &channel, bool alarm,
                                                       Findings &found)
{
    const QString criticalName = QString::fromLatin1(kCriticalFaultName);
    const QString criticalMessage = QString::fromLatin1(kCriticalFaultMessage);
    // The protection step is where a channel's findings raise the state and
    // count as the device's fault.
    auto channelFaulted = [&] {
        device().raiseNetworkState(Device::FaultDetected);
        found.fault = true;
    };
    if (channel.protection && status.energySave) {
        device().addErrorRow(QStringLiteral("Warning"), QString(),
                             QStringLiteral("Zel Save is enabled, output is in standby"), Row::Red,
                             0);
        device().raiseNetworkState(Device::WarningDetected);
        found.warning = true;
    } else if (channel.protection) {
        // Device standby explains why the output is off; without it no cause is known. Both cases
        // count as a fault.
        if (status.standby != 0)
            addFault(QStringLiteral("Fault: Standby"),
                     QStringLiteral("channel output is turned-off because the device is in "
                                    "standby"));
        else
            addFault(QStringLiteral("Fault: protection"),
                     QStringLiteral("channel output is turned-off for unknown reason"));
        if (channel.protectionUnrecoverable)
            addFault(criticalName, criticalMessage);
        channelFaulted();
    }
    // Covers what the fault branch above has not settled, so the critical row is not added twice.
    // Example: protection and energySave set with an alarm gives the warning row first, and then
    // the alarm still makes the channel a fault.
    if (!channel.protection || status.energySave) {
        if (channel.protectionUnrecoverable) {
            addFault(criticalName, criticalMessage);
            channelFaulted();
        } else if (alarm) {
            channelFaulted();
        } else {
            device().addIndicatorRow(QStringLiteral("Fault"), Row::Green, 1);
        }
    }
}

// Shared by input and output clipping: two clipping channels raise the warning twice but add one
// summary row.
void DeviceStatusAmplifierEvaluator::clipSeen(Findings &found)
{
    device().raiseNetworkState(Device::WarningDetected);
    found.warning = true;
    if (!found.clipShown)
        device().insertAmplifierClipRow(found.summary);
    found.clipShown = true;
}

// Adds four rows for each input routed to the channel, and none if nothing is routed.
void DeviceStatusAmplifierEvaluator::addSourceRows(const QrmAmpStatus &status,
                                                   const QrmOutputStatus &channel, Findings &found)
{
    const QList<const QrmInputStatus *> sources = status.routedInputRecords(channel);
    const bool several = sources.size() > 1;
    for (qsizetype j = 0; j < sources.size(); ++j) {
        const QrmInputStatus *pSource = sources.at(j);
        // Sources are numbered only when there are several: one gives "Active Source", two give
        // "Active Source: 1" and "Active Source: 2".
        const QString suffix = several ? QStringLiteral(": ") + QString::number(j + 1) : QString();
        // Null when no entry is selected; the row is then kept with an empty text.
        const QrmSourceEntry *pActive = pSource->selectedSourceEntry();
        device().addTextRow(QStringLiteral("Backup Strategy") + suffix, pSource->modeName, 1);
        device().addTextRow(QStringLiteral("Active Source") + suffix,
                            pActive ? pActive->name : QString(), 1);
        if (pSource->signalClippingActive) {
            device().addIndicatorRow(QStringLiteral("Input Source Clip") + suffix, Row::Red, 1);
            clipSeen(found);
        } else {
            device().addIndicatorRow(QStringLiteral("Input Source Clip") + suffix, Row::Gray, 1);
        }
        device().addIndicatorRow(QStringLiteral("Input Source Signal") + suffix,
                                 pSource->signalPresenceActive ? Row::Green : Row::Gray, 1);
    }
}

// Clip, limit and signal rows are written in any case, gray when inactive. Clipping and limiting
// count as warnings, not as faults.
void DeviceStatusAmplifierEvaluator::addOutputRows(const QrmOutputStatus &channel, Findings &found)
{
    if (channel.clipping) {
        device().addIndicatorRow(QStringLiteral("Output Clip"), Row::Red, 1);
        clipSeen(found);
    } else {
        device().addIndicatorRow(QStringLiteral("Output Clip"), Row::Gray, 1);
    }
    if (channel.limiting) {
        device().addIndicatorRow(QStringLiteral("Output Limit"), Row::Red, 1);
        device().raiseNetworkState(Device::WarningDetected);
        found.warning = true;
        if (!found.limitShown)
            device().insertAmplifierLimitRow(found.summary);
        found.limitShown = true;
    } else {
        device().addIndicatorRow(QStringLiteral("Output Limit"), Row::Gray, 1);
    }
    device().addIndicatorRow(QStringLiteral("Output Signal"),
                             channel.signalPresent ? Row::Green : Row::Gray, 1);
}
