/*
 * Checks which transport the factory makes for a device family name, and the state a new transport
 * reports before it is opened. Such a transport must be disconnected and must answer 0 to a send.
 */
#include <QtTest>

#include "IInterface.h"
#include "IInterfaceFactory.h"

#include <memory>

class tst_IInterfaceFactory : public QObject
{
    Q_OBJECT
private slots:
    void transportByFamily_data();
    void transportByFamily();
};

void tst_IInterfaceFactory::transportByFamily_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("stateText");
    QTest::newRow("processor") << "NVA"
                               << "TcpClient Interface"
                               << " - Offline - Idle";
    QTest::newRow("amplifier") << "QRM"
                               << "TcpClient Interface"
                               << " - Offline - Idle";
    // The name is matched with its case: in lower case it gets the TCP transport, while the same
    // name in capitals below gets UDP.
    QTest::newRow("array in another case") << "kvl40r"
                                           << "TcpClient Interface"
                                           << " - Offline - Idle";
    QTest::newRow("array") << "KVL40R"
                           << "UDPClient Interface"
                           << " - Unknown State";
}

void tst_IInterfaceFactory::transportByFamily()
{
    QFETCH(QString, family);
    QFETCH(QString, typeName);
    QFETCH(QString, stateText);
    // The caller owns the transport. The factory is a temporary that is gone after this statement,
    // so the transport has to work without it.
    std::unique_ptr<IInterface> transport(IInterfaceFactory().createInterface(family));
    QVERIFY(transport);
    QCOMPARE(transport->typeName(), typeName);
    QCOMPARE(transport->stateText(), stateText);
    QVERIFY(!transport->isConnected());
    // Without a socket nothing is sent.
    QCOMPARE(transport->send("GS \r", 4, WaitText, "S ", 200), 0);
}

QTEST_GUILESS_MAIN(tst_IInterfaceFactory)
#include "tst_IInterfaceFactory.moc"
