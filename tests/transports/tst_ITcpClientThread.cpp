#include <QtTest>

#include "support/OwnClock.h"
#include "support/ProcessorLink.h"

namespace {
const QByteArray Write = "SA \"Gain 1\">3=-10.0\r";
const QByteArray Request = "GA\"Gain 1\">3\r";
const QByteArray RequestPrefix = "GA\"Gain 1\">3=";
const QByteArray Marker = "GS \r";

QByteArray command(const QByteArray &bytes)
{
    return bytes.endsWith('\r') ? bytes.chopped(1) : bytes;
}
} // namespace

// The dispatch, seen from the wire: each test has its own simulated processor
// on its own 127.0.19.x.
class tst_ITcpClientThread : public QObject
{
    Q_OBJECT
private slots:
    void acknowledgedRequestFreesTheNextWithinOneTick();
    void failedRequestIsWrittenThreeTimes_data();
    void failedRequestIsWrittenThreeTimes();
    void silenceTimesOutOncePerAttempt();
    void firstAttemptUnansweredThenAnswered();
    void subscriptionModeWaitsForTheReply();
    void acknowledgementWithMoreBytesKeepsThem();
};

void tst_ITcpClientThread::acknowledgedRequestFreesTheNextWithinOneTick()
{
    ProcessorLink link("127.0.19.21");
    // A long tick tells one tick from two.
    const int tick = 200;
    link.client.dispatcher()->setTickMs(tick);
    QVERIFY(link.connect());
    // Each arrival is seen when the event loop gets to it, which a busy
    // machine delays by tens of ms: the upper bound is read on the thread's
    // own clock, which leaves out the time a neighbour held the core.
    QElapsedTimer clock;
    OwnClock ownClock;
    clock.start();
    ownClock.start();
    QList<qint64> arrivals;
    QList<qint64> ownArrivals;
    connect(&link.peer, &ProcessorPeer::requestReceived, this, [&] {
        arrivals.append(clock.elapsed());
        ownArrivals.append(ownClock.elapsed());
    });

    link.send(Write, WaitAck);
    link.send(Request, WaitText, RequestPrefix);
    QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 2, 10000);
    // One tick: neither at once with the acknowledgement nor a tick later.
    const qint64 gap = arrivals.at(1) - arrivals.at(0);
    const qint64 ownGap = ownArrivals.at(1) - ownArrivals.at(0);
    QVERIFY2(gap >= tick / 2 && ownGap < tick * 3 / 2,
             qPrintable(QStringLiteral("%1 ms, %2 ms of our own").arg(gap).arg(ownGap)));
    QCOMPARE(link.peer.received(), (QByteArrayList{command(Write), command(Request)}));
    QTRY_COMPARE(link.protocol.lines, QByteArrayList{RequestPrefix + "-10.0"});
    QCOMPARE(link.client.errorCount(), 0);
}

void tst_ITcpClientThread::failedRequestIsWrittenThreeTimes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<ProcessorPeer::FailureMode>("failure");
    QTest::newRow("refused") << int(WaitAck) << ProcessorPeer::Refuse;
    QTest::newRow("wrong first byte") << int(WaitAck) << ProcessorPeer::WrongFirstByte;
    QTest::newRow("garbage for an acknowledgement") << int(WaitAck) << ProcessorPeer::Garbage;
    QTest::newRow("garbage for a text") << int(WaitText) << ProcessorPeer::Garbage;
    QTest::newRow("text with the wrong prefix") << int(WaitText) << ProcessorPeer::WrongFirstByte;
}

void tst_ITcpClientThread::failedRequestIsWrittenThreeTimes()
{
    QFETCH(int, mode);
    QFETCH(ProcessorPeer::FailureMode, failure);
    ProcessorLink link("127.0.19.22");
    QVERIFY(link.connect());
    link.peer.setFailureMode(failure);
    const QByteArray bytes = mode == WaitAck ? Write : Request;

    link.send(bytes, mode, mode == WaitAck ? QByteArray() : RequestPrefix);
    link.send(Marker, NoReply);
    // Dropped after the third failure; the queue moves on.
    QTRY_COMPARE(link.peer.count(command(Marker)), 1);
    QCOMPARE(link.peer.count(command(bytes)), 3);
    QCOMPARE(link.client.errorCount(), 3);
    QVERIFY(link.protocol.lines.isEmpty());
    QVERIFY(link.protocol.timeouts.isEmpty()); // only time-outs reach the protocol
    QCOMPARE(link.client.state(), Running);
}

void tst_ITcpClientThread::silenceTimesOutOncePerAttempt()
{
    ProcessorLink link("127.0.19.23");
    QVERIFY(link.connect());
    link.peer.setFailureMode(ProcessorPeer::Silence);
    link.send(Request, WaitText, RequestPrefix, 200);
    link.send(Marker, NoReply);
    QTRY_COMPARE_WITH_TIMEOUT(link.peer.count(command(Marker)), 1, 10000);
    QCOMPARE(link.protocol.timeouts, QStringList(3, QString::fromUtf8(RequestPrefix)));
    for (int i = 1; i < 3; ++i) {
        const qint64 apart =
            link.protocol.timeoutTimes.at(i) - link.protocol.timeoutTimes.at(i - 1);
        const qint64 ownApart =
            link.protocol.ownTimeoutTimes.at(i) - link.protocol.ownTimeoutTimes.at(i - 1);
        // Right 200 ms and a tick or two of 10 ms, a time-out five times the
        // one asked 1000 ms: halfway, on our own clock.
        QVERIFY2(apart >= 200 && ownApart < 600,
                 qPrintable(QStringLiteral("%1 ms, %2 ms of our own").arg(apart).arg(ownApart)));
    }
    QCOMPARE(link.peer.count(command(Request)), 3);
    QCOMPARE(link.client.errorCount(), 3);
}

void tst_ITcpClientThread::firstAttemptUnansweredThenAnswered()
{
    ProcessorLink link("127.0.19.24");
    QVERIFY(link.connect());
    link.peer.setFailureMode(ProcessorPeer::IgnoreFirstAttempt);
    link.send(Request, WaitText, RequestPrefix, 100);
    QTRY_COMPARE(link.protocol.lines, QByteArrayList{RequestPrefix + "0"});
    QCOMPARE(link.protocol.timeouts, QStringList{QString::fromUtf8(RequestPrefix)});
    QCOMPARE(link.peer.count(command(Request)), 2);
    QCOMPARE(link.client.errorCount(), 1);
}

void tst_ITcpClientThread::subscriptionModeWaitsForTheReply()
{
    ProcessorLink link("127.0.19.25");
    QVERIFY(link.connect());
    link.client.setSubscriptionMode(true);
    // Later than a tick, well within the time-out.
    link.peer.setReplyDelayMs(60);
    link.send(Request, WaitText, RequestPrefix, 200);
    QTRY_COMPARE(link.protocol.lines, QByteArrayList{RequestPrefix + "0"});
    link.send(Marker, WaitText, "S ");
    QTRY_COMPARE(link.protocol.lines.size(), 2);
    QCOMPARE(link.peer.received(), (QByteArrayList{command(Request), command(Marker)}));
    QCOMPARE(link.client.errorCount(), 0);
    QVERIFY(link.protocol.timeouts.isEmpty());
}

void tst_ITcpClientThread::acknowledgementWithMoreBytesKeepsThem()
{
    ProcessorLink link("127.0.19.26");
    QVERIFY(link.connect());
    // The device acknowledges the write and, in the same bytes, says more.
    link.peer.setFailureMode(ProcessorPeer::Silence);
    connect(&link.peer, &ProcessorPeer::requestReceived, this, [&](const QByteArray &received) {
        if (received == command(Write))
            link.peer.sendToClients("\x06S 1f\r");
    });
    link.send(Write, WaitAck);
    link.send(Marker, WaitText, "S ");
    // The rest answers the next request, which the device itself leaves unanswered.
    QTRY_COMPARE(link.protocol.lines, QByteArrayList{"S 1f"});
    QCOMPARE(link.peer.count(command(Write)), 1);
    QCOMPARE(link.peer.count(command(Marker)), 1);
    QCOMPARE(link.client.errorCount(), 0);
    QVERIFY(link.protocol.timeouts.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ITcpClientThread)
#include "tst_ITcpClientThread.moc"
