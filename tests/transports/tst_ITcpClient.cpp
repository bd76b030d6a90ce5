#include <QtTest>
#include <QTcpSocket>

#include "support/FakeHostProbe.h"
#include "support/OwnClock.h"
#include "support/TestTicks.h"
#include "support/ProcessorLink.h"

// Every test talks to its own simulated processor on its own 127.0.19.x.
class tst_ITcpClient : public QObject
{
    Q_OBJECT
private slots:
    void connectingThenRunning_data();
    void connectingThenRunning();
    void droppedConnectionComesBack();
    void refusedConnectionKeepsRetrying_data();
    void refusedConnectionKeepsRetrying();
    void repliesAreSplitAtLineEnds_data();
    void repliesAreSplitAtLineEnds();
    void meterBlockKeepsMeterRequestsOffTheWire_data();
    void meterBlockKeepsMeterRequestsOffTheWire();
    void waitingMeterRequestIsQueuedOnce();
    void sendWithoutSocketAnswersZero();
    void requestsQueuedBeforeRunningAreDropped();
    void hostCheckProbesSilentDevice_data();
    void hostCheckProbesSilentDevice();
    void repeatedFailuresResetTheConnection_data();
    void repeatedFailuresResetTheConnection();
    void dropMidReplyIsNotAnAnswer();
    void unaskedRepliesStayBounded_data();
    void unaskedRepliesStayBounded();
    void hostCheckRunsTheSystemPing();
};

namespace {
QStringList stateTexts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(ITcpClient::stateText(args.first().value<InterfaceState>()));
    return out;
}

// How long each run of the client's retry keeps the event loop from running,
// by the thread's own clock: from the retry timer's event, ahead of the
// client's slot, to a slot connected after the client's. Only the client's
// own work is timed, never a wait of the test's or a neighbour's.
class RetryRuns : public QObject
{
public:
    explicit RetryRuns(const QTimer &retryTimer)
    {
        const_cast<QTimer &>(retryTimer).installEventFilter(this);
        connect(&retryTimer, &QTimer::timeout, this, [this] {
            if (m_started)
                longestNs = qMax(longestNs, m_clock.nsecsElapsed());
            m_started = false;
            ++runs;
        });
    }
    qint64 longestMs() const { return longestNs / 1000000; }
    QString text() const
    {
        return QStringLiteral("%1 retries, the longest %2 ms of our own")
            .arg(runs)
            .arg(longestMs());
    }

    int runs = 0;
    qint64 longestNs = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            m_clock.start();
            m_started = true;
        }
        return false;
    }

private:
    OwnClock m_clock;
    bool m_started = false;
};
} // namespace

void tst_ITcpClient::connectingThenRunning_data()
{
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("openAnswer");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<int>("announced");
    QTest::newRow("open waits for the connection")
        << 100 << true << QStringList{" - Offline - Connecting", " - Online - Running"} << 1;
    // A wait that runs out ends the attempt; the retry connects from
    // Reconnecting, which is never announced: the first request probes.
    QTest::newRow("open does not wait")
        << 0 << false
        << QStringList{" - Offline - Connecting", " - Offline - Reconnecting",
                       " - Online - Running"}
        << 0;
}

void tst_ITcpClient::connectingThenRunning()
{
    QFETCH(int, waitMs);
    QFETCH(bool, openAnswer);
    QFETCH(QStringList, states);
    QFETCH(int, announced);
    ProcessorLink link("127.0.19.1");
    QVERIFY(link.listen());
    link.client.setRetryIntervalMs(100);
    QSignalSpy entered(&link.client, &ITcpClient::stateEntered);
    QSignalSpy active(&link.client, &ITcpClient::connectionActive);
    QSignalSpy online(&link.client, &IInterface::interfaceStateChanged);
    QCOMPARE(link.client.stateText(), QStringLiteral(" - Offline - Idle"));

    link.client.m_nConnectWaitMs = waitMs;
    QCOMPARE(link.client.open(), openAnswer);
    QTRY_COMPARE(link.client.stateText(), QStringLiteral(" - Online - Running"));
    QCOMPARE(stateTexts(entered), states);
    QVERIFY(link.client.isConnected());
    QCOMPARE(active.count(), announced);
    QCOMPARE(online.last().first().toBool(), true);
    QVERIFY(link.client.hostStatusTimer().isActive());
    QCOMPARE(link.client.addressString(), QStringLiteral("127.0.19.1"));
}

void tst_ITcpClient::droppedConnectionComesBack()
{
    ProcessorLink link("127.0.19.2");
    QSignalSpy active(&link.client, &ITcpClient::connectionActive);
    QVERIFY(link.connect());
    QSignalSpy online(&link.client, &IInterface::interfaceStateChanged);
    QSignalSpy entered(&link.client, &ITcpClient::stateEntered);
    QSignalSpy retries(&link.client.retryTimer(), &QTimer::timeout);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("RemoteHostClosedError"));

    // Reconnecting lasts one retry period only: the clock and the ticks
    // start as the client enters it, on its own thread, just before it starts
    // the retry.
    QElapsedTimer clock;
    TestTicks ticks;
    qint64 wallMs = -1;
    int ticksMeanwhile = -1;
    connect(&link.client, &ITcpClient::stateEntered, this, [&](InterfaceState state) {
        if (state == Reconnecting) {
            clock.start();
            ticks.start();
        } else if (state == Running && clock.isValid()) {
            wallMs = clock.elapsed();
            ticksMeanwhile = ticks.count();
        }
    });

    // Not connected while it reconnects: seen as the retry starts its attempt.
    QList<bool> connectedAtAttempt;
    connect(link.client.socket(), &QAbstractSocket::stateChanged, this,
            [&](QAbstractSocket::SocketState socketState) {
                if (socketState == QAbstractSocket::ConnectingState)
                    connectedAtAttempt << link.client.isConnected();
            });

    link.peer.dropConnections();
    // Running again once it has noticed the drop.
    QTRY_COMPARE_WITH_TIMEOUT(entered.size(), 2, 30000);
    QCOMPARE(stateTexts(entered),
             (QStringList{" - Offline - Reconnecting", " - Online - Running"}));
    QCOMPARE(connectedAtAttempt, QList<bool>{false});
    // Back at the first retry, not a later one.
    QCOMPARE(retries.count(), 1);
    // One retry period, not the first tick; not late, in ticks: right
    // 1500 ms, 60 ticks, a missed first retry or a doubled period 120: halfway.
    QVERIFY2(wallMs > 1000 && ticksMeanwhile >= 0 && ticksMeanwhile < 90,
             qPrintable(QStringLiteral("%1 ms, %2 ticks").arg(wallMs).arg(ticksMeanwhile)));
    // The client is connected once the system takes the connection; the peer
    // counts it when its own event comes, which a busy machine delays.
    QTRY_COMPARE(link.peer.connectionCount(), 2);
    QCOMPARE(active.count(), 1); // a reconnection is not announced
    // Offline while it reconnected, online again after.
    QCOMPARE(online.count(), 2);
    QCOMPARE(online.at(0).first().toBool(), false);
    QCOMPARE(online.at(1).first().toBool(), true);
}

void tst_ITcpClient::refusedConnectionKeepsRetrying_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("nothing listening") << false;
    QTest::newRow("closed right after accept") << true;
}

void tst_ITcpClient::refusedConnectionKeepsRetrying()
{
    QFETCH(bool, listening);
    ProcessorLink link(listening ? "127.0.19.3" : "127.0.19.4");
    QVERIFY(link.listen());
    const quint16 port = link.peer.port();
    if (listening)
        link.peer.setFailureMode(ProcessorPeer::CloseOnAccept);
    else
        link.peer.stopListening();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));

    // Watch how long each retry keeps the event loop from running.
    RetryRuns retries(link.client.retryTimer());

    link.client.open();
    QVERIFY(link.client.socket());
    // Each attempt timed as the retry makes it, on this thread.
    QList<qint64> attempts;
    QList<int> ticksAtAttempts;
    QElapsedTimer clock;
    TestTicks ticks;
    clock.start();
    ticks.start();
    connect(link.client.socket(), &QAbstractSocket::stateChanged, this,
            [&](QAbstractSocket::SocketState s) {
                if (s == QAbstractSocket::ConnectingState) {
                    attempts.append(clock.elapsed());
                    ticksAtAttempts.append(ticks.count());
                }
            });
    QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 2, 30000);
    // One retry period apart: right 1500 ms, 60 ticks, a doubled period 120
    // ticks: halfway.
    const qint64 apart = attempts.at(1) - attempts.at(0);
    const int ticksApart = ticksAtAttempts.at(1) - ticksAtAttempts.at(0);
    QVERIFY2(apart >= 1300 && ticksApart < 90,
             qPrintable(QStringLiteral("%1 ms, %2 ticks").arg(apart).arg(ticksApart)));
    // A retry waits 30 ms for its connection at most; past the open's own
    // 100 ms wait the window visibly freezes.
    qInfo("%s", qPrintable(retries.text()));
    QVERIFY2(retries.runs >= 1 && retries.longestMs() < 100, qPrintable(retries.text()));
    if (!listening)
        QCOMPARE(link.client.stateText(), QStringLiteral(" - Offline - Reconnecting"));

    // The device comes up: the next retry finds it (or the attempt the peer
    // has not taken yet, which it now keeps).
    const qsizetype attemptsBefore = attempts.size();
    if (listening)
        link.peer.setFailureMode(ProcessorPeer::Healthy);
    else
        QVERIFY(link.peer.listen(link.address, port));
    QTRY_VERIFY_WITH_TIMEOUT(link.client.state() == Running && link.peer.openConnections() == 1,
                             30000);
    QVERIFY2(attempts.size() - attemptsBefore <= 1,
             qPrintable(QString::number(attempts.size() - attemptsBefore)));
}

void tst_ITcpClient::repliesAreSplitAtLineEnds_data()
{
    QTest::addColumn<QByteArrayList>("writes");
    QTest::addColumn<QByteArrayList>("lines");
    using L = QByteArrayList;
    QTest::newRow("two texts") << L{"a;b\r"} << L{"a", "b"};
    QTest::newRow("text ended by semicolon") << L{"a;\r"} << L{"a"};
    QTest::newRow("lone CR") << L{"\r"} << L{};
    QTest::newRow("lone semicolon") << L{";"} << L{};
    // The empty reply between the semicolons is not handed on.
    QTest::newRow("two semicolons") << L{"a;;b\r"} << L{"a", "b"};
    QTest::newRow("reply split across two writes") << L{"GA\"g\">1", "=5\r"} << L{"GA\"g\">1=5"};
    QTest::newRow("two replies in one write") << L{"GG 1,2\rGG 3,4\r"} << L{"GG 1,2", "GG 3,4"};
    QTest::newRow("70 KiB without a line end")
        << L{QByteArray(70 * 1024, 'x'), "\rGS 1\r"} << L{"GS 1"};
}

void tst_ITcpClient::repliesAreSplitAtLineEnds()
{
    QFETCH(QByteArrayList, writes);
    QFETCH(QByteArrayList, lines);
    ProcessorLink link("127.0.19.5");
    QVERIFY(link.connect());
    QTRY_COMPARE(link.peer.openConnections(), 1);
    // In subscription mode every reply reaches the protocol, asked for or not.
    link.client.setSubscriptionMode(true);
    if (writes.first().size() > ITcpReplyBuffer::DefaultCap)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped"));

    qint64 written = 0;
    for (const QByteArray &bytes : std::as_const(writes)) {
        link.peer.sendToClients(bytes);
        written += bytes.size();
        // Each write is read on its own before the next one goes.
        QTRY_COMPARE(link.client.receiveBuffer().bytesIn(), written);
    }
    link.peer.sendToClients("end\r");
    QTRY_VERIFY(!link.protocol.lines.isEmpty() && link.protocol.lines.last() == "end");
    link.protocol.lines.removeLast();
    QCOMPARE(link.protocol.lines, lines);
    QCOMPARE(link.client.errorCount(), 0);
}

void tst_ITcpClient::meterBlockKeepsMeterRequestsOffTheWire_data()
{
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("mode");
    QTest::newRow("queued, blocked") << true << int(WaitText);
    QTest::newRow("written at once, blocked") << true << int(WriteNow);
    QTest::newRow("queued, not blocked") << false << int(WaitText);
}

void tst_ITcpClient::meterBlockKeepsMeterRequestsOffTheWire()
{
    QFETCH(bool, blocked);
    QFETCH(int, mode);
    ProcessorLink link("127.0.19.6");
    QVERIFY(link.connect());
    link.client.m_bBlockMeterRequests = blocked;
    const int written = link.send("GL 1A\r", mode, "GL 1A");
    QCOMPARE(written, !blocked && mode == WriteNow ? 6 : 0);
    link.send("GS \r", WaitText, "S ");
    QTRY_COMPARE(link.peer.count("GS "), 1);
    QCOMPARE(link.peer.count("GL 1A"), blocked ? 0 : 1);
}

void tst_ITcpClient::waitingMeterRequestIsQueuedOnce()
{
    ProcessorLink link("127.0.19.13");
    QVERIFY(link.connect());
    // Sent before the dispatch takes any: all wait in the queue together.
    for (int i = 0; i < 5; ++i) {
        link.send("GL 1A\r", WaitText, "GL 1A");
        link.send("GA \"Gain 1\">1\r", WaitText, "GA \"Gain 1\">1=");
    }
    link.send("GL 2B\r", WaitText, "GL 2B");
    link.send("GL 2B\r", WaitText, "GL 2B");
    link.send("GS \r", WaitText, "S ");
    QTRY_COMPARE(link.peer.count("GS "), 1);
    QCOMPARE(link.peer.count("GL 1A"), 1);
    QCOMPARE(link.peer.count("GL 2B"), 1);
    // Other requests keep every copy.
    QCOMPARE(link.peer.count("GA \"Gain 1\">1"), 5);
    // Once taken, the next one is queued again.
    link.send("GL 1A\r", WaitText, "GL 1A");
    link.send("GS \r", WaitText, "S ");
    QTRY_COMPARE(link.peer.count("GS "), 2);
    QCOMPARE(link.peer.count("GL 1A"), 2);
}

void tst_ITcpClient::sendWithoutSocketAnswersZero()
{
    ProcessorLink link("127.0.19.7");
    QVERIFY(link.listen());
    for (int mode : {WaitAck, WaitText, NoReply, WriteNow})
        QCOMPARE(link.send("SA \"g\">1=2\r", mode), 0);
    QVERIFY(link.client.open());
    link.send("GS \r", WaitText, "S ");
    QTRY_COMPARE(link.peer.count("GS "), 1);
    QCOMPARE(link.peer.received(), QByteArrayList{"GS "});
}

void tst_ITcpClient::requestsQueuedBeforeRunningAreDropped()
{
    ProcessorLink link("127.0.19.8");
    QVERIFY(link.listen());
    link.client.setRetryIntervalMs(100);
    link.client.m_nConnectWaitMs = 0;
    QVERIFY(!link.client.open());
    QCOMPARE(link.client.state(), Reconnecting);
    QCOMPARE(link.send("SA \"g\">1=2\r", WaitAck), 0); // queued before the connection runs
    QTRY_COMPARE(link.client.state(), Running);
    link.send("GS \r", WaitText, "S ");
    QTRY_COMPARE(link.protocol.lines, QByteArrayList{"S 0"});
    QCOMPARE(link.peer.received(), QByteArrayList{"GS "});
}

void tst_ITcpClient::hostCheckProbesSilentDevice_data()
{
    QTest::addColumn<UHostProbe::Outcome>("outcome");
    QTest::addColumn<bool>("probeSent");
    QTest::newRow("no answer") << UHostProbe::NoAnswer << true;
    QTest::newRow("answered") << UHostProbe::Answered << false;
    QTest::newRow("ping could not start") << UHostProbe::FailedToStart << false;
}

void tst_ITcpClient::hostCheckProbesSilentDevice()
{
    QFETCH(UHostProbe::Outcome, outcome);
    QFETCH(bool, probeSent);
    FakeHostProbe::Install install(outcome);
    ProcessorLink link("127.0.19.9");
    // A silent device: nothing arrives that would stop the check.
    link.peer.setFailureMode(ProcessorPeer::Silence);
    link.client.setHostCheckIntervalMs(50);
    QVERIFY(link.connect());

    // Every outcome re-arms the check.
    QTRY_VERIFY(FakeHostProbe::launches().size() >= 2);
    QCOMPARE(FakeHostProbe::launches().first().program, QStringLiteral("ping"));
    QCOMPARE(FakeHostProbe::launches().first().arguments,
             (QStringList{"-c", "1", "-W", "1", "127.0.19.9"}));
    if (probeSent) {
        QTRY_VERIFY(!link.peer.received().isEmpty());
        QCOMPARE(link.peer.received().first(), QByteArray("SUB"));
        QCOMPARE(link.peer.bytesReceived(), 4 * link.peer.received().size());
    } else {
        QCOMPARE(link.peer.bytesReceived(), 0);
    }
}

namespace {
// A socket event as the socket reports it: "state" a state change, "connected"
// the connect notice, a number that socket error.
void socketEvent(ITcpClient &client, const QString &event)
{
    if (event == QLatin1String("state"))
        client.stateChanged(QAbstractSocket::ConnectedState);
    else if (event == QLatin1String("connected"))
        client.onConnected();
    else
        client.error(QAbstractSocket::SocketError(event.toInt()));
}
} // namespace

// With more than twelve failures counted, any socket event resets, the
// device's own close (error 1) included; only the time-out error or a state
// change then reconnects, another error leaves the client resetting.
void tst_ITcpClient::repeatedFailuresResetTheConnection_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("staysResetting");
    QTest::newRow("state change, then state change") << "127.0.19.10"
                                                     << "state"
                                                     << "state" << false;
    QTest::newRow("connect notice, then time-out")
        << "127.0.19.15"
        << "connected" << QString::number(QAbstractSocket::SocketTimeoutError) << false;
    QTest::newRow("device closed, then state change")
        << "127.0.19.16" << QString::number(QAbstractSocket::RemoteHostClosedError) << "state"
        << false;
    QTest::newRow("time-out, then another error")
        << "127.0.19.17" << QString::number(QAbstractSocket::SocketTimeoutError)
        << QString::number(QAbstractSocket::NetworkError) << true;
}

void tst_ITcpClient::repeatedFailuresResetTheConnection()
{
    QFETCH(QString, address);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, staysResetting);
    ProcessorLink link(address.toLatin1().constData());
    link.client.setRetryIntervalMs(100);
    QVERIFY(link.connect());
    link.peer.setFailureMode(ProcessorPeer::Refuse);
    for (int i = 0; i < 5; ++i)
        link.send("SA \"g\">" + QByteArray::number(i) + "=1\r", WaitAck);
    QTRY_COMPARE(link.peer.received().size(), 15);
    QTRY_COMPARE(link.client.errorCount(), 15);
    // Failures alone change nothing; the next socket event does.
    QCOMPARE(link.client.state(), Running);
    QSignalSpy online(&link.client, &IInterface::interfaceStateChanged);
    link.peer.setFailureMode(ProcessorPeer::Healthy);

    QSignalSpy entered(&link.client, &ITcpClient::stateEntered);
    socketEvent(link.client, first);
    QCOMPARE(link.client.stateText(), QStringLiteral(" - Offline - Resetting"));
    QVERIFY(link.client.isConnected());
    QCOMPARE(online.count(), 0);
    QCOMPARE(link.client.errorCount(), 0);

    socketEvent(link.client, second);
    if (staysResetting) {
        QCOMPARE(link.client.state(), Resetting);
        QVERIFY(link.client.isConnected());
        socketEvent(link.client, QStringLiteral("state"));
    }
    QCOMPARE(link.client.state(), Reconnecting);
    QTRY_COMPARE(link.client.state(), Running);
    QTRY_COMPARE(link.peer.connectionCount(), 2);
    QCOMPARE(stateTexts(entered),
             (QStringList{" - Offline - Resetting", " - Offline - Reconnecting",
                          " - Online - Running"}));
    QCOMPARE(online.count(), 2);
    link.send("GS \r", WaitText, "S ");
    QTRY_COMPARE(link.protocol.lines, QByteArrayList{"S 0"});
}

void tst_ITcpClient::dropMidReplyIsNotAnAnswer()
{
    ProcessorLink link("127.0.19.11");
    link.client.setRetryIntervalMs(100);
    QVERIFY(link.connect());
    QSignalSpy online(&link.client, &IInterface::interfaceStateChanged);
    link.peer.setFailureMode(ProcessorPeer::DropMidReply);
    // Nothing to reconnect to until the test has looked: the client stays
    // offline, with whatever the drop left of the request.
    const quint16 port = link.peer.port();
    link.peer.stopListening();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("RemoteHostClosedError"));
    link.send("GA\"g\">1\r", WaitText, "GA\"g\">1=");
    QTRY_VERIFY_WITH_TIMEOUT(online.count() >= 1, 30000);
    QCOMPARE(online.first().first().toBool(), false);
    QCOMPARE(link.client.state(), Reconnecting);
    // The drop ended the request: none waits for a reply, none is queued.
    QVERIFY(!link.client.dispatcher()->isProcessing());
    QCOMPARE(link.client.dispatcher()->dispatchState(), IDispatchThread::DispatchIdle);
    QCOMPARE(link.client.queuedRequests(), 0);
    QVERIFY(link.protocol.lines.isEmpty());
    QVERIFY(link.protocol.timeouts.isEmpty());
    QVERIFY(link.peer.listen(link.address, port));
    QTRY_COMPARE_WITH_TIMEOUT(link.client.state(), Running, 30000);
    QVERIFY(link.protocol.lines.isEmpty());

    // The half reply is gone with its connection: the next answer reads clean.
    link.peer.setFailureMode(ProcessorPeer::Healthy);
    link.send("GA\"g\">1\r", WaitText, "GA\"g\">1=");
    QTRY_COMPARE(link.protocol.lines, QByteArrayList{"GA\"g\">1=0"});
}

void tst_ITcpClient::unaskedRepliesStayBounded_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::newRow("semicolons") << QByteArray(";");
    QTest::newRow("short lines") << QByteArray("GS 7;");
    QTest::newRow("lines ended by CR") << QByteArray("GA\"g\">1=5\r");
}

void tst_ITcpClient::unaskedRepliesStayBounded()
{
    QFETCH(QByteArray, unit);
    ProcessorLink link("127.0.19.12");
    QVERIFY(link.connect());
    // 4 MiB that nothing asked for: the list was emptied only by a request.
    const QByteArray flood = unit.repeated((4 << 20) / unit.size());
    link.peer.sendToClients(flood);
    QTRY_COMPARE_WITH_TIMEOUT(link.client.receiveBuffer().bytesIn(), qint64(flood.size()), 20000);
    QVERIFY2(link.client.replyListSize() <= ITcpClient::MaxWaitingReplies,
             qPrintable(QString::number(link.client.replyListSize())));
    QVERIFY(link.client.unaskedReplies() > 0);
    QVERIFY(link.protocol.lines.isEmpty());

    // A request after the flood gets its own reply, at the first attempt.
    link.peer.clearCounters();
    link.send("GS \r", WaitText, "S ");
    QTRY_COMPARE(link.protocol.lines, QByteArrayList{"S 0"});
    QCOMPARE(link.peer.count("GS "), 1);
    QCOMPARE(link.client.errorCount(), 0);
}

// Without a stand-in the host check runs the system ping itself: a silent
// device on a host that answers is sent nothing.
void tst_ITcpClient::hostCheckRunsTheSystemPing()
{
    ProcessorLink link("127.0.19.14");
    link.peer.setFailureMode(ProcessorPeer::Silence);
    link.client.setHostCheckIntervalMs(50);
    auto *probe = link.client.findChild<UHostProbe *>();
    QVERIFY(probe);
    QSignalSpy finished(probe, &UHostProbe::finished);
    QVERIFY(link.connect());
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QCOMPARE(finished.first().first().value<UHostProbe::Outcome>(), UHostProbe::Answered);
    QCOMPARE(link.peer.bytesReceived(), 0);
}

QTEST_GUILESS_MAIN(tst_ITcpClient)
#include "tst_ITcpClient.moc"
