/*
 * Checks how amplifier replies change the REST model, which bodies and headers go out, and how
 * failures and bad addresses are reported. One group of tests hands reply bodies straight to
 * handleReply() and reads signals and model() at once; the other posts to an AmplifierPeer on
 * loopback and waits for a success or error signal. The credentials are shared through the main
 * settings store: initTestCase() writes them before the first test, and the test that empties them
 * writes them back. Repositories are new for each row or file, so list lengths do not carry over.
 */
#include <QtTest>

#include "AmplifierPeer.h"
#include "IHttpRequestBuilder.h"
#include "QrmRestApiRepository.h"
#include "USettingsStores.h"

#include <QJsonDocument>
#include <limits>

namespace {
// Every peer of this file lives on 127.0.143.x.
QString address(int last)
{
    // Each networked test takes its own last number, so a late connection from one test cannot
    // reach the peer of another.
    return QStringLiteral("127.0.143.%1").arg(last);
}

// The value goes in as raw JSON, so callers pass true or 0.5 as text, and a string would need its
// own quotes. A reply with one value can act differently from a list: a lone input mute leaves the
// model alone, a listed one does not.
QByteArray single(const QString &id, const char *member, const QByteArray &value)
{
    return "{\"payload\":{\"action\":{\"values\":[{\"id\":\"" + id.toUtf8() + "\",\"data\":{\""
           + member + "\":" + value + "}}]}}}";
}

// Takes finished value objects, each with its own id, and keeps their order, so a row can put a
// high channel before a low one.
QByteArray list(const QList<QByteArray> &values)
{
    return "{\"payload\":{\"action\":{\"values\":[" + values.join(',') + "]}}}";
}

// The path is the complete id, down to its closing /Value; the gain is raw JSON, as in single().
QByteArray gainValue(const QByteArray &path, const QByteArray &gain)
{
    return "{\"id\":\"" + path + "\",\"data\":{\"floatValue\":" + gain + "}}";
}

// Hostile replies warn as they should; these rows check the model, not the words.
struct QuietWarnings
{
    // The filter is process-wide. Tying it to a scope resets it even when a failing QCOMPARE
    // returns early. The reset clears the rules; it does not bring back earlier ones.
    QuietWarnings() { QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false")); }
    ~QuietWarnings() { QLoggingCategory::setFilterRules(QString()); }
};

// Ends with the dash, so the channel number follows directly and then the property, as in
// Channel-3/Gain/Value. Channels count from 0.
const QByteArray kChannel = "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-";
} // namespace

class tst_QrmRestApiRepository : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const auto store = USettingsStores::mainStore();
        store->setValue(QLatin1String(USettingsStores::AmplifierUser), QStringLiteral("admin"));
        // The password has letters outside ASCII, so the header check in
        // requestBodiesMatchGoldenFiles() can tell UTF-8 from Latin-1.
        store->setValue(QLatin1String(USettingsStores::AmplifierPassword),
                        QStringLiteral("pässwörd"));
    }

    // The rows fit 100 + 10 * log2(gain): half the gain takes off ten, twice the gain adds ten,
    // and 0.001 gives about 0.34, which ends as 0. A gain of 0 has no finite logarithm, and its
    // row expects the lowest int.
    void gainsBecomePercents_data()
    {
        QTest::addColumn<double>("gain");
        QTest::addColumn<int>("percent");
        QTest::newRow("unity") << 1.0 << 100;
        QTest::newRow("half") << 0.5 << 90;
        QTest::newRow("double") << 2.0 << 110;
        QTest::newRow("thousandth") << 0.001 << 0;
        QTest::newRow("zero") << 0.0 << std::numeric_limits<int>::min();
    }
    void gainsBecomePercents()
    {
        QFETCH(double, gain);
        QFETCH(int, percent);
        QrmRestApiRepository repository;
        QSignalSpy spy(&repository, &QrmRestApiRepository::qrmRestPostSuccess);
        repository.handleReply(single(QString::fromUtf8(kChannel) + QStringLiteral("3/Gain/Value"),
                                      "floatValue", QByteArray::number(gain, 'g', 17)));
        QCOMPARE(spy.size(), 1);
        // Read from the signal's argument and not from model(), which shows that the percents are
        // filled in before the signal goes out.
        const QrmRestModel model = spy.at(0).at(0).value<QrmRestModel>();
        QCOMPARE(model.channelGains, (QList<double>{0, 0, 0, gain}));
        // Channel 3 makes the lists four long. The percents of channels 0 to 2 are plain filler
        // and are not worked out from their gain of 0, which would give the lowest int as in the
        // zero row.
        QCOMPARE(model.channelGainPercents, (QList<qint32>{0, 0, 0, percent}));
    }

    // The column emitted counts success signals; gains and inputMutes are list lengths after the
    // reply. A signal does not mean that the model changed: the limiter and equaliser rows expect
    // one signal and empty lists.
    void repliesChangeOnlyWhatTheyMayChange_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<int>("gains");
        QTest::addColumn<int>("inputMutes");
        // These ids also end in Gain/Value but name a stage between the channel and the gain.
        // Matching the ending alone would take them for channel gains.
        QTest::newRow("limiter gains only")
            << list({gainValue(kChannel + "1/PeakLimiter/Gain/Value", "0.5"),
                     gainValue(kChannel + "2/ThermalLimiter/Gain/Value", "0.5")})
            << 1 << 0 << 0;
        QTest::newRow("equaliser band gains only")
            << list({gainValue(kChannel + "1/DynamicEq/Band-2/Gain/Value", "0.5"),
                     gainValue(kChannel + "2/IIR/Band-1/Gain/Value", "0.5")})
            << 1 << 0 << 0;
        QTest::newRow("every limiter's gain")
            << list({gainValue(kChannel + "1/TruePowerLimiter/Gain/Value", "0.5"),
                     gainValue(kChannel + "2/CurrentLimiterRMS/Gain/Value", "0.5"),
                     gainValue(kChannel + "3/CurrentClamp/Gain/Value", "0.5"),
                     gainValue(kChannel + "4/ClipLimiter/Gain/Value", "0.5"),
                     gainValue(kChannel + "5/PeakLimiter/Gain/Value", "0.5"),
                     gainValue(kChannel + "6/VoltageLimiterRMS/Gain/Value", "0.5"),
                     gainValue(kChannel + "7/ThermalLimiter/Gain/Value", "0.5")})
            << 1 << 0 << 0;
        // QString::toInt() gives 0 for text that is no number. Used unchecked, it would turn this
        // into a mute of channel 0, which the closing check on channelMutes would show.
        QTest::newRow("non-numeric channel") << single(
            QString::fromUtf8(kChannel) + QStringLiteral("x/Mute/Value"), "boolValue", "true")
                                             << 0 << 0 << 0;
        QTest::newRow("value without id")
            << QByteArray("{\"payload\":{\"action\":{\"values\":[{\"data\":{}}]}}}") << 0 << 0 << 0;
        // A dropped entry does not spoil the rest of its list: channel 1 is still taken and makes
        // two gains, for channels 0 and 1.
        QTest::newRow("channel 5000 dropped")
            << list({gainValue(kChannel + "5000/Gain/Value", "1.0"),
                     gainValue(kChannel + "1/Gain/Value", "1.0")})
            << 1 << 2 << 0;
        // A list of doubles grown to this index would need about 16 GB, so the number has to be
        // checked before any resizing.
        QTest::newRow("two thousand million dropped")
            << single(QString::fromUtf8(kChannel) + QStringLiteral("2000000000/Gain/Value"),
                      "floatValue", "1.0")
            << 0 << 0 << 0;
        QTest::newRow("single input mute signals, changes nothing")
            << single(QStringLiteral("/Device/Audio/Presets/Live/InputMatrix/InMute-2/Value"),
                      "boolValue", "true")
            << 1 << 0 << 0;
        // Given out of order: index 2 makes the list three long, and index 0 after it must not
        // shorten it.
        QTest::newRow("listed input mutes")
            << list({"{\"id\":\"/Device/Audio/Presets/Live/InputMatrix/InMute-2/Value\","
                     "\"data\":{\"boolValue\":true}}",
                     "{\"id\":\"/Device/Audio/Presets/Live/InputMatrix/InMute-0/Value\","
                     "\"data\":{\"boolValue\":false}}"})
            << 1 << 0 << 3;
        QTest::newRow("not an object") << QByteArray("[1]") << 0 << 0 << 0;
        QTest::newRow("empty values")
            << QByteArray("{\"payload\":{\"action\":{\"values\":[]}}}") << 0 << 0 << 0;
    }
    void repliesChangeOnlyWhatTheyMayChange()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, emitted);
        QFETCH(int, gains);
        QFETCH(int, inputMutes);
        QrmRestApiRepository repository;
        QSignalSpy spy(&repository, &QrmRestApiRepository::qrmRestPostSuccess);
        QuietWarnings quiet;
        repository.handleReply(body);
        QCOMPARE(spy.size(), emitted);
        QCOMPARE(repository.model().channelGains.size(), gains);
        QCOMPARE(repository.model().inputMutes.size(), inputMutes);
        QVERIFY(repository.model().channelMutes.isEmpty());
    }

    // Every input that once failed the reply harness, replayed as it reads them.
    void fuzzRegressionsKeepTheListsBounded()
    {
        const QString folder = QFINDTESTDATA("../../fuzz/regressions/amplifier_rest");
        // A missing or empty folder has to fail here, or the test would pass without replaying
        // anything.
        QVERIFY(!folder.isEmpty());
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QFileInfo &info : files) {
            QFile file(info.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The lists build up over all bodies of one file, so the bound is checked for a run of
            // replies and not just for one.
            QrmRestApiRepository repository;
            QuietWarnings quiet;
            for (const QByteArray &body : file.readAll().split('\xff'))
                repository.handleReply(body);
            // Indexes run from 0 to MaxChannel, hence one entry more than the highest index.
            QVERIFY2(repository.model().channelGains.size() <= QrmRestApiRepository::MaxChannel + 1,
                     qPrintable(info.fileName()));
            QVERIFY(repository.model().inputMutes.size() <= QrmRestApiRepository::MaxChannel + 1);
        }
    }

    // Channel 3 makes the list four long, then a reply names channel 0 alone. Resizing to index +
    // 1 each time would cut the list to one entry and lose the mute of channel 3.
    void listsNeverShrink()
    {
        QrmRestApiRepository repository;
        repository.handleReply(single(QString::fromUtf8(kChannel) + QStringLiteral("3/Mute/Value"),
                                      "boolValue", "true"));
        repository.handleReply(single(QString::fromUtf8(kChannel) + QStringLiteral("0/Mute/Value"),
                                      "boolValue", "false"));
        QCOMPARE(repository.model().channelMutes, (QList<bool>{false, false, false, true}));
    }

    // The column kind only selects the call in the switch of the test, where 3 is the default
    // branch.
    void requestBodiesMatchGoldenFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("golden");
        QTest::newRow("read outputs") << 0 << QStringLiteral("read-outputs.json");
        QTest::newRow("read inputs") << 1 << QStringLiteral("read-inputs.json");
        QTest::newRow("write mute") << 2 << QStringLiteral("write-mute.json");
        QTest::newRow("write gain fraction") << 3 << QStringLiteral("write-gain.json");
    }
    void requestBodiesMatchGoldenFiles()
    {
        QFETCH(int, kind);
        QFETCH(QString, golden);
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(address(1))));
        QrmRestApiRepository repository;
        repository.setIpAddress(address(1));
        QSignalSpy spy(&repository, &QrmRestApiRepository::qrmRestPostSuccess);
        switch (kind) {
        case 0:
            repository.readOutputProcess();
            break;
        case 1:
            repository.readInputMatrix();
            break;
        case 2:
            repository.writeChannelMute(2, true);
            break;
        default:
            repository.writeChannelGainFraction(2, 0.5);
            break;
        }
        // Success is signalled after the peer's reply, so the request has arrived by then and
        // lastBody() can be read.
        QVERIFY(spy.wait(30000));
        QFile file(QFINDTESTDATA(QStringLiteral("data/amplifier/") + golden));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte: member order, spacing and a final newline in the golden file all
        // count.
        QCOMPARE(peer.lastBody(), file.readAll());
        QCOMPARE(peer.lastAuthorization(),
                 QByteArray("Basic ") + QStringLiteral("admin:pässwörd").toUtf8().toBase64());
        if (kind == 3) {
            // 0.03125 is 2 to the power of -5. At ten percent for each doubling that is 100 - 50 =
            // 50 percent, so the fraction 0.5 uses the scale of gainsBecomePercents() backwards.
            QCOMPARE(peer.gain(2), 0.03125);
        }
    }

    void startPollingReadsBothSubtreesAtOnce()
    {
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(address(2))));
        // The mute and the gain go to different channels, so a shifted index or a mixed-up list
        // would show in the comparison below.
        peer.setMute(1, true);
        peer.setGain(2, 0.5);
        QrmRestApiRepository repository;
        repository.setIpAddress(address(2));
        QCOMPARE(repository.pollTimer()->interval(), 5000);
        // The reads at the start are counted: the poll's own would come into
        // the counts, so it keeps off while the test runs.
        constexpr int HeldMs = 600000;
        repository.setPollIntervalMs(HeldMs);
        QSignalSpy spy(&repository, &QrmRestApiRepository::qrmRestPostSuccess);
        // Starting posts both reads itself, without waiting for the first tick: one success signal
        // for each subtree.
        repository.startPolling();
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(peer.outputReads(), 1);
        QCOMPARE(peer.inputReads(), 1);
        QVERIFY(repository.isPolling());
        // Starting must keep the interval set before it and not return to the default of 5000 ms.
        QCOMPARE(repository.pollTimer()->interval(), HeldMs);
        // Starting again while polling is on is allowed and reads both subtrees once more, which
        // brings the signals to four.
        repository.startPolling();
        QTRY_COMPARE(spy.size(), 4);
        QCOMPARE(peer.outputReads(), 2);
        // Equaliser and limiter gains in the reply leave the channel gains as the peer has them.
        QCOMPARE(repository.model().channelGains, (QList<double>{1.0, 1.0, 0.5, 1.0}));
        QCOMPARE(repository.model().channelMutes, (QList<bool>{false, true, false, false}));
        QCOMPARE(repository.model().inputMutes.size(), 4);
        repository.stopPolling();
        QVERIFY(!repository.isPolling());
    }

    // The short form and the host name also lead to the local machine, yet both are refused. In a
    // URL, the user info row would make the first address a user name and connect to the second,
    // where the peer listens, so a slip would show as a connection.
    void emptyOrBadAddressSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("fragment") << address(3) + QStringLiteral("#x");
        QTest::newRow("user info") << address(4) + QStringLiteral("@") + address(3);
        QTest::newRow("short form") << QStringLiteral("127.1");
        QTest::newRow("host name") << QStringLiteral("localhost");
    }
    void emptyOrBadAddressSendsNothing()
    {
        QFETCH(QString, text);
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(address(3))));
        QrmRestApiRepository repository;
        repository.setIpAddress(text);
        QCOMPARE(repository.ipAddress(), QString());
        // Has to come before the write. The test also fails if this warning does not appear, so
        // the refusal is known to be logged.
        QTest::ignoreMessage(QtWarningMsg, "Trying to POST while QRM IP is not set.");
        repository.writeChannelMute(0, true);
        QSignalSpy spy(&repository, &QrmRestApiRepository::qrmRestReplyError);
        // A refused write brings the warning but no error signal, so a caller must not count on
        // one signal for each call.
        QVERIFY(!spy.wait(300));
        QCOMPARE(peer.connections(), 0);
    }

    // The column fails means that the error signal is expected. A reply that arrives but is not a
    // JSON object gives neither signal, while split and chunked replies are ordinary successes
    // that come in pieces.
    void httpFailuresLeaveTheModel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fails");
        QTest::newRow("refusal") << int(AmplifierPeer::HttpRefuse) << true;
        QTest::newRow("garbage") << int(AmplifierPeer::HttpGarbage) << true;
        QTest::newRow("not json") << int(AmplifierPeer::HttpNotJson) << false;
        QTest::newRow("not an object") << int(AmplifierPeer::HttpNotObject) << false;
        QTest::newRow("split") << int(AmplifierPeer::HttpSplit) << false;
        QTest::newRow("chunked") << int(AmplifierPeer::HttpChunked) << false;
        QTest::newRow("drop mid body") << int(AmplifierPeer::HttpDropMidBody) << true;
        QTest::newRow("401") << int(AmplifierPeer::HttpUnauthorized) << true;
        QTest::newRow("500") << int(AmplifierPeer::HttpServerError) << true;
        QTest::newRow("redirect") << int(AmplifierPeer::HttpRedirect) << true;
    }
    void httpFailuresLeaveTheModel()
    {
        QFETCH(int, mode);
        QFETCH(bool, fails);
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(address(5))));
        // The redirect row points here. A connection to this peer would mean that a redirect was
        // followed, possibly with the Authorization header.
        AmplifierPeer elsewhere;
        QVERIFY(elsewhere.listen(QHostAddress(address(6))));
        peer.setRedirectTarget(QStringLiteral("http://%1/am").arg(address(6)));
        peer.setHttpMode(AmplifierPeer::HttpMode(mode));
        // Sets the peer apart from an empty model and from one with all mutes off, so a complete
        // read can be recognised.
        peer.setMute(2, true);
        QrmRestApiRepository repository;
        repository.setIpAddress(address(5));
        QSignalSpy ok(&repository, &QrmRestApiRepository::qrmRestPostSuccess);
        QSignalSpy failed(&repository, &QrmRestApiRepository::qrmRestReplyError);
        QuietWarnings quiet;
        repository.readOutputProcess();
        if (fails) {
            QTRY_COMPARE(failed.size(), 1);
            QCOMPARE(ok.size(), 0);
            QVERIFY(repository.model().channelMutes.isEmpty());
        } else if (mode == AmplifierPeer::HttpSplit || mode == AmplifierPeer::HttpChunked) {
            // Read whole: the model holds the peer's state.
            QTRY_COMPARE(ok.size(), 1);
            QCOMPARE(repository.model().channelMutes, (QList<bool>{false, false, true, false}));
        } else {
            // With no signal to wait for, the arrival of the request is the starting point; after
            // it, 300 ms must pass without a success signal.
            QTRY_COMPARE(peer.requests(), 1);
            QVERIFY(!ok.wait(300));
            QCOMPARE(failed.size(), 0);
            QVERIFY(repository.model().channelMutes.isEmpty());
        }
        QCOMPARE(elsewhere.connections(), 0);
        QVERIFY(elsewhere.lastAuthorization().isEmpty());
    }

    void silenceFailsAfterTheTimeOut()
    {
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(address(7))));
        peer.setHttpMode(AmplifierPeer::HttpSilence);
        QrmRestApiRepository repository;
        repository.setIpAddress(address(7));
        QSignalSpy failed(&repository, &QrmRestApiRepository::qrmRestReplyError);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("REST API Error.*")));
        repository.readInputMatrix();
        // Waits out the whole transfer time-out, with slack for a slow machine. Qt ends such a
        // request with OperationCanceledError, the code it also uses for an abort, so a listener
        // cannot tell the two apart by it.
        QVERIFY(failed.wait(IHttpRequestBuilder::TransferTimeoutMs + 30000));
        QCOMPARE(failed.at(0).at(1).value<QNetworkReply::NetworkError>(),
                 QNetworkReply::OperationCanceledError);
    }

    void emptyCredentialsSendTheEmptyPair()
    {
        const auto store = USettingsStores::mainStore();
        store->setValue(QLatin1String(USettingsStores::AmplifierUser), QString());
        store->setValue(QLatin1String(USettingsStores::AmplifierPassword), QString());
        // authorization() reads the store when it is called: values set just before count at once,
        // without a new repository.
        QCOMPARE(IHttpRequestBuilder::authorization(), QByteArray("Basic Og=="));
        // Puts the credentials back, so a test named after this one on the command line still
        // finds them.
        initTestCase();
    }
};

// The tests need an event loop for sockets and timers but no window, so they run without a
// display.
QTEST_GUILESS_MAIN(tst_QrmRestApiRepository)
#include "tst_QrmRestApiRepository.moc"
