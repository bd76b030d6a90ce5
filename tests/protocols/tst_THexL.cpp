/*
 * Checks a transform that turns a position into a character code taken from a comma-separated list
 * of hexadecimal codes. initialize() fills a table of sixteen places from the binding, and
 * setData() picks the place that byteValue() and valueText() read. Places the list does not reach
 * hold 0xFF. Traffic goes one way: text and replies are ignored, and the reply side reads the
 * first place.
 */
#include <QtTest>

#include "support/FakeBinding.h"
#include "THexL.h"

class tst_THexL : public QObject
{
    Q_OBJECT
private slots:
    void codesOfList_data();
    void codesOfList();
    void takesNoTextNorReplies();
    void laterListKeepsPlacesBeyondIt();
};

void tst_THexL::codesOfList_data()
{
    QStringList twenty;
    // Codes 41 to 54 hexadecimal, four more than the table has places. Place 15 holds 0x41 + 15 =
    // 0x50, the letter "P".
    for (int i = 0; i < 20; ++i)
        twenty << QString::number(0x41 + i, 16);
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("second code") << "41,42,FF" << 1 << 0x42 << "B";
    // A place inside the table that was not filled gives the character 0xFF as its text. The "?"
    // is kept for positions from 16 on, although the byte is 0xFF in both cases.
    QTest::newRow("untouched fourth place") << "41,42,FF" << 3 << 0xFF << QString(QChar(0xFF));
    QTest::newRow("past the places") << "41,42,FF" << 16 << 0xFF << "?";
    QTest::newRow("prefix accepted") << "0x30,0x31" << 1 << 0x31 << "1";
    // An unreadable code still takes up its place, with 0, and the text is one null character, not
    // an empty string.
    QTest::newRow("not hex is 0") << "41,zz" << 1 << 0 << QString(QChar(0));
    // 0x141 is cut to its low eight bits, 0x41.
    QTest::newRow("low 8 bits") << "141" << 0 << 0x41 << "A";
    // An empty field ends the reading, so the 43 behind it is not stored and place 2 keeps 0xFF.
    QTest::newRow("stops at empty field") << "41,,43" << 2 << 0xFF << QString(QChar(0xFF));
    QTest::newRow("twenty keep sixteen, last") << twenty.join(',') << 15 << 0x50 << "P";
    QTest::newRow("twenty keep sixteen, beyond") << twenty.join(',') << 16 << 0xFF << "?";
}

void tst_THexL::codesOfList()
{
    QFETCH(QString, set);
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(QString, text);
    FakeBinding attributes;
    attributes.data.set = set;
    THexL transform;
    transform.setBinding(&attributes);
    transform.initialize();
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("THexL::setData( %1 )").arg(index)));
    transform.setData(quint8(index));
    quint8 byte = 0;
    transform.byteValue(byte);
    QCOMPARE(int(byte), code);
    QString valueText;
    transform.valueText(valueText);
    QCOMPARE(valueText, text);
}

void tst_THexL::takesNoTextNorReplies()
{
    FakeBinding attributes;
    attributes.data.set = QStringLiteral("41,42");
    THexL transform;
    transform.setBinding(&attributes);
    transform.initialize();
    QSignalSpy replies(&transform, &THexL::replyValueReady);
    transform.setValueText(QStringLiteral("42"));
    transform.setReplyText(QStringLiteral("42"));
    transform.receiveReply(QStringLiteral("42"));
    QCOMPARE(replies.count(), 0);
    quint8 byte = 0;
    transform.byteValue(byte);
    // Had the text "42" been taken, this would be 0x42. The position is still the initial 0.
    QCOMPARE(byte, quint8(0x41));
    // The reply side always reads the first place.
    transform.replyByte(byte);
    QCOMPARE(byte, quint8(0x41));
    QString text;
    transform.replyText(text);
    QCOMPARE(text, QStringLiteral("A"));
    QCOMPARE(transform.hasValue(), 1);
}

void tst_THexL::laterListKeepsPlacesBeyondIt()
{
    FakeBinding first;
    first.data.set = QStringLiteral("41,42,43");
    FakeBinding second;
    second.data.set = QStringLiteral("61");
    THexL transform;
    transform.setBinding(&first);
    transform.initialize();
    // The second list has one code, so initialize() overwrites place 0 and does not clear the
    // rest.
    transform.setBinding(&second);
    transform.initialize();
    QString text;
    QTest::ignoreMessage(QtDebugMsg, "THexL::setData( 0 )");
    transform.setData(0);
    transform.valueText(text);
    QCOMPARE(text, QStringLiteral("a"));
    QTest::ignoreMessage(QtDebugMsg, "THexL::setData( 2 )");
    transform.setData(2);
    transform.valueText(text);
    // Place 2 still holds 43 from the first list. Whoever changes the binding of a live transform
    // gets such a mixture.
    QCOMPARE(text, QStringLiteral("C"));
}

QTEST_GUILESS_MAIN(tst_THexL)
#include "tst_THexL.moc"
