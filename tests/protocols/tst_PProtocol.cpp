/*
 * Checks the protocol base class by itself, with no derived protocol, model or device behind it.
 * Requests and file transfers are refused, online changes raise no signal, and the connected state
 * stays false with or without a base transport. The test slots each build a fresh PProtocol on the
 * stack, so no state passes between them.
 */
#include <QtTest>

#include "IInterface.h"
#include "PProtocol.h"

class tst_PProtocol : public QObject
{
    Q_OBJECT
private slots:
    void bareProtocolAnswersNothing();
    void interfaceConnectedFollowsTransport();
    void deferPollingWithoutModelDoesNothing();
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
    // The transport is declared after the protocol and so is destroyed first. Clearing the pointer
    // here leaves the protocol none to a dead object at the end of the scope.
    protocol.setInterface(nullptr);
    QVERIFY(!protocol.isInterfaceConnected());
}

void tst_PProtocol::deferPollingWithoutModelDoesNothing()
{
    PProtocol protocol;
    protocol.deferPolling(); // must not crash or reach any model
    QCOMPARE(protocol.model(), nullptr);
}

QTEST_MAIN(tst_PProtocol)
#include "tst_PProtocol.moc"
