/*
 * Checks that an address is accepted only as four decimal numbers from 0 to 255 joined by dots.
 * Most rows are strings that a looser parser, or a URL built from the text, would take for some
 * address.
 */
#include <QtTest>

#include "UIpv4Address.h"

class tst_UIpv4Address : public QObject
{
    Q_OBJECT

private slots:
    void acceptsOnlyFourDecimalOctets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("127.0.143.1") << true;
        QTest::newRow("bounds") << QStringLiteral("0.0.0.255") << true;
        QTest::newRow("private default") << QStringLiteral("192.168.1.100") << true;
        QTest::newRow("empty") << QString() << false;
        // Classic socket parsers expand this to 127.0.0.1.
        QTest::newRow("short form") << QStringLiteral("127.1") << false;
        QTest::newRow("five octets") << QStringLiteral("1.2.3.4.5") << false;
        QTest::newRow("256") << QStringLiteral("127.0.0.256") << false;
        // Some parsers read a leading zero as octal.
        QTest::newRow("leading zero") << QStringLiteral("127.0.0.01") << false;
        QTest::newRow("fragment") << QStringLiteral("127.0.0.1#x") << false;
        // In a URL the part before the @ is user info, so the host would be 127.0.0.2.
        QTest::newRow("user info") << QStringLiteral("127.0.0.1@127.0.0.2") << false;
        QTest::newRow("port") << QStringLiteral("127.0.0.1:80") << false;
        QTest::newRow("host name") << QStringLiteral("localhost") << false;
        QTest::newRow("trailing dot") << QStringLiteral("1.2.3.") << false;
        QTest::newRow("space") << QStringLiteral(" 1.2.3.4") << false;
        QTest::newRow("hex") << QStringLiteral("0x7f.0.0.1") << false;
        // QChar::isDigit is true for this digit, so the check must be limited to 0 to 9.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("١.2.3.4") << false;
    }
    void acceptsOnlyFourDecimalOctets()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(UIpv4Address::isValid(text), valid);
    }
};

QTEST_GUILESS_MAIN(tst_UIpv4Address)
#include "tst_UIpv4Address.moc"
