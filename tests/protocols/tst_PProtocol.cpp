#include <QtTest>

#include "IInterface.h"
#include "MModel.h"
#include "PProtocol.h"

class tst_PProtocol : public QObject
{
    Q_OBJECT
private slots:
    void bareProtocolAnswersNothing();
    void interfaceConnectedFollowsTransport();
    void deferPollingWithoutModelDoesNothing();
    void deferPollingRestartsRunningTimer();
    void pollingFlagOnSetsIt();
};

void tst_PProtocol::bareProtocolAnswersNothing()
{
    PProtocol protocol;
    QSignalSpy online(&protocol, &PProtocol::onlineStateChanged);
    QVERIFY(!protocol.sendValue(nullptr));
    QVERIFY(!protocol.requestValue(nullptr));
    QVERIFY(!protocol.requestList({}));
    QVERIFY(!protocol.sendFile(QStringLiteral("panel.cpz")));
    QVERIFY(!protocol.receiveFile(QStringLiteral("panel.cpz")));
    QVERIFY(!protocol.processReply("GA\"x\">1=2", QString()));
    QVERIFY(!protocol.subscriptionsActive());
    QCOMPARE(protocol.typeName(), QStringLiteral("----"));
    QCOMPARE(protocol.interfaceAddress(), QString());
    QVERIFY(!protocol.onOnlineStateChanged(true));
    QVERIFY(!protocol.onOnlineStateChanged(false));
    QCOMPARE(online.count(), 0);
}

void tst_PProtocol::interfaceConnectedFollowsTransport()
{
    PProtocol protocol;
    QVERIFY(!protocol.isInterfaceConnected());

    // The base transport never connects.
    IInterface transport;
    protocol.setInterface(&transport);
    QCOMPARE(protocol.transport(), &transport);
    QVERIFY(!protocol.isInterfaceConnected());
    protocol.setInterface(nullptr);
    QVERIFY(!protocol.isInterfaceConnected());
}

void tst_PProtocol::deferPollingWithoutModelDoesNothing()
{
    PProtocol protocol;
    protocol.deferPolling(); // must not crash or reach any model
    QCOMPARE(protocol.model(), nullptr);
}

void tst_PProtocol::deferPollingRestartsRunningTimer()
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
    protocol.deferPolling();
    QCOMPARE(written.size(), 1);
    QVERIFY(!model.isPolling());
    QVERIFY(model.pollingTimer().isActive());
    QVERIFY(model.pollingTimer().remainingTime() > MModel::PollingPeriodMs - 50);

    // Offline the timer is not started by a deferral.
    model.setOnline(false);
    protocol.deferPolling();
    QVERIFY(!model.pollingTimer().isActive());
}

void tst_PProtocol::pollingFlagOnSetsIt()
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

QTEST_MAIN(tst_PProtocol)
#include "tst_PProtocol.moc"
