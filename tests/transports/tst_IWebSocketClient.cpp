/*
 * Runs the WebSocket client against a local peer that plays the amplifier, and checks the address
 * it opens, the order of its callbacks, its open flag and when it reconnects. The flag is set by
 * open() itself and cleared by a close, a loss or a refusal, so the tests wait on the peer's own
 * counts to know that a stream really exists. The main distinction is who ended a stream: after a
 * message the client refused, it reopens by itself, and after an end made by the peer it stays
 * closed until reopen() is called.
 */
#include <QtTest>

#include "AmplifierPeer.h"
#include "IWebSocketClient.h"

class tst_IWebSocketClient : public QObject
{
    Q_OBJECT

private slots:
    // Follows one client through open, close and reopen. The peer's openStreams() tells how many
    // streams exist now, while streamConnections() goes on counting, so it is 2 after the reopen.
    void opensExactlyTheSocketPath()
    {
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.144.1"))));
        IWebSocketClient client;
        client.open(QStringLiteral("127.0.144.1"));
        QCOMPARE(client.url().toString(), QStringLiteral("ws://127.0.144.1/socket.io"));
        // Checked without waiting: the flag is true as soon as open() returns, before the peer is
        // known to have the stream.
        QVERIFY(client.isOpen());
        QTRY_COMPARE(peer.openStreams(), 1);
        client.close();
        QVERIFY(!client.isOpen());
        QTRY_COMPARE(peer.openStreams(), 0);
        // Code 1000 is the normal closure, so the peer can tell a wanted end from a lost
        // connection.
        QCOMPARE(peer.lastCloseCode(), 1000);
        // Takes no address: the one given to open() is kept through close() and leads to the same
        // URL.
        client.reopen();
        QTRY_COMPARE(peer.streamConnections(), 2);
        QCOMPARE(client.url().toString(), QStringLiteral("ws://127.0.144.1/socket.io"));
    }

    void framesReachTheProtocolThenTheMeters()
    {
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.144.2"))));
        IWebSocketClient client;
        QStringList order;
        client.setMeterMessageCallback([&order](const QString &) { order << "first meter"; });
        // Setting the callback again replaces the one before, so "first meter" must not show up in
        // the order below.
        client.setMeterMessageCallback([&order](const QString &) { order << "meter"; });
        client.setProtocolMessageCallback([&order](const QString &) { order << "protocol"; });
        client.open(QStringLiteral("127.0.144.2"));
        QTRY_COMPARE(peer.openStreams(), 1);
        // Frames start after both sides are connected. One frame is enough for two entries, since
        // the same text goes to both callbacks.
        peer.setFrameRate(20);
        QTRY_VERIFY(order.size() >= 2);
        // The first two entries are compared and no more, because further frames may have arrived
        // by now.
        QCOMPARE(order.mid(0, 2), (QStringList{"protocol", "meter"}));
    }

    void peerCloseAnnouncesOnce_data()
    {
        QTest::addColumn<bool>("abrupt");
        QTest::newRow("close 1000") << false;
        QTest::newRow("drop") << true;
    }
    void peerCloseAnnouncesOnce()
    {
        QFETCH(bool, abrupt);
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.144.3"))));
        IWebSocketClient client;
        QSignalSpy spy(&client, &IWebSocketClient::websocketDisconnected);
        client.open(QStringLiteral("127.0.144.3"));
        QTRY_COMPARE(peer.openStreams(), 1);
        if (abrupt)
            peer.dropStreams();
        else
            peer.closeStreams();
        QTRY_COMPARE(spy.size(), 1);
        QVERIFY(!client.isOpen());
        // Leaves time for a second announcement of the same loss, which the wait above would not
        // notice since it ends at the first.
        QTest::qWait(100);
        QCOMPARE(spy.size(), 1);
    }

    // Every socket state the client names; the closing and the unconnected
    // state end the open flag, the others leave it.
    void socketStatesAreNamed_data()
    {
        // Held as an int so that the last row can pass 7, a value past the end of the socket's
        // states, which run from 0 to 6.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("open");
        QTest::newRow("unconnected") << 0 << "Unconnected" << false;
        QTest::newRow("host lookup") << 1 << "Host Lookup" << true;
        QTest::newRow("connecting") << 2 << "Connecting" << true;
        QTest::newRow("connected") << 3 << "Connected" << true;
        QTest::newRow("bound") << 4 << "Bound" << true;
        QTest::newRow("listening") << 5 << "Listening" << true;
        QTest::newRow("closing") << 6 << "Closing" << false;
        QTest::newRow("another value") << 7 << "Undefined" << true;
    }
    void socketStatesAreNamed()
    {
        QFETCH(int, state);
        QFETCH(QString, name);
        QFETCH(bool, open);
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.144.9"))));
        IWebSocketClient client;
        client.open(QStringLiteral("127.0.144.9"));
        QTRY_COMPARE(peer.openStreams(), 1);
        QVERIFY(client.isOpen());
        // As the socket reports it.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("WS State change: ") + name));
        // The slot is called by name and finishes before the flag is read. The real socket stays
        // connected, so a change of the flag comes from the reported state alone. The call returns
        // false, and the test fails, if no slot of that name and argument exists.
        QVERIFY(QMetaObject::invokeMethod(
            &client, "onStateChanged", Qt::DirectConnection,
            Q_ARG(QAbstractSocket::SocketState, QAbstractSocket::SocketState(state))));
        QCOMPARE(client.isOpen(), open);
    }

    void refusedUpgradeClearsTheFlag()
    {
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.144.4"))));
        peer.setStreamMode(AmplifierPeer::StreamRefuseUpgrade);
        IWebSocketClient client;
        client.open(QStringLiteral("127.0.144.4"));
        // The flag was set by open(), so the client has to clear it when the answer to its upgrade
        // is a refusal.
        QTRY_VERIFY(!client.isOpen());
        // The peer does not count a refused upgrade as a stream.
        QCOMPARE(peer.streamConnections(), 0);
    }

    // A message over the bound is refused at its first frame's header, and
    // bytes that make no frame as soon as they are read, with one warning; the
    // client opens the stream again by itself and the next normal frame gets
    // through. A message at the bound passes untouched.
    void oversizedMessageIsRefusedAndTheStreamComesBack_data()
    {
        QTest::addColumn<int>("mode");
        // The size of the whole message and the size of one frame of it: 4 MiB in 16 KiB frames is
        // 256 frames, each far below the bound, so the sum has to be watched and not just the
        // single frame.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("frameBytes");
        // Refusals in a row, each after the client's own reopen.
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("closeCode");
        const qint64 bound = IWebSocketClient::MaxMessageBytes;
        const int oversized = AmplifierPeer::StreamOversized;
        // The number is part of the warning the client is expected to log, so this text has to be
        // kept in step with it.
        const QString over = QStringLiteral("a message over 262144 bytes");
        const int tooMuch = QWebSocketProtocol::CloseCodeTooMuchData;
        QTest::newRow("4 MiB in one frame")
            << oversized << qint64(4 << 20) << qint64(4 << 20) << 1 << over << tooMuch;
        QTest::newRow("4 MiB in 16 KiB frames")
            << oversized << qint64(4 << 20) << qint64(16 << 10) << 1 << over << tooMuch;
        QTest::newRow("one byte over")
            << oversized << bound + 1 << bound + 1 << 1 << over << tooMuch;
        // Not refused, so the reason and the close code of this row are not looked at; they are
        // there to fill the columns.
        QTest::newRow("at the bound")
            << oversized << bound << qint64(16 << 10) << 0 << over << tooMuch;
        QTest::newRow("reserved bits set")
            << int(AmplifierPeer::StreamMalformed) << qint64(0) << qint64(0) << 1
            << QStringLiteral("a malformed message")
            << int(QWebSocketProtocol::CloseCodeProtocolError);
        QTest::newRow("4 MiB again after the reopen")
            << oversized << qint64(4 << 20) << qint64(4 << 20) << 2 << over << tooMuch;
    }
    void oversizedMessageIsRefusedAndTheStreamComesBack()
    {
        QFETCH(int, mode);
        QFETCH(qint64, bytes);
        QFETCH(qint64, frameBytes);
        QFETCH(int, refusals);
        QFETCH(QString, why);
        QFETCH(int, closeCode);
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.144.7"))));
        peer.setStreamMode(AmplifierPeer::StreamMode(mode));
        peer.setOversized(bytes, frameBytes);
        IWebSocketClient client;
        QList<qsizetype> sizes;
        // Collects the length of each message that got through to the meters, so an empty list
        // means that nothing was delivered.
        client.setMeterMessageCallback([&sizes](const QString &text) { sizes << text.size(); });
        QSignalSpy lost(&client, &IWebSocketClient::websocketDisconnected);
        // The client stays closed only until its own reopen a moment later:
        // what it says as it announces the loss, and how many losses it had
        // announced as each new stream reached the peer, are kept instead.
        QList<bool> openAtLoss;
        // Connected after the spy, so the spy has already counted the loss when this runs. It
        // reads the flag during the announcement, where a later look could find the stream open
        // again.
        connect(&client, &IWebSocketClient::websocketDisconnected, this,
                [&] { openAtLoss << client.isOpen(); });
        QList<qsizetype> lossesAtStream;
        connect(&peer, &AmplifierPeer::streamConnected, this,
                [&] { lossesAtStream << lost.size(); });
        client.open(QStringLiteral("127.0.144.7"));
        QTRY_COMPARE(peer.openStreams(), 1);

        // Anchored at both ends, so the URL, the reason and the promise to reconnect all have to
        // be right.
        const QRegularExpression warning(
            QStringLiteral("^WebSocket ws://127\\.0\\.144\\.7/socket\\.io: %1 was "
                           "refused; reconnecting\\.$")
                .arg(why));
        // Any such warning fails the test unless it was announced with ignoreMessage(), and that
        // is done once for each refusal. A second warning for the same message is therefore an
        // error.
        QTest::failOnWarning(warning);
        if (refusals == 0) {
            peer.pushFrames();
            QTRY_COMPARE(sizes.size(), 1);
            QCOMPARE(qint64(sizes.first()), bytes);
            QVERIFY(client.isOpen());
            QCOMPARE(lost.size(), 0);
            return;
        }
        // The stream the client reopened is watched as the first one was.
        for (int refusal = 1; refusal <= refusals; ++refusal) {
            // Good for one warning, so it is set anew in each round.
            QTest::ignoreMessage(QtWarningMsg, warning);
            peer.pushFrames();
            QTRY_COMPARE(lost.size(), refusal);
            QVERIFY(!openAtLoss.last());

            // The next push is the test's own: the reopened stream may come first.
            if (refusal == refusals)
                peer.setStreamMode(AmplifierPeer::StreamHealthy);
            // One connection from open() and one for each refusal: with two refusals the count
            // ends at 3.
            QTRY_COMPARE(peer.streamConnections(), refusal + 1);
            QTRY_VERIFY(client.isOpen());
            // The refused stream ended at the peer: only the new one is open,
            // and the close code the peer kept is the refused stream's.
            QTRY_COMPARE(peer.openStreams(), 1);
            QCOMPARE(peer.lastCloseCode(), closeCode);
            // Reopened after the loss was announced.
            QCOMPARE(lossesAtStream.size(), refusal + 1);
            // With two refusals the list grows from 0 to 0, 1 and then 0, 1, 2. A stream opened
            // before its loss was announced would show a number one lower.
            QCOMPARE(lossesAtStream.last(), qsizetype(refusal));
            // No part of a refused message may reach the callback, also not the frames that came
            // in before the bound was passed.
            QVERIFY(sizes.isEmpty());
        }
        peer.pushFrames();
        QTRY_COMPARE(sizes.size(), 1);
        QCOMPARE(sizes.first(), qsizetype(peer.meterFrame().size()));

        // A connection lost afterwards for any other reason is not retried.
        peer.dropStreams();
        // The refusals were announced once each, and the dropped connection adds one more.
        QTRY_COMPARE(lost.size(), refusals + 1);
        // Waits 500 ms longer than the delay of a reopen, so one that was wrongly started would
        // have reached the peer by the next line.
        QTest::qWait(IWebSocketClient::ReopenAfterRefusalMs + 500);
        QCOMPARE(peer.streamConnections(), refusals + 1);
        QVERIFY(!client.isOpen());
    }

    // The amplifier ending the stream itself is no refusal, whatever its code
    // and its words: announced once, and the stream stays closed until a
    // request opens it again.
    void amplifiersOwnCloseIsNotRetried_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("1001") << int(QWebSocketProtocol::CloseCodeGoingAway) << QString();
        QTest::newRow("1002") << int(QWebSocketProtocol::CloseCodeProtocolError) << QString();
        QTest::newRow("1007") << int(QWebSocketProtocol::CloseCodeWrongDatatype) << QString();
        QTest::newRow("1009") << int(QWebSocketProtocol::CloseCodeTooMuchData) << QString();
        // The peer sends the code and the words the socket itself uses for a refusal. Neither can
        // serve to tell who ended the stream; the client has to know that it was the one refusing.
        QTest::newRow("1009 in the socket's own words")
            << int(QWebSocketProtocol::CloseCodeTooMuchData)
            << QStringLiteral("Maximum framesize exceeded.");
        QTest::newRow("1002 in the socket's own words")
            << int(QWebSocketProtocol::CloseCodeProtocolError)
            << QStringLiteral("Rsv field is non-zero");
    }
    void amplifiersOwnCloseIsNotRetried()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.144.8"))));
        IWebSocketClient client;
        QSignalSpy lost(&client, &IWebSocketClient::websocketDisconnected);
        // Also serves as a clock further down: wait() returns early with true if a new stream
        // arrives, and with false after the full time.
        QSignalSpy connected(&peer, &AmplifierPeer::streamConnected);
        client.open(QStringLiteral("127.0.144.8"));
        QTRY_COMPARE(peer.openStreams(), 1);
        QCOMPARE(connected.size(), 1);

        // No refusal took place, so a warning that speaks of one fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("refused; reconnecting")));
        peer.closeStreams(QWebSocketProtocol::CloseCode(code), reason);
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(!client.isOpen());
        // Well past the delay a refusal is retried after.
        QVERIFY(!connected.wait(IWebSocketClient::ReopenAfterRefusalMs + 1000));
        QCOMPARE(peer.streamConnections(), 1);
        QCOMPARE(lost.size(), 1);
        QVERIFY(!client.isOpen());

        // A request from outside still works after the peer's close, which shows that the address
        // was kept and just the automatic retry is left out.
        client.reopen();
        QTRY_COMPARE(peer.openStreams(), 1);
        QTRY_VERIFY(client.isOpen());
        QCOMPARE(peer.streamConnections(), 2);
    }

    void addressesFailingTheCheckOpenNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("fragment") << QStringLiteral("127.0.144.5#x");
        QTest::newRow("user info") << QStringLiteral("127.0.144.6@127.0.144.5");
        QTest::newRow("short") << QStringLiteral("127.1");
        QTest::newRow("name") << QStringLiteral("localhost");
    }
    void addressesFailingTheCheckOpenNothing()
    {
        QFETCH(QString, address);
        AmplifierPeer peer;
        QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.144.5"))));
        IWebSocketClient client;
        QTest::ignoreMessage(QtWarningMsg, "WebSocket not opened: not an IPv4 address.");
        client.open(address);
        QVERIFY(!client.isOpen());
        // A rejected address must not be kept either, or this call would open what open() had
        // turned down.
        client.reopen();
        QVERIFY(!client.isOpen());
        QTest::qWait(100);
        // Plain connections are added to the streams, so even an attempt that got no further than
        // TCP is seen.
        QCOMPARE(peer.connections() + peer.streamConnections(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_IWebSocketClient)
#include "tst_IWebSocketClient.moc"
