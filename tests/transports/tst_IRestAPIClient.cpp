/*
 * Posts JSON requests to simulated amplifiers on loopback addresses and checks that each post ends
 * in exactly one callback, success or error, with the matching signal of the client. An Outcome
 * gathers what the callbacks deliver; a test waits for the first delivery, then for the client to
 * let go of its replies, and only then counts, so that a second call would show. Other tests cover
 * the proxy setting, malformed addresses, two posts at once and a client deleted inside its own
 * callback.
 */
#include <QtTest>

#include "AmplifierPeer.h"
#include "IHttpRequestBuilder.h"
#include "IRestAPIClient.h"
#include "USettingsStores.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace {
// Every peer of this file lives on 127.0.44.x, port 80.
QString address(int last)
{
    // Tests that listen use different last numbers, so one test's peer does not answer another's
    // post.
    return QStringLiteral("127.0.44.%1").arg(last);
}

// Builds both the body that is posted and the object the received body is compared with.
QJsonObject readRequest(const QString &clientId)
{
    const QJsonObject value{{QStringLiteral("id"), QStringLiteral("/Device/Config/Name")}};
    const QJsonObject action{{QStringLiteral("type"), QStringLiteral("READ")},
                             {QStringLiteral("values"), QJsonArray{value}}};
    return QJsonObject{
        {QStringLiteral("clientId"), clientId},
        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("action"), action}}}};
}

// What one post delivered to its two callbacks.
struct Outcome
{
    QList<QJsonDocument> successes;
    QStringList errors;
    // Counts both kinds, so a wait for 1 ends whichever callback came; the test then checks which
    // it was.
    int count() const { return int(successes.size() + errors.size()); }
};

// The callbacks keep the bare pointer, so the outcome must stay alive until the client can no
// longer call back.
void post(IRestAPIClient &client, const QString &to, Outcome *pOutcome)
{
    client.post(
        to, readRequest(QStringLiteral("MKB-Test")),
        [pOutcome](const QJsonDocument &document) { pOutcome->successes << document; },
        [pOutcome](const QString &error) { pOutcome->errors << error; });
}

// Once the client holds no reply, nothing more can call back.
bool settled(const IRestAPIClient &client)
{
    // The search is recursive: a reply is a child of the network manager, which is itself a child
    // of the client.
    return client.findChildren<QNetworkReply *>().isEmpty();
}

// The filter rules hold for the whole process and the destructor clears them instead of restoring
// earlier ones, so two of these must not overlap. Declared first in a test, it is destroyed last
// and also covers the teardown of client and peer.
struct QuietWarnings
{
    QuietWarnings() { QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false")); }
    ~QuietWarnings() { QLoggingCategory::setFilterRules(QString()); }
};
} // namespace

class tst_IRestAPIClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs this before the tests; the user and password stored here are the ones
        // expected back in the authorisation header.
        const auto store = USettingsStores::mainStore();
        store->setValue(QLatin1String(USettingsStores::AmplifierUser), QStringLiteral("admin"));
        store->setValue(QLatin1String(USettingsStores::AmplifierPassword),
                        QStringLiteral("secret"));
    }

    void replyObjectReachesSuccessOnce()
    {
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(address(1))));
        peer.setCredentials(QStringLiteral("admin"), QStringLiteral("secret"));
        IRestAPIClient client;
        QSignalSpy succeeded(&client, &IRestAPIClient::apiCallSuccess);
        QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
        Outcome outcome;
        post(client, address(1), &outcome);
        QTRY_COMPARE(outcome.count(), 1);
        // Without this wait the counts below would only show one call so far, not one in all.
        QTRY_VERIFY(settled(client));

        QCOMPARE(outcome.successes.size(), 1);
        QVERIFY(outcome.successes.first().isObject());
        QVERIFY(outcome.successes.first().object().contains(QLatin1String("payload")));
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(failed.count(), 0);
        // Sent as the amplifier expects: indented JSON with Basic authorisation.
        QCOMPARE(QJsonDocument::fromJson(peer.lastBody()).object(),
                 readRequest(QStringLiteral("MKB-Test")));
        // The comparison of parsed objects ignores white space, so the indentation needs its own
        // check.
        QVERIFY(peer.lastBody().contains("\n    "));
        QCOMPARE(peer.lastAuthorization(),
                 QByteArray("Basic ") + QByteArray("admin:secret").toBase64());
    }

    // The amplifier is on the installation's own network: no post goes through
    // a system proxy, whoever made the client. Qt itself never proxies the
    // loopback peers of these tests, so the manager's setting is what shows.
    void postsNeverGoThroughASystemProxy()
    {
        IRestAPIClient client;
        const auto managers = client.findChildren<QNetworkAccessManager *>();
        // With exactly one manager, checking the first one covers every manager the client holds.
        QCOMPARE(managers.size(), 1);
        QCOMPARE(managers.first()->proxy().type(), QNetworkProxy::NoProxy);
    }

    void failureReachesErrorOnce_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("errorStart");
        const QString network = QStringLiteral("IDS_NETWORK_ERROR");
        const QString parsing = QStringLiteral("IDS_JSON_PARSING_ERROR_RECEIVED");
        QTest::newRow("refused") << int(AmplifierPeer::HttpRefuse) << network;
        QTest::newRow("401") << int(AmplifierPeer::HttpUnauthorized) << network;
        QTest::newRow("500") << int(AmplifierPeer::HttpServerError) << network;
        QTest::newRow("dropped mid-body") << int(AmplifierPeer::HttpDropMidBody) << network;
        QTest::newRow("garbage") << int(AmplifierPeer::HttpGarbage) << network;
        // The redirect must not be followed: it counts as a network error like a refusal.
        QTest::newRow("redirect") << int(AmplifierPeer::HttpRedirect) << network;
        // Here the exchange itself succeeds but the body is not a JSON object, so the other error
        // text is expected.
        QTest::newRow("body no JSON") << int(AmplifierPeer::HttpNotJson) << parsing;
        QTest::newRow("body an array") << int(AmplifierPeer::HttpNotObject) << parsing;
        // Unanswered, the builder's transfer time-out ends the post.
        QTest::newRow("silence") << int(AmplifierPeer::HttpSilence) << network;
    }

    void failureReachesErrorOnce()
    {
        QFETCH(int, mode);
        QFETCH(QString, errorStart);
        QuietWarnings quiet;
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(address(2))));
        peer.setHttpMode(AmplifierPeer::HttpMode(mode));
        peer.setRedirectTarget(QStringLiteral("http://127.0.44.3/am"));
        IRestAPIClient client;
        QSignalSpy succeeded(&client, &IRestAPIClient::apiCallSuccess);
        QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
        Outcome outcome;
        // The silent peer's pace: on the wall from before the post, and in
        // ticks of a 100 ms timer of ours up to the error (a stalled thread
        // only loses ticks, so a stall never makes a right pace look slow).
        QElapsedTimer wall;
        int ticks = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
        // Stays at -1 if the failure signal never comes, which the check of the pace rejects.
        int ticksAtOutcome = -1;
        // Read inside the signal, so the ticks that pass until the waiting loop looks again are
        // not counted.
        connect(&client, &IRestAPIClient::apiCallFailed, &ticker, [&] { ticksAtOutcome = ticks; });
        wall.start();
        ticker.start(100);
        post(client, address(2), &outcome);
        // Well above the usual 5 s of a QTRY wait, since the silent peer alone takes about that
        // long to fail.
        QTRY_COMPARE_WITH_TIMEOUT(outcome.count(), 1, 60000);
        // Taken before the wait for the replies to go, which is not part of the pace.
        const qint64 wallMs = wall.elapsed();
        QTRY_VERIFY(settled(client));
        if (mode == AmplifierPeer::HttpSilence) {
            // Right: the 5 s transfer time-out, 50 ticks; one twice as long
            // 100: halfway. Never before it, less a coarse timer's slack (5 %).
            const QByteArray pace = QByteArray::number(wallMs) + " ms, "
                                    + QByteArray::number(ticksAtOutcome) + " ticks";
            // With a time-out of 5000 ms the lower limit is 5000 * 90 / 100 = 4500 ms.
            QVERIFY2(wallMs >= IHttpRequestBuilder::TransferTimeoutMs * 90 / 100, pace.constData());
            // 75 ticks of 100 ms are 7.5 s.
            QVERIFY2(ticksAtOutcome >= 0 && ticksAtOutcome < 75, pace.constData());
        }

        QCOMPARE(outcome.successes.size(), 0);
        QCOMPARE(outcome.errors.size(), 1);
        QVERIFY2(outcome.errors.first().startsWith(errorStart), qPrintable(outcome.errors.first()));
        // A network error must carry some detail after its key; a parsing error need not.
        if (errorStart == QLatin1String("IDS_NETWORK_ERROR"))
            QVERIFY(outcome.errors.first().size() > errorStart.size());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), outcome.errors.first());
        QCOMPARE(succeeded.count(), 0);
    }

    void addressesFailingTheCheckFailWithoutPosting_data()
    {
        QTest::addColumn<QString>("to");
        // Only a full dotted address may pass the check, so a shortened one is turned away
        // although some parsers accept it.
        QTest::newRow("short form") << QStringLiteral("127.1");
        QTest::newRow("with port") << QStringLiteral("127.0.44.4:80");
        QTest::newRow("host name") << QStringLiteral("host.example");
        QTest::newRow("empty") << QString();
    }

    void addressesFailingTheCheckFailWithoutPosting()
    {
        QFETCH(QString, to);
        QuietWarnings quiet;
        IRestAPIClient client;
        Outcome outcome;
        post(client, to, &outcome);
        // Never inside the caller's own post.
        QCOMPARE(outcome.count(), 0);
        // The error arrives from the event loop, which this wait runs.
        QTRY_COMPARE(outcome.count(), 1);
        QCOMPARE(outcome.errors.size(), 1);
        QVERIFY(outcome.errors.first().startsWith(QLatin1String("IDS_NETWORK_ERROR")));
    }

    void twoFailingPostsReportEachItsOwn()
    {
        QuietWarnings quiet;
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(address(5))));
        peer.setHttpMode(AmplifierPeer::HttpServerError);
        IRestAPIClient client;
        QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
        // Separate outcomes, because a sum of 2 could also mean that one post reported twice and
        // the other not at all.
        Outcome first;
        Outcome second;
        post(client, address(5), &first);
        post(client, address(5), &second);
        QTRY_COMPARE(first.count() + second.count(), 2);
        QTRY_VERIFY(settled(client));
        QCOMPARE(first.errors.size(), 1);
        QCOMPARE(second.errors.size(), 1);
        QCOMPARE(failed.count(), 2);
        // Each post made its own request: they were not merged, and neither was repeated after the
        // failure.
        QCOMPARE(peer.requests(), 2);
    }

    void clientDeletedInItsCallbackHearsNothingMore()
    {
        QuietWarnings quiet;
        AmplifierPeer failing;
        QVERIFY(failing.listen(QHostAddress(address(6))));
        failing.setHttpMode(AmplifierPeer::HttpServerError);
        AmplifierPeer silent;
        QVERIFY(silent.listen(QHostAddress(address(7))));
        silent.setHttpMode(AmplifierPeer::HttpSilence);
        // On the heap, because the first callback deletes it.
        auto *pClient = new IRestAPIClient;
        // Becomes null when the manager is destroyed, which makes that moment visible after the
        // client is gone.
        const QPointer<QNetworkAccessManager> manager =
            pClient->findChild<QNetworkAccessManager *>();
        QVERIFY(manager);
        int firstCalls = 0;
        Outcome second;
        pClient->post(address(6), readRequest(QStringLiteral("MKB-A")), {}, [&](const QString &) {
            ++firstCalls;
            delete pClient;
        });
        // Must come before the event loop runs again: once the first callback has been called,
        // pClient no longer points to a client.
        post(*pClient, address(7), &second);
        // Shows that the second post did reach its peer, so its missing callbacks do not come from
        // a request that was never sent.
        QTRY_COMPARE(silent.requests(), 1);
        QTRY_COMPARE(firstCalls, 1);
        // The manager goes once the reply's signal has returned, the silent
        // post's reply with it, unheard.
        QTRY_VERIFY(manager.isNull());
        QCOMPARE(second.count(), 0);
        QCOMPARE(firstCalls, 1);
    }
};

QTEST_MAIN(tst_IRestAPIClient)
#include "tst_IRestAPIClient.moc"
