#include <QtTest>
#include <QProcess>
#include <QTcpSocket>

// The standalone peer program, started on a design file as a user would.
class tst_BuilderPeers : public QObject
{
    Q_OBJECT
private slots:
    void answersOnEveryProcessorOfTheDesign();
    void refusesAddressOutsideLoopback();
};

void tst_BuilderPeers::answersOnEveryProcessorOfTheDesign()
{
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH), {QFINDTESTDATA("data/two-processors.tkw")});
    QVERIFY(program.waitForStarted());
    QByteArray out;
    QVERIFY(QTest::qWaitFor(
        [&] {
            out += program.readAllStandardOutput();
            return out.contains("ready\n") || program.state() == QProcess::NotRunning;
        },
        10000));
    QVERIFY2(out.contains("ready\n"), program.readAllStandardError().constData());
    QCOMPARE(out, QByteArray("Stage 127.0.19.51:10055\nHall 127.0.19.52:10077\nready\n"));

    for (const auto &[address, port] : {std::pair{"127.0.19.51", 10055}, std::pair{"127.0.19.52", 10077}}) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QString::fromLatin1(address)), quint16(port));
        QVERIFY2(socket.waitForConnected(2000), address);
        socket.write("GA\"Gain 1\">3\r");
        QByteArray reply;
        QVERIFY(QTest::qWaitFor(
            [&] {
                reply += socket.readAll();
                return reply.endsWith('\r');
            },
            2000));
        QCOMPARE(reply, QByteArray("GA\"Gain 1\">3=0\r"));
    }
    program.kill();
    program.waitForFinished();
}

void tst_BuilderPeers::refusesAddressOutsideLoopback()
{
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH), {QFINDTESTDATA("data/address-outside-loopback.tkw")});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 2);
    const QByteArray err = program.readAllStandardError();
    QVERIFY2(err.contains("refused: Hall has the address \"192.168.0.1\", outside 127.0.0.0/8"), err.constData());
    QVERIFY(!program.readAllStandardOutput().contains("127.0.19.53"));
    // Nothing was left listening on the loopback processor either.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.19.53")), 10055);
    QVERIFY(!socket.waitForConnected(500));
}

QTEST_GUILESS_MAIN(tst_BuilderPeers)
#include "tst_BuilderPeers.moc"
