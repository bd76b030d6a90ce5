/*
 * Checks that UHostProbe builds the right ping command, refuses bad input and reports its result
 * through finished. Two tests install FakeHostProbe before calling create() and then read the
 * recorded launches. The other two construct a probe directly, one running the real program and
 * one redirected to a path that does not exist.
 */
#include <QtTest>

#include "UHostProbe.h"
#include "support/FakeHostProbe.h"

namespace {
// Runs a program that is not there, to see the probe's start failure.
class MissingProgramProbe : public UHostProbe
{
protected:
    void launch(const QString &, const QStringList &arguments) override
    {
        // Only the program is swapped; the base class still does the launching, so its own
        // start-failure handling is what runs.
        UHostProbe::launch(QStringLiteral("/nonexistent/ping-for-test"), arguments);
    }
};
} // namespace

class tst_UHostProbe : public QObject
{
    Q_OBJECT
private slots:
    void argumentListHoldsTheAddress_data();
    void argumentListHoldsTheAddress();
    void nullAddressRunsNothing();
    void loopbackAnswers();
    void missingProgramReportsFailureToStart();
};

void tst_UHostProbe::argumentListHoldsTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("IPv4") << "127.0.19.90";
    QTest::newRow("IPv6 loopback") << "::1";
}

void tst_UHostProbe::argumentListHoldsTheAddress()
{
    QFETCH(QString, address);
    FakeHostProbe::Install install(UHostProbe::Answered);
    std::unique_ptr<UHostProbe> probe(UHostProbe::create(nullptr));
    QSignalSpy finished(probe.get(), &UHostProbe::finished);
    QVERIFY(probe->start(QHostAddress(address)));
    QVERIFY(!probe->start(QHostAddress(address))); // one at a time
    QVERIFY(finished.wait());
    // The refused second start() left no launch behind.
    QCOMPARE(FakeHostProbe::launches().size(), 1);
    QCOMPARE(FakeHostProbe::launches().first().program, QStringLiteral("ping"));
    // One echo request with a wait of one second. The address is an argument of its own, written
    // by QHostAddress and not taken from the input text.
    QCOMPARE(FakeHostProbe::launches().first().arguments,
             (QStringList{"-c", "1", "-W", "1", QHostAddress(address).toString()}));
}

void tst_UHostProbe::nullAddressRunsNothing()
{
    // Installed although nothing should run, so that a launch would be recorded and seen below.
    FakeHostProbe::Install install(UHostProbe::Answered);
    std::unique_ptr<UHostProbe> probe(UHostProbe::create(nullptr));
    // Text that is no address never becomes one.
    QVERIFY(!probe->start(QHostAddress(QStringLiteral("127.0.0.1; reboot"))));
    // Both calls pass a null address, since QHostAddress turns text it cannot parse into one.
    QVERIFY(!probe->start(QHostAddress()));
    QVERIFY(FakeHostProbe::launches().isEmpty());
    QVERIFY(!probe->isRunning());
}

void tst_UHostProbe::loopbackAnswers()
{
    UHostProbe probe;
    QSignalSpy finished(&probe, &UHostProbe::finished);
    QVERIFY(probe.start(QHostAddress(QStringLiteral("127.0.19.91"))));
    // Another process: the wait guards against a hang only.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().value<UHostProbe::Outcome>(), UHostProbe::Answered);
}

void tst_UHostProbe::missingProgramReportsFailureToStart()
{
    MissingProgramProbe probe;
    QSignalSpy finished(&probe, &UHostProbe::finished);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Host check could not start"));
    QVERIFY(probe.start(QHostAddress(QStringLiteral("127.0.19.92"))));
    // start() has already returned true, so the failure must arrive later through the event loop;
    // a signal emitted inside start() would not satisfy this wait.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<UHostProbe::Outcome>(), UHostProbe::FailedToStart);
    QVERIFY(!probe.isRunning());
}

QTEST_GUILESS_MAIN(tst_UHostProbe)
#include "tst_UHostProbe.moc"
