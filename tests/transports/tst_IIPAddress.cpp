/*
 * Checks reading and replacing single octets of an IPv4 address by index, where 0 is the leftmost
 * octet and 3 the last. Each row starts from the same address, so a row's expected result depends
 * on its own index and value alone.
 */
#include <QtTest>

#include "IIPAddress.h"

class tst_IIPAddress : public QObject
{
    Q_OBJECT
private slots:
    void octets_data();
    void octets();
    void setOctet_data();
    void setOctet();
};

void tst_IIPAddress::octets_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("expected");
    QTest::newRow("first") << 0 << 192;
    QTest::newRow("second") << 1 << 168;
    QTest::newRow("third") << 2 << 0;
    QTest::newRow("fourth") << 3 << 1;
    // The answer -1 cannot be mistaken for an octet, as 0 could.
    QTest::newRow("past the end") << 4 << -1;
}

void tst_IIPAddress::octets()
{
    QFETCH(int, n);
    QFETCH(int, expected);
    IIPAddress address;
    address.setAddress(QHostAddress(QStringLiteral("192.168.0.1")));
    QCOMPARE(address.octet(n), expected);
}

void tst_IIPAddress::setOctet_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << 0 << 10 << "10.168.0.1";
    QTest::newRow("last") << 3 << 254 << "192.168.0.254";
    // 300 is 256 + 44, so 44 is what remains in the octet.
    QTest::newRow("lowest eight bits") << 0 << 300 << "44.168.0.1";
    QTest::newRow("past the end changes nothing") << 4 << 1 << "192.168.0.1";
}

void tst_IIPAddress::setOctet()
{
    QFETCH(int, n);
    QFETCH(int, value);
    QFETCH(QString, expected);
    IIPAddress address;
    address.setAddress(QHostAddress(QStringLiteral("192.168.0.1")));
    address.setOctet(n, value);
    QCOMPARE(address.address(), QHostAddress(expected));
}

QTEST_GUILESS_MAIN(tst_IIPAddress)
#include "tst_IIPAddress.moc"
