/*
 * Checks a transform that holds a signed 16-bit number and converts it between text, int and byte,
 * once for the value to send and once for the reply. Both sides read text by the same rules but
 * keep separate numbers. They differ in two points: an empty reply is not announced, and the text
 * "N" for a source list without a source exists on the value side alone.
 */
#include <QtTest>

#include "TBin8.h"
#include "support/FakeBoundNode.h"

class tst_TBin8 : public QObject
{
    Q_OBJECT
private slots:
    void readsValueAndReplyText_data();
    void readsValueAndReplyText();
    void sourceListNoneIsN_data();
    void sourceListNoneIsN();
    void bytesAreLowEightBits();
};

void tst_TBin8::readsValueAndReplyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 7 is the value held before
    QTest::newRow("hex with prefix") << "0x1F" << 31;
    // Hexadecimal needs the lower-case "0x". Without it the text is read as decimal, fails at the
    // "F" and gives 0.
    QTest::newRow("hex without prefix") << "1F" << 0;
    QTest::newRow("capital X prefix") << "0X1F" << 0;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("above 16 bits") << "40000" << 0;
    // 0x8000 is 32768, one above the 16-bit top. It becomes 0 and does not wrap to -32768.
    // Unreadable text replaces the old value with 0, whereas empty text leaves the 7 alone.
    QTest::newRow("hex above 16 bits") << "0x8000" << 0;
    QTest::newRow("16-bit bottom") << "-32768" << -32768;
    QTest::newRow("16-bit top in hex") << "0x7fff" << 32767;
    QTest::newRow("fraction") << "2.5" << 0;
    QTest::newRow("empty keeps") << "" << 7;
}

void tst_TBin8::readsValueAndReplyText()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    TBin8 transform;
    transform.setIntValue(7);
    transform.setValueText(text);
    int value = -1;
    transform.intValue(value);
    QCOMPARE(value, expected);

    // A reply is read the same way; the empty reply is no reply at all.
    transform.setReplyText(QStringLiteral("0x7"));
    // The spy is attached after the reply 7 has been set, so it counts receiveReply() alone. In
    // the empty row that earlier 7 is what must still be read back.
    QSignalSpy replies(&transform, &TBin8::replyValueReady);
    transform.receiveReply(text);
    QCOMPARE(replies.count(), text.isEmpty() ? 0 : 1);
    transform.replyInt(value);
    QCOMPARE(value, expected);
    QString reply;
    transform.replyText(reply);
    // The reply text is written from the number in decimal and is not the text received: "0x1F"
    // reads back as "31".
    QCOMPARE(reply, QString::number(expected));
    transform.intValue(value);
    QCOMPARE(value, expected);
}

void tst_TBin8::sourceListNoneIsN_data()
{
    QTest::addColumn<bool>("sourceList");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("valueText");
    QTest::newRow("source list, none") << true << 0 << "N";
    QTest::newRow("source list, source 2") << true << 2 << "2";
    QTest::newRow("plain block, 0") << false << 0 << "0";
}

void tst_TBin8::sourceListNoneIsN()
{
    QFETCH(bool, sourceList);
    QFETCH(int, value);
    QFETCH(QString, valueText);
    // A block with a source list, as the device tree marks one.
    FakeBoundNode block;
    block.data.blockFlag = sourceList;
    TBin8 transform;
    // The node decides how 0 is written, so it is bound before the text is asked for.
    transform.setBoundNode(&block);
    transform.setIntValue(value);
    QString text;
    transform.valueText(text);
    QCOMPARE(text, valueText);

    // The reply side has no "N".
    transform.setReplyText(QStringLiteral("0"));
    transform.replyText(text);
    QCOMPARE(text, QStringLiteral("0"));
}

void tst_TBin8::bytesAreLowEightBits()
{
    TBin8 transform;
    // The message has to be announced before the call that logs it. The test also fails if it does
    // not appear.
    QTest::ignoreMessage(QtDebugMsg, "T8in8::setData( 200 )");
    transform.setData(200);
    quint8 byte = 0;
    transform.byteValue(byte);
    QCOMPARE(byte, quint8(200));
    transform.setIntValue(300);
    transform.byteValue(byte);
    // 300 is 256 + 44, so the low eight bits are 44.
    QCOMPARE(byte, quint8(44));
    transform.setReplyText(QStringLiteral("-1"));
    transform.replyByte(byte);
    // -1 has all bits set, which leaves 255 in the low eight.
    QCOMPARE(byte, quint8(255));
    QCOMPARE(transform.hasValue(), 1);
}

QTEST_GUILESS_MAIN(tst_TBin8)
#include "tst_TBin8.moc"
