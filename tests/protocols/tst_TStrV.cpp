/*
 * Drives a TStrV through QtTest rows: valueWrites checks the text that three setters produce, and
 * readings checks how a text turns back into int, float and byte. QtTest feeds a test from the
 * function of the same name ending in _data. Readings come back through out parameters, first from
 * the value side and then from the reply side, which receiveReply fills and replyValueReady
 * announces.
 */
#include <QtTest>

#include "TStrV.h"

class tst_TStrV : public QObject
{
    Q_OBJECT
private slots:
    void valueWrites_data();
    void valueWrites();
    void readings_data();
    void readings();
};

void tst_TStrV::valueWrites_data()
{
    QTest::addColumn<int>("setter"); // 0 setValue, 1 setIntValue, 2 setData
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("float 3") << 0 << 3.0f << "3.0";
    QTest::newRow("float 12.34") << 0 << 12.34f << "12.3";
    QTest::newRow("float -0.5") << 0 << -0.5f << "-0.5";
    QTest::newRow("int -3") << 1 << -3.0f << "-3";
    QTest::newRow("byte 7") << 2 << 7.0f << "7";
}

void tst_TStrV::valueWrites()
{
    QFETCH(int, setter);
    QFETCH(float, value);
    QFETCH(QString, text);
    TStrV transform;
    if (setter == 0) {
        transform.setValue(value);
    } else if (setter == 1) {
        transform.setIntValue(int(value));
    } else {
        // Has to stand before setData: QtTest fails the row if the announced message does not
        // arrive with exactly this text.
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("TStrV::setData( %1 )").arg(int(value))));
        transform.setData(quint8(value));
    }
    QString written;
    transform.valueText(written);
    QCOMPARE(written, text);
    // hasValue yields the length of the text, so 3 for "3.0" and 2 for "-3".
    QCOMPARE(transform.hasValue(), text.size());
}

void tst_TStrV::readings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("intValue");
    QTest::addColumn<float>("floatValue");
    QTest::addColumn<int>("byteValue");
    QTest::newRow("12.5 has a fraction") << "12.5" << 0 << 12.5f << 0;
    QTest::newRow("-3") << "-3" << -3 << -3.0f << 0;
    // 300 is 256 + 44, so the byte reading is 44, while -3 above reads as byte 0.
    QTest::newRow("300 keeps the low byte") << "300" << 300 << 300.0f << 44;
    QTest::newRow("beyond 32 bits") << "4294967296" << 0 << 4294967296.0f << 0;
    QTest::newRow("not a number") << "loud" << 0 << 0.0f << 0;
    QTest::newRow("decimal comma is no number") << "12,5" << 0 << 0.0f << 0;
}

void tst_TStrV::readings()
{
    QFETCH(QString, text);
    QFETCH(int, intValue);
    QFETCH(float, floatValue);
    QFETCH(int, byteValue);
    TStrV transform;
    transform.setValueText(text);
    // The outputs start at 1 so that an expected 0 must really have been written.
    int i = 1;
    float f = 1;
    quint8 b = 1;
    transform.intValue(i);
    transform.floatValue(f);
    transform.byteValue(b);
    QCOMPARE(i, intValue);
    QCOMPARE(f, floatValue);
    QCOMPARE(int(b), byteValue);

    // The reply side reads the same way and leaves the value alone.
    transform.setValue(1.0f);
    QSignalSpy replies(&transform, &TStrV::replyValueReady);
    transform.receiveReply(text);
    QCOMPARE(replies.count(), 1);
    transform.replyInt(i);
    transform.replyFloat(f);
    transform.replyByte(b);
    QCOMPARE(i, intValue);
    QCOMPARE(f, floatValue);
    QCOMPARE(int(b), byteValue);
    QString value;
    transform.valueText(value);
    // setValue(1.0f) stored "1.0"; finding it here shows that receiveReply did not overwrite it.
    QCOMPARE(value, QStringLiteral("1.0"));
    transform.replyText(value);
    QCOMPARE(value, text);
}

QTEST_GUILESS_MAIN(tst_TStrV)
#include "tst_TStrV.moc"
