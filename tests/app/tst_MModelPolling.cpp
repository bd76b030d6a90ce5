#include <QtTest>

#include "MModel.h"
#include "PProtocol.h"

// The hub's polling timer as a protocol's write reaches it.
class tst_MModelPolling : public QObject
{
    Q_OBJECT
private slots:
    void deferPollingRestartsRunningTimer();
    void pollingFlagOnSetsIt();
};

void tst_MModelPolling::deferPollingRestartsRunningTimer()
{
    MModel model;
    model.initialize();
    model.setOnline(true);
    QVERIFY(model.pollingTimer().isActive());
    QVERIFY(model.isPolling());

    PProtocol protocol;
    QSignalSpy written(&protocol, &PProtocol::valueWritten);
    // As the model wires every device's protocol when it goes online.
    connect(&protocol, &PProtocol::valueWritten, &model, &MModel::deferPolling);
    // Let part of the period run out, then defer: a full period lies ahead again.
    QTRY_VERIFY(model.pollingTimer().remainingTime() < MModel::PollingPeriodMs - 100);
    // The next tick's time from before the deferral, which restarts the timer.
    QElapsedTimer sinceDeferral;
    qint64 tickAt = -1;
    QObject ticks;
    connect(&model.pollingTimer(), &QTimer::timeout, &ticks, [&] {
        if (tickAt < 0)
            tickAt = sinceDeferral.elapsed();
    });
    sinceDeferral.start();
    protocol.deferPolling();
    QCOMPARE(written.size(), 1);
    QVERIFY(!model.isPolling());
    QVERIFY(model.pollingTimer().isActive());
    QTRY_VERIFY_WITH_TIMEOUT(tickAt >= 0, 30000);
    // A period after the deferral, 250 ms; a timer it did not restart ticks
    // within 150 ms. Halfway, on the wall clock, which the timer follows.
    QVERIFY2(tickAt >= 200, qPrintable(QString::number(tickAt)));

    // Offline the timer is not started by a deferral.
    model.setOnline(false);
    protocol.deferPolling();
    QVERIFY(!model.pollingTimer().isActive());
}

void tst_MModelPolling::pollingFlagOnSetsIt()
{
    MModel model;
    model.initialize();
    model.setPollingFlag(true);
    QVERIFY(model.isPolling());
    QVERIFY(!model.pollingTimer().isActive());
    model.setPollingFlag(false);
    QVERIFY(!model.isPolling());
    QVERIFY(!model.pollingTimer().isActive());
}

QTEST_MAIN(tst_MModelPolling)
#include "tst_MModelPolling.moc"
