// Every row of the tables by which the dashboard's device families turn a
// finding into a status row and a network state: the look of each state,
// which state outranks which, the amplifier's device and channel findings,
// the array's STATUS codes and its general replies.
#include <QtTest>

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "PProtocol.h"
#include "QrmAmpStatus.h"
#include "TText.h"

#include "support/StatusRows.h"

using Row = DeviceStatusInterfaceFeatureDisplayObject;
using Device = DeviceStatusInterfaceObject;

namespace {

using namespace StatusRows;

// The rows every amplifier record begins with.
QStringList amplifierGeneralRows(bool standby, bool energySave)
{
    // The last argument of each row helper is the row's order, 0 here. A record whose temperatures
    // were never set reads 0 degrees, hence 0C and 0 * 9 / 5 + 32 = 32F. Only the two standby
    // flags vary between the tests.
    return {ind("Standby Status", standby ? Yellow : Gray, 0),
            ind("Auto Standby (ZEL SAVE)", energySave ? Yellow : Gray, 0),
            txt("Amp Temp. CH 1 and CH 2", "0C / 32F", 0),
            txt("Amp Temp. CH 3 and CH 4", "0C / 32F", 0)};
}

// A channel section with nothing to report, after its own findings.
QStringList quietChannel(int channel)
{
    // The order of these rows matters, since the tests compare whole lists. A finding of the
    // channel goes between the header and the row that follows it, and a fault finding takes the
    // place of the green "Fault" row.
    return {header("Output Channel: " + QString::number(channel), 1), ind("Fault", Green, 1),
            ind("Output Clip", Gray, 1), ind("Output Limit", Gray, 1),
            ind("Output Signal", Gray, 1)};
}

// A record of four inputs and four outputs, none routed to another.
QrmAmpStatus fourChannels()
{
    // Fields not set here keep the defaults of their types, and the "quiet" row of
    // amplifierChannelFindings relies on those defaults meaning no finding. The input index counts
    // from 0, while the channel numbers shown in the rows count from 1.
    QrmAmpStatus status;
    for (int i = 0; i < 4; ++i) {
        QrmInputStatus input;
        input.index = i;
        status.inputs << input;
        status.outputs << QrmOutputStatus();
    }
    return status;
}

// An array of three modules that answers every request at once, each kind
// with its reply; a kind without one answers "0".
class AnsweringArray : public PProtocol
{
public:
    // The reply is in place before this returns, so the caller never waits. A transform that is
    // not a TText gets no reply, yet the call still reports success. The error text is left alone,
    // so no request fails through this array.
    bool sendValue(TTransform *pTransform) override
    {
        if (auto *pText = qobject_cast<TText *>(pTransform))
            pText->setReplyText(replies.value(pText->requestKind(), QStringLiteral("0")));
        return true;
    }
    // Requests are answered in list order through sendValue. Its result can be dropped because it
    // is true in every case.
    bool requestList(const QList<TTransform *> &transforms) override
    {
        for (TTransform *pTransform : transforms)
            sendValue(pTransform);
        return true;
    }
    // Public, so that a test can add or replace replies before the device asks. Here "ARRAY 3"
    // makes the module count 3, and arrayModuleTemperatures adds the sensor replies as kinds 21 to
    // 32.
    QHash<int, QString> replies = {
        {1, QStringLiteral("ARRAY 3")},     {15, QStringLiteral("0x00000000")},
        {16, QStringLiteral("0x00000000")}, {17, QStringLiteral("0x00000000")},
        {18, QStringLiteral("1.58")},       {8, QStringLiteral("GCP 5")},
        {33, QStringLiteral("Lecture")}};
};

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data, so the two names must change together. The test body runs once per row and
// builds its own devices there, so no state passes from one row to the next.
class tst_DeviceStatusFamilyTables : public QObject
{
    Q_OBJECT
private slots:
    void networkStateLooks_data();
    void networkStateLooks();
    void severityOrder_data();
    void severityOrder();
    void amplifierDeviceFindings_data();
    void amplifierDeviceFindings();
    void amplifierChannelFindings_data();
    void amplifierChannelFindings();
    void arrayStatusCodes_data();
    void arrayStatusCodes();
    void arrayGeneralReplies_data();
    void arrayGeneralReplies();
    void arrayModuleTemperatures_data();
    void arrayModuleTemperatures();
};

// Numbers 0 to 7 are the known states. The last two rows try a number on either side of that
// range, 8 and -1, which must both get the fallback look.
void tst_DeviceStatusFamilyTables::networkStateLooks_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("image");

    // A new device is already in this state, so raising 0 must leave it there with its waiting
    // message and image.
    QTest::newRow("0") << 0 << "Connecting"
                       << "#63c0df"
                       << "Please wait while we gather information from the device"
                       << "qrc:/images/loadingInfo.png";
    QTest::newRow("1") << 1 << "Restart Required"
                       << "#eaeaea"
                       << "Unable to connect to the device, please try restarting the array. If "
                          "the issue persists, please check power and data interconnect cables "
                          "and network settings."
                       << "qrc:/images/warning.png";
    QTest::newRow("2") << 2 << "Device Unreachable"
                       << "#eaeaea"
                       << "Unable to connect to the device. Please check network settings or try "
                          "again later"
                       << "qrc:/images/warning.png";
    // An empty text means that no message or image is expected. States 3, 4, 5 and 7 have only a
    // name and a colour, while 0, 1, 2 and 6 also carry advice and an image.
    QTest::newRow("3") << 3 << "Fault Detected"
                       << "#cf000f" << QString() << QString();
    QTest::newRow("4") << 4 << "Warning Detected"
                       << "#f0541e" << QString() << QString();
    QTest::newRow("5") << 5 << "Standby"
                       << "#f5c122" << QString() << QString();
    QTest::newRow("6") << 6 << "Unknown Status"
                       << "#7975a9"
                       << "Unknown Error occurred. Please try refreshing and try again later"
                       << "qrc:/images/errorRetrievingInfo.png";
    QTest::newRow("7") << 7 << "Connected"
                       << "#009944" << QString() << QString();
    // The fallback text differs from state 6, "Unknown Status", but the colour is the same, so
    // only the text and the absent message tell them apart.
    QTest::newRow("8") << 8 << "Unknown Error"
                       << "#7975a9" << QString() << QString();
    QTest::newRow("-1") << -1 << "Unknown Error"
                        << "#7975a9" << QString() << QString();
}

void tst_DeviceStatusFamilyTables::networkStateLooks()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(QString, message);
    QFETCH(QString, image);
    // The look must not depend on the family, so each state is tried with both. A new device is
    // needed for each, because a state raised earlier could outrank the next one.
    for (const char *family : {"KVL40R", "QRM"}) {
        Device device;
        device.setDeviceType(QLatin1String(family));
        // From Connecting any state is taken as it comes.
        device.raiseNetworkState(state);
        // The number is stored as given even when it is no known state: 8 stays 8 and -1 stays -1,
        // and only the text and colour fall back.
        QCOMPARE(device.networkState(), state);
        QCOMPARE(device.networkStateText(), text);
        QCOMPARE(device.networkStateColor(), colour);
        QCOMPARE(device.statusMessage(), message);
        QCOMPARE(device.statusImage(), image);
    }
}

// Each row raises its states from left to right on one device and names the one that must remain.
// For the array the smaller number wins among 1 to 7. The amplifier differs in that standby, 5,
// outranks even 3 and 1.
void tst_DeviceStatusFamilyTables::severityOrder_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QList<int>>("raised");
    QTest::addColumn<int>("state");

    // Going down from 7 to 1, each state replaces the one before it. The next row runs the same
    // states the other way, where the first, 1, must hold against all six that follow. Together
    // they show that the order of arrival does not matter.
    const QList<int> all = {7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("array: most severe last") << "KVL40R" << all << 1;
    QTest::newRow("array: most severe first") << "KVL40R" << QList<int>{1, 2, 3, 4, 5, 6, 7} << 1;
    // The second 4 arrives when 3 is already set and must not lower it, so a later warning cannot
    // hide a fault.
    QTest::newRow("array: fault over warning") << "KVL40R" << QList<int>{4, 3, 4} << 3;
    QTest::newRow("array: warning over standby") << "KVL40R" << QList<int>{5, 4} << 4;
    // Standby first replaces 6 and then has to withstand 7, so this one row checks both
    // directions.
    QTest::newRow("array: standby over unknown") << "KVL40R" << QList<int>{6, 5, 7} << 5;
    QTest::newRow("array: unreachable over fault") << "KVL40R" << QList<int>{3, 2} << 2;
    QTest::newRow("array: connected alone") << "KVL40R" << QList<int>{7} << 7;
    // The same pair on an array would end at 3. The next row starts from standby and shows that
    // neither a fault nor a required restart moves the amplifier away from it.
    QTest::newRow("amplifier: standby after a fault") << "QRM" << QList<int>{3, 5} << 5;
    QTest::newRow("amplifier: fault after standby") << "QRM" << QList<int>{5, 3, 1} << 5;
    QTest::newRow("amplifier: warning over connected") << "QRM" << QList<int>{7, 4} << 4;
    QTest::newRow("amplifier: unreachable over unknown") << "QRM" << QList<int>{6, 2} << 2;
    // A family that is neither array nor amplifier follows the plain order: 3 replaces 5. The
    // precedence of standby therefore belongs to "QRM" and is not the default.
    QTest::newRow("other: standby does not win") << "Other" << QList<int>{5, 3} << 3;
}

void tst_DeviceStatusFamilyTables::severityOrder()
{
    QFETCH(QString, family);
    QFETCH(QList<int>, raised);
    QFETCH(int, state);
    Device device;
    // The family is set before any state is raised, since it decides which ranking applies.
    device.setDeviceType(family);
    // The const view keeps the range loop from detaching the shared list.
    for (int next : std::as_const(raised))
        device.raiseNetworkState(next);
    QCOMPARE(device.networkState(), state);
}

// The findings of the whole amplifier, one row of its table each, on a
// record without channels.
void tst_DeviceStatusFamilyTables::amplifierDeviceFindings_data()
{
    // "field" names the one member of the record that gets "value". An empty "row" means that the
    // value is no finding. The state is 4 for a warning, 3 for a fault and 7 when nothing was
    // found.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("state");

    const QString critical = QStringLiteral("Fault: critical hardware fault");
    const QString powerOffOn = QStringLiteral("recoverable only with a power off/on cycle");
    // The space at the end of this title is part of the text compared, and so it is in the fan
    // titles. The fault titles below have none.
    QTest::newRow("mains 1")
        << "mains" << 1
        << err("Warning: Power Supply ", "",
               "power-supply operating near to overvoltage or overvoltage area", Yellow, 0)
        << 4;
    QTest::newRow("mains 2") << "mains" << 2
                             << err("Fault: Power Supply", "",
                                    "power supply undervoltage operation", Red, 0)
                             << 3;
    QTest::newRow("mains 3") << "mains" << 3
                             << err("Fault: Power Supply", "", "power supply overvoltage operation",
                                    Red, 0)
                             << 3;
    QTest::newRow("mains 4") << "mains" << 4
                             << err("Fault: fuseblown", "", "main fuse is blown", Red, 0) << 3;
    // A value past the listed ones is no finding: it gives no row and leaves the amplifier
    // connected. "fan 4" checks the same for the fan.
    QTest::newRow("mains 5") << "mains" << 5 << QString() << 7;
    QTest::newRow("fan 1") << "fan" << 1
                           << err("Warning: Fan ", "", "fan control is short-circuited", Yellow, 0)
                           << 4;
    QTest::newRow("fan 2") << "fan" << 2 << err("Warning: Fan ", "", "fan is stuck", Yellow, 0)
                           << 4;
    QTest::newRow("fan 3") << "fan" << 3
                           << err("Warning: Fan ", "",
                                  "fan is broken, no/low current flowing from fan power-supply",
                                  Yellow, 0)
                           << 4;
    QTest::newRow("fan 4") << "fan" << 4 << QString() << 7;
    QTest::newRow("hardware 1") << "hardwareFault" << 1 << err(critical, "", powerOffOn, Red, 0)
                                << 3;
    // The values 1 and 9 give the same row, whereas for mains and fan the value picks the text.
    QTest::newRow("hardware 9") << "hardwareFault" << 9 << err(critical, "", powerOffOn, Red, 0)
                                << 3;
    QTest::newRow("power supply 1")
        << "powerSupply" << 1
        << err("Fault: over temperature", "",
               "power-supply thermal limiter engaged, global mute could be applied", Red, 0)
        << 3;
    // Only 1 is a finding among the values tried here. Unlike the hardware fault, a different
    // non-zero value is ignored.
    QTest::newRow("power supply 2") << "powerSupply" << 2 << QString() << 7;
    QTest::newRow("nothing") << "mains" << 0 << QString() << 7;
}

void tst_DeviceStatusFamilyTables::amplifierDeviceFindings()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(QString, row);
    QFETCH(int, state);

    // All members but the one under test keep their defaults, so any further row or state would
    // have to come from that one value.
    QrmAmpStatus status;
    // The last branch takes every name not listed above it, so a new field in the table needs its
    // own branch here; otherwise its value would land in powerSupply.
    if (field == QLatin1String("mains"))
        status.mains = value;
    else if (field == QLatin1String("fan"))
        status.fan = value;
    else if (field == QLatin1String("hardwareFault"))
        status.hardwareFault = value;
    else
        status.powerSupply = value;

    Device device;
    device.setDeviceType(QStringLiteral("QRM"));
    // The record is handed over directly, with no protocol and no waiting: rows and state can be
    // read as soon as the call returns.
    device.evaluateAmplifierStatus(status);
    QStringList expected = amplifierGeneralRows(false, false);
    if (!row.isEmpty())
        expected << row;
    // The green summary rows stand for what was not found.
    const bool fault = state == 3;
    // A finding removes only the green row of its own kind. For "mains 1" the state is 4, so the
    // list is the four general rows, the yellow finding and a green "Fault". For "mains 5" both
    // green rows follow the general ones.
    const bool warning = state == 4;
    if (!warning)
        expected << ind("Warning", Green, 1);
    if (!fault)
        expected << ind("Fault", Green, 1);
    // The whole list is compared, so this also fixes the sequence: general rows, then the finding,
    // then "Warning" before "Fault".
    QCOMPARE(rowsOf(device), expected);
    QCOMPARE(device.networkState(), state);
}

// One finding on channel 1 of a four-channel amplifier; the other channels
// are quiet.
void tst_DeviceStatusFamilyTables::amplifierChannelFindings_data()
{
    // "setup" lists the flags to switch on for the record. "summary" holds the rows between the
    // general ones and the first channel, "channel" the full section of channel 1, header
    // included.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<QStringList>("channel");
    QTest::addColumn<int>("state");

    // This row appears both in the summary and in the channel's section, with the same text and
    // order. The two are decided separately: the first speaks for the whole amplifier, the second
    // for one channel.
    const QString greenFault = ind("Fault", Green, 1);
    const QString greenWarning = ind("Warning", Green, 1);
    const QString head = header("Output Channel: 1", 1);
    const QStringList quietOutput = {ind("Output Clip", Gray, 1), ind("Output Limit", Gray, 1),
                                     ind("Output Signal", Gray, 1)};
    const QString critical = err("Fault: critical hardware fault", "",
                                 "recoverable only with a power off/on cycle", Red, 0);

    QTest::newRow("quiet") << QStringList() << QStringList{greenWarning, greenFault}
                           << quietChannel(1) << 7;
    // With energy save on, a protected output counts as a warning. The row is red, yet the state
    // is 4, the green "Fault" rows stay in both places, and only the green "Warning" leaves the
    // summary.
    QTest::newRow("protection, energy save on")
        << QStringList{"protection", "energySave"} << QStringList{greenFault}
        << (QStringList{head,
                        err("Warning", "", "Zel Save is enabled, output is in standby", Red, 0),
                        greenFault}
            + quietOutput)
        << 4;
    // The added hardware fault takes away the remaining green rows as well, so the summary is
    // empty. The fault, 3, outranks the warning, 4, and both findings stay listed in the section.
    QTest::newRow("protection, energy save on, unrecoverable")
        << QStringList{"protection", "energySave", "unrecoverable"} << QStringList()
        << (QStringList{head,
                        err("Warning", "", "Zel Save is enabled, output is in standby", Red, 0),
                        critical}
            + quietOutput)
        << 3;
    // With neither energy save nor standby to explain it, the switched-off output is a fault of
    // unknown reason.
    QTest::newRow("protection, not in standby")
        << QStringList{"protection"} << QStringList{greenWarning}
        << (QStringList{head, err("Fault: protection", "",
                                  "channel output is turned-off for unknown reason", Red, 0)}
            + quietOutput)
        << 3;
    // The finding counts as a fault in the summary and in the section, where the green "Fault" is
    // missing, but the state is 5 because standby outranks a fault in this family. The standby
    // flag also turns the general "Standby Status" row yellow.
    QTest::newRow("protection, in standby")
        << QStringList{"protection", "standby"} << QStringList{greenWarning}
        << (QStringList{head, err("Fault: Standby", "",
                                  "channel output is turned-off because the device is in standby",
                                  Red, 0)}
            + quietOutput)
        << 5;
    QTest::newRow("protection, unrecoverable")
        << QStringList{"protection", "unrecoverable"} << QStringList{greenWarning}
        << (QStringList{head,
                        err("Fault: protection", "",
                            "channel output is turned-off for unknown reason", Red, 0),
                        critical}
            + quietOutput)
        << 3;
    // The unrecoverable flag is a finding by itself and does not need the protection flag. When
    // both are set, as in the row before, the protection finding comes first.
    QTest::newRow("unrecoverable alone")
        << QStringList{"unrecoverable"} << QStringList{greenWarning}
        << (QStringList{head, critical} + quietOutput) << 3;
    QTest::newRow("thermal limiting")
        << QStringList{"thermal"} << QStringList{greenWarning}
        << (QStringList{head, err("Fault: Thermal Limiter", "",
                                  "channel thermal limiter engaged, channel mute could be applied",
                                  Red, 0)}
            + quietOutput)
        << 3;
    // A monitor that is on and has nothing to report adds a green row ahead of the channel's
    // "Fault" row. It changes neither the summary nor the state.
    QTest::newRow("load watched")
        << QStringList{"loadWatched"} << QStringList{greenWarning, greenFault}
        << (QStringList{head, ind("Pilot Tone Load Alarm", Green, 0), greenFault} + quietOutput)
        << 7;
    // The alarm replaces the green monitor row with a red one, followed by the measured value. "8
    // Ohm" is the record's pilotToneImpedanceText, passed on unchanged.
    QTest::newRow("load alarm") << QStringList{"loadWatched", "loadAlarm"}
                                << QStringList{greenWarning}
                                << (QStringList{
                                        head,
                                        err("Fault: Pilot Tone Load Alarm", "",
                                            "Pilot tone load alarm detected", Red, 0),
                                        txt("Detected Pilot Tone Load Impedance", "8 Ohm", 0)}
                                    + quietOutput)
                                << 3;
    // An alarm flag counts only while its monitor is enabled. Alone it leaves the section exactly
    // as in the quiet case, without even a green monitor row.
    QTest::newRow("load alarm not watched")
        << QStringList{"loadAlarm"} << QStringList{greenWarning, greenFault} << quietChannel(1)
        << 7;
    QTest::newRow("voltage watched")
        << QStringList{"voltageWatched"} << QStringList{greenWarning, greenFault}
        << (QStringList{head, ind("Pilot Tone Voltage Alarm", Green, 0), greenFault} + quietOutput)
        << 7;
    // The voltage monitor follows the pattern of the load monitor, but has its own enable flag,
    // and its value comes from pilotToneLevelText.
    QTest::newRow("voltage alarm")
        << QStringList{"voltageWatched", "voltageAlarm"} << QStringList{greenWarning}
        << (QStringList{head,
                        err("Fault: Pilot Tone Voltage Alarm", "",
                            "Pilot tone load voltage alarm detected", Red, 0),
                        txt("Detected Pilot Tone Voltage Amplitude", "2 V", 0)}
            + quietOutput)
        << 3;
    QTest::newRow("impedance watched")
        << QStringList{"impedanceWatched"} << QStringList{greenWarning, greenFault}
        << (QStringList{head, ind("Nominal Impedance Alarm", Green, 0), greenFault} + quietOutput)
        << 7;
    // The third monitor takes its value from nominalImpedanceText. The test sets this to "4 Ohm",
    // different from the pilot tone's "8 Ohm", so a mix-up of the two would show.
    QTest::newRow("impedance alarm")
        << QStringList{"impedanceWatched", "impedanceAlarm"} << QStringList{greenWarning}
        << (QStringList{head,
                        err("Fault: Nominal Impedance Alarm", "",
                            "Nominal impedance alarm detected", Red, 0),
                        txt("Detected Nominal Impedance", "4 Ohm", 0)}
            + quietOutput)
        << 3;
    // Clipping counts as a warning: the state is 4 and the green "Warning" gives way to a red row
    // after the green "Fault". The summary spells "clip" in lower case, the channel row "Clip",
    // and the comparison is exact.
    QTest::newRow("output clip") << QStringList{"clip"}
                                 << QStringList{greenFault, ind("Amplifier clip", Red, 1)}
                                 << QStringList{head, greenFault, ind("Output Clip", Red, 1),
                                                ind("Output Limit", Gray, 1),
                                                ind("Output Signal", Gray, 1)}
                                 << 4;
    QTest::newRow("output limit") << QStringList{"limit"}
                                  << QStringList{greenFault, ind("Amplifier Limit", Red, 1)}
                                  << QStringList{head, greenFault, ind("Output Clip", Gray, 1),
                                                 ind("Output Limit", Red, 1),
                                                 ind("Output Signal", Gray, 1)}
                                  << 4;
    // The two places list the pair in opposite order: limit before clip in the summary, clip
    // before limit in the channel.
    QTest::newRow("output clip and limit")
        << QStringList{"clip", "limit"}
        << QStringList{greenFault, ind("Amplifier Limit", Red, 1), ind("Amplifier clip", Red, 1)}
        << QStringList{head, greenFault, ind("Output Clip", Red, 1), ind("Output Limit", Red, 1),
                       ind("Output Signal", Gray, 1)}
        << 4;
    // A present signal only turns its row from gray to green. It is no finding, so the summary and
    // the state stay as in the quiet case.
    QTest::newRow("output signal")
        << QStringList{"signal"} << QStringList{greenWarning, greenFault}
        << QStringList{head, greenFault, ind("Output Clip", Gray, 1), ind("Output Limit", Gray, 1),
                       ind("Output Signal", Green, 1)}
        << 7;
}

void tst_DeviceStatusFamilyTables::amplifierChannelFindings()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, summary);
    QFETCH(QStringList, channel);
    QFETCH(int, state);

    QrmAmpStatus status = fourChannels();
    // Output 0 is shown as channel 1. The list keeps its size from here on, so the reference stays
    // valid while the flags are set.
    QrmOutputStatus &out = status.outputs[0];
    // contains() matches whole words of the setup, so "clip" or "limit" cannot be triggered by
    // part of another entry.
    status.standby = setup.contains(QLatin1String("standby")) ? 1 : 0;
    status.energySave = setup.contains(QLatin1String("energySave"));
    out.protection = setup.contains(QLatin1String("protection"));
    out.protectionUnrecoverable = setup.contains(QLatin1String("unrecoverable"));
    out.thermalLimiting = setup.contains(QLatin1String("thermal"));
    out.loadMonitorEnabled = setup.contains(QLatin1String("loadWatched"));
    out.loadAlarm = setup.contains(QLatin1String("loadAlarm"));
    // The three value texts are set in every row of the table, with or without an alarm. A value
    // row that appeared without its alarm would therefore break the comparison.
    out.pilotToneImpedanceText = QStringLiteral("8 Ohm");
    out.pilotToneEnabled = setup.contains(QLatin1String("voltageWatched"));
    out.pilotToneVoltageAlarm = setup.contains(QLatin1String("voltageAlarm"));
    out.pilotToneLevelText = QStringLiteral("2 V");
    out.nominalImpedanceEnabled = setup.contains(QLatin1String("impedanceWatched"));
    out.nominalImpedanceAlarm = setup.contains(QLatin1String("impedanceAlarm"));
    out.nominalImpedanceText = QStringLiteral("4 Ohm");
    out.clipping = setup.contains(QLatin1String("clip"));
    out.limiting = setup.contains(QLatin1String("limit"));
    out.signalPresent = setup.contains(QLatin1String("signal"));

    Device device;
    device.setDeviceType(QStringLiteral("QRM"));
    device.evaluateAmplifierStatus(status);
    // The sections of channels 2 to 4 must stay quiet, which shows that a finding on one output
    // does not leak into another.
    const QStringList expected = amplifierGeneralRows(status.standby != 0, status.energySave)
                                 + summary + channel + quietChannel(2) + quietChannel(3)
                                 + quietChannel(4);
    QCOMPARE(rowsOf(device), expected);
    QCOMPARE(device.networkState(), state);
}

void tst_DeviceStatusFamilyTables::arrayStatusCodes_data()
{
    // "shownCode" is the code as the row displays it, which equals the input only for a listed
    // code. When it is empty, no row may be added at all.
    QTest::addColumn<bool>("fault");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shownCode");
    QTest::addColumn<QString>("message");

    const struct
    {
        const char *code;
        const char *message;
    } faults[] = {
        {"1101", "Amp board detected driver failure"},
        {"1102", "Module count has decreased at least once after booting"},
        {"1103", "Beam preset in use has desired module count different from current active "
                 "module count"},
        {"1104", "Temperature Fault (over 95 degree Celsius)"},
        {"1105", "Bad amp board connection (internal flat cable)"},
        {"1201",
         "The loudspeaker has fewer modules connected than it had when the presets were stored"},
        {"1202",
         "The loudspeaker has more modules connected than it had when the presets were stored"},
        {"1203",
         "The loudspeaker modules appear to have been rearranged since the presets were stored"},
        {"1204", "The loudspeaker modules have mismatched presets and appear to have come from "
                 "different arrays"},
    };
    // The code is streamed twice, as the input and as the text expected in the row. Qt Test turns
    // a plain C string into a QString here, so it fits the column type.
    for (const auto &entry : faults)
        QTest::addRow("fault %s", entry.code)
            << true << entry.code << entry.code << QString::fromLatin1(entry.message);
    const struct
    {
        const char *code;
        const char *message;
    } warnings[] = {
        {"18", "Amplifier exceeds clip level"},
        {"19", "Amplifier exceeds limit level"},
        {"20", "Temperature Warning (80-95 degree Celsius)"},
    };
    for (const auto &entry : warnings)
        QTest::addRow("warning %s", entry.code)
            << false << entry.code << entry.code << QString::fromLatin1(entry.message);
    // An unlisted code still makes a row: it is shown behind "API Invalid response" with this
    // general advice. It keeps the colour and state of the kind it was reported as.
    const QString other = QStringLiteral("Please connect to Meridyn Designer for more info");
    // A code of the other kind's list is no code of this kind.
    QTest::newRow("fault 18") << true << "18"
                              << "API Invalid response 18" << other;
    QTest::newRow("fault 1106") << true << "1106"
                                << "API Invalid response 1106" << other;
    QTest::newRow("warning 1101") << false << "1101"
                                  << "API Invalid response 1101" << other;
    QTest::newRow("warning 21") << false << "21"
                                << "API Invalid response 21" << other;
    // "0" means nothing to report. It is not treated as an unknown code, so there is neither a row
    // nor the general advice.
    QTest::newRow("fault 0") << true << "0" << QString() << QString();
    QTest::newRow("warning 0") << false << "0" << QString() << QString();
}

void tst_DeviceStatusFamilyTables::arrayStatusCodes()
{
    QFETCH(bool, fault);
    QFETCH(QString, code);
    QFETCH(QString, shownCode);
    QFETCH(QString, message);

    Device device;
    device.setDeviceType(QStringLiteral("KVL40R"));
    // Module 3 stands for any module; the number only has to come back in the row's title. The
    // return value tells whether a row was added.
    const bool added = device.addStatusCodeRow(3, fault, code);
    QCOMPARE(added, !shownCode.isEmpty());
    if (!added) {
        QVERIFY(device.featureRows().isEmpty());
        // A code of "0" must not move the state either: the device stays at Connecting and is not
        // declared connected by this call.
        QCOMPARE(device.networkState(), int(Device::Connecting));
        return;
    }
    // Faults get order 13 and red, warnings order 15 and yellow. The temperature findings use 14
    // and 16, so each kind's status codes come directly before its temperature rows.
    QCOMPARE(rowsOf(device),
             QStringList{fault ? err("Fault at Module: 3", shownCode, message, Red, 13)
                               : err("Warning at Module: 3", shownCode, message, Yellow, 15)});
    QCOMPARE(device.networkState(), fault ? 3 : 4);
}

// One reply of the general batch (or the preset description) at a time.
void tst_DeviceStatusFamilyTables::arrayGeneralReplies_data()
{
    // A state of 0 means that the reply raised nothing and the device is still Connecting. A
    // single reply never makes it connected in this table.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("state");

    const QString clipGray = ind("Amplifier Clip", Gray, 8);
    const QString limitGray = ind("Amplifier Limit", Gray, 8);
    QTest::newRow("AUDIOLEVEL 0") << 2 << "0" << QString()
                                  << QStringList{ind("Signal Presence", Gray, 6), clipGray,
                                                 limitGray}
                                  << 0;
    QTest::newRow("AUDIOLEVEL 1") << 2 << "1" << QString()
                                  << QStringList{ind("Signal Presence", Green, 6), clipGray,
                                                 limitGray}
                                  << 0;
    // 18 and 19 are the clip and limit codes of the warning list. They also prove a signal, so
    // "Signal Presence" is green too, and the state becomes 4.
    QTest::newRow("AUDIOLEVEL 18")
        << 2 << "18" << QString()
        << QStringList{ind("Signal Presence", Green, 6), ind("Amplifier Clip", Red, 8), limitGray}
        << 4;
    // Only the first number of the reply counts: "19 -3" is read as 19. The limit row turns
    // orange, while a clip row turns red.
    QTest::newRow("AUDIOLEVEL 19") << 2 << "19 -3" << QString()
                                   << QStringList{ind("Signal Presence", Green, 6), clipGray,
                                                  ind("Amplifier Limit", Orange, 8)}
                                   << 4;
    // A level that is none of 0, 1, 18 or 19 gives no "Signal Presence" row, but the two gray rows
    // still appear.
    QTest::newRow("AUDIOLEVEL 5") << 2 << "5" << QString() << QStringList{clipGray, limitGray} << 0;
    QTest::newRow("QINMODE") << 3 << "Digital" << QString()
                             << QStringList{txt("Active Input Priority", "Digital", 5)} << 0;
    // Kinds 3 and 5 fill the same row, with the same title and order. The blanks around the reply
    // are trimmed before it is shown.
    QTest::newRow("GINPUT") << 5 << " Analog " << QString()
                            << QStringList{txt("Active Input Priority", "Analog", 5)} << 0;
    QTest::newRow("GBKSTG FORCE") << 4 << "FORCE" << QString()
                                  << QStringList{txt("Backup strategy Input Mode", "FORCE", 4)}
                                  << 0;
    // The reply "FORCE" is shown as it is, but this one is not: the row reads "Signal presence"
    // instead of "PILOT".
    QTest::newRow("GBKSTG other") << 4 << "PILOT" << QString()
                                  << QStringList{txt("Backup strategy Input Mode",
                                                     "Signal presence", 4)}
                                  << 0;
    QTest::newRow("GETSBST 0") << 6 << "0" << QString()
                               << QStringList{ind("Standby Status", Gray, 1)} << 0;
    // Standby is the one ordinary reply here that raises state 5; its row turns from gray to
    // yellow.
    QTest::newRow("GETSBST 1") << 6 << "1" << QString()
                               << QStringList{ind("Standby Status", Yellow, 1)} << 5;
    QTest::newRow("GETSBTIME 0") << 7 << "0" << QString()
                                 << QStringList{txt("Auto-Standby", "Disabled", 2)} << 0;
    // The row only says whether a standby time is set; the 30 itself is not displayed.
    QTest::newRow("GETSBTIME 30") << 7 << "30" << QString()
                                  << QStringList{txt("Auto-Standby", "Enabled", 2)} << 0;
    QTest::newRow("GDESC") << 33 << "Lecture" << QString()
                           << QStringList{txt("Currently Active Preset", "Lecture", 3)} << 0;
    // An empty description gives no row, rather than a preset row without a name.
    QTest::newRow("GDESC empty") << 33 << "" << QString() << QStringList() << 0;
    // "1101" is a known fault code to addStatusCodeRow, but a reply of this kind passed to
    // evaluateArrayReply is ignored: no row, no state.
    QTest::newRow("other kind") << 9 << "1101" << QString() << QStringList() << 0;
    // A general request that failed: no row, and the network error asks for a restart.
    QTest::newRow("network error") << 4 << ""
                                   << "IDS_NETWORK_ERROR" << QStringList() << 1;
    // A refused request and an answer that was not understood both lead to the unknown state, 6.
    // Only the network error leads to 1.
    QTest::newRow("refused") << 6 << ""
                             << "IDS_NACK_RECEIVED" << QStringList() << 6;
    QTest::newRow("unknown answer") << 7 << ""
                                    << "IDS_UNKNOWN_RECEIVED" << QStringList() << 6;
}

void tst_DeviceStatusFamilyTables::arrayGeneralReplies()
{
    QFETCH(int, kind);
    QFETCH(QString, reply);
    QFETCH(QString, error);
    QFETCH(QStringList, rows);
    QFETCH(int, state);

    Device device;
    device.setDeviceType(QStringLiteral("KVL40R"));
    // The request is filled by hand in place of a protocol. It lives on the stack, which is enough
    // because the rows and state are checked before it goes out of scope.
    TText request;
    request.setRequestKind(kind);
    request.setReplyText(reply);
    request.setErrorText(error);
    device.evaluateArrayReply(&request);
    QCOMPARE(rowsOf(device), rows);
    QCOMPARE(device.networkState(), state);
}

// The hottest sensor of each module against the warning and fault bounds,
// on each of the three modules.
void tst_DeviceStatusFamilyTables::arrayModuleTemperatures_data()
{
    // The bounds are exclusive: 80 is still normal and 81 warns, 95 still warns and 96 is a fault.
    // A module above 95 gets the fault row only, not a warning as well.
    QTest::addColumn<QList<int>>("hottest"); // of modules 1, 2 and 3
    QTest::addColumn<QStringList>("rows");   // those of orders 9 to 16
    QTest::addColumn<int>("state");

    const QString greenFault = ind("Fault", Green, 13);
    const QString greenWarning = ind("Warning", Green, 15);
    // Builds the temperature rows with orders 9, 10 and 11. The format 'g' with 6 digits drops
    // needless zeros: 43 gives 43 * 9 / 5 + 32 = 109.4, shown as "43C / 109.4F", while 80 gives
    // 176, shown as "80C / 176F".
    auto temperatures = [](int m1, int m2, int m3) {
        QStringList rows;
        const int hottest[] = {m1, m2, m3};
        for (int m = 0; m < 3; ++m)
            rows << txt(QStringLiteral("Module %1 Temperature").arg(m + 1),
                        QStringLiteral("%1C / %2F")
                            .arg(hottest[m])
                            .arg(QString::number(hottest[m] * 9.0 / 5.0 + 32.0, 'g', 6)),
                        9 + m);
        return rows;
    };
    // Code and text match warning 20 of the status codes, but the order is 16 instead of 15.
    // Likewise the fault below uses 1104 with order 14 instead of 13.
    auto warm = [](int module) {
        return err("Warning at Module: " + QString::number(module), "20",
                   "Temperature Warning (80-95 degree Celsius)", Yellow, 16);
    };
    auto hot = [](int module) {
        return err("Fault at Module: " + QString::number(module), "1104",
                   "Temperature Fault (over 95 degree Celsius)", Red, 14);
    };
    QTest::newRow("all at 43") << QList<int>{43, 43, 43}
                               << temperatures(43, 43, 43) + QStringList{greenFault, greenWarning}
                               << 7;
    QTest::newRow("module 1 at 80")
        << QList<int>{80, 43, 43}
        << temperatures(80, 43, 43) + QStringList{greenFault, greenWarning} << 7;
    QTest::newRow("module 2 at 81")
        << QList<int>{43, 81, 43} << temperatures(43, 81, 43) + QStringList{greenFault, warm(2)}
        << 4;
    QTest::newRow("module 3 at 95")
        << QList<int>{43, 43, 95} << temperatures(43, 43, 95) + QStringList{greenFault, warm(3)}
        << 4;
    QTest::newRow("module 2 at 96")
        << QList<int>{43, 96, 43} << temperatures(43, 96, 43) + QStringList{hot(2), greenWarning}
        << 3;
    QTest::newRow("module 3 at 120")
        << QList<int>{43, 43, 120} << temperatures(43, 43, 120) + QStringList{hot(3), greenWarning}
        << 3;
    // The rows follow their order numbers and not the modules: the fault of module 3, order 14,
    // comes before the warning of module 1, order 16. With one finding of each kind, no green row
    // is left.
    QTest::newRow("module 1 at 88, module 3 at 99")
        << QList<int>{88, 43, 99} << temperatures(88, 43, 99) + QStringList{hot(3), warm(1)} << 3;
    // Two findings of the same kind share an order and stay in module order. One of them is enough
    // to remove the green "Warning".
    QTest::newRow("modules 1 and 2 at 90")
        << QList<int>{90, 90, 43}
        << temperatures(90, 90, 43) + QStringList{greenFault, warm(1), warm(2)} << 4;
}

void tst_DeviceStatusFamilyTables::arrayModuleTemperatures()
{
    QFETCH(QList<int>, hottest);
    QFETCH(QStringList, rows);
    QFETCH(int, state);

    // Declared before the device, so it is destroyed after it and the device's pointer stays valid
    // throughout.
    AnsweringArray protocol;
    // The hottest of four sensors is the second one.
    for (int m = 0; m < 3; ++m) {
        // Each module has four consecutive kinds: 21 to 24 for module 1, 25 to 28 for module 2 and
        // 29 to 32 for module 3. The next kind, 33, is the preset description.
        const int first = 21 + 4 * m;
        // The other sensors read 40, 41 and 42, below the lowest table value of 43. Since the
        // maximum is neither first nor last, a device that took a fixed end of the group would
        // fail.
        protocol.replies.insert(first, QStringLiteral("40"));
        protocol.replies.insert(first + 1, QString::number(hottest.at(m)));
        protocol.replies.insert(first + 2, QStringLiteral("41"));
        protocol.replies.insert(first + 3, QStringLiteral("42"));
    }
    Device device;
    device.setDeviceType(QStringLiteral("KVL40R"));
    device.setProtocol(&protocol);
    // Heard after the request, as the dashboard hears it: the refresh first
    // drops every connection of the device.
    device.requestData();
    // The array answers within requestData, yet the spy starts only afterwards, so the ready
    // signal has to come later, from the event loop.
    QSignalSpy done(&device, &Device::interfaceObjectDataReady);
    // Runs the event loop until the signal has arrived once, for at most 30 seconds. The rows may
    // be read only after that.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
    QCOMPARE(device.moduleCount(), 3);

    // A full refresh also makes rows from the general replies, which have orders below 9. Keeping
    // 9 to 16 leaves the temperatures and the fault and warning rows, in the sequence the device
    // lists them.
    QStringList shown;
    for (const Row *pRow : device.featureRows()) {
        if (pRow->order() >= 9 && pRow->order() <= 16)
            shown << rowText(pRow);
    }
    QCOMPARE(shown, rows);
    // Unlike the single-reply tests, a completed refresh without findings ends at 7, Connected.
    QCOMPARE(device.networkState(), state);
}

// Supplies main() with an application object, which the event loop above needs. The moc file is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_DeviceStatusFamilyTables)
#include "tst_DeviceStatusFamilyTables.moc"
