/*
 * Runs a ProcessorPeer and a plain QTcpSocket against each other over loopback and compares the
 * answers byte for byte. Most tests go through exchange(), which opens one connection, sends a
 * command ended by a carriage return and waits for its answer before sending the next. State is
 * put into the peer through its setters before the commands go out, and its counters and recorded
 * commands are read back afterwards. Peer and socket share this thread, so the waits for answers
 * have to run the event loop. The tests that exchange data listen on different 127.0.19.x
 * addresses.
 */
#include <QtTest>
#include <QTcpSocket>

#include "ProcessorPeer.h"

namespace {
// Only against a hang: the answers come at once unless this thread, which
// runs the peer, is stalled.
constexpr int HangGuardMs = 30000;

// Sends each command on a bare socket and collects the answer to each.
QByteArrayList exchange(ProcessorPeer &peer, const QByteArrayList &commands)
{
    // Local to the call, so each exchange() is a new connection that closes on return; state that
    // must survive between two calls has to live in the peer.
    QTcpSocket socket;
    socket.connectToHost(peer.address(), peer.port());
    // Blocking here does not starve the peer: the system completes the handshake for a listening
    // socket before the peer's event loop accepts it.
    if (!socket.waitForConnected(HangGuardMs))
        return {};
    QByteArrayList answers;
    // One command is outstanding at a time, so answer i belongs to command i. A time-out returns
    // the shorter list gathered so far, which the caller's comparison then reports.
    for (const QByteArray &command : commands) {
        socket.write(command + '\r');
        QByteArray answer;
        // An answer is one acknowledge byte or one line.
        while (!(answer.size() == 1 && (answer.at(0) == 0x06 || answer.at(0) == 0x15))
               && !answer.endsWith('\r')) {
            // qWaitFor runs the event loop, which the peer needs to read the command and write its
            // answer. A blocking waitForReadyRead() would leave the peer in this thread unable to
            // act.
            if (!QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, HangGuardMs))
                return answers;
            answer += socket.readAll();
        }
        answers.append(answer);
    }
    return answers;
}
} // namespace

// Each slot, and each data row, builds its own peer, so attributes, counters and held answers do
// not carry over from one to the next.
class tst_ProcessorPeer : public QObject
{
    Q_OBJECT
private slots:
    void answersAsTheDevice_data();
    void answersAsTheDevice();
    void countsWhatCrossedTheWire();
    void heldAnswerWaitsForItsRelease();
    void listensOnlyOnLoopback_data();
    void listensOnlyOnLoopback();
    void telephoneBlockFollowsCommands();
    void ringbackEndsAsAsked_data();
    void ringbackEndsAsAsked();
};

void tst_ProcessorPeer::answersAsTheDevice_data()
{
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<bool>("subscriptions");
    using L = QByteArrayList;
    const QByteArray ack(1, 0x06), nak(1, 0x15);
    // The confirmation is two lines in one answer: the echoed subscription with ",yes", then the
    // current value, here the 4 stored by the SA before it. The quotes round the inner GA command
    // are echoed too.
    QTest::newRow("subscription, confirmed with the value, and withdrawal")
        << L{"SUB", "SA \"g\">1=4", "SUB \"GA\"g\">1\"", "UNS \"GA\"g\">1\""}
        << L{"SUB,yes\r", ack, "SUB \"GA\"g\">1\",yes\rGA\"g\">1=4\r", "UNS \"GA\"g\">1\",yes\r"}
        << true;
    QTest::newRow("subscriptions not supported")
        << L{"SUB", "SUB \"GA\"g\">1\""} << L{"SUB,no\r", "SUB \"GA\"g\">1\",no\r"} << false;
    // Traced for room 5: the bracketed form sets the list to 1,2; "2,3,J" joins 3 and does not
    // double the 2 already there, giving 1,2,3; "1,2,S" takes out 2 and leaves 1,3; an empty list
    // clears the room.
    QTest::newRow("room combining")
        << L{"SRC 5,[1,2]", "GRC 5", "SRC 5,2,3,J", "GRC 5",
             "SRC 5,1,2,S", "GRC 5", "SRC 5,",      "GRC 5"}
        << L{ack, "GRC 5,[1,2]\r", ack, "GRC 5,[1,2,3]\r", ack, "GRC 5,[1,3]\r", ack, "GRC 5,\r"}
        << false;
    // An index that was never set reads as 0 and is not refused. SA is written with a blank before
    // the name and GA without one, yet both reach the same value.
    QTest::newRow("block parameter reads back")
        << L{"SA \"Gain 1\">3=-10.0", "GA\"Gain 1\">3", "GA\"Gain 1\">4"}
        << L{ack, "GA\"Gain 1\">3=-10.0\r", "GA\"Gain 1\">4=0\r"} << false;
    QTest::newRow("two indices and a link channel")
        << L{"SA \"Mix\">1>2=on", "GA\"Mix\">1>2", "SA\"Ch A\">1=5", "GA\"Ch A\">1"}
        << L{ack, "GA\"Mix\">1>2=on\r", ack, "GA\"Ch A\">1=5\r"} << false;
    // The answer repeats the blank of the query, so a client that matches answers by the text it
    // sent finds its own.
    QTest::newRow("linked control asks with a blank")
        << L{"SA \"Mix\">7>2=x", "GA \"Mix\">7>2"} << L{ack, "GA \"Mix\">7>2=x\r"} << false;
    QTest::newRow("group level and mute")
        << L{"SG 1a,-20", "GG 1a", "SN 1a,1", "GN 1a", "GG 2"}
        << L{ack, "GG 1a,-20\r", ack, "GN 1a,1\r", "GG 2,0\r"} << false;
    // The answer to "GS " starts with "S", not with the command's own letters, and the trailing
    // blank of the stored "1f " is gone.
    QTest::newRow("parameter set") << L{"SS 1f ", "GS "} << L{ack, "S 1f\r"} << false;
    QTest::newRow("dialer") << L{"MA \"Phone\">0=5551234", "GA\"Phone\">0"}
                            << L{ack, "GA\"Phone\">0=5551234\r"} << false;
    // A meter without set values answers four zeros, and the number is echoed in the letter case
    // it was asked in.
    QTest::newRow("meter") << L{"GL 1A"} << L{"GL 1A [0,0,0,0]\r"} << false;
    QTest::newRow("subscription probe") << L{"SUB"} << L{"SUB,no\r"} << false;
    // An SA without "=value" is refused with the same single byte as a command the peer does not
    // know.
    QTest::newRow("unknown command") << L{"XYZ", "SA \"g\">1"} << L{nak, nak} << false;
}

void tst_ProcessorPeer::answersAsTheDevice()
{
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArrayList, answers);
    QFETCH(bool, subscriptions);
    ProcessorPeer peer;
    peer.setSubscriptionsSupported(subscriptions);
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.19.41"))));
    QCOMPARE(exchange(peer, commands), answers);
}

void tst_ProcessorPeer::countsWhatCrossedTheWire()
{
    ProcessorPeer peer;
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.19.42"))));
    // The meter is stored under the number 0x1a and asked for by the hexadecimal text "1a".
    peer.setMeters(0x1a, {"-3", "-40"});
    QSignalSpy requests(&peer, &ProcessorPeer::requestReceived);
    QCOMPARE(exchange(peer, {"GL 1a", "GL 1a"}),
             (QByteArrayList{"GL 1a [-3,-40]\r", "GL 1a [-3,-40]\r"}));
    QCOMPARE(requests.count(), 2);
    QCOMPARE(peer.count("GL 1a"), 2);
    // Two commands of five characters plus their carriage returns: 2 * (5 + 1) = 12.
    QCOMPARE(peer.bytesReceived(), 12);
    QCOMPARE(peer.connectionCount(), 1);
}

void tst_ProcessorPeer::heldAnswerWaitsForItsRelease()
{
    ProcessorPeer peer;
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.19.46"))));
    peer.setAttribute(QStringLiteral("\"Gain 1\">3"), QStringLiteral("-10.0"));
    // Has to be set before the command is written, because it applies to the next answer to
    // exactly this command.
    peer.holdOnce("GA\"Gain 1\">3");
    QTcpSocket socket;
    socket.connectToHost(peer.address(), peer.port());
    QVERIFY(socket.waitForConnected(HangGuardMs));
    QByteArray got;
    // Appends whatever has arrived to got and looks only at its end, so earlier answers stay in
    // front unless got is cleared.
    const auto readUntil = [&](const QByteArray &end) {
        return QTest::qWaitFor(
            [&] {
                got += socket.readAll();
                return got.endsWith(end);
            },
            HangGuardMs);
    };
    // The held answer is counted as asked; the commands after it are answered at once.
    socket.write("GA\"Gain 1\">3\rGA\"Gain 1\">4\r");
    QVERIFY(readUntil("GA\"Gain 1\">4=0\r"));
    QCOMPARE(got, QByteArray("GA\"Gain 1\">4=0\r"));
    QCOMPARE(peer.count("GA\"Gain 1\">3"), 1);
    QCOMPARE(peer.heldReplies(), 1);
    // Only the next answer was held: the same command again is answered.
    socket.write("GA\"Gain 1\">3\r");
    QVERIFY(readUntil("GA\"Gain 1\">3=-10.0\r"));
    QCOMPARE(peer.heldReplies(), 1);
    // Without this the next wait would succeed at once on the old text, since the released answer
    // is identical to the one just read.
    got.clear();
    // Returns how many answers it let go; the second call below finds none left and returns 0.
    QCOMPARE(peer.releaseHeld(), 1);
    QVERIFY(readUntil("GA\"Gain 1\">3=-10.0\r"));
    QCOMPARE(got, QByteArray("GA\"Gain 1\">3=-10.0\r"));
    QCOMPARE(peer.heldReplies(), 0);
    QCOMPARE(peer.releaseHeld(), 0);
}

void tst_ProcessorPeer::listensOnlyOnLoopback_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("loopback") << "127.0.19.43" << true;
    QTest::newRow("private network") << "192.168.0.1" << false;
    QTest::newRow("any address") << "0.0.0.0" << false;
    QTest::newRow("IPv6 loopback") << "::1" << false;
}

void tst_ProcessorPeer::listensOnlyOnLoopback()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    ProcessorPeer peer;
    // Must stand before listen(). It swallows the expected warning and also fails the test if that
    // warning never comes.
    if (!allowed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside 127.0.0.0/8"));
    QCOMPARE(peer.listen(QHostAddress(address)), allowed);
    QCOMPARE(peer.isListening(), allowed);
}

void tst_ProcessorPeer::telephoneBlockFollowsCommands()
{
    ProcessorPeer peer;
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.19.44"))));
    peer.setTelephoneState(QStringLiteral("PSTN 1"), QStringLiteral("INCOMING"));
    peer.setCallerId(QStringLiteral("PSTN 1"), QStringLiteral("x&5551234&Lobby & Hall"));
    peer.setTelephoneTransitions(true);
    // The dial rings back only until the timed answer: the state is read as
    // the peer takes the dial.
    QString stateAtDial;
    connect(&peer, &ProcessorPeer::requestReceived, this, [&](const QByteArray &command) {
        if (command.startsWith("MA \"PSTN 1\">2="))
            stateAtDial = peer.telephoneState(QStringLiteral("PSTN 1"));
    });
    const QByteArray ack(1, 0x06);
    // The state moves from INCOMING to ACTIVE with code 4 and to HOLD with code 6; code 3 is
    // acknowledged, and code 2 with a number starts the dial. The caller id comes back with its
    // "&" and blanks unchanged.
    QCOMPARE(exchange(peer, {"GA\"PSTN 1\">0>1", "GA\"PSTN 1\">0>2", "MA \"PSTN 1\">4",
                             "GA\"PSTN 1\">0>1", "MA \"PSTN 1\">6", "GA\"PSTN 1\">0>1",
                             "MA \"PSTN 1\">3", "MA \"PSTN 1\">2=\"555\""}),
             (QByteArrayList{
                 "GA\"PSTN 1\">0>1=INCOMING\r", "GA\"PSTN 1\">0>2=x&5551234&Lobby & Hall\r", ack,
                 "GA\"PSTN 1\">0>1=ACTIVE\r", ack, "GA\"PSTN 1\">0>1=HOLD\r", ack, ack}));
    QCOMPARE(stateAtDial, QStringLiteral("RINGBACK"));
    // The answer to the dial is timed inside the peer, so this wait has to keep the event loop
    // running until RINGBACK turns to ACTIVE.
    QTRY_COMPARE_WITH_TIMEOUT(peer.telephoneState(QStringLiteral("PSTN 1")),
                              QStringLiteral("ACTIVE"), 3000);
    // Codes 4, 6, 3 and 2 in that order. The argument of the dial keeps its quotes, and the
    // queries are logged by their last index, hence 1, 2, 1, 1.
    QCOMPARE(peer.telephoneCommands().size(), 4);
    QCOMPARE(peer.telephoneCommands().last().code, 2);
    QCOMPARE(peer.telephoneCommands().last().argument, QStringLiteral("\"555\""));
    QCOMPARE(peer.telephoneQueries(), (QList<int>{1, 2, 1, 1}));
    // The error text takes the place of the state in the answer, although the call itself was
    // ACTIVE just before.
    peer.setTelephoneError(QStringLiteral("SYNC_ERROR"));
    QCOMPARE(exchange(peer, {"GA\"PSTN 1\">0>1"}), QByteArrayList{"GA\"PSTN 1\">0>1=SYNC_ERROR\r"});
    // Other blocks keep the stored attributes.
    QCOMPARE(exchange(peer, {"MA \"Phone\">0=5"}), QByteArrayList{ack});
    QVERIFY(peer.telephoneCommands().size() == 4);
}

void tst_ProcessorPeer::ringbackEndsAsAsked_data()
{
    QTest::addColumn<int>("ringback");
    QTest::addColumn<QByteArrayList>("states");
    const QByteArray ringing = "GA\"PSTN 1\">0>1=RINGBACK\r";
    const QByteArray active = "GA\"PSTN 1\">0>1=ACTIVE\r";
    // Answered once a query has seen it ring.
    QTest::newRow("asked") << int(ProcessorPeer::Ringback::Asked)
                           << QByteArrayList{ringing, active, active};
    // Rings however often asked, until the far end picks up.
    QTest::newRow("answered") << int(ProcessorPeer::Ringback::Answered)
                              << QByteArrayList{ringing, ringing, ringing};
}

void tst_ProcessorPeer::ringbackEndsAsAsked()
{
    QFETCH(int, ringback);
    QFETCH(QByteArrayList, states);
    ProcessorPeer peer;
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.19.45"))));
    peer.setTelephoneState(QStringLiteral("PSTN 1"), QStringLiteral("IDLE"));
    peer.setTelephoneTransitions(true);
    peer.setRingback(ProcessorPeer::Ringback(ringback));
    const QByteArray query = "GA\"PSTN 1\">0>1";
    // The dial is acknowledged first, then the three queries must give the row's three states in
    // order.
    QCOMPARE(exchange(peer, {"MA \"PSTN 1\">2=\"555\"", query, query, query}),
             QByteArrayList{QByteArray(1, 0x06)} + states);
    // Ends the ringing in the "answered" row. In the "asked" row the call is already ACTIVE and
    // must stay so.
    peer.answerCall(QStringLiteral("PSTN 1"));
    QCOMPARE(exchange(peer, {query}), QByteArrayList{"GA\"PSTN 1\">0>1=ACTIVE\r"});
}

QTEST_GUILESS_MAIN(tst_ProcessorPeer)
#include "tst_ProcessorPeer.moc"
