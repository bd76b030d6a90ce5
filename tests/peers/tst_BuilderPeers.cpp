/*
 * Runs the peer program as a child process on small design files and checks, over real sockets,
 * what it prints and how it answers. The tests of a serving program wait for its "ready" line,
 * check the printed endpoints, talk to those addresses over TCP, UDP, HTTP or WebSocket, and kill
 * the process at the end. The refusal tests wait for the program to exit by itself with code 2 and
 * look at its error text. Every test starts its own process, but addresses and ports are fixed by
 * the design files and options, so another process holding one of them makes a test fail.
 */
#include <QtTest>
#include <QProcess>
#include <QTemporaryDir>

#include "support/PeerProgram.h"
#include "MobileReceiverPeer.h"

#include <sys/socket.h>
#include <QTcpSocket>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QWebSocket>

namespace {
// Only against a hang: the program answers at once unless a busy machine
// holds it or this thread.
constexpr int HangGuardMs = 30000;
} // namespace

// The standalone peer program, started on a design file as a user would.
class tst_BuilderPeers : public QObject
{
    Q_OBJECT
private slots:
    void answersOnEveryProcessorOfTheDesign();
    void refusesAddressOutsideLoopback();
    void receiverSavesEachCompleteFile();
    void receiverRefusesAddressOutsideLoopback();
    // Qt Test does not run a slot ending in _data as a test. It calls it to fill the table for the
    // slot of the same name, which then runs once per row.
    void arrayAnswersFromItsNamedState_data();
    void arrayAnswersFromItsNamedState();
    void refusesArrayOutsideLoopback();
    void amplifierAnswersWithItsFileCredentials();
    void refusesAmplifierOutsideLoopback();
    void qpdRelaysOnEachAmplifierSerialPort();
};

// "options" go on the command line ahead of the design, "state" is the name the program must print
// for the array, and "reply" is the exact datagram expected back. The default row passes no option
// and so covers the program's own fallback to normal.
void tst_BuilderPeers::arrayAnswersFromItsNamedState_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("default") << QStringList{} << "normal" << QByteArray("ACK ARRAY 3\r");
    // The text before '=' has to equal the array's label in the design file, or the array would
    // stay in its normal state and the row would fail.
    QTest::newRow("by label") << QStringList{"--array-state", "Array=unknown"} << "unknown"
                              << QByteArray("NACK ARRAY\r");
}

void tst_BuilderPeers::arrayAnswersFromItsNamedState()
{
    QFETCH(QStringList, options);
    QFETCH(QString, state);
    QFETCH(QByteArray, reply);
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH),
                  options + QStringList{QFINDTESTDATA("data/processor-and-array.tkw")});
    QVERIFY(program.waitForStarted());
    QByteArray out;
    // Collects the output up to the "ready" line. On failure the program's error text becomes the
    // test's message, which shows, for example, a port that was already taken.
    QVERIFY2(PeerProgram::readUntilReady(program, &out),
             program.readAllStandardError().constData());
    // Compares the whole output, so a missing peer, an extra one or a changed order fails too.
    QCOMPARE(out, "Stage 127.0.42.91:10055\nArray 127.0.42.92:49494 array " + state.toUtf8()
                      + "\nready\n");
    QUdpSocket socket;
    // Port 0 lets the system choose a free one. The socket has an address of its own, apart from
    // both simulated devices, and the answer has to come back to it.
    QVERIFY(socket.bind(QHostAddress(QStringLiteral("127.0.42.94")), 0));
    socket.writeDatagram("ARRAY\r", QHostAddress(QStringLiteral("127.0.42.92")), 49494);
    QTRY_VERIFY_WITH_TIMEOUT(socket.hasPendingDatagrams(), HangGuardMs);
    const QNetworkDatagram answer = socket.receiveDatagram();
    QCOMPARE(answer.data(), reply);
    // The answer must come from the very address and port that were asked, so a reply sent through
    // some other socket would fail here even with the right text.
    QCOMPARE(answer.senderAddress(), QHostAddress(QStringLiteral("127.0.42.92")));
    QCOMPARE(answer.senderPort(), 49494);
    // The program serves until it is stopped. Waiting after the kill makes sure the process is
    // gone, and its ports with it, before the next test, and that QProcess is not destroyed while
    // its child still runs.
    program.kill();
    program.waitForFinished();
}

void tst_BuilderPeers::amplifierAnswersWithItsFileCredentials()
{
    QTemporaryDir dir;
    // Lies in the temporary directory, which is removed when the test returns.
    const QString secrets = dir.filePath(QStringLiteral("credentials"));
    QFile file(secrets);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("tech\nsecret\n");
    // Closing flushes the buffer, so both lines are on disk before the program starts and reads
    // them.
    file.close();
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH),
                  {QStringLiteral("--credentials"), secrets,
                   QFINDTESTDATA("data/processor-and-amplifier.tkw")});
    // The amplifier listens on port 80, so the account running the test must be allowed to open
    // it. Otherwise the program exits with code 1 and "ready" never comes.
    QVERIFY(program.waitForStarted());
    QByteArray out;
    QVERIFY2(PeerProgram::readUntilReady(program, &out),
             program.readAllStandardError().constData());
    QVERIFY(out.contains("Amplifier 127.0.146.10:80 amplifier\n"));

    // Sends one request on a fresh connection and returns whatever arrived. If the connection
    // fails the result is empty, and the checks of the callers below then fail on it.
    auto post = [](const QByteArray &authorization) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.146.10")), 80);
        if (!socket.waitForConnected(HangGuardMs))
            return QByteArray();
        const QByteArray body = "{\"clientId\":\"x8-panel\",\"payload\":{\"action\":{\"type\":"
                                "\"READ\",\"values\":[{\"id\":\"/Device/Audio/Presets/Live/"
                                "InputMatrix\"}]},\"type\":\"ACTION\"}}";
        // The empty line ends the headers. Content-Length is taken from the body itself, so the
        // JSON above can be edited without adjusting a number.
        socket.write("POST /am HTTP/1.1\r\nHost: 127.0.146.10\r\nAuthorization: " + authorization
                     + "\r\nContent-Type: application/json\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray reply;
        (void)QTest::qWaitFor(
            [&] {
                // A reply can arrive in several pieces, so they are added up. The wait ends once
                // the headers are complete and either the expected item or a 401 status is there;
                // the status alone decides a refusal, so its body is not awaited. The result of
                // the wait is dropped because the callers judge the text.
                reply += socket.readAll();
                return reply.contains("\r\n\r\n")
                       && (reply.contains("InMute-3") || reply.startsWith("HTTP/1.1 401"));
            },
            HangGuardMs);
        return reply;
    };
    // Basic authorization carries "user:password" in Base64. The two calls differ only in the
    // password, which shows that it is really compared and that the values come from the file.
    QVERIFY(post("Basic " + QByteArray("tech:secret").toBase64()).contains("InMute-3"));
    QVERIFY(post("Basic " + QByteArray("tech:wrong").toBase64()).startsWith("HTTP/1.1 401"));

    QWebSocket stream;
    // The spy is in place before the stream opens, so even the very first frame is recorded.
    QSignalSpy frames(&stream, &QWebSocket::textMessageReceived);
    stream.open(QUrl(QStringLiteral("ws://127.0.146.10/socket.io")));
    // Returns as soon as one frame has arrived, so the index 0 used below is valid.
    QVERIFY(frames.wait(HangGuardMs));
    QVERIFY(frames.at(0).at(0).toString().startsWith(QLatin1String("42[")));
    program.kill();
    program.waitForFinished();
}

void tst_BuilderPeers::refusesArrayOutsideLoopback()
{
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH),
                  {QFINDTESTDATA("data/array-outside-loopback.tkw")});
    // No client is needed: a refused design ends the program by itself. If the address were
    // accepted, the program would either go on serving and run into the time limit or fail to
    // listen and exit with 1 instead of 2.
    QVERIFY(program.waitForFinished(HangGuardMs));
    QCOMPARE(program.exitCode(), 2);
    const QByteArray err = program.readAllStandardError();
    QVERIFY2(err.contains("refused: Array has the address \"192.168.0.40\", outside 127.0.0.0/8"),
             err.constData());
    QVERIFY(!program.readAllStandardOutput().contains("ready"));
}

void tst_BuilderPeers::refusesAmplifierOutsideLoopback()
{
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH),
                  {QFINDTESTDATA("data/amplifier-outside-loopback.tkw")});
    QVERIFY(program.waitForFinished(HangGuardMs));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().contains("outside 127.0.0.0/8"));
}

void tst_BuilderPeers::answersOnEveryProcessorOfTheDesign()
{
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH), {QFINDTESTDATA("data/two-processors.tkw")});
    QVERIFY(program.waitForStarted());
    QByteArray out;
    QVERIFY2(PeerProgram::readUntilReady(program, &out),
             program.readAllStandardError().constData());
    // The lines follow the order of the processors, and each one keeps its own port from the
    // design.
    QCOMPARE(out, QByteArray("Stage 127.0.19.51:10055\nHall 127.0.19.52:10077\nready\n"));

    for (const auto &[address, port] :
         {std::pair{"127.0.19.51", 10055}, std::pair{"127.0.19.52", 10077}}) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QString::fromLatin1(address)), quint16(port));
        QVERIFY2(socket.waitForConnected(HangGuardMs), address);
        // The command ends with a carriage return, and so does the answer, which repeats the
        // request and adds the value: "=0" goes in before the final '\r'.
        socket.write("GA\"Gain 1\">3\r");
        QByteArray reply;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Reads pile up until the closing '\r', since TCP may deliver the answer in parts.
                reply += socket.readAll();
                return reply.endsWith('\r');
            },
            HangGuardMs));
        QCOMPARE(reply, QByteArray("GA\"Gain 1\">3=0\r"));
    }
    program.kill();
    program.waitForFinished();
}

void tst_BuilderPeers::refusesAddressOutsideLoopback()
{
    // This design also holds a processor with a good loopback address. It must not be started
    // either, because all addresses are checked before any peer listens.
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH),
                  {QFINDTESTDATA("data/address-outside-loopback.tkw")});
    QVERIFY(program.waitForFinished(HangGuardMs));
    QCOMPARE(program.exitCode(), 2);
    const QByteArray err = program.readAllStandardError();
    QVERIFY2(err.contains("refused: Hall has the address \"192.168.0.1\", outside 127.0.0.0/8"),
             err.constData());
    QVERIFY(!program.readAllStandardOutput().contains("127.0.19.53"));
    // Nothing was left listening on the loopback processor either.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.19.53")), 10055);
    // The connection is expected to fail, so this limit is short. A refusal on a loopback address
    // normally comes back at once.
    QVERIFY(!socket.waitForConnected(500));
}

void tst_BuilderPeers::receiverSavesEachCompleteFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("inbox"));
    QProcess program;
    // No design is given, so the receiver alone makes the program ready.
    program.start(QStringLiteral(BUILDER_PEERS_PATH),
                  {QStringLiteral("--receive"), folder, QStringLiteral("--receiver-address"),
                   QStringLiteral("127.0.28.3")});
    QVERIFY(program.waitForStarted());
    QByteArray out;
    // Keeps all output read so far, so text that came in together with an earlier line is still
    // found. The wait also stops when the program has ended, which saves the full time limit after
    // a crash; the last contains() then tells success from such an early stop.
    const auto waitFor = [&](const QByteArray &text) {
        return QTest::qWaitFor(
                   [&] {
                       out += program.readAllStandardOutput();
                       return out.contains(text) || program.state() == QProcess::NotRunning;
                   },
                   HangGuardMs)
               && out.contains(text);
    };
    QVERIFY2(waitFor("ready\n"), program.readAllStandardError().constData());
    QVERIFY(out.startsWith("mobile receiver 127.0.28.3:10056\n"));

    // One stream cut short by a reset, then one whole file.
    {
        QTcpSocket cut;
        cut.connectToHost(QHostAddress(QStringLiteral("127.0.28.3")), 10056);
        QVERIFY(cut.waitForConnected(HangGuardMs));
        cut.write("half");
        // The bytes have to leave the socket's buffer first, because abort() throws away whatever
        // is still waiting there.
        QVERIFY(cut.waitForBytesWritten(HangGuardMs));
        // Lingering switched on with a time of zero makes the close send a reset instead of an
        // orderly end. With an ordinary close the four bytes would look like a short but complete
        // file.
        struct linger off = {1, 0};
        ::setsockopt(int(cut.socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
        cut.abort();
    }
    // The contents are left uninitialized because the loop sets every byte. The pattern repeats
    // every 251 bytes, out of step with block sizes that are powers of two: byte 256 holds 5, not
    // 0, so a lost or repeated block of that size changes the data.
    QByteArray archive(10000, Qt::Uninitialized);
    for (int i = 0; i < archive.size(); ++i)
        archive[i] = char(i % 251);
    QTcpSocket whole;
    whole.connectToHost(QHostAddress(QStringLiteral("127.0.28.3")), 10056);
    QVERIFY(whole.waitForConnected(HangGuardMs));
    whole.write(archive);
    // Sends what is still buffered and then closes in the orderly way, which marks the end of the
    // file for the receiver. The sending goes on in the event loop that waitFor() runs.
    whole.disconnectFromHost();
    // The number is 2 because the broken connection before it has used up 1, although nothing was
    // saved for it.
    const QString saved = QDir(folder).filePath(QStringLiteral("received-2.cpz"));
    QVERIFY2(waitFor("saved " + saved.toUtf8() + "\n"), out.constData());
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == archive);
    // Exactly one file may be in the folder, so the cut stream must leave no partial file behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("received-2.cpz")});
    program.kill();
    program.waitForFinished();
}

void tst_BuilderPeers::receiverRefusesAddressOutsideLoopback()
{
    QProcess program;
    QTemporaryDir dir;
    // The folder is a usable one because the program prepares it before it looks at the address; a
    // bad folder would also give code 2, but with another message.
    program.start(QStringLiteral(BUILDER_PEERS_PATH),
                  {QStringLiteral("--receive"), dir.path(), QStringLiteral("--receiver-address"),
                   QStringLiteral("192.168.0.1")});
    QVERIFY(program.waitForFinished(HangGuardMs));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().contains("outside 127.0.0.0/8"));
    // Has to be registered before the call that logs the warning. It also makes the test fail if
    // the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg,
                         "MobileReceiverPeer: 192.168.0.1 is outside 127.0.0.0/8, refused");
    // Calls the class directly in this process: it must refuse the address by itself, apart from
    // the check the program makes before calling it.
    QVERIFY(!MobileReceiverPeer().listen(QHostAddress(QStringLiteral("192.168.0.1"))));
}

void tst_BuilderPeers::qpdRelaysOnEachAmplifierSerialPort()
{
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH),
                  {QFINDTESTDATA("data/qpd-and-amplifiers.tkw")});
    QVERIFY(program.waitForStarted());
    QByteArray out;
    QVERIFY2(PeerProgram::readUntilReady(program, &out),
             program.readAllStandardError().constData());
    // The second amplifier's serial port is the main processor's own.
    QCOMPARE(out, QByteArray("Stage 127.0.52.101:10055\n"
                             "Left 127.0.52.110:80 amplifier\n"
                             "Right 127.0.52.111:80 amplifier\n"
                             "Left proxy 127.0.52.101:10090\n"
                             "Right proxy 127.0.52.101:10055\n"
                             "ready\n"));
    // Port 10090 is served by a peer opened just for the left amplifier, port 10055 by the main
    // processor's own peer. A client must get the same answer from both.
    for (const int port : {10090, 10055}) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.52.101")), quint16(port));
        QVERIFY2(socket.waitForConnected(HangGuardMs), qPrintable(QString::number(port)));
        socket.write("GA\"Gain 1\">3\r");
        QByteArray reply;
        QVERIFY(QTest::qWaitFor(
            [&] {
                reply += socket.readAll();
                return reply.endsWith('\r');
            },
            HangGuardMs));
        QCOMPARE(reply, QByteArray("GA\"Gain 1\">3=0\r"));
    }
    program.kill();
    program.waitForFinished();
}

// Creates a QCoreApplication, so the tests have the event loop their sockets need but can run
// without a display.
QTEST_GUILESS_MAIN(tst_BuilderPeers)
#include "tst_BuilderPeers.moc"
