#include <QtTest>

#include "AmplifierPeer.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "PQRMProtocol.h"
#include "QrmAmplifierSession.h"
#include "QrmModelRepository.h"
#include "QrmRestApiRepository.h"
#include "TText.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Every peer of this file lives on 127.0.147.x.
QString address(int last)
{
    return QStringLiteral("127.0.147.%1").arg(last);
}

int pendingReplies(const QObject *pOwner)
{
    return int(pOwner->findChildren<QNetworkReply *>().size());
}
} // namespace

class tst_QrmAmplifierSession : public QObject
{
    Q_OBJECT

private slots:
    void everyPostGoesThroughTheOneClient();
    void addressFailingTheCheckReachesEveryPartAsNone();
    void pollFollowsItsInterval();
};

void tst_QrmAmplifierSession::everyPostGoesThroughTheOneClient()
{
    AmplifierPeer peer;
    peer.setHttpMode(AmplifierPeer::HttpSilence);
    QVERIFY(peer.listen(QHostAddress(address(1))));
    auto session = std::make_unique<QrmAmplifierSession>(QString());
    session->setAddress(address(1));
    // The poll's next reads would come into the counts: it keeps off.
    session->setPollIntervalMs(600000);
    session->setOnline(true);
    // The two poll reads, then the first read of a status request.
    QTRY_COMPARE(peer.requests(), 2);
    IRestAPIClient *pClient = session->restClient();
    // Unanswered, all three are held by the one client's manager: counted as
    // the third arrives, well inside the posts' transfer time-out.
    int pendingAtThird = -1;
    connect(&peer, &AmplifierPeer::requestReceived, this, [&] {
        if (peer.requests() == 3)
            pendingAtThird = pendingReplies(pClient);
    });
    auto *pRequest = new TText;
    pRequest->setRequestKind(1);
    int answered = 0;
    connect(pRequest, &TText::replyValueReady, this, [&answered] { ++answered; });
    QVERIFY(session->protocol()->sendValue(pRequest));
    QTRY_COMPARE(peer.requests(), 3);
    QCOMPARE(pendingAtThird, 3);
    QCOMPARE(pClient->findChildren<QNetworkAccessManager *>().size(), 1);
    QCOMPARE(pendingReplies(session->restApiRepository()), 0);
    QVERIFY(session->restApiRepository()->findChildren<QNetworkAccessManager *>().isEmpty());
    QVERIFY(session->protocol()->findChildren<QNetworkAccessManager *>().isEmpty());

    // Going with posts pending lets the request go unanswered.
    QPointer<TText> request(pRequest);
    session.reset();
    QTRY_VERIFY(!request);
    QCOMPARE(answered, 0);
}

void tst_QrmAmplifierSession::addressFailingTheCheckReachesEveryPartAsNone()
{
    AmplifierPeer peer;
    QVERIFY(peer.listen(QHostAddress(address(2))));
    // Until the first address, the status protocol has the design's.
    QrmAmplifierSession session(address(2));
    QCOMPARE(session.protocol()->ipAddress(), address(2));
    QCOMPARE(session.restApiRepository()->ipAddress(), QString());

    session.setAddress(address(2) + QStringLiteral("#x"));
    QCOMPARE(session.address(), QString());
    QCOMPARE(session.protocol()->ipAddress(), QString());
    QCOMPARE(session.restApiRepository()->ipAddress(), QString());
    QVERIFY(!session.webSocketClient()->url().isValid());
    session.setOnline(true);
    QVERIFY(!session.restApiRepository()->isPolling());
    QVERIFY(!session.modelRepository()->isWebSocketOpen());
    QTest::qWait(200); // nothing signals traffic that never starts
    QCOMPARE(peer.connections() + peer.streamConnections(), 0);

    session.setAddress(address(2));
    session.setOnline(true);
    QTRY_COMPARE(peer.openStreams(), 1);
    QTRY_COMPARE(peer.outputReads(), 1);
    session.setOnline(false);
    QVERIFY(!session.restApiRepository()->isPolling());
    QTRY_COMPARE(peer.openStreams(), 0);
}

void tst_QrmAmplifierSession::pollFollowsItsInterval()
{
    AmplifierPeer peer;
    QVERIFY(peer.listen(QHostAddress(address(3))));
    QrmAmplifierSession session{QString()};
    session.setPollIntervalMs(QrmRestApiRepository::PollIntervalMs / 50);
    session.setAddress(address(3));
    session.setOnline(true);
    // Three reads of each list: the one on going online and two polls.
    QTRY_VERIFY(peer.outputReads() >= 3 && peer.inputReads() >= 3);
    session.setOnline(false);
}

QTEST_GUILESS_MAIN(tst_QrmAmplifierSession)
#include "tst_QrmAmplifierSession.moc"
