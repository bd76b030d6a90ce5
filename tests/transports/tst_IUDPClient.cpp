// The datagram client and its dispatch: what is stored of a datagram, who
// may answer, the counts, and the dispatch's queues driven directly.
#include <QtTest>

#include "ArrayPeer.h"
#include "IUDPClient.h"
#include "IUDPClientThread.h"
#include "support/RecordingProtocol.h"

#include <QSemaphore>
#include <QUdpSocket>

namespace {

// A client bound to a silent array on 127.0.42.<last>, one request waiting,
// for as long as any test takes.
struct WaitingClient
{
    // Callers must check ready before anything else: it is true when the peer listens and the
    // client opened, and the request is sent in either case. The 30000 ms timeout is what keeps
    // the request waiting while a test looks at it.
    explicit WaitingClient(int last, const QByteArray &command = "GCP\r",
                           const QByteArray &prefix = "GCP")
    {
        ready = peer.listen(QHostAddress(QStringLiteral("127.0.42.%1").arg(last)));
        peer.setFailureMode(ArrayPeer::Silence);
        client.setProtocol(&protocol);
        client.setAddress(peer.address());
        client.setPort(peer.port());
        ready = ready && client.open();
        client.send(command.constData(), int(command.size()), WaitText, prefix.constData(), 30000);
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // client goes while the protocol and the peer it was given still exist.
    ArrayPeer peer;
    RecordingProtocol protocol;
    IUDPClient client;
    bool ready = false;
};

} // namespace

// The tests that bind a peer take different last octets, so a datagram still under way from one
// test does not end up at the peer of the next.
class tst_IUDPClient : public QObject
{
    Q_OBJECT
private slots:
    void datagramStored_data();
    void datagramStored();
    void typeAndStateText();
    void errorCountRunsFromZeroToTwelve();
    void sendWhileClosedEndsAtOnce();
    void writeNowGoesOutWhileAReplyIsAwaited();
    void socketEndingStopsTheDispatch_data();
    void socketEndingStopsTheDispatch();
    void onlyTheDeviceMayAnswer();
    void failureEmptiesRepliesAndTheirCount();
    void givenUpRequestGrowsErrorCountByFour();
};

void tst_IUDPClient::datagramStored_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::newRow("semicolon and CR removed")
        << 50 << QByteArray("GCP;\r") << QByteArrayList{"GCP"};
    QTest::newRow("only semicolon and CR") << 51 << QByteArray(";\r") << QByteArrayList{};
    // Two rules in one row: the leading "ACK " is taken off the first line, and the line after the
    // inner CR is delivered as a second reply of the same datagram.
    QTest::newRow("CR inside splits lines")
        << 52 << QByteArray("ACK GCP 5\rGCP 6\r") << QByteArrayList{"GCP 5", "GCP 6"};
}

void tst_IUDPClient::datagramStored()
{
    QFETCH(int, last);
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArrayList, lines);
    WaitingClient w(last);
    QVERIFY(w.ready);
    // The peer holding the datagram shows that the request was written; an answer taken earlier
    // would have no request to belong to.
    QTRY_COMPARE(w.peer.datagrams().size(), 1);
    // The datagram is handed over directly, without a socket, under the peer's own address and
    // port, so it passes the check on who may answer.
    w.client.takeDatagram(datagram, w.peer.address(), w.peer.port());
    QCOMPARE(w.protocol.lines, lines);
    // An empty datagram is no answer: the request still waits.
    QCOMPARE(w.client.dispatcher()->awaitsReply(), lines.isEmpty());
}

void tst_IUDPClient::typeAndStateText()
{
    IUDPClient client;
    QCOMPARE(client.typeName(), QStringLiteral("UDPClient Interface"));
    QCOMPARE(client.stateText(), QStringLiteral(" - Unknown State"));
    client.setAddress(QHostAddress(QStringLiteral("127.0.42.53")));
    QCOMPARE(client.addressString(), QStringLiteral("127.0.42.53"));
    QSignalSpy state(&client, &IInterface::interfaceStateChanged);
    QVERIFY(client.open());
    // Opening binds a local port, and that is all: the checks below show that an open client still
    // reports false as its state, is not connected, and keeps the same state text as before.
    QVERIFY(client.localPort() != 0);
    client.emitState();
    QCOMPARE(state.size(), 1);
    QCOMPARE(state.at(0).at(0).toBool(), false);
    QVERIFY(!client.isConnected());
    QCOMPARE(client.stateText(), QStringLiteral(" - Unknown State"));
    QVERIFY(client.close());
    // The first close() ended the socket, so a second one has nothing to close and says so by
    // returning false.
    QVERIFY(!client.close());
}

void tst_IUDPClient::errorCountRunsFromZeroToTwelve()
{
    IUDPClient client;
    // The count runs through thirteen values: twelve errors give 12, and the thirteenth brings it
    // back to 0 instead of 13.
    for (int i = 0; i < 12; ++i)
        client.onMessageSendError("GCP\r");
    QCOMPARE(client.errorCount(), 12);
    client.onMessageSendError("GCP\r");
    QCOMPARE(client.errorCount(), 0);
}

void tst_IUDPClient::sendWhileClosedEndsAtOnce()
{
    RecordingProtocol protocol;
    IUDPClient client;
    client.setProtocol(&protocol);
    // Nothing is written, so 0 bytes are returned, and the failure is reported inside the call:
    // the checks below do not wait for the 200 ms to pass.
    QCOMPARE(client.send("GCP\r", 4, WaitText, "GCP", 200), 0);
    QCOMPARE(protocol.lines, QByteArrayList{"Timeout occoured"});
    // The two literals are joined into one key, the error name with the request's prefix right
    // behind it. The prefix is what tells which request failed.
    QCOMPARE(protocol.keys, QStringList{"IDS_NETWORK_ERROR"
                                        "GCP"});
    QCOMPARE(client.queuedRequests(), 0);
    QVERIFY(!client.dispatcher()->isProcessing());
    // A write without a reply reports nothing.
    QCOMPARE(client.send("REBOOT\r", 7, WriteNow, "", 200), 0);
    // The one line is still that of the failed GCP request above.
    QCOMPARE(protocol.lines.size(), 1);
}

void tst_IUDPClient::writeNowGoesOutWhileAReplyIsAwaited()
{
    WaitingClient w(54);
    QVERIFY(w.ready);
    QTRY_COMPARE(w.peer.datagrams().size(), 1);
    QVERIFY(w.client.dispatcher()->awaitsReply());
    // The return value is the number of bytes written, 6 for "ARRAY\r", so the write went out in
    // this call although the request before it has no answer yet.
    QCOMPARE(w.client.send("ARRAY\r", 6, WriteNow, "", 200), 6);
    // The peer got each command once and in the order of sending; the write did not cause the
    // waiting request to be sent again.
    QTRY_COMPARE(w.peer.datagrams(), (QList<QByteArray>{"GCP\r", "ARRAY\r"}));
}

// The socket's unconnected and closing states stop the dispatch and give up
// the waiting request; any other state leaves it waiting.
void tst_IUDPClient::socketEndingStopsTheDispatch_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<QAbstractSocket::SocketState>("state");
    QTest::addColumn<bool>("stops");
    QTest::newRow("unconnected") << 60 << QAbstractSocket::UnconnectedState << true;
    QTest::newRow("closing") << 61 << QAbstractSocket::ClosingState << true;
    QTest::newRow("bound") << 62 << QAbstractSocket::BoundState << false;
    QTest::newRow("connected") << 63 << QAbstractSocket::ConnectedState << false;
}

void tst_IUDPClient::socketEndingStopsTheDispatch()
{
    QFETCH(int, last);
    QFETCH(QAbstractSocket::SocketState, state);
    QFETCH(bool, stops);
    WaitingClient w(last);
    QVERIFY(w.ready);
    QTRY_COMPARE(w.peer.datagrams().size(), 1);
    QVERIFY(w.client.dispatcher()->awaitsReply());

    // The slot is called directly, so the real socket stays bound and the dispatch reacts to the
    // reported state alone.
    w.client.stateChanged(state);
    QCOMPARE(w.client.dispatcher()->isProcessing(), !stops);
    QCOMPARE(w.client.dispatcher()->awaitsReply(), !stops);
    // Compared without waiting: the given up request is reported before stateChanged() returns.
    // For the other states no key may have been reported at all.
    QCOMPARE(w.protocol.keys, stops ? QStringList{"IDS_NETWORK_ERROR"
                                                  "GCP"}
                                    : QStringList{});
}

void tst_IUDPClient::onlyTheDeviceMayAnswer()
{
    WaitingClient w(55);
    QVERIFY(w.ready);
    QTRY_COMPARE(w.peer.datagrams().size(), 1);
    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.42.56")), 0));
    // Logged once for the three, without what they said.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("dropped a datagram from 127\\.0\\.42\\.56"));
    // The message ignored above covers one warning. A second one, or any warning that quotes the
    // text "GCP 9", fails the test.
    QTest::failOnWarning(QRegularExpression("dropped a datagram|GCP 9"));
    for (int i = 0; i < 3; ++i)
        stranger.writeDatagram("ACK GCP 9\r", QHostAddress::LocalHost, w.client.localPort());
    // All three are counted although one was logged, so the count and not the log tells how many
    // were dropped.
    QTRY_COMPARE(w.client.foreignDatagrams(), 3);
    QVERIFY(w.protocol.lines.isEmpty());
    QVERIFY(w.client.dispatcher()->awaitsReply());
    // The device's own answer still counts.
    w.client.takeDatagram("ACK GCP 5\r", w.peer.address(), w.peer.port());
    QCOMPARE(w.protocol.lines, QByteArrayList{"GCP 5"});
}

// Drives the dispatch step by step, without a client or a timer. Each list has a semaphore that
// counts its entries, and the two have to change together: every append here is followed by one
// release, and the dispatch must take an entry and its count away together.
void tst_IUDPClient::failureEmptiesRepliesAndTheirCount()
{
    QList<UdpRequest> requests;
    QSemaphore requestCount;
    QList<QByteArray> replies;
    QSemaphore replyCount;
    RecordingProtocol protocol;
    IUDPClientThread dispatch;
    dispatch.setQueues(&requests, &requestCount, &replies, &replyCount);
    dispatch.setProtocol(&protocol);
    int writes = 0;
    // The number of bytes written comes back through the reference, so the slot has to run during
    // the emit. The first call reports 0 of 4 bytes, which counts as a failed attempt; later calls
    // report the full size.
    connect(&dispatch, &IUDPClientThread::sendMessage, this,
            [&](const QByteArray &bytes, quint32 &written) {
                // The first write falls short.
                written = ++writes == 1 ? 0 : quint32(bytes.size());
            });
    dispatch.onStartMessageProcessing();
    requests.append(UdpRequest{WaitText, "GCP\r", "GCP", 5000});
    requestCount.release();
    // A reply stored while the request waits to be written again...
    replies.append("GCP 5");
    replyCount.release();
    // Called by name and directly, so the step is finished when the next line reads the state.
    QMetaObject::invokeMethod(&dispatch, "onDispatch", Qt::DirectConnection);
    QCOMPARE(dispatch.dispatchState(), IUDPClientThread::ResendPending);
    // ...goes with its count, so the next attempt is not failed by a phantom.
    QCOMPARE(replies.size(), 0);
    QCOMPARE(replyCount.available(), 0);
    // The second write reports all 4 bytes, and the dispatch goes on to wait for the answer.
    QMetaObject::invokeMethod(&dispatch, "onDispatch", Qt::DirectConnection);
    QCOMPARE(dispatch.dispatchState(), IUDPClientThread::AwaitingReply);
    // Another step with no reply stored must change nothing. With a count left over from the
    // emptied list it would look for a reply that is not there.
    QMetaObject::invokeMethod(&dispatch, "onDispatch", Qt::DirectConnection);
    QCOMPARE(dispatch.dispatchState(), IUDPClientThread::AwaitingReply);
    replies.append("ACK GCP 7");
    replyCount.release();
    // The answer ends the request: it is delivered without "ACK " under the plain prefix as its
    // key, and with no request left the processing stops.
    dispatch.onReplyReady();
    QCOMPARE(protocol.lines, QByteArrayList{"GCP 7"});
    QCOMPARE(protocol.keys, QStringList{"GCP"});
    QVERIFY(!dispatch.isProcessing());
    // Quitting after the request was answered must not report it again as failed, so the number of
    // lines stays 1.
    dispatch.onQuitMessageProcessing();
    QCOMPARE(protocol.lines.size(), 1);
}

void tst_IUDPClient::givenUpRequestGrowsErrorCountByFour()
{
    WaitingClient w(57, "GCP\r", "GCP");
    QVERIFY(w.ready);
    // The request above waits 30 s: closing gives it up at once.
    w.client.close();
    QCOMPARE(w.protocol.lines, QByteArrayList{"Timeout occoured"});
    QVERIFY(w.client.open());
    for (int round = 1; round <= 4; ++round) {
        // Each round is one request left unanswered with a timeout of 20 ms, tried four times
        // before it is given up.
        w.client.send("GCP\r", 4, WaitText, "GCP", 20);
        // One line is there already from the request that close() gave up, so round 1 waits for
        // two lines.
        QTRY_COMPARE(w.protocol.lines.size(), 1 + round);
        // Thirteen failed attempts bring the count back to 0.
        QCOMPARE(w.client.errorCount(), (4 * round) % 13);
    }
    QCOMPARE(w.protocol.keys.last(), QStringLiteral("IDS_NETWORK_ERROR"
                                                    "GCP"));
}

QTEST_GUILESS_MAIN(tst_IUDPClient)
#include "tst_IUDPClient.moc"
