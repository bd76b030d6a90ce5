/*
 * Runs the QRM protocol against a simulated amplifier on loopback addresses, which answers posted
 * requests and streams meter and slows events. Most tests start an Online, hand a request to
 * sendValue and wait until its Outcomes holds an error text, empty for success. They then check
 * the posts the peer recorded and the status the protocol kept. The static conversions are checked
 * from tables without a peer, and saved fuzz inputs are replayed at the end.
 */
#include <QtTest>

#include "support/AmplifierStatusDriver.h"
#include "AmplifierPeer.h"
#include "IWebSocketClient.h"
#include "PQRMProtocol.h"
#include "TStrV.h"
#include "TText.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <limits>
#include <memory>

namespace {
// Waits on round trips end as soon as they hold; a sanitizer build on a busy
// machine needs far longer than the default for a chain of four posts.
constexpr int RoundTripsMs = 20000;
// The amplifier's 5 s pause and readings time-out, shortened where a test
// waits them out; still many readings ticks and far beyond a round trip on a
// quiet machine. Elsewhere they keep the amplifier's.
constexpr int PauseMs = PQRMProtocol::StandbyPauseMs / 5;
// Taken from the protocol's own constant, so this wait keeps its proportion when that constant
// changes.
constexpr int ReadingsTimeoutMs = PQRMProtocol::ReadingsTimeoutMs / 5;

// Every peer of this file lives on 127.0.44.2x and 127.0.44.3x, port 80.
QString address(int last)
{
    return QStringLiteral("127.0.44.%1").arg(20 + last);
}

// A file that is missing, is not valid JSON or has no object at its top gives an empty object.
// Such a mistake therefore shows up later, as a comparison that fails or as readings with nothing
// in them.
QJsonObject fixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/qrm/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The error texts of the outcomes one request object received.
struct Outcomes
{
    QStringList errors;
    // One entry for each in errors: the time on the clock given to request(), or 0 without a
    // clock.
    QList<qint64> atMs;
};

// A request as the dashboard makes it: new, unowned, handed over when accepted.
QPointer<TText> request(int kind, Outcomes *pOutcomes, const QElapsedTimer *pClock = nullptr)
{
    auto *pText = new TText;
    pText->setRequestKind(kind);
    // The text is both sender and context, so the connection ends with it. The outcomes and the
    // clock are captured as bare pointers and must live until the request has reported for the
    // last time.
    QObject::connect(pText, &TText::replyValueReady, pText, [pText, pOutcomes, pClock] {
        pOutcomes->errors << pText->errorText();
        pOutcomes->atMs << (pClock ? pClock->elapsed() : 0);
    });
    // A QPointer owns nothing and turns null when the object is deleted, which is how a test sees
    // that the protocol has let go of the request.
    return pText;
}

QString clientIdOf(const QJsonObject &document)
{
    return document.value(QLatin1String("clientId")).toString();
}

// Silences warnings in the logging categories while it is in scope, for tests that provoke
// failures. The destructor sets empty rules and does not restore earlier ones, so two must not be
// nested: the end of the inner one would bring the warnings back. Tests declare it before Online,
// so that the teardown is quiet too.
struct QuietWarnings
{
    QuietWarnings() { QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false")); }
    ~QuietWarnings() { QLoggingCategory::setFilterRules(QString()); }
};

// An amplifier with its stream open to the protocol, as a chassis online has it.
struct Online
{
    // The order of these members matters. They are destroyed in reverse, so the protocol goes
    // before the stream it was given a pointer to, and both go before the peer they talk to.
    AmplifierPeer peer;
    IWebSocketClient stream;
    // Held by pointer so that a test can delete the protocol in the middle of a pause or wait
    // while peer and stream live on.
    std::unique_ptr<PQRMProtocol> protocol = std::make_unique<PQRMProtocol>();

    // frameRate 0: the stream stays silent from its start, so no reading
    // ever reaches the protocol.
    bool start(int last, bool readings = true, int frameRate = 20)
    {
        if (!peer.listen(QHostAddress(address(last))))
            return false;
        if (readings)
            peer.setReadings(fixture(QStringLiteral("meters.json")),
                             fixture(QStringLiteral("slows.json")));
        // Readings and rate are set before the stream opens, since a rate of 0 has to hold from
        // the first moment: one early frame would count as a reading seen. The protocol gets its
        // stream before the opening as well, so that it is there for the first frame.
        peer.setFrameRate(frameRate);
        protocol->setIpAddress(address(last));
        protocol->setWebSocketClient(&stream);
        protocol->onOnlineStateChanged(true);
        stream.open(address(last));
        // Judged at the peer, not at the client: true once the peer counts one open stream. An
        // address that cannot be listened on and a time-out both give false, so callers wrap
        // start() in QVERIFY.
        return QTest::qWaitFor([this] { return peer.openStreams() == 1; }, RoundTripsMs);
    }
    // Until a meter and a slows event have reached the protocol.
    bool readingsArrived()
    {
        // Counts from the frames already sent, so that older ones, perhaps with other readings, do
        // not satisfy the wait: with 10 sent it waits for 14. At a frame rate of 0 the count
        // stands still and the wait ends in false.
        const int sent = peer.framesSent();
        return QTest::qWaitFor([this, sent] { return peer.framesSent() >= sent + 4; },
                               RoundTripsMs);
    }
};
} // namespace

class tst_PQRMProtocol : public QObject
{
    Q_OBJECT
private slots:
    void backupStrategyFollowsTheThreeFlags_data();
    void backupStrategyFollowsTheThreeFlags();
    void sourceNameNamesEvenCodesUpTo14_data();
    void sourceNameNamesEvenCodesUpTo14();
    void levelToFractionScalesAgainstForty_data();
    void levelToFractionScalesAgainstForty();

    void readChainFillsTheRecord();
    void forcedInputsAskOnlyTheirFirstPriority();
    void failureEndsTheChainOnce_data();
    void failureEndsTheChainOnce();
    void readingsNeverSeenFailAtOnce();
    void readingsIncompleteFailAfterTheTimeout();
    void framesThatAreNoEventChangeNothing_data();
    void framesThatAreNoEventChangeNothing();
    void emptyMetersAreKept();
    void standbyCyclePausesAtTheAmplifier();
    void standbyRefusedEndsTheCycle();
    void deletingDuringThePauseSendsNothingMore();
    void deletingDuringTheReadingsWaitDeliversNothing();
    void refusedRequestsPostNothing();
    void readChainsRunOneAfterAnother();
    void twoFailingRequestsReportTwice();
    void fuzzRegressionsHoldTheChecks_data();
    void fuzzRegressionsHoldTheChecks();
};

void tst_PQRMProtocol::backupStrategyFollowsTheThreeFlags_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("pilotTone");
    QTest::addColumn<bool>("customThreshold");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("modeName");
    // The rows cover the eight combinations of three flags. Three of them name a mode; the other
    // five give mode 0 with an empty name, so a combination outside those three never falls back
    // to Force.
    QTest::newRow("none set: Force") << false << false << false << 1 << "Force";
    QTest::newRow("enable and custom") << true << false << true << 2 << "SignalPresence";
    QTest::newRow("enable and pilot tone") << true << true << false << 3 << "PilotTone";
    QTest::newRow("all three") << true << true << true << 0 << "";
    QTest::newRow("enable alone") << true << false << false << 0 << "";
    QTest::newRow("pilot tone alone") << false << true << false << 0 << "";
    QTest::newRow("custom alone") << false << false << true << 0 << "";
    QTest::newRow("pilot tone and custom") << false << true << true << 0 << "";
}

void tst_PQRMProtocol::backupStrategyFollowsTheThreeFlags()
{
    QFETCH(bool, enable);
    QFETCH(bool, pilotTone);
    QFETCH(bool, customThreshold);
    QFETCH(int, mode);
    QFETCH(QString, modeName);

    const QrmInputStatus input =
        PQRMProtocol::backupStrategyFromFlags(enable, pilotTone, customThreshold);
    QCOMPARE(input.mode, mode);
    QCOMPARE(input.modeName, modeName);
    // The rest is a new input record.
    QCOMPARE(input.index, 0);
    QVERIFY(!input.signalPresenceActive);
    QVERIFY(!input.signalClippingActive);
    QVERIFY(input.sources.isEmpty());
    // No selection is -1, because 0 is a valid index into sources. selectedSourceEntry() turns it
    // into a null pointer, which callers must check for.
    QCOMPARE(input.selectedSource, -1);
    QVERIFY(!input.selectedSourceEntry());
    QCOMPARE(input.peakLevel, 0.0f);
    QCOMPARE(input.peakFraction, 0.0f);
}

void tst_PQRMProtocol::sourceNameNamesEvenCodesUpTo14_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    const char *const names[] = {"Analog 1", "Dante 1", "Analog 2", "Dante 2",
                                 "Analog 3", "Dante 3", "Analog 4", "Dante 4"};
    // Source i has code 2 * i, so i = 5 gives code 10 and the name Dante 3.
    for (int i = 0; i < 8; ++i)
        QTest::addRow("%d", 2 * i) << 2 * i << QString::fromLatin1(names[i]);
    QTest::newRow("-1 (missing priority)") << -1 << "None";
    // Halving an odd code would land on a name: 13 / 2 is 6, which is Analog 4. These rows make
    // sure that odd codes are turned away, not rounded. Of the negative codes here only -1 has a
    // meaning of its own; -2 and the smallest int are Undefined.
    QTest::newRow("odd 1") << 1 << "Undefined";
    QTest::newRow("odd 13") << 13 << "Undefined";
    QTest::newRow("above 14") << 16 << "Undefined";
    QTest::newRow("-2") << -2 << "Undefined";
    QTest::newRow("int min") << std::numeric_limits<int>::min() << "Undefined";
}

void tst_PQRMProtocol::sourceNameNamesEvenCodesUpTo14()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    const QrmSourceEntry entry = PQRMProtocol::sourceName(code);
    QCOMPARE(entry.name, name);
    QCOMPARE(entry.code, code);
    QVERIFY(!entry.selected);
}

void tst_PQRMProtocol::levelToFractionScalesAgainstForty_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("fraction");
    QTest::newRow("40 is full") << 40.0 << 1.0;
    QTest::newRow("above 40 stays full") << 400.0 << 1.0;
    // d = 20 log10(0.1) x 0.83286 = -16.657
    QTest::newRow("4") << 4.0 << 0.66686;
    // Between the floor and full scale the fraction is 1 + d / 50, with d = 20 log10(level / 40) x
    // 0.83286. For level 1 that is d = -26.686 and a fraction of about 0.4663.
    QTest::newRow("1") << 1.0 << 0.46629;
    // The floor d = -50 lies between 0.039 and 0.04.
    QTest::newRow("just above the floor") << 0.04 << 0.00057;
    // Here d is -50.155, so the formula alone would give about -0.003; the fraction is held at 0
    // instead. For 0.04, d is -49.972 and a small fraction remains.
    QTest::newRow("just below the floor") << 0.039 << 0.0;
    QTest::newRow("0.001") << 0.001 << 0.0;
    // From here on the logarithm gives no usable number: it is minus infinity for 0 and NaN for a
    // negative level. NaN as input also fails every ordered comparison, so a plain range check
    // would let it through. The results must still be 0, and 1 for infinity.
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("negative") << -3.0 << 0.0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 1.0;
}

void tst_PQRMProtocol::levelToFractionScalesAgainstForty()
{
    QFETCH(double, level);
    QFETCH(double, fraction);
    // As the callers store it: the reading narrowed to float first.
    const float stored = float(PQRMProtocol::levelToFraction(double(float(level))));
    // The expected fractions are rounded to five decimals, hence the tolerance. A NaN result fails
    // as well, since NaN is not less than anything.
    QVERIFY2(qAbs(stored - fraction) < 1e-4,
             qPrintable(QStringLiteral("%1 gives %2").arg(level).arg(stored)));
}

void tst_PQRMProtocol::readChainFillsTheRecord()
{
    Online online;
    QVERIFY(online.start(1));
    QVERIFY(online.readingsArrived());
    Outcomes outcomes;
    const QPointer<TText> text = request(1, &outcomes);
    QVERIFY(online.protocol->sendValue(text));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.errors.size(), 1, RoundTripsMs);
    QCOMPARE(outcomes.errors.first(), QString());
    // The chain's last share gone, the unowned request object goes too.
    QTRY_VERIFY_WITH_TIMEOUT(text.isNull(), RoundTripsMs);

    // The order of the posts is part of the check. The second depends on the answer to the first,
    // because an input whose flags mean Force is asked for its first priority only, so the
    // strategies must be known before the priorities are requested.
    const QList<QJsonObject> sent = online.peer.statusAnswers().requests();
    QCOMPARE(sent.size(), 4);
    const char *const goldens[] = {"1-backup-strategy.json", "2-input-priorities.json",
                                   "3-matrix-selection.json", "4-pilot-tone-faults.json"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(sent.at(i), fixture(QLatin1String(goldens[i])));
    // Spelled so on the wire.
    QCOMPARE(clientIdOf(sent.at(0)), QStringLiteral("MKB-BackupStategyMode"));

    const QrmAmpStatus status = online.protocol->status();
    QCOMPARE(status.inputs.size(), 4);
    QList<int> modes;
    QStringList names;
    for (const QrmInputStatus &input : status.inputs) {
        modes << input.mode;
        names << input.modeName;
        // The input's mode has just been appended, so the size less one is its position in the
        // list: 0 for the first input.
        QCOMPARE(input.index, int(modes.size() - 1));
    }
    // The fourth input's flags match no strategy. It reads as mode 0 with an empty name, and the
    // read still succeeds.
    QCOMPARE(modes, QList<int>({1, 2, 3, 0}));
    QCOMPARE(names, QStringList({"Force", "SignalPresence", "PilotTone", ""}));
    auto sourceNames = [&status](int i) {
        QStringList list;
        for (const QrmSourceEntry &entry : status.inputs.at(i).sources)
            list << entry.name;
        return list;
    };
    // A forced input asked for its first priority only: the rest read as -1.
    QCOMPARE(sourceNames(0), QStringList({"Analog 1", "None", "None", "None"}));
    QCOMPARE(status.inputs.at(0).sources.at(1).code, -1);
    QCOMPARE(sourceNames(1), QStringList({"Dante 2", "Undefined", "Analog 1", "Dante 1"}));
    QCOMPARE(sourceNames(2), QStringList({"Analog 3", "Dante 3", "Analog 4", "Dante 4"}));
    QCOMPARE(sourceNames(3), QStringList({"None", "Analog 1", "Dante 1", "Analog 2"}));

    // Meters: selected sources, peaks and their fractions, flags.
    QCOMPARE(status.inputs.at(0).selectedSource, 0);
    QVERIFY(status.inputs.at(0).sources.at(0).selected);
    QCOMPARE(status.inputs.at(1).selectedSourceEntry()->name, QStringLiteral("Analog 1"));
    QVERIFY(status.inputs.at(1).sources.at(2).selected);
    QVERIFY(!status.inputs.at(2).selectedSourceEntry()); // 4 is past its four sources
    QVERIFY(!status.inputs.at(3).selectedSourceEntry()); // -1
    QCOMPARE(status.inputs.at(0).peakFraction, 1.0f);
    // The peak level of 4 checked below, through the conversion tested above: 0.66686, rounded
    // here to 0.6669.
    QVERIFY(qAbs(status.inputs.at(1).peakFraction - 0.6669f) < 1e-4f);
    QCOMPARE(status.inputs.at(2).peakFraction, 0.0f);
    QCOMPARE(status.inputs.at(1).peakLevel, 4.0f);
    QVERIFY(status.inputs.at(0).signalClippingActive);
    QVERIFY(!status.inputs.at(1).signalClippingActive);
    QVERIFY(status.inputs.at(1).signalPresenceActive);
    QVERIFY(!status.inputs.at(2).signalPresenceActive);
    QCOMPARE(status.dspLoadAverage, 12.5);

    QCOMPARE(status.outputs.size(), 4);
    QList<QList<int>> routed;
    for (const QrmOutputStatus &output : status.outputs)
        routed << output.routedInputs;
    // One inner list per output, holding the positions of the inputs routed to it: output 2 takes
    // inputs 0 and 1, and output 3 takes none.
    QCOMPARE(routed, QList<QList<int>>({{0}, {1}, {0, 1}, {}}));
    // The addresses are compared, not the contents: the records returned are those inside this
    // status. They are valid only as long as the status lives and its inputs are not changed.
    QCOMPARE(status.routedInputRecords(status.outputs.at(2)).at(1), &status.inputs.at(1));
    // Takes a pointer to a bool member and collects that flag from the outputs in order, so that
    // one comparison checks a whole column of the record.
    auto flags = [&status](bool QrmOutputStatus::*member) {
        QList<bool> list;
        for (const QrmOutputStatus &output : status.outputs)
            list << output.*member;
        return list;
    };
    QCOMPARE(flags(&QrmOutputStatus::pilotToneGeneratorEnabled),
             QList<bool>({true, false, false, true}));
    QCOMPARE(flags(&QrmOutputStatus::pilotToneEnabled), QList<bool>({false, true, false, true}));
    QCOMPARE(flags(&QrmOutputStatus::loadMonitorEnabled), QList<bool>({true, true, false, false}));
    QCOMPARE(flags(&QrmOutputStatus::nominalImpedanceEnabled),
             QList<bool>({false, false, true, true}));
    // Output 0 has neither headroom nor gain reduction: clipping and limiting.
    QCOMPARE(flags(&QrmOutputStatus::clipping), QList<bool>({true, false, true, false}));
    QCOMPARE(flags(&QrmOutputStatus::limiting), QList<bool>({true, false, false, true}));
    QCOMPARE(flags(&QrmOutputStatus::gainReductionComplete),
             QList<bool>({false, true, true, true}));
    QCOMPARE(flags(&QrmOutputStatus::signalPresent), QList<bool>({true, false, true, false}));
    QVERIFY(qAbs(status.outputs.at(0).outputFraction - 0.6669f) < 1e-4f);
    QCOMPARE(status.outputs.at(1).outputFraction, 1.0f);

    // Slows.
    QCOMPARE(status.standby, 1);
    QCOMPARE(status.mains, 2);
    QCOMPARE(status.fan, 3);
    QCOMPARE(status.hardwareFault, 4);
    QCOMPARE(status.powerSupply, 5);
    QCOMPARE(status.cpuUsage, 37.0);
    QCOMPARE(status.memoryUsage, 61.0);
    QCOMPARE(status.diskUsage, 18.0);
    QCOMPARE(status.memoryFreeMb, 211.5);
    QCOMPARE(status.diskFreeMb, 1024.25);
    QCOMPARE(status.temperature12, 46); // (45.9 + 46.8) / 2 truncated
    QCOMPARE(status.temperature34, 51); // the third element sets it
    QVERIFY(status.energySave);
    QCOMPARE(flags(&QrmOutputStatus::thermalLimiting), QList<bool>({true, false, false, false}));
    QCOMPARE(flags(&QrmOutputStatus::protection), QList<bool>({false, true, false, false}));
    QCOMPARE(flags(&QrmOutputStatus::protectionUnrecoverable),
             QList<bool>({true, false, false, false}));
    // A missing "pilot_tone_voltage" is an alarm.
    QCOMPARE(flags(&QrmOutputStatus::pilotToneVoltageAlarm),
             QList<bool>({true, false, false, true}));
    QCOMPARE(flags(&QrmOutputStatus::loadAlarm), QList<bool>({false, true, false, false}));
    QCOMPARE(flags(&QrmOutputStatus::nominalImpedanceAlarm),
             QList<bool>({false, true, false, false}));
    QCOMPARE(status.outputs.at(0).pilotToneImpedanceText, QStringLiteral("8.3"));
    QCOMPARE(status.outputs.at(0).nominalImpedanceText, QStringLiteral("4.0"));
    QCOMPARE(status.outputs.at(0).pilotToneLevelText, QStringLiteral("1.3"));
    QCOMPARE(status.outputs.at(1).pilotToneImpedanceText, QStringLiteral("16.0"));
    QCOMPARE(status.outputs.at(1).nominalImpedanceText, QStringLiteral("8.0"));
    QCOMPARE(status.outputs.at(1).pilotToneLevelText, QStringLiteral("0.0"));
    // No text at all differs from the 0.0 of output 1: there a level was shown, here there is none
    // to show.
    QVERIFY(status.outputs.at(2).pilotToneLevelText.isEmpty());
}

void tst_PQRMProtocol::forcedInputsAskOnlyTheirFirstPriority()
{
    Online online;
    QVERIFY(online.start(2));
    QVERIFY(online.readingsArrived());
    AmplifierStatusAnswers::Status &status = online.peer.statusAnswers().status;
    // With the three flags off an input's strategy is Force, as in the first row of the strategy
    // table. The second post then asks for one priority per input, and the chain still takes four
    // posts.
    for (int n = 0; n < 4; ++n)
        status.enable[n] = status.pilotTone[n] = status.customThreshold[n] = false;
    Outcomes outcomes;
    QVERIFY(online.protocol->sendValue(request(1, &outcomes)));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.errors.size(), 1, RoundTripsMs);
    QCOMPARE(outcomes.errors.first(), QString());
    const QList<QJsonObject> sent = online.peer.statusAnswers().requests();
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent.at(1), fixture(QStringLiteral("2-input-priorities-all-force.json")));
}

void tst_PQRMProtocol::failureEndsTheChainOnce_data()
{
    QTest::addColumn<int>("httpMode");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("errorIsPrefix");
    // The rows fail in two independent ways. Those with healthy HTTP spoil the content of the
    // answer through fault; the others break the transport or the body through httpMode and pass 0
    // as the fault.
    const int healthy = AmplifierPeer::HttpHealthy;
    const QString parse = QStringLiteral("Could not parse API response");
    using A = AmplifierStatusAnswers;
    QTest::newRow("no MKB-") << healthy << int(A::NoPrefix) << "Error decoding JSON" << false;
    QTest::newRow("unknown key") << healthy << int(A::UnknownKey) << "Client ID not recognized"
                                 << false;
    // Another step's answer must not steer the read into a standby write.
    QTest::newRow("another step's key")
        << healthy << int(A::OtherStepKey) << "Client ID not recognized" << false;
    QTest::newRow("empty values") << healthy << int(A::EmptyValues) << parse << false;
    QTest::newRow("no payload") << healthy << int(A::NoPayload) << parse << false;
    QTest::newRow("payload no object") << healthy << int(A::PayloadNotObject) << parse << false;
    QTest::newRow("no action") << healthy << int(A::NoAction) << parse << false;
    QTest::newRow("action no object") << healthy << int(A::ActionNotObject) << parse << false;
    QTest::newRow("no values") << healthy << int(A::NoValues) << parse << false;
    QTest::newRow("values no array") << healthy << int(A::ValuesNotArray) << parse << false;
    // These rows give only the start of the error text. What follows it depends on the failure, so
    // the test asks merely that something does follow.
    const QString network = QStringLiteral("IDS_NETWORK_ERROR");
    QTest::newRow("refused") << int(AmplifierPeer::HttpRefuse) << 0 << network << true;
    QTest::newRow("401") << int(AmplifierPeer::HttpUnauthorized) << 0 << network << true;
    QTest::newRow("500") << int(AmplifierPeer::HttpServerError) << 0 << network << true;
    QTest::newRow("dropped mid-body")
        << int(AmplifierPeer::HttpDropMidBody) << 0 << network << true;
    QTest::newRow("silence") << int(AmplifierPeer::HttpSilence) << 0 << network << true;
    QTest::newRow("body no object")
        << int(AmplifierPeer::HttpNotObject) << 0 << "IDS_JSON_PARSING_ERROR_RECEIVED" << false;
}

void tst_PQRMProtocol::failureEndsTheChainOnce()
{
    QFETCH(int, httpMode);
    QFETCH(int, fault);
    QFETCH(QString, error);
    QFETCH(bool, errorIsPrefix);
    QuietWarnings quiet;
    Online online;
    QVERIFY(online.start(3));
    QVERIFY(online.readingsArrived());
    // Set only once the stream runs and readings have arrived, so that neither start() nor missing
    // readings can be what fails. The first post is the first to meet the fault.
    online.peer.setHttpMode(AmplifierPeer::HttpMode(httpMode));
    online.peer.statusAnswers().fault = AmplifierStatusAnswers::Fault(fault);
    Outcomes outcomes;
    const QPointer<TText> text = request(1, &outcomes);
    QVERIFY(online.protocol->sendValue(text));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.errors.size(), 1, RoundTripsMs);
    if (errorIsPrefix) {
        QVERIFY2(outcomes.errors.first().startsWith(error), qPrintable(outcomes.errors.first()));
        QVERIFY(outcomes.errors.first().size() > error.size());
    } else {
        QCOMPARE(outcomes.errors.first(), error);
    }
    // The chain ended at its first reply: one post, one outcome.
    QTRY_VERIFY_WITH_TIMEOUT(text.isNull(), RoundTripsMs);
    // Checked again now that the request object is gone: it can emit no further outcome, so this
    // count is final.
    QCOMPARE(outcomes.errors.size(), 1);
    // At most one, not exactly one: a refused connection brings the peer no request to count.
    QVERIFY(online.peer.requests() <= 1);
}

void tst_PQRMProtocol::readingsNeverSeenFailAtOnce()
{
    Online online;
    QVERIFY(online.start(4, false, 0));
    // A wait for readings would outlast the test: only failing at once
    // brings the outcome.
    constexpr int NeverMs = 600000;
    online.protocol->setReadingsTimeoutMs(NeverMs);
    Outcomes outcomes;
    QVERIFY(online.protocol->sendValue(request(1, &outcomes)));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.errors.size(), 1, RoundTripsMs);
    QCOMPARE(outcomes.errors.first(), QStringLiteral("Waiting for meter Data"));
    // The four posts go out even though no reading was ever seen; readings matter only once the
    // last reply is in.
    QCOMPARE(online.peer.statusAnswers().requests().size(), 4);
    // The odd interval set above also tells the time-out from the protocol's other timers, so
    // finding none with it shows that no wait was left running behind the outcome.
    QVERIFY(!AmplifierStatusDriver::runningTimer(online.protocol.get(), NeverMs));
}

void tst_PQRMProtocol::readingsIncompleteFailAfterTheTimeout()
{
    Online online;
    // The peer's plain meter events only: meters, never slows.
    QVERIFY(online.start(5, false));
    online.protocol->setReadingsTimeoutMs(ReadingsTimeoutMs);
    QVERIFY(online.readingsArrived());
    // Started before the request: the wait starts after its four replies, and a
    // clock started when the test sees them may start late on a busy machine.
    QElapsedTimer clock;
    clock.start();
    Outcomes outcomes;
    QVERIFY(online.protocol->sendValue(request(1, &outcomes, &clock)));
    QTRY_COMPARE_WITH_TIMEOUT(online.peer.statusAnswers().requests().size(), 4, RoundTripsMs);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.errors.size(), 1, RoundTripsMs);
    QCOMPARE(outcomes.errors.first(), QStringLiteral("Waiting for meter Data"));
    // Qt's default coarse timers may fire up to 5 percent early, which the missing tenth allows
    // for. The posts before the wait only add to the measured time.
    QVERIFY2(outcomes.atMs.first() >= ReadingsTimeoutMs * 9 / 10,
             qPrintable(QString::number(outcomes.atMs.first())));

    // After a dropped stream the kept readings are gone: the same wait again.
    online.peer.setReadings(fixture(QStringLiteral("meters.json")),
                            fixture(QStringLiteral("slows.json")));
    // Meters and slows must both have been kept before the drop. Otherwise the slows would be
    // missing anyway, and the second wait would not show that the drop cleared anything.
    QVERIFY(online.readingsArrived());
    // Frames stop before the stream is dropped, so that no new reading can arrive behind the drop
    // and complete the set.
    online.peer.setFrameRate(0);
    online.peer.dropStreams();
    QTRY_VERIFY_WITH_TIMEOUT(!online.stream.isOpen(), RoundTripsMs);
    Outcomes again;
    clock.restart();
    // While online, sendValue would open a closed stream again. Being offline prevents that but
    // does not refuse the request itself: the next line expects it to be accepted.
    online.protocol->onOnlineStateChanged(false); // the stream stays closed
    QVERIFY(online.protocol->sendValue(request(1, &again, &clock)));
    QTRY_COMPARE_WITH_TIMEOUT(again.errors.size(), 1, RoundTripsMs);
    QCOMPARE(again.errors.first(), QStringLiteral("Waiting for meter Data"));
    // The protocol waits here for the full time, unlike one that has never seen a reading and
    // fails at once. Having seen readings earlier still counts after they are cleared.
    QVERIFY(again.atMs.first() >= ReadingsTimeoutMs * 9 / 10);
}

void tst_PQRMProtocol::framesThatAreNoEventChangeNothing_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("warning");
    // The rows go inwards, from the prefix over the JSON and the array to payload and readings.
    // The first three frames do not begin with 42[ and are dropped without a word; the others get
    // past the prefix and are reported with the warning for the level at which they fail.
    QTest::newRow("ping") << "2"
                          << "";
    QTest::newRow("open") << "40"
                          << "";
    QTest::newRow("no bracket") << "42{\"payload\":{}}"
                                << "";
    QTest::newRow("bad JSON") << "42[\"readings\",{\"payload\":"
                              << "Invalid JSON Received from WebSocket: ";
    QTest::newRow("one element") << "42[\"readings\"]"
                                 << "Unexpected JSON structure obtained from WebSocket: ";
    QTest::newRow("no payload") << "42[\"readings\",{}]"
                                << "WebSocket JSON does not have payload member: ";
    QTest::newRow("payload no object") << "42[\"readings\",{\"payload\":3}]"
                                       << "WebSocket payload member is not an object: ";
    QTest::newRow("no readings") << "42[\"readings\",{\"payload\":{}}]"
                                 << "WebSocket payload does not contain readings member: ";
    QTest::newRow("readings no object") << "42[\"readings\",{\"payload\":{\"readings\":[]}}]"
                                        << "WebSocket readings member is not an object.";
}

void tst_PQRMProtocol::framesThatAreNoEventChangeNothing()
{
    QFETCH(QString, frame);
    QFETCH(QString, warning);
    Online online;
    QVERIFY(online.start(14, false, 0));
    // QTest fails the test when an announced message does not come, so this checks the warning as
    // well as hiding it. The text is escaped and tied to the start of the message; its end is left
    // open for whatever follows.
    if (!warning.isEmpty())
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(warning)));
    // Given straight to the protocol, without the peer. The peer's own stream is silent in this
    // test, so this frame is the only one that could leave a reading behind.
    online.protocol->onWebSocketMessage(frame);
    // Compares two bools: the stripped text is empty exactly when the frame does not begin with
    // 42[. So 40 gives an empty text, while the frame with one element gives some, although it is
    // no event either.
    QCOMPARE(PQRMProtocol::stripEventPrefix(frame).isEmpty(),
             !frame.startsWith(QLatin1String("42[")));
    // Still no readings: a read chain fails at its end at once.
    Outcomes outcomes;
    QVERIFY(online.protocol->sendValue(request(1, &outcomes)));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.errors.size(), 1, RoundTripsMs);
    QCOMPARE(outcomes.errors.first(), QStringLiteral("Waiting for meter Data"));
    QCOMPARE(online.peer.statusAnswers().requests().size(), 4);
}

void tst_PQRMProtocol::emptyMetersAreKept()
{
    Online online;
    QVERIFY(online.start(6, false));
    // The stream has been sending meters without slows. It is halted while the readings are
    // exchanged and then started again, and readingsArrived() counts only frames sent after that.
    online.peer.setFrameRate(0);
    // An empty meters object is a reading that arrived, which is not the same as none. Were it
    // taken for a missing one, the request would end with the text about waiting for meter data.
    online.peer.setReadings(QJsonObject(), fixture(QStringLiteral("slows.json")));
    online.peer.setFrameRate(20);
    QVERIFY(online.readingsArrived());
    Outcomes outcomes;
    QVERIFY(online.protocol->sendValue(request(1, &outcomes)));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.errors.size(), 1, RoundTripsMs);
    // Both kept, the meters empty: success, nothing metered.
    QCOMPARE(outcomes.errors.first(), QString());
    QCOMPARE(online.protocol->status().inputs.at(0).peakLevel, 0.0f);
    QCOMPARE(online.protocol->status().temperature12, 46);
}

void tst_PQRMProtocol::standbyCyclePausesAtTheAmplifier()
{
    Online online;
    QVERIFY(online.start(7));
    online.protocol->setStandbyPauseMs(PauseMs);
    Outcomes outcomes;
    QVERIFY(online.protocol->sendValue(request(2, &outcomes)));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.errors.size(), 1, RoundTripsMs);
    QCOMPARE(outcomes.errors.first(), QString());
    const QList<QJsonObject> sent = online.peer.statusAnswers().requests();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0), fixture(QStringLiteral("standby-on.json")));
    QCOMPARE(sent.at(1), fixture(QStringLiteral("standby-off.json")));
    const auto writes = online.peer.statusAnswers().standbyWrites();
    QCOMPARE(writes.size(), 2);
    QVERIFY(writes.at(0).on);
    QVERIFY(!writes.at(1).on);
    // Measured at the peer, from the arrival of one write to that of the next. The gap therefore
    // includes the way back of the first reply and the way out of the second post, on top of the
    // pause.
    QVERIFY2(writes.at(1).atMs - writes.at(0).atMs >= PauseMs,
             qPrintable(QString::number(writes.at(1).atMs - writes.at(0).atMs)));
    QVERIFY(!online.peer.statusAnswers().status.standby);
}

void tst_PQRMProtocol::standbyRefusedEndsTheCycle()
{
    QuietWarnings quiet;
    Online online;
    QVERIFY(online.start(8));
    online.protocol->setStandbyPauseMs(PauseMs);
    // Spoils the reply to the standby-on write. The cycle must then stop, since it goes on to the
    // pause only after a reply it could read.
    online.peer.statusAnswers().fault = AmplifierStatusAnswers::EmptyValues;
    Outcomes outcomes;
    QVERIFY(online.protocol->sendValue(request(2, &outcomes)));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.errors.size(), 1, RoundTripsMs);
    QCOMPARE(outcomes.errors.first(), QStringLiteral("Could not parse API response"));
    // No pause runs, and beyond one the standby-off write never went.
    QVERIFY(!AmplifierStatusDriver::runningTimer(online.protocol.get(), PauseMs));
    // The extra 300 ms leave time for a write sent at the very end of a pause to reach the peer
    // and be counted.
    QTest::qWait(PauseMs + 300);
    QCOMPARE(online.peer.statusAnswers().requests().size(), 1);
    QCOMPARE(outcomes.errors.size(), 1);
}

void tst_PQRMProtocol::deletingDuringThePauseSendsNothingMore()
{
    Online online;
    QVERIFY(online.start(9));
    online.protocol->setStandbyPauseMs(PauseMs);
    Outcomes outcomes;
    QVERIFY(online.protocol->sendValue(request(2, &outcomes)));
    // The standby-on reply has started the pause; the pause cannot end
    // before the loop runs again, so the protocol goes inside it.
    QTRY_VERIFY_WITH_TIMEOUT(AmplifierStatusDriver::runningTimer(online.protocol.get(), PauseMs),
                             RoundTripsMs);
    // Only the protocol goes. Peer and stream live on, so a write sent after the pause would still
    // arrive and show in the count below.
    online.protocol.reset();
    // Beyond the pause: the standby-off write never went.
    QTest::qWait(PauseMs + 300);
    QCOMPARE(online.peer.statusAnswers().requests().size(), 1);
    // A request cut short by the deletion gets no outcome, not even an error, so whoever deletes
    // the protocol must not wait for one.
    QCOMPARE(outcomes.errors.size(), 0);
}

void tst_PQRMProtocol::deletingDuringTheReadingsWaitDeliversNothing()
{
    Online online;
    QVERIFY(online.start(10, false)); // meters only: the wait runs until its time-out
    online.protocol->setReadingsTimeoutMs(ReadingsTimeoutMs);
    QVERIFY(online.readingsArrived());
    Outcomes outcomes;
    QVERIFY(online.protocol->sendValue(request(1, &outcomes)));
    // The fourth reply has started the wait; its time-out cannot come before
    // the loop runs again, so the protocol goes inside it.
    QTRY_VERIFY_WITH_TIMEOUT(
        AmplifierStatusDriver::runningTimer(online.protocol.get(), ReadingsTimeoutMs),
        RoundTripsMs);
    QCOMPARE(online.peer.statusAnswers().requests().size(), 4);
    // Two timers run during the wait: the single time-out checked above and the short tick. Both
    // have to end with the protocol.
    QVERIFY(
        AmplifierStatusDriver::runningTimer(online.protocol.get(), PQRMProtocol::ReadingsTickMs));
    online.protocol.reset();
    // Beyond the time-out: no outcome came.
    QTest::qWait(ReadingsTimeoutMs + 300);
    QCOMPARE(outcomes.errors.size(), 0);
}

void tst_PQRMProtocol::refusedRequestsPostNothing()
{
    Online online;
    QVERIFY(online.start(11));
    // The peer is silenced and must have seen the stream close before its connections are counted.
    // The count then serves as a base from which one reopening shows as exactly one more.
    online.peer.setFrameRate(0);
    online.stream.close();
    QTRY_COMPARE_WITH_TIMEOUT(online.peer.openStreams(), 0, RoundTripsMs);
    const int streamsBefore = online.peer.streamConnections();

    // Offline: refused, and the closed stream stays closed.
    online.protocol->onOnlineStateChanged(false);
    TStrV slider;
    // A TStrV is not a request this protocol takes. It lives on the stack here, so a refusal must
    // leave it alone and never delete it.
    QVERIFY(!online.protocol->sendValue(&slider));
    QVERIFY(!online.protocol->sendValue(nullptr));
    QVERIFY(!online.stream.isOpen());

    // Online: still refused, but the stream is opened again.
    online.protocol->onOnlineStateChanged(true);
    QVERIFY(!online.protocol->sendValue(&slider));
    // The reopening is a side effect of the refused call: sendValue sees to the stream even when
    // it turns the request down. It happens through the event loop, so the test has to wait for
    // the new connection.
    QTRY_COMPARE_WITH_TIMEOUT(online.peer.streamConnections(), streamsBefore + 1, RoundTripsMs);

    // Another kind: refused and left to its owner, usable.
    TText reboot;
    reboot.setRequestKind(34);
    QVERIFY(!online.protocol->sendValue(&reboot));
    // Writing to the object and reading it back shows that the refusal neither took it over nor
    // deleted it.
    reboot.setErrorText(QStringLiteral("mine"));
    QCOMPARE(reboot.errorText(), QStringLiteral("mine"));
    QCOMPARE(online.peer.requests(), 0);
    QCOMPARE(online.protocol->typeName(), QStringLiteral("QRMProtocol"));
}

void tst_PQRMProtocol::readChainsRunOneAfterAnother()
{
    Online online;
    QVERIFY(online.start(12));
    QVERIFY(online.readingsArrived());
    Outcomes first;
    Outcomes second;
    QrmAmpStatus copy;
    int postsAtFirstOutcome = -1;
    const QPointer<TText> firstText = request(1, &first);
    // This handler runs inside the first request's outcome, after the one connected in request().
    // The status is copied here because the second chain will overwrite the protocol's record, and
    // the peer's answers are changed here because the second chain has not posted yet.
    connect(firstText, &TText::replyValueReady, this, [&] {
        copy = online.protocol->status();
        postsAtFirstOutcome = int(online.peer.statusAnswers().requests().size());
        // The next read answers differently.
        online.peer.statusAnswers().status.priorities[2][0] = 14;
        // Unmuting this crosspoint routes input 3 to output 3, which had no input before. The code
        // 14 set above turns the first source of input 2 from Analog 3 into Dante 4.
        online.peer.statusAnswers().status.matrixMute[3][3] = false;
    });
    QVERIFY(online.protocol->sendValue(firstText));
    // Sent while the first chain is still running. It is accepted and has to wait its turn; if the
    // two ran at once, their replies would mix in the one status record.
    QVERIFY(online.protocol->sendValue(request(1, &second)));
    QTRY_COMPARE_WITH_TIMEOUT(first.errors.size(), 1, RoundTripsMs);
    QTRY_COMPARE_WITH_TIMEOUT(second.errors.size(), 1, RoundTripsMs);
    QCOMPARE(first.errors.first(), QString());
    QCOMPARE(second.errors.first(), QString());
    // The second's posts came only after the first's outcome.
    QCOMPARE(postsAtFirstOutcome, 4);
    QCOMPARE(online.peer.statusAnswers().requests().size(), 8);
    // The copy is whole and its own.
    QCOMPARE(copy.inputs.at(2).sources.at(0).name, QStringLiteral("Analog 3"));
    QCOMPARE(online.protocol->status().inputs.at(2).sources.at(0).name, QStringLiteral("Dante 4"));
    QCOMPARE(copy.outputs.at(3).routedInputs, QList<int>());
    QCOMPARE(online.protocol->status().outputs.at(3).routedInputs, QList<int>({3}));
    // The copy resolves its routes to its own inputs. Pointers carried over from the protocol's
    // record would lead to data that the second read has replaced.
    QCOMPARE(copy.routedInputRecords(copy.outputs.at(2)).at(0), &copy.inputs.at(0));
    QCOMPARE(copy.inputs.at(0).selectedSourceEntry()->name, QStringLiteral("Analog 1"));
}

void tst_PQRMProtocol::twoFailingRequestsReportTwice()
{
    QuietWarnings quiet;
    Online online;
    QVERIFY(online.start(13));
    online.peer.setHttpMode(AmplifierPeer::HttpServerError);
    Outcomes first;
    Outcomes second;
    QVERIFY(online.protocol->sendValue(request(2, &first)));
    QVERIFY(online.protocol->sendValue(request(2, &second)));
    // The sum alone would also be 2 if one request reported twice and the other not at all, so the
    // two counts are checked one by one afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(first.errors.size() + second.errors.size(), 2, RoundTripsMs);
    QCOMPARE(first.errors.size(), 1);
    QCOMPARE(second.errors.size(), 1);
    QVERIFY(first.errors.first().startsWith(QLatin1String("IDS_NETWORK_ERROR")));
    QVERIFY(second.errors.first().startsWith(QLatin1String("IDS_NETWORK_ERROR")));
}

// The status harness's inputs, replayed with its checks; the meter harness's
// frames through the protocol, then a status read on what it kept.
void tst_PQRMProtocol::fuzzRegressionsHoldTheChecks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("frames");
    for (const char *harness : {"amplifier_status", "amplifier_meters"}) {
        const QString folder =
            QFINDTESTDATA(QStringLiteral("../../fuzz/regressions/") + QLatin1String(harness));
        // A missing or empty folder fails here. Without this the table would merely have fewer
        // rows, and nobody would notice that inputs were no longer replayed.
        QVERIFY(!folder.isEmpty());
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QFileInfo &info : files)
            QTest::addRow("%s/%s", harness, qPrintable(info.fileName()))
                << info.filePath() << (QLatin1String(harness) == QLatin1String("amplifier_meters"));
    }
}

void tst_PQRMProtocol::fuzzRegressionsHoldTheChecks()
{
    QFETCH(QString, path);
    QFETCH(bool, frames);
    QuietWarnings quiet;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    // The driver runs a status input from start to end by itself and returns a description of what
    // went wrong, empty when its checks hold.
    if (!frames) {
        const QString fault = AmplifierStatusDriver::run(input);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        return;
    }
    // Declared before the protocol and so destroyed after it; the protocol never outlives the hook
    // used for its read.
    IRestAPIClient::TestHook hook;
    PQRMProtocol protocol;
    protocol.setIpAddress(address(40));
    // The byte 0xff never occurs in valid UTF-8, so it can part the frames without cutting a
    // well-formed one. An input without it is a single frame, and malformed bytes become
    // replacement characters in fromUtf8.
    for (const QByteArray &frame : input.split('\xff'))
        protocol.onWebSocketMessage(QString::fromUtf8(frame));
    const QString fault = AmplifierStatusDriver::readWithKeptReadings(&protocol, &hook);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// A core application is enough: timers, sockets and the waits need an event loop, but no window
// system.
QTEST_GUILESS_MAIN(tst_PQRMProtocol)
#include "tst_PQRMProtocol.moc"
