#include <QtTest>

#include "support/DispatchWrites.h"
#include "support/ProcessorLink.h"
#include "support/TestTicks.h"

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
    void subscriptionModeSendsQueuedRequestPastAnUnansweredOne();
    void idleDispatchSkipsTicksAndKeepsTheirPace();
    void subscriptionModeOnWhileIdleTakesUnaskedReplies();
};

void tst_ITcpClientThread::acknowledgedRequestFreesTheNextWithinOneTick()
{
    ProcessorLink link("127.0.19.21");
    // A long tick tells one tick from two.
    const int tick = 200;
    link.client.dispatcher()->setTickMs(tick);
    QVERIFY(link.connect());
    // Times are taken where the dispatch acts, as it writes and as the
    // acknowledgement reaches it, not when the peer gets to its bytes.
    DispatchWrites writes(link.client.dispatcher());
    // And in ticks of a timer of ours, which a stalled thread only loses.
    TestTicks ticks;
    int ticksAtAck = -1;
    QList<int> ticksAtWrites;
    connect(&link.client, &IDispatchClient::replyReady, this, [&] {
        if (ticksAtAck < 0)
            ticksAtAck = ticks.count();
    });
    connect(
        link.client.dispatcher(), &IDispatchThread::sendMessage, this,
        [&](const QByteArray &) { ticksAtWrites << ticks.count(); }, Qt::DirectConnection);
    ticks.start();

    link.send(Write, WaitAck);
    link.send(Request, WaitText, RequestPrefix);
    QTRY_COMPARE_WITH_TIMEOUT(link.protocol.lines, QByteArrayList{RequestPrefix + "-10.0"}, 30000);
    QCOMPARE(writes.bytes, (QByteArrayList{Write, Request}));
    QVERIFY(ticksAtAck >= 0);
    QCOMPARE(ticksAtWrites.size(), 2);
    // Not at once with the acknowledgement: from the first write, which comes
    // before it, on the wall clock the tick follows.
    const qint64 gap = writes.times.at(1) - writes.times.at(0);
    // Not a tick later: from the acknowledgement, in ticks. Right 200 ms, 8
    // ticks, a tick later 16: halfway.
    const int ticksAfterAck = ticksAtWrites.at(1) - ticksAtAck;
    QVERIFY2(gap >= tick / 2 && ticksAfterAck < tick * 3 / 2 / ticks.ms(),
             qPrintable(QStringLiteral("%1 ms after the write, %2 ticks after the "
                                       "acknowledgement")
                            .arg(gap)
                            .arg(ticksAfterAck)));
    QCOMPARE(link.peer.received(), (QByteArrayList{command(Write), command(Request)}));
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

    // Each attempt fails by its answer: the time-out is long.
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
    // Each time-out in ticks of a timer of ours as well, as the dispatch
    // reports it (on this thread).
    TestTicks ticks;
    QList<int> ticksAtTimeouts;
    connect(link.client.dispatcher(), &IDispatchThread::messageError, this,
            [&] { ticksAtTimeouts << ticks.count(); });
    ticks.start();
    link.send(Request, WaitText, RequestPrefix, 200);
    link.send(Marker, NoReply);
    QTRY_COMPARE_WITH_TIMEOUT(link.peer.count(command(Marker)), 1, 30000);
    QCOMPARE(link.protocol.timeouts, QStringList(3, QString::fromUtf8(RequestPrefix)));
    QCOMPARE(ticksAtTimeouts.size(), 3);
    for (int i = 1; i < 3; ++i) {
        const qint64 apart =
            link.protocol.timeoutTimes.at(i) - link.protocol.timeoutTimes.at(i - 1);
        const int ticksApart = ticksAtTimeouts.at(i) - ticksAtTimeouts.at(i - 1);
        // Right 200 ms and a tick or two of 10 ms, 8 or 9 ticks; a time-out
        // five times the one asked 1000 ms, 40 ticks: halfway.
        QVERIFY2(apart >= 200 && ticksApart < 24,
                 qPrintable(QStringLiteral("%1 ms, %2 ticks").arg(apart).arg(ticksApart)));
    }
    QCOMPARE(link.peer.count(command(Request)), 3);
    QCOMPARE(link.client.errorCount(), 3);
}

void tst_ITcpClientThread::firstAttemptUnansweredThenAnswered()
{
    ProcessorLink link("127.0.19.24");
    QVERIFY(link.connect());
    link.peer.setFailureMode(ProcessorPeer::IgnoreFirstAttempt);
    DispatchWrites writes(link.client.dispatcher());
    // The request's own wait, not the default one. Both attempts wait as
    // long: the second one's answer comes from this thread, which a busy
    // machine may stall, and must never race it.
    const int waitMs = 5000;
    link.send(Request, WaitText, RequestPrefix, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(link.protocol.lines, QByteArrayList{RequestPrefix + "0"}, 30000);
    QCOMPARE(link.protocol.timeouts, QStringList{QString::fromUtf8(RequestPrefix)});
    QCOMPARE(link.peer.count(command(Request)), 2);
    QCOMPARE(link.client.errorCount(), 1);
    // Written again once the first wait ran out, on the wall clock the reply
    // timer follows: right 5000 ms (a coarse timer fires up to 5% early), the
    // default wait 200 ms: halfway.
    QCOMPARE(writes.bytes, (QByteArrayList{Request, Request}));
    const qint64 apart = writes.times.at(1) - writes.times.at(0);
    QVERIFY2(apart >= (waitMs + 200) / 2, qPrintable(QString::number(apart)));
}

void tst_ITcpClientThread::subscriptionModeWaitsForTheReply()
{
    ProcessorLink link("127.0.19.25");
    QVERIFY(link.connect());
    link.client.setSubscriptionMode(true);
    // Later than a tick; the long time-out is not what this is about: without
    // its timer running every awaited reply would fail at the next tick.
    link.peer.setReplyDelayMs(60);
    link.send(Request, WaitText, RequestPrefix);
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

// A device in subscription mode answers when it likes: a request queued
// behind an unanswered one goes out at the next step instead of waiting for
// the first one's time-out and resends.
void tst_ITcpClientThread::subscriptionModeSendsQueuedRequestPastAnUnansweredOne()
{
    ProcessorLink link("127.0.19.27");
    QVERIFY(link.connect());
    link.client.setSubscriptionMode(true);
    link.peer.setFailureMode(ProcessorPeer::Silence);
    link.send(Request, WaitText, RequestPrefix);
    link.send(Marker, NoReply);
    QTRY_COMPARE_WITH_TIMEOUT(link.peer.count(command(Marker)), 1, 30000);
    QCOMPARE(link.peer.received(), (QByteArrayList{command(Request), command(Marker)}));
}

// Idle with nothing queued, the dispatch does not tick; a request queued then
// goes out at the tick it would have had, not at once and not a tick late.
void tst_ITcpClientThread::idleDispatchSkipsTicksAndKeepsTheirPace()
{
    ProcessorLink link("127.0.19.28");
    // A long tick tells the next tick from a fresh one.
    const int tick = 200;
    link.client.dispatcher()->setTickMs(tick);
    QVERIFY(link.connect());
    DispatchWrites writes(link.client.dispatcher());
    TestTicks ticks;
    qint64 answeredAt = -1;
    qint64 queuedAt = -1;
    int ticksAtWrite = -1;
    const auto queueRequest = [&] {
        queuedAt = writes.clock.elapsed();
        ticks.start();
        link.send(Request, WaitText, RequestPrefix);
    };
    // The step that takes the acknowledgement runs just before this: the
    // skipped ticks are counted from it. The request is queued halfway
    // between two of them.
    connect(&link.client, &IDispatchClient::replyReady, this, [&] {
        if (answeredAt >= 0)
            return;
        answeredAt = writes.clock.elapsed();
        QVERIFY(link.client.dispatcher()->ticksSkipped());
        QTimer::singleShot(tick * 3 / 2, this, queueRequest);
    });
    connect(
        link.client.dispatcher(), &IDispatchThread::sendMessage, this,
        [&](const QByteArray &bytes) {
            if (bytes == Request)
                ticksAtWrite = ticks.count();
        },
        Qt::DirectConnection);
    link.send(Write, WaitAck);
    QTRY_COMPARE_WITH_TIMEOUT(link.protocol.lines, QByteArrayList{RequestPrefix + "-10.0"}, 30000);
    QCOMPARE(writes.bytes, (QByteArrayList{Write, Request}));
    // Not before the next of the skipped ticks, on the wall clock: a timer is
    // never early. A quarter tick for the time between that step and ours:
    // written at once, the request would be half a tick early.
    const qint64 due = answeredAt + (queuedAt - answeredAt + tick - 1) / tick * tick;
    const qint64 writtenAt = writes.times.at(1);
    // And before a tick counted from the request would end, in ticks of ours
    // (a stall only loses them). Right about half a tick, 4 ticks; a fresh
    // tick 8: halfway.
    const int ticksToWrite = ticksAtWrite;
    QVERIFY2(writtenAt >= due - tick / 4 && ticksToWrite < tick * 3 / 4 / ticks.ms(),
             qPrintable(QStringLiteral("queued %1 ms after the answer, written %2 ms after it "
                                       "(due %3), %4 ticks after the request")
                            .arg(queuedAt - answeredAt)
                            .arg(writtenAt - answeredAt)
                            .arg(due - answeredAt)
                            .arg(ticksToWrite)));
    QTRY_VERIFY(link.client.dispatcher()->ticksSkipped());
    QCOMPARE(link.client.errorCount(), 0);
}

// Subscription mode set on an idle dispatch: the device's unasked replies
// are taken at the next ticks.
void tst_ITcpClientThread::subscriptionModeOnWhileIdleTakesUnaskedReplies()
{
    ProcessorLink link("127.0.19.29");
    QVERIFY(link.connect());
    QTRY_VERIFY(link.client.dispatcher()->ticksSkipped());
    link.client.setSubscriptionMode(true);
    QVERIFY(!link.client.dispatcher()->ticksSkipped());
    link.peer.sendToClients("S 2a\r");
    QTRY_COMPARE_WITH_TIMEOUT(link.protocol.lines, QByteArrayList{"S 2a"}, 30000);
    QVERIFY(!link.client.dispatcher()->ticksSkipped());
    QCOMPARE(link.client.errorCount(), 0);
}

QTEST_GUILESS_MAIN(tst_ITcpClientThread)
#include "tst_ITcpClientThread.moc"
