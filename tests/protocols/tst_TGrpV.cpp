/*
 * Checks a transform that writes decibel levels as hexadecimal codes in half-decibel steps and
 * reads them back. The code is twice the level plus 120, so -60 dB is 0, 0 dB is 78 and the top,
 * 12 dB, is 90. The setters differ in how they treat input outside that range, and setIntValue()
 * writes its number without converting it. Replies are kept as received and are converted when
 * read; what replyInt() gives also depends on the bound node.
 */
#include <QtTest>

#include "TGrpV.h"
#include "support/FakeBoundNode.h"

class tst_TGrpV : public QObject
{
    Q_OBJECT
private slots:
    void levelToCode_data();
    void levelToCode();
    void wholeDecibelsToCode_data();
    void wholeDecibelsToCode();
    void decimalTextToCode_data();
    void decimalTextToCode();
    void intValueIsWrittenAsItIs();
    void replyReadings_data();
    void replyReadings();
    void replyCodeOnTypeThreeOrWithoutNode_data();
    void replyCodeOnTypeThreeOrWithoutNode();
};

void tst_TGrpV::levelToCode_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("intValue");
    QTest::addColumn<float>("floatValue");
    QTest::addColumn<int>("byteValue");
    // Off reads back as code 255 on the value side, not as off.
    QTest::newRow("-60.5 is off") << -60.5f << "FF" << 67 << 67.5f << 67;
    QTest::newRow("-60.75 is off") << -60.75f << "FF" << 67 << 67.5f << 67;
    QTest::newRow("-80 is off") << -80.0f << "FF" << 67 << 67.5f << 67;
    QTest::newRow("-60") << -60.0f << "0" << -60 << -60.0f << 68;
    // Negative levels are offset by 128 in the byte: -30 gives 98 and -60 gives 68. Levels from 0
    // upwards are handed out unchanged.
    QTest::newRow("-30") << -30.0f << "3c" << -30 << -30.0f << 98;
    // The level is cut towards zero in half steps before the offset is added: -7.4 becomes -7, and
    // -7 + 120 = 113 is hexadecimal 71. Adding the offset first would give 112.6, cut to 112,
    // which is -4 dB.
    QTest::newRow("-3.7 cut to -3.5") << -3.7f << "71" << -3 << -3.5f << 124;
    // The int is cut towards zero and loses the sign here, while the byte 127, cut from 127.5,
    // still tells the level from 0 dB.
    QTest::newRow("-0.5") << -0.5f << "77" << 0 << -0.5f << 127;
    QTest::newRow("0") << 0.0f << "78" << 0 << 0.0f << 0;
    QTest::newRow("3.2 cut to 3") << 3.2f << "7e" << 3 << 3.0f << 3;
    QTest::newRow("3.7 cut to 3.5") << 3.7f << "7f" << 3 << 3.5f << 3;
    QTest::newRow("12 is the top") << 12.0f << "90" << 12 << 12.0f << 12;
    QTest::newRow("20 stays at the top") << 20.0f << "90" << 12 << 12.0f << 12;
    // NaN fails every ordinary comparison, so a plain range check would not catch it. It has to
    // end as off, not as some arbitrary code.
    QTest::newRow("NaN is off") << std::numeric_limits<float>::quiet_NaN() << "FF" << 67 << 67.5f
                                << 67;
}

void tst_TGrpV::levelToCode()
{
    QFETCH(float, level);
    QFETCH(QString, code);
    QFETCH(int, intValue);
    QFETCH(float, floatValue);
    QFETCH(int, byteValue);
    TGrpV transform;
    transform.setValue(level);
    QString text;
    transform.valueText(text);
    QCOMPARE(text, code);
    // hasValue() returns the length of the code text: 1 for "0", 2 for "3c".
    QCOMPARE(transform.hasValue(), code.size());
    int i = 0;
    transform.intValue(i);
    QCOMPARE(i, intValue);
    float f = 0;
    transform.floatValue(f);
    QCOMPARE(f, floatValue);
    quint8 b = 0;
    transform.byteValue(b);
    QCOMPARE(int(b), byteValue);
}

void tst_TGrpV::wholeDecibelsToCode_data()
{
    QTest::addColumn<int>("decibels");
    QTest::addColumn<QString>("code");
    QTest::newRow("0") << 0 << "78";
    // (5 * 2) + 120 = 130, hexadecimal 82.
    QTest::newRow("5") << 5 << "82";
    QTest::newRow("12") << 12 << "90";
    QTest::newRow("13") << 13 << "90";
    // The byte is taken as a level from 0 dB upwards and capped at 12. The offset of 128 that
    // byteValue() uses for negative levels is not undone here.
    QTest::newRow("200") << 200 << "90";
}

void tst_TGrpV::wholeDecibelsToCode()
{
    QFETCH(int, decibels);
    QFETCH(QString, code);
    TGrpV transform;
    transform.setData(quint8(decibels));
    QString text;
    transform.valueText(text);
    QCOMPARE(text, code);
}

void tst_TGrpV::decimalTextToCode_data()
{
    QTest::addColumn<QString>("decibels");
    QTest::addColumn<QString>("code");
    QTest::newRow("6") << "6"
                       << "84";
    QTest::newRow("-60") << "-60"
                         << "0";
    // Below the range the code -1 is written as a number, not as "FF".
    QTest::newRow("-61 gives -1") << "-61"
                                  << "-1";
    // Doubling this number would overflow 32 bits, so the range has to be applied first. The
    // result is the same -1 as for -61.
    QTest::newRow("lowest 32-bit") << "-2147483648"
                                   << "-1";
    QTest::newRow("100") << "100"
                         << "90";
    // Text that is no whole 32-bit number counts as 0 dB, code 78. It neither switches off nor
    // keeps the earlier level.
    QTest::newRow("not a number") << "loud"
                                  << "78";
    QTest::newRow("fraction is not a whole number") << "2.5"
                                                    << "78";
    QTest::newRow("beyond 32 bits") << "3000000000"
                                    << "78";
}

void tst_TGrpV::decimalTextToCode()
{
    QFETCH(QString, decibels);
    QFETCH(QString, code);
    TGrpV transform;
    transform.setValueText(decibels);
    QString text;
    transform.valueText(text);
    QCOMPARE(text, code);
}

void tst_TGrpV::intValueIsWrittenAsItIs()
{
    TGrpV transform;
    transform.setIntValue(-12);
    QString text;
    transform.valueText(text);
    QCOMPARE(text, QStringLiteral("-12"));
    // ... and read back as a hexadecimal code: -0x12 = -18.
    int i = 0;
    transform.intValue(i);
    // -18 - 120 = -138, halved to -69, not the -12 that went in.
    QCOMPARE(i, (-18 - 120) / 2);
    // A negative code cannot be read as unsigned.
    quint8 b = 0;
    transform.byteValue(b);
    // The failed reading counts as code 0, which is -60 dB, and 128 - 60 = 68.
    QCOMPARE(b, quint8(68));
}

void tst_TGrpV::replyReadings_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<float>("level");
    QTest::addColumn<int>("byteValue");
    // The reply side knows off as a level of its own, -60.5, where the value side would read 67.5
    // from the same code.
    QTest::newRow("ff is off") << "ff" << -60.5f << 67;
    QTest::newRow("FF is off") << "FF" << -60.5f << 67;
    QTest::newRow("78") << "78" << 0.0f << 0;
    // Reading has no cap: 0x91 is 145, and (145 - 120) / 2 = 12.5, above the highest level that is
    // written.
    QTest::newRow("91") << "91" << 12.5f << 12;
    QTest::newRow("not hexadecimal") << "-?" << -60.0f << 68;
    QTest::newRow("beyond 32 bits") << "1ffffffff" << -60.0f << 68;
    QTest::newRow("empty") << "" << -60.0f << 68;
}

void tst_TGrpV::replyReadings()
{
    QFETCH(QString, reply);
    QFETCH(float, level);
    QFETCH(int, byteValue);
    TGrpV transform;
    transform.setValue(6.0f);
    QSignalSpy replies(&transform, &TGrpV::replyValueReady);
    transform.receiveReply(reply);
    // Unreadable and empty replies are announced like any other.
    QCOMPARE(replies.count(), 1);
    float f = 1;
    transform.replyFloat(f);
    QCOMPARE(f, level);
    quint8 b = 0;
    transform.replyByte(b);
    QCOMPARE(int(b), byteValue);
    QString text;
    transform.replyText(text);
    // The text comes back exactly as received, so "ff" and "FF" stay different although both mean
    // off.
    QCOMPARE(text, reply);
    transform.valueText(text);
    // The level 6 set before the reply, 6 * 2 + 120 = 132 or hexadecimal 84, is untouched.
    QCOMPARE(text, QStringLiteral("84"));
}

void tst_TGrpV::replyCodeOnTypeThreeOrWithoutNode_data()
{
    QTest::addColumn<QString>("typeNumber"); // "-": no node
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("replyInt");
    QTest::newRow("type 2 node gives dB") << "2"
                                          << "90" << 12;
    QTest::newRow("node without type gives dB") << ""
                                                << "77" << 0;
    // The plain code is passed on: 0x90 is 144. With a type 2 node the same reply gives (144 -
    // 120) / 2 = 12.
    QTest::newRow("type 3 node gives the code") << "3"
                                                << "90" << 144;
    QTest::newRow("no node gives the code") << "-"
                                            << "90" << 144;
    QTest::newRow("unreadable is code 0") << "-"
                                          << "zz" << 0;
    // Unreadable text is code 0 in both of these rows. Converted to decibels it is -60,
    // unconverted it stays 0.
    QTest::newRow("unreadable is -60 dB") << "2"
                                          << "zz" << -60;
}

void tst_TGrpV::replyCodeOnTypeThreeOrWithoutNode()
{
    QFETCH(QString, typeNumber);
    QFETCH(QString, reply);
    QFETCH(int, replyInt);
    FakeBoundNode block;
    block.data.typeNumber = typeNumber;
    TGrpV transform;
    // The "-" is a mark of this table; the block is then left unbound.
    if (typeNumber != QLatin1String("-"))
        transform.setBoundNode(&block);
    transform.setReplyText(reply);
    int i = 1000;
    transform.replyInt(i);
    QCOMPARE(i, replyInt);
}

QTEST_GUILESS_MAIN(tst_TGrpV)
#include "tst_TGrpV.moc"
