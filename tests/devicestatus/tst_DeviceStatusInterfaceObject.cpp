// The dashboard's device objects against simulated devices on their own
// loopback addresses: arrays over datagrams, amplifiers over HTTP and their
// meter stream on port 80, with the protocols bound as a chassis binds them.
#include <QtTest>

#include "AmplifierPeer.h"
#include "ArrayPeer.h"
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "IUDPClient.h"
#include "IUDPClientThread.h"
#include "IWebSocketClient.h"
#include "PKVL40RProtocol.h"
#include "PQRMProtocol.h"
#include "QrmAmpStatus.h"
#include "TText.h"

#include "support/ArrayTimeouts.h"
#include "support/DeviceStatusFeed.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <memory>

#include "support/StatusRows.h"

using Row = DeviceStatusInterfaceFeatureDisplayObject;
using Device = DeviceStatusInterfaceObject;

namespace {

using namespace StatusRows;

// The rows of a healthy three-module array of the peer's default state.
QStringList normalRows()
{
    // Tests compare the whole list, so text and order both count. The last argument is the place
    // of the row, which is why a row added by a test has to go in by that number. 43C becomes 43 *
    // 1.8 + 32 = 109.4F.
    return {txt("Firmware Version", "1.58", 0),
            ind("Standby Status", Gray, 1),
            txt("Auto-Standby", "Disabled", 2),
            txt("Currently Active Preset", "Lecture", 3),
            txt("Backup strategy Input Mode", "FORCE", 4),
            txt("Active Input Priority", "Analog", 5),
            ind("Signal Presence", Green, 6),
            ind("Amplifier Clip", Gray, 8),
            ind("Amplifier Limit", Gray, 8),
            txt("Module 1 Temperature", "43C / 109.4F", 9),
            txt("Module 2 Temperature", "43C / 109.4F", 10),
            txt("Module 3 Temperature", "43C / 109.4F", 11),
            ind("Fault", Green, 13),
            ind("Warning", Green, 15),
            ind("Driver Faults", Green, 17)};
}

// "key=value" edits of a peer state: m1.fault, m1.warning, m1.driver,
// m1.version, m1.temps (comma list), count, countText, audio, standby,
// qinmode, gdata.<address> <preset>, refuse, silent.
void applyEdits(const QStringList &edits, ArrayPeer::State *pState)
{
    // Edits are applied in order. The refuse and silent words add up over several edits, while the
    // others replace what was there. An unknown key ends the program, so a mistyped row cannot run
    // as an unedited array.
    for (const QString &edit : edits) {
        const QString key = edit.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so a value may hold another one. For
        // "gdata.1 5=MDN2:MDC3:" the key is "gdata.1 5", the preset data is stored under "1 5" and
        // the value is "MDN2:MDC3:".
        const QString value = edit.section(QLatin1Char('='), 1);
        ArrayPeer::Module &m1 = pState->modules[0];
        if (key == QLatin1String("m1.fault"))
            m1.fault = value;
        else if (key == QLatin1String("m1.warning"))
            m1.warning = value;
        else if (key == QLatin1String("m1.driver"))
            m1.driverFaults = value;
        else if (key == QLatin1String("m1.version"))
            m1.version = value;
        else if (key == QLatin1String("m1.temps")) {
            // The default readings go first, so the list given is the whole set and not an
            // addition to it.
            m1.temperatures.clear();
            for (const QString &t : value.split(QLatin1Char(',')))
                m1.temperatures << t.toInt();
        } else if (key == QLatin1String("count"))
            pState->moduleCount = value.toInt();
        else if (key == QLatin1String("countText"))
            pState->moduleCountText = value;
        else if (key == QLatin1String("audio"))
            pState->audioLevel = value;
        else if (key == QLatin1String("standby"))
            pState->standby = value;
        else if (key == QLatin1String("qinmode"))
            pState->inputMode = value;
        else if (key.startsWith(QLatin1String("gdata.")))
            pState->presetData.insert(key.mid(6), value);
        else if (key == QLatin1String("refuse"))
            pState->refusedWords << value;
        else if (key == QLatin1String("silent"))
            pState->silentWords << value;
        else
            qFatal("unknown edit %s", qPrintable(edit));
    }
}

// An array on 127.0.60.y with its datagram client and protocol, and the
// dashboard's device object for it. Nothing times out unless a test
// shortens the reply time.
struct ArrayDevice
{
    // Peer, client and protocol are joined before the device object is given the protocol, so the
    // first refresh can already send. Failures are kept in flags for ready(), since a constructor
    // cannot end the test.
    explicit ArrayDevice(int last)
    {
        listening = peer.listen(QHostAddress(QStringLiteral("127.0.60.%1").arg(last)));
        client.setProtocol(&protocol);
        client.setAddress(peer.address());
        client.setPort(peer.port());
        protocol.setInterface(&client);
        protocol.setReplyTimeoutMs(ArrayTimeouts::LongMs);
        opened = client.open();
        device = std::make_unique<Device>();
        device->setDeviceType(QStringLiteral("KVL40R"));
        device->setProtocol(&protocol);
        device->setName(QStringLiteral("Array"));
        device->setIpAddress(peer.address().toString());
    }
    // To be checked by each test before it refreshes; otherwise a port that failed to open would
    // look like an unreachable device.
    bool ready() const { return listening && opened; }

    // One refresh to its report; the count of reports it gave.
    int refresh()
    {
        // The result is 0 when no report came within 30 seconds, and -1 when one came but requests
        // were still waiting 30 seconds later. Tests compare with 1, so both fail.
        device->requestData();
        // requestData drops every connection of the device first, as the
        // dashboard expects, so the spy comes after it.
        QSignalSpy reports(device.get(), &Device::interfaceObjectDataReady);
        // Both waits only guard against a hang.
        if (!reports.wait(30000))
            return 0;
        // Anything still owed arrives, or is given up.
        if (!QTest::qWaitFor([this] { return protocol.waitingRequests() == 0; }, 30000))
            return -1;
        // Objects dropped during the refresh are destroyed here, so a test never reads the device
        // while their deletion is still pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Counted only after all requests are settled, so a second report caused by a late answer
        // shows up as 2.
        return int(reports.count());
    }

    ArrayPeer peer;
    PKVL40RProtocol protocol;
    IUDPClient client;
    bool listening = false;
    bool opened = false;
    // Declared last and so destroyed first, while the protocol it was given still exists.
    std::unique_ptr<Device> device;
};

// Readings of a healthy amplifier with four channels each fed by its own input.
QJsonObject meters(int clippingChannel = -1)
{
    // The channel is counted from 0, so meters(1) makes output channel 2 clip; the default of -1
    // matches no channel. Both arrays have one entry per channel at the same index.
    QJsonArray sources;
    QJsonArray outputs;
    for (int i = 0; i < 4; ++i) {
        sources.append(QJsonObject{{"meter_peak_0", 4},
                                   {"selected_backup", 0},
                                   {"signal_clipping_active", false},
                                   {"signal_presence_active", true}});
        outputs.append(QJsonObject{{"meter_v_post_rms", 4},
                                   {"signal_presence", 1},
                                   {"signal_clipping", i == clippingChannel ? 1 : 0},
                                   {"meter_headroom", 10},
                                   {"user_gain_reduction_total", 1.0}});
    }
    return QJsonObject{{"source_selection", sources}, {"output_process", outputs}};
}

// The defaults describe a healthy amplifier that is switched on. The protection flag is raised on
// the first channel only, so the other three stay healthy in the same reading.
QJsonObject slows(int standby = 0, int mains = 0, bool protection = false)
{
    QJsonArray channels;
    QJsonArray process;
    for (int i = 0; i < 4; ++i) {
        channels.append(QJsonObject{{"protection_thermal_limiting", false},
                                    {"protection", protection && i == 0},
                                    {"protection_unrecoverable", false},
                                    {"pilot_tone_voltage", true},
                                    {"load_monitor", true}});
        process.append(QJsonObject{{"detected_nominal_impedence", true}});
    }
    // Each entry of ampli covers two channels: 40 and 40 for channels 1 and 2, 41 and 41.5 for
    // channels 3 and 4. amplifierRows expects the second pair as 41C / 105.8F, so the half degree
    // does not show.
    return QJsonObject{
        {"ext_state", QJsonObject{{"standby", standby}, {"mains", mains}}},
        {"output_channels", channels},
        {"output_process", process},
        {"ampli", QJsonArray{QJsonObject{{"temp_ch_a_peak", 40}, {"temp_ch_b_peak", 40}},
                             QJsonObject{{"temp_ch_a_peak", 41}, {"temp_ch_b_peak", 41.5}}}},
        {"conf_slow", QJsonObject{{"dip_switch_energy_save", false}}}};
}

// An amplifier on 127.0.60.y port 80 with its stream open to its protocol,
// every output monitored by nothing and fed by the input of its own number.
struct AmplifierDevice
{
    // Returns false if the peer cannot listen, the stream does not open or the frames do not come.
    // Each test has to check this before a refresh, as the device may not even exist after an
    // early return.
    bool start(int last, const QJsonObject &meterReadings, const QJsonObject &slowReadings)
    {
        const QString address = QStringLiteral("127.0.60.%1").arg(last);
        if (!peer.listen(QHostAddress(address)))
            return false;
        AmplifierStatusAnswers::Status &status = peer.statusAnswers().status;
        // Clears the monitoring flags and mutes every crossing of the matrix but the diagonal. For
        // output 2 (c = 1) inputs 0, 2 and 3 are muted and input 1 stays open, which gives each
        // output one source of its own.
        for (int c = 0; c < 4; ++c) {
            status.enable[c] = status.pilotTone[c] = status.customThreshold[c] = false;
            status.pilotToneEnable[c] = status.loadMonitor[c] = status.nominalImpedance[c] = false;
            for (int m = 0; m < 4; ++m)
                status.matrixMute[c][m] = c != m;
        }
        // Set before the stream opens, so the first frame sent over it already carries the
        // readings the test asked for.
        peer.setReadings(meterReadings, slowReadings);
        peer.setFrameRate(20);
        protocol.setIpAddress(address);
        protocol.setWebSocketClient(&stream);
        protocol.onOnlineStateChanged(true);
        stream.open(address);
        device = std::make_unique<Device>();
        device->setDeviceType(QStringLiteral("QRM"));
        device->setProtocol(&protocol);
        device->setName(QStringLiteral("Amp"));
        device->setIpAddress(address);
        if (!QTest::qWaitFor([this] { return peer.openStreams() == 1; }))
            return false;
        // The count is taken once the stream is open, so the four further frames are sent to a
        // listening client. The readings must be in before a refresh: without them it ends as
        // Unknown Status, as the silent stream row of amplifierFailures shows.
        const int sent = peer.framesSent();
        return QTest::qWaitFor([this, sent] { return peer.framesSent() >= sent + 4; });
    }

    // Here too the spy comes after requestData, which drops the connections made before it. The
    // result is 0 if no report came, otherwise the number of reports seen by then.
    int refresh()
    {
        device->requestData();
        QSignalSpy reports(device.get(), &Device::interfaceObjectDataReady);
        // A guard against a hang: a failing read ends at its own time-out.
        if (!reports.wait(30000))
            return 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(reports.count());
    }

    AmplifierPeer peer;
    IWebSocketClient stream;
    PQRMProtocol protocol;
    // Goes first on destruction, before the protocol, the stream and the peer it depends on.
    std::unique_ptr<Device> device;
};

// Silences warnings for the tests that provoke failures on purpose. The rule holds for the whole
// process, so it is tied to a scope; leaving it drops the rule and does not bring back one set
// earlier by the same call.
struct QuietWarnings
{
    QuietWarnings() { QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false")); }
    ~QuietWarnings() { QLoggingCategory::setFilterRules(QString()); }
};

} // namespace

// Every test that needs a peer builds its own fixture, so no device state passes from one test or
// data row to the next. Slots ending in _data fill the table for the slot of the same name, which
// then runs once per row.
class tst_DeviceStatusInterfaceObject : public QObject
{
    Q_OBJECT
private slots:
    void arrayStates_data();
    void arrayStates();
    void arrayFailures_data();
    void arrayFailures();
    void arrayOutOfStepKeepsEveryRow_data();
    void arrayOutOfStepKeepsEveryRow();
    void offlineArrayReportsAfterTheCallerConnects();
    void arrayReboot_data();
    void arrayReboot();
    void resetMidRefreshThenLateReplies();
    void closingMidRefreshThenLateReplies();
    void amplifierRows();
    void amplifierStandbyWithFaults();
    void amplifierFailures_data();
    void amplifierFailures();
    void amplifierRebootRunsTheStandbyCycle();
    void evaluationOfSingleReplies();
    void fuzzInputsKeepTheirPromises_data();
    void fuzzInputsKeepTheirPromises();
};

void tst_DeviceStatusInterfaceObject::arrayStates_data()
{
    // Edits change the peer before the refresh; rows and state are what the device must show after
    // it. Commands in sent must have arrived exactly once and those in notSent not at all. A
    // healthy array is expected in state 7, a fault gives 3, a warning 4 and standby 5.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("notSent");

    const QStringList normal = normalRows();
    // Works on a copy of the rows and finds each one by its full text. An empty replacement
    // removes the row. A row that is not found ends the program, so a change to normalRows cannot
    // silently turn a swap into nothing.
    auto edited = [&](QStringList rows, const QList<QPair<QString, QString>> &swaps) {
        for (const auto &swap : swaps) {
            const qsizetype at = rows.indexOf(swap.first);
            if (at < 0)
                qFatal("no row %s", qPrintable(swap.first));
            if (swap.second.isEmpty())
                rows.removeAt(at);
            else
                rows[at] = swap.second;
        }
        return rows;
    };
    const QString greenFault = ind("Fault", Green, 13);
    const QString greenWarning = ind("Warning", Green, 15);

    QTest::newRow("normal") << QStringList() << normal << 7
                            << QStringList{"ARRAY",     "GBKSTG",    "GINPUT",   "GDESC 1 5",
                                           "GDATA 1 5", "GDATA 2 5", "GDATA 3 5"}
                            << QStringList{"QINMODE"};
    // The named fault takes the place of the green Fault row, while the green Warning row stays:
    // the two summaries are independent.
    QTest::newRow("STATUS 1 1 1101")
        << QStringList{"m1.fault=1101"}
        << edited(normal, {{greenFault, err("Fault at Module: 1", "1101",
                                            "Amp board detected driver failure", Red, 13)}})
        << 3 << QStringList() << QStringList();
    // The temperature row shows the highest of the four readings: 96 out of 40, 96, 41 and 42, and
    // 96 * 1.8 + 32 = 204.8F. The green Fault row goes, as there is now a fault to name.
    QStringList hot = edited(normal, {{txt("Module 1 Temperature", "43C / 109.4F", 9),
                                       txt("Module 1 Temperature", "96C / 204.8F", 9)},
                                      {greenFault, {}}});
    // A temperature fault has place 14, one after the other faults, so it goes in directly before
    // the Warning row at 15.
    hot.insert(
        hot.indexOf(greenWarning),
        err("Fault at Module: 1", "1104", "Temperature Fault (over 95 degree Celsius)", Red, 14));
    QTest::newRow("96 degrees") << QStringList{"m1.temps=40,96,41,42"} << hot << 3 << QStringList()
                                << QStringList();
    // Module 1 reads preset data that names module 2, which is the error. The count of 3 in the
    // same data agrees with this array, so no count mismatch is expected beside it.
    QTest::newRow("GDATA 1 5 MDN2:MDC3:")
        << QStringList{"gdata.1 5=MDN2:MDC3:"}
        << edited(normal, {{greenFault, err("Fault", "1201", "Beam Preset Error", Red, 13)}}) << 3
        << QStringList() << QStringList();
    // The counterpart of the fault case: the green Fault row stays, and only the Warning row is
    // replaced.
    QTest::newRow("STATUS 1 0 18")
        << QStringList{"m1.warning=18"}
        << edited(normal, {{greenWarning, err("Warning at Module: 1", "18",
                                              "Amplifier exceeds clip level", Yellow, 15)}})
        << 4 << QStringList() << QStringList();
    // The audio level alone raises the state to 4. The green Warning row stays, since it stands
    // for the warnings reported by the modules.
    QTest::newRow("AUDIOLEVEL 19")
        << QStringList{"audio=19"}
        << edited(normal, {{ind("Amplifier Limit", Gray, 8), ind("Amplifier Limit", Orange, 8)}})
        << 4 << QStringList() << QStringList();
    // The highest reading is again the one shown: 85 * 1.8 + 32 = 185F. It lies between 80 and 95,
    // so it is a warning and not a fault.
    QStringList warm = edited(normal, {{txt("Module 1 Temperature", "43C / 109.4F", 9),
                                        txt("Module 1 Temperature", "85C / 185F", 9)},
                                       {greenWarning, {}}});
    // A temperature warning has place 16, after the other warnings at 15 and before Driver Faults
    // at 17.
    warm.insert(warm.indexOf(ind("Driver Faults", Green, 17)),
                err("Warning at Module: 1", "20", "Temperature Warning (80-95 degree Celsius)",
                    Yellow, 16));
    QTest::newRow("85 degrees") << QStringList{"m1.temps=70,85,80,60"} << warm << 4 << QStringList()
                                << QStringList();
    const QStringList standby =
        edited(normal, {{ind("Standby Status", Gray, 1), ind("Standby Status", Yellow, 1)}});
    // Standby changes one row and the state; the modules are still asked and their rows stay.
    QTest::newRow("GETSBST 1") << QStringList{"standby=1"} << standby << 5 << QStringList()
                               << QStringList();
    // On an array a warning outranks standby: both rows are shown, but the state is 4 and not 5.
    // An amplifier ranks them the other way round, as the end of evaluationOfSingleReplies shows.
    QTest::newRow("standby with a warning")
        << QStringList{"standby=1", "audio=19"}
        << edited(standby, {{ind("Amplifier Limit", Gray, 8), ind("Amplifier Limit", Orange, 8)}})
        << 4 << QStringList() << QStringList();
    // A driver fault also takes away the green Fault row, although it is named in the Driver
    // Faults place and adds no row at 13.
    QTest::newRow("driver fault") << QStringList{"m1.driver=0x00000004"}
                                  << edited(normal, {{greenFault, {}},
                                                     {ind("Driver Faults", Green, 17),
                                                      ind("Driver Fault at Module: 1", Red, 17)}})
                                  << 3 << QStringList() << QStringList();
    // With this firmware the version row carries a note, the backup strategy row is missing, and
    // the input priority comes from the QINMODE answer.
    QStringList old = edited(
        normal,
        {{txt("Firmware Version", "1.58", 0),
          note("Firmware Version", "1.50", "Firmaware update recommended", 0)},
         {txt("Backup strategy Input Mode", "FORCE", 4), {}},
         {txt("Active Input Priority", "Analog", 5), txt("Active Input Priority", "Digital", 5)}});
    // The older firmware is asked QINMODE in place of GBKSTG and GINPUT. The note alone does not
    // lower the state, which stays 7.
    QTest::newRow("firmware 1.50")
        << QStringList{"m1.version=1.50", "qinmode=Digital"} << old << 7
        << QStringList{"QINMODE", "AUDIOLEVEL", "GETSBST", "GETSBTIME", "GCP"}
        << QStringList{"GBKSTG", "GINPUT"};
    // With two modules the preset data is asked for under 1 and 3, while the status batches go to
    // modules 1 and 2. So GDATA 2 5 must not be sent although STATUS 2 1 is.
    QTest::newRow("two modules") << QStringList{"count=2"}
                                 << edited(normal,
                                           {{txt("Module 3 Temperature", "43C / 109.4F", 11), {}}})
                                 << 7 << QStringList{"GDATA 1 5", "GDATA 3 5", "STATUS 2 1"}
                                 << QStringList{"GDATA 2 5", "STATUS 3 1"};
    // GDESC and GDATA follow from the answer to GCP, so a refusal stops them too. Only the preset
    // row is lost and the state stays 7.
    QTest::newRow("GCP refused") << QStringList{"refuse=GCP"}
                                 << edited(normal,
                                           {{txt("Currently Active Preset", "Lecture", 3), {}}})
                                 << 7 << QStringList{"GCP"}
                                 << QStringList{"GDESC 1 5", "GDATA 1 5"};
}

void tst_DeviceStatusInterfaceObject::arrayStates()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, rows);
    QFETCH(int, state);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, notSent);

    ArrayDevice array(1);
    QVERIFY(array.ready());
    // The peer has to be changed before the refresh, as its answers are made from this state.
    applyEdits(edits, &array.peer.state());
    QCOMPARE(array.refresh(), 1);
    QCOMPARE(rowsOf(*array.device), rows);
    QCOMPARE(array.device->networkState(), state);
    // Checked before the second refresh, which sends the same commands again and would double the
    // counts.
    for (const QString &command : std::as_const(sent))
        QVERIFY2(array.peer.count(command.toUtf8()) == 1, qPrintable(command));
    for (const QString &command : std::as_const(notSent))
        QVERIFY2(array.peer.count(command.toUtf8()) == 0, qPrintable(command));

    // A second refresh starts from nothing and ends the same.
    QCOMPARE(array.refresh(), 1);
    QCOMPARE(rowsOf(*array.device), rows);
    QCOMPARE(array.device->networkState(), state);
}

void tst_DeviceStatusInterfaceObject::arrayFailures_data()
{
    // An empty edits list leaves the peer in its default state, and mode is cast back to the
    // peer's enum in the test. The states expected here are 1, 2 and 6; their texts and images are
    // in the table at the end of arrayFailures.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("modulesAsked");
    // Where a request is given up, it waits out the array's reply time
    // shortened; elsewhere nothing may time out.
    QTest::addColumn<bool>("givenUp");

    QTest::newRow("silent array") << QStringList() << int(ArrayPeer::Silence) << 2 << false << true;
    // An answer from another address counts as none, so this case ends by time-out just like the
    // silent array.
    QTest::newRow("wrong sender") << QStringList() << int(ArrayPeer::WrongAddress) << 2 << false
                                  << true;
    // A refusal is an answer: it comes at once, needs no time-out and gives state 6 instead of 2.
    QTest::newRow("NACK ARRAY") << QStringList{"refuse=ARRAY"} << int(ArrayPeer::Healthy) << 6
                                << false << false;
    // The array has given its module count by then, so it is reachable and its modules are asked.
    // Only the general batch is given up, which gives state 1.
    QTest::newRow("silence to the general batch")
        << QStringList{"silent=GBKSTG"} << int(ArrayPeer::Healthy) << 1 << true << true;
    // A count of 0 leaves nothing to ask, and the refresh still has to end with one report.
    QTest::newRow("ARRAY 0") << QStringList{"count=0"} << int(ArrayPeer::Healthy) << 6 << false
                             << false;
    // One more than the modules the device objects know; the count is turned down as a whole and
    // not cut to 3.
    QTest::newRow("ARRAY 4") << QStringList{"count=4"} << int(ArrayPeer::Healthy) << 6 << false
                             << false;
    // Fits a 32-bit int, so it is read without error and has to be turned down by its size, before
    // a module is asked.
    QTest::newRow("ARRAY 2000000000")
        << QStringList{"count=2000000000"} << int(ArrayPeer::Healthy) << 6 << false << false;
    QTest::newRow("ARRAY x") << QStringList{"countText=x"} << int(ArrayPeer::Healthy) << 6 << false
                             << false;
    // Larger than 2147483647, so it goes in as text: through the count edit, toInt would give 0
    // and the row would only repeat the ARRAY 0 case.
    QTest::newRow("ARRAY 99999999999")
        << QStringList{"countText=99999999999"} << int(ArrayPeer::Healthy) << 6 << false << false;
}

void tst_DeviceStatusInterfaceObject::arrayFailures()
{
    QFETCH(QStringList, edits);
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(bool, modulesAsked);
    QFETCH(bool, givenUp);

    // Made before the fixture and so destroyed after it, which keeps warnings quiet while the
    // fixture is taken down as well.
    QuietWarnings quiet;
    ArrayDevice array(2);
    QVERIFY(array.ready());
    applyEdits(edits, &array.peer.state());
    array.peer.setFailureMode(ArrayPeer::FailureMode(mode));
    // Shortened only where an answer will not come; in the other rows a short time could give up
    // on an answer that is merely slow.
    if (givenUp)
        array.protocol.setReplyTimeoutMs(ArrayTimeouts::ShortMs);
    QCOMPARE(array.refresh(), 1);
    QCOMPARE(array.device->networkState(), state);
    // Only whether module 1 was asked is compared, not how often, since a shortened reply time may
    // send a batch again.
    QCOMPARE(array.peer.count("STATUS 1 1") > 0, modulesAsked);
    // With no accepted module count the refresh ends before any row is made, so nothing may be
    // left to display.
    if (!modulesAsked) {
        QCOMPARE(array.device->moduleCount(), 0);
        QVERIFY(array.device->featureRows().isEmpty());
    }
    // A state missing from this table gives two empty strings, so a new row in the data with
    // another state needs an entry here as well.
    const QHash<int, QPair<QString, QString>> looks = {
        {1, {"Restart Required", "qrc:/images/warning.png"}},
        {2, {"Device Unreachable", "qrc:/images/warning.png"}},
        {6, {"Unknown Status", "qrc:/images/errorRetrievingInfo.png"}}};
    QCOMPARE(array.device->networkStateText(), looks.value(state).first);
    QCOMPARE(array.device->statusImage(), looks.value(state).second);
    QVERIFY(!array.device->statusMessage().isEmpty());
}

void tst_DeviceStatusInterfaceObject::arrayOutOfStepKeepsEveryRow_data()
{
    // Each row has its own address, so an answer still on its way in one case cannot reach the
    // other.
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("lateModule2");
    QTest::addColumn<QByteArrayList>("foreignLine");
    QTest::newRow("module 2 answered late, after the resend") << 40 << true << QByteArrayList();
    QTest::newRow("a line of another command of the batch")
        << 41 << false << QByteArrayList{"STATUS 3 0", "TEMPERATURE 3 1"};
}

void tst_DeviceStatusInterfaceObject::arrayOutOfStepKeepsEveryRow()
{
    QFETCH(int, last);
    QFETCH(bool, lateModule2);
    QFETCH(QByteArrayList, foreignLine);
    ArrayDevice array(last);
    QVERIFY(array.ready());
    // One batch waits out its reply time once, then its resend is answered.
    array.protocol.setReplyTimeoutMs(ArrayTimeouts::ResendMs);
    if (lateModule2) {
        // Module 2's first answer is held until module 3's batch waits, and
        // module 3's until module 2's late one is in.
        array.peer.holdOnce("STATUS 2 1");
        array.peer.holdOnce("STATUS 3 1");
    } else {
        // Both commands belong to module 3's batch, so it is that batch which is expected to go
        // out a second time at the end.
        array.peer.setForeignLine(foreignLine.at(0), foreignLine.at(1));
    }
    // The steps of refresh() are written out, because the test has to act between the request and
    // the report.
    array.device->requestData();
    QSignalSpy reports(array.device.get(), &Device::interfaceObjectDataReady);
    if (lateModule2) {
        // The second hold comes only after module 2's batch has waited out its reply time, gone
        // out again and been answered. The limit is therefore several resend times and not the
        // default.
        QTRY_COMPARE_WITH_TIMEOUT(array.peer.heldReplies(), 2, 4 * ArrayTimeouts::ResendMs);
        // Made only now, so that the late answer released next is the single reply it counts.
        QSignalSpy taken(&array.client, &IDispatchClient::replyReady);
        // The oldest held answer is module 2's first one; module 3's stays held, so a late answer
        // meets a batch that is still waiting.
        QVERIFY(array.peer.releaseOldest());
        QTRY_COMPARE(taken.size(), 1);
        // Taken for another request's: module 3's batch waits on.
        QVERIFY(array.client.dispatcher()->awaitsReply());
        QCOMPARE(reports.size(), 0);
        // Now module 3's real answer arrives within its own reply time, so that batch needs no
        // resend.
        QCOMPARE(array.peer.releaseHeld(), 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 4 * ArrayTimeouts::ResendMs);
    QTRY_COMPARE(array.protocol.waitingRequests(), 0);
    // Being out of step may cost time but no row: the result equals that of an undisturbed
    // refresh.
    QCOMPARE(rowsOf(*array.device), normalRows());
    QCOMPARE(array.device->networkState(), 7);
    // Only the batch answered out of step went out again.
    QCOMPARE(array.peer.count("STATUS 2 1"), lateModule2 ? 2 : 1);
    QCOMPARE(array.peer.count("STATUS 3 1"), lateModule2 ? 1 : 2);
    // One error in either case: the single batch that had to be sent again.
    QCOMPARE(array.client.errorCount(), 1);
}

void tst_DeviceStatusInterfaceObject::offlineArrayReportsAfterTheCallerConnects()
{
    // A closed client answers inside each request: the dashboard connects
    // after requestData and still hears the one report.
    ArrayDevice array(6);
    // The fixture opened the client; closing it makes each request fail before requestData
    // returns.
    array.client.close();
    QCOMPARE(array.refresh(), 1);
    QCOMPARE(array.device->networkStateText(), QStringLiteral("Device Unreachable"));
    // A reset before the event loop runs cancels the report that was owed.
    array.device->requestData();
    QSignalSpy reports(array.device.get(), &Device::interfaceObjectDataReady);
    array.device->resetData();
    // Queued calls reach an object as MetaCall events. Delivering them by hand shows that the
    // report was cancelled and is not just waiting for the event loop.
    QCoreApplication::sendPostedEvents(array.device.get(), QEvent::MetaCall);
    QCOMPARE(reports.count(), 0);
    QCOMPARE(array.peer.datagrams().size(), 0);
}

void tst_DeviceStatusInterfaceObject::arrayReboot_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ACK REBOOT") << true;
    QTest::newRow("NACK REBOOT") << false;
}

void tst_DeviceStatusInterfaceObject::arrayReboot()
{
    QFETCH(bool, accepted);
    ArrayDevice array(3);
    QVERIFY(array.ready());
    array.peer.state().rebootAccepted = accepted;
    // Both spies are connected before the call, as reboot does not drop the connections of the
    // device the way requestData does.
    QSignalSpy rebooted(array.device.get(), &Device::deviceRebooted);
    QSignalSpy reports(array.device.get(), &Device::interfaceObjectDataReady);
    array.device->reboot();
    QVERIFY(rebooted.wait());
    QCOMPARE(rebooted.count(), 1);
    // The signal comes for a refusal as well; its argument carries the outcome.
    QCOMPARE(rebooted.at(0).at(0).toBool(), accepted);
    QCOMPARE(array.peer.count("REBOOT"), 1);
    // A reboot is not a refresh: it gives no report and does not ask for the module count.
    QCOMPARE(reports.count(), 0);
    QCOMPARE(array.peer.count("ARRAY"), 0);
}

void tst_DeviceStatusInterfaceObject::resetMidRefreshThenLateReplies()
{
    ArrayDevice array(4);
    QVERIFY(array.ready());
    // Module 1's answer held back until the refresh is reset.
    array.peer.holdOnce("STATUS 1 1");
    // The spy follows requestData, which would otherwise disconnect it and make the later count of
    // 0 meaningless.
    array.device->requestData();
    QSignalSpy reports(array.device.get(), &Device::interfaceObjectDataReady);
    // Module batches out, their answers on the way.
    QTRY_COMPARE(array.peer.heldReplies(), 1);
    // The reply count before the reset, to show further down that the held answer really went out.
    const int repliesBefore = array.peer.repliesSent();
    array.device->resetData();
    // The reset takes effect at once: modules, rows and state are back at their start values
    // before any event is handled.
    QCOMPARE(array.device->moduleCount(), 0);
    QVERIFY(array.device->featureRows().isEmpty());
    QCOMPARE(array.device->networkState(), 0);
    // Destroys what the reset dropped before the answer is released, so that the answer meets
    // requests that no longer exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The late answers reach requests that are gone: nothing is told.
    QCOMPARE(array.peer.releaseHeld(), 1);
    QTRY_COMPARE(array.protocol.waitingRequests(), 0);
    // Compared as greater rather than plus one, since batches of the other modules may still be
    // answered after module 1's.
    QVERIFY(array.peer.repliesSent() > repliesBefore);
    QCOMPARE(reports.count(), 0);
    QVERIFY(array.device->featureRows().isEmpty());

    // The next refresh is whole.
    QCOMPARE(array.refresh(), 1);
    // Nothing of the broken refresh may leak into the next one, so the rows are exactly those of a
    // fresh device.
    QCOMPARE(rowsOf(*array.device), normalRows());
}

void tst_DeviceStatusInterfaceObject::closingMidRefreshThenLateReplies()
{
    ArrayDevice array(5);
    QVERIFY(array.ready());
    // Module 3's answer held back until the device object is gone.
    array.peer.holdOnce("TEMPERATURE 3 4");
    // No spy is needed: the object that would report is destroyed before the answer comes.
    array.device->requestData();
    QTRY_COMPARE(array.peer.heldReplies(), 1);
    // The chassis goes with its device object while answers are owed.
    array.device.reset();
    const int repliesBefore = array.peer.repliesSent();
    QCOMPARE(array.peer.releaseHeld(), 1);
    QTRY_COMPARE(array.protocol.waitingRequests(), 0);
    // Module 3's batch was the last one out, so releasing it adds exactly one reply and nothing is
    // sent after it.
    QCOMPARE(array.peer.repliesSent(), repliesBefore + 1);
}

void tst_DeviceStatusInterfaceObject::amplifierRows()
{
    {
        // Each case has a block of its own, so the first amplifier is gone before the second one
        // starts.
        AmplifierDevice amp;
        QVERIFY(amp.start(101, meters(), slows()));
        QCOMPARE(amp.refresh(), 1);
        QCOMPARE(amp.device->networkStateText(), QStringLiteral("Connected"));
        const QStringList rows = rowsOf(*amp.device);
        // Six general rows come first, followed by nine for each output channel.
        const QStringList general = {ind("Standby Status", Gray, 0),
                                     ind("Auto Standby (ZEL SAVE)", Gray, 0),
                                     txt("Amp Temp. CH 1 and CH 2", "40C / 104F", 0),
                                     txt("Amp Temp. CH 3 and CH 4", "41C / 105.8F", 0),
                                     ind("Warning", Green, 1),
                                     ind("Fault", Green, 1)};
        QCOMPARE(rows.mid(0, 6), general);
        // Each output has a different source, so a section that read another channel's input would
        // not match.
        const QStringList sources = {"Analog 1", "Dante 2", "Analog 3", "None"};
        for (int c = 0; c < 4; ++c) {
            const QStringList section = {"4|Output Channel: " + QString::number(c + 1) + "||3|||1",
                                         ind("Fault", Green, 1),
                                         txt("Backup Strategy", "Force", 1),
                                         txt("Active Source", sources.at(c), 1),
                                         ind("Input Source Clip", Gray, 1),
                                         ind("Input Source Signal", Green, 1),
                                         ind("Output Clip", Gray, 1),
                                         ind("Output Limit", Gray, 1),
                                         ind("Output Signal", Green, 1)};
            // The section of channel 3 (c = 2) starts at 6 + 18 = 24 and ends at 32; all four
            // together make 42 rows.
            QCOMPARE(rows.mid(6 + 9 * c, 9), section);
        }
        QCOMPARE(rows.size(), 6 + 4 * 9);
    }
    {
        // Only channel 2 clips at its output.
        AmplifierDevice amp;
        // The index counts from 0, so 1 is output channel 2.
        QVERIFY(amp.start(102, meters(1), slows()));
        QCOMPARE(amp.refresh(), 1);
        QCOMPARE(amp.device->networkStateText(), QStringLiteral("Warning Detected"));
        const QStringList rows = rowsOf(*amp.device);
        QCOMPARE(rows.at(4), ind("Fault", Green, 1));
        // The clip row replaces the green Warning row, so the general part still has six rows and
        // the sections start where they did.
        QCOMPARE(rows.at(5), ind("Amplifier clip", Red, 1));
        QCOMPARE(rows.at(6), QStringLiteral("4|Output Channel: 1||3|||1"));
        QVERIFY(!rows.contains(ind("Warning", Green, 1)));
        // Channel 2's section starts at 6 + 9 = 15 and Output Clip is its seventh row, at index
        // 21. The count below makes sure no other channel shows it.
        QCOMPARE(rows.at(6 + 9 + 6), ind("Output Clip", Red, 1));
        QCOMPARE(rows.count(ind("Output Clip", Red, 1)), 1);
        QCOMPARE(rows.size(), 6 + 4 * 9);
    }
}

void tst_DeviceStatusInterfaceObject::amplifierStandbyWithFaults()
{
    AmplifierDevice amp;
    // Standby, a mains value other than the healthy 0 and a protection flag on channel 1, all in
    // one reading.
    QVERIFY(amp.start(103, meters(), slows(1, 2, true)));
    QCOMPARE(amp.refresh(), 1);
    // Standby decides the state even with faults present, while the faults still get their rows.
    QCOMPARE(amp.device->networkStateText(), QStringLiteral("Standby"));
    const QStringList rows = rowsOf(*amp.device);
    QCOMPARE(rows.at(0), ind("Standby Status", Yellow, 0));
    // Looked up by content, because the position of a fault row depends on how many others stand
    // before it.
    QVERIFY(rows.contains(
        err("Fault: Power Supply", "", "power supply undervoltage operation", Red, 0)));
    QVERIFY(rows.contains(err("Fault: Standby", "",
                              "channel output is turned-off because the device is in standby", Red,
                              0)));
}

void tst_DeviceStatusInterfaceObject::amplifierFailures_data()
{
    // The stream column tells whether the meter stream runs. The state text may list several
    // accepted results, separated by a bar.
    QTest::addColumn<int>("httpMode");
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QString>("stateText");
    QTest::newRow("401") << int(AmplifierPeer::HttpUnauthorized) << true << "Device Unreachable";
    QTest::newRow("refused") << int(AmplifierPeer::HttpRefuse) << true << "Device Unreachable";
    QTest::newRow("500") << int(AmplifierPeer::HttpServerError) << true << "Device Unreachable";
    // Depending on when the drop is seen: a network error or half a body.
    QTest::newRow("drop mid-body")
        << int(AmplifierPeer::HttpDropMidBody) << true << "Device Unreachable|Unknown Status";
    // The amplifier did answer, but with something that cannot be read, so it is unknown and not
    // unreachable.
    QTest::newRow("non-object body")
        << int(AmplifierPeer::HttpNotObject) << true << "Unknown Status";
    // HTTP works here, which shows that a refresh needs the readings from the stream as well.
    QTest::newRow("silent stream") << int(AmplifierPeer::HttpHealthy) << false << "Unknown Status";
}

void tst_DeviceStatusInterfaceObject::amplifierFailures()
{
    QFETCH(int, httpMode);
    QFETCH(bool, stream);
    QFETCH(QString, stateText);

    QuietWarnings quiet;
    AmplifierDevice amp;
    if (stream) {
        QVERIFY(amp.start(110, meters(), slows()));
    } else {
        // An amplifier whose stream never says anything.
        QVERIFY(amp.peer.listen(QHostAddress(QStringLiteral("127.0.60.110"))));
        // No stream client is given to the protocol and none is opened, so no reading can ever
        // arrive.
        amp.protocol.setIpAddress(QStringLiteral("127.0.60.110"));
        amp.device = std::make_unique<Device>();
        amp.device->setDeviceType(QStringLiteral("QRM"));
        amp.device->setProtocol(&amp.protocol);
    }
    // Set after start(), so the stream opens normally and only the reads made by the refresh meet
    // the failure.
    amp.peer.setHttpMode(AmplifierPeer::HttpMode(httpMode));
    QCOMPARE(amp.refresh(), 1);
    // A text without a bar splits into a list of one, so the same check serves both kinds of row.
    QVERIFY2(stateText.split(QLatin1Char('|')).contains(amp.device->networkStateText()),
             qPrintable(amp.device->networkStateText()));
    // A failed refresh leaves no rows at all, not even those the working half could have filled.
    QVERIFY(amp.device->featureRows().isEmpty());
}

void tst_DeviceStatusInterfaceObject::amplifierRebootRunsTheStandbyCycle()
{
    AmplifierDevice amp;
    QVERIFY(amp.start(104, meters(), slows()));
    // The same cycle with a shorter pause between the two writes.
    const int pauseMs = PQRMProtocol::StandbyPauseMs / 10;
    amp.protocol.setStandbyPauseMs(pauseMs);
    QSignalSpy rebooted(amp.device.get(), &Device::deviceRebooted);
    QSignalSpy reports(amp.device.get(), &Device::interfaceObjectDataReady);
    amp.device->reboot();
    // The signal comes after both writes, so the wait has to cover the pause between them plus
    // time for the requests.
    QVERIFY(rebooted.wait(pauseMs + 3000));
    QCOMPARE(rebooted.at(0).at(0).toBool(), true);
    const auto writes = amp.peer.statusAnswers().standbyWrites();
    // An amplifier is rebooted by switching standby on and, after the pause, off again; the order
    // of the two writes matters.
    QCOMPARE(writes.size(), 2);
    QVERIFY(writes.at(0).on);
    QVERIFY(!writes.at(1).on);
    QCOMPARE(reports.count(), 0);
}

// The evaluation's single steps, where the table of peer states cannot reach.
void tst_DeviceStatusInterfaceObject::evaluationOfSingleReplies()
{
    // No protocol is set: the evaluation methods are called directly with reply texts and need no
    // peer.
    Device device;
    device.setDeviceType(QStringLiteral("KVL40R"));
    // A STATUS code outside the table.
    QVERIFY(device.addStatusCodeRow(2, true, QStringLiteral("77")));
    // Code 0 adds no row and returns false, whereas an unlisted code returns true and is quoted in
    // its row.
    QVERIFY(!device.addStatusCodeRow(2, false, QStringLiteral("0")));
    QCOMPARE(rowsOf(device),
             QStringList{err("Fault at Module: 2", "API Invalid response 77",
                             "Please connect to Meridyn Designer for more info", Red, 13)});
    // Clears rows and state, so the preset findings below start from an empty device.
    device.resetData();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Preset data of module 2 stored for three modules, read by module 1 of a
    // three- and of a two-module array.
    device.checkPresetData(QStringLiteral("1"), QStringLiteral("MDN2:MDC3:BEAM5"));
    // Data naming module 2 was read as module 1's, which gives 1201, and the count finding 1103
    // stands after it. Both are faults, hence state 3.
    QCOMPARE(device.networkState(), 3);
    QCOMPARE(rowsOf(device),
             (QStringList{err("Fault", "1201", "Beam Preset Error", Red, 13),
                          err("Fault", "1103", "Module count mismatch error", Red, 13)}));
    // Each finding once per refresh.
    device.checkPresetData(QStringLiteral("1"), QStringLiteral("MDN3:MDC2:"));
    // The second text is wrong in the same two ways, yet the list stays at two rows. Text without
    // the pattern adds nothing either.
    QCOMPARE(device.featureRows().size(), 2);
    device.checkPresetData(QStringLiteral("1"), QStringLiteral("no pattern"));
    QCOMPARE(device.featureRows().size(), 2);

    // Audio levels.
    device.resetData();
    // The text after the number does not stop the evaluation. Level 18 shows a signal and a clip,
    // and the limit row stays gray; in arrayStates 19 is the level that colours the limit.
    device.evaluateAudioLevel(QStringLiteral("18 x"));
    QCOMPARE(rowsOf(device),
             (QStringList{ind("Signal Presence", Green, 6), ind("Amplifier Clip", Red, 8),
                          ind("Amplifier Limit", Gray, 8)}));
    QCOMPARE(device.networkState(), 4);
    device.resetData();
    // A low level leaves the Signal Presence row out altogether, while the clip and limit rows
    // stay in gray.
    device.evaluateAudioLevel(QStringLiteral("7"));
    QCOMPARE(rowsOf(device),
             (QStringList{ind("Amplifier Clip", Gray, 8), ind("Amplifier Limit", Gray, 8)}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An amplifier record with other than four channels: general and summary rows only.
    Device amp;
    amp.setDeviceType(QStringLiteral("QRM"));
    // The record is left at its defaults except for fan and standby. With no temperatures set both
    // rows show 0C, which is 32F.
    QrmAmpStatus status;
    status.fan = 2;
    status.standby = 3;
    amp.evaluateAmplifierStatus(status);
    // Only the green Warning row gives way to the fan; without four channels no output section is
    // added.
    QCOMPARE(
        rowsOf(amp),
        (QStringList{ind("Standby Status", Yellow, 0), ind("Auto Standby (ZEL SAVE)", Gray, 0),
                     txt("Amp Temp. CH 1 and CH 2", "0C / 32F", 0),
                     txt("Amp Temp. CH 3 and CH 4", "0C / 32F", 0),
                     err("Warning: Fan ", "", "fan is stuck", Yellow, 0), ind("Fault", Green, 1)}));
    // Standby wins on an amplifier.
    QCOMPARE(amp.networkState(), 5);
}

void tst_DeviceStatusInterfaceObject::fuzzInputsKeepTheirPromises_data()
{
    QTest::addColumn<QString>("path");
    // Every input that once failed the device-status harness, and its seeds.
    for (const char *folder :
         {"../../fuzz/regressions/device_status", "../../fuzz/corpus/device_status"}) {
        const QString path = QFINDTESTDATA(QString::fromLatin1(folder));
        // A missing folder fails here, as otherwise the test would quietly run without its inputs.
        // The check after the listing does the same for an empty folder.
        QVERIFY(!path.isEmpty());
        const QFileInfoList files = QDir(path).entryInfoList(QDir::Files);
        QVERIFY(!files.isEmpty());
        // One data row per file, so a failure names the input that caused it and the others still
        // run.
        for (const QFileInfo &info : files)
            QTest::newRow(qPrintable(info.dir().dirName() + QLatin1Char('/') + info.fileName()))
                << info.filePath();
    }
}

void tst_DeviceStatusInterfaceObject::fuzzInputsKeepTheirPromises()
{
    QFETCH(QString, path);
    QuietWarnings quiet;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString why;
    // The whole file goes to the harness as one input; on failure the text it fills in says what
    // went wrong.
    QVERIFY2(DeviceStatusFeed::run(file.readAll(), &why), qPrintable(why));
}

QTEST_MAIN(tst_DeviceStatusInterfaceObject)
#include "tst_DeviceStatusInterfaceObject.moc"
