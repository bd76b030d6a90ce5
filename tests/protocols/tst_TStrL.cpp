/*
 * Checks a transform that maps texts to positions in a table of eight places and back.
 * initialize() fills the table from the comma-separated set of the binding, up to the first empty
 * field, and the places left over hold empty texts. Values and replies use the same table but have
 * positions of their own. An unknown text falls back to position 0, and a position outside the
 * table reads as "?".
 */
#include <QtTest>

#include "support/FakeBinding.h"
#include "TStrL.h"

namespace {
const QString levels = QStringLiteral("Low,Mid,High");
}

class tst_TStrL : public QObject
{
    Q_OBJECT
private slots:
    void textsAndPositions_data();
    void textsAndPositions();
    void repliesOnlyThroughSetReplyText();
};

void tst_TStrL::textsAndPositions_data()
{
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("t%1").arg(i);
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("readIndex");
    QTest::addColumn<QString>("readText");
    QTest::newRow("High") << levels << "High" << 2 << 2 << "High";
    QTest::newRow("Off is unknown") << levels << "Off" << 0 << 0 << "Low";
    // With three texts stored, place 3 is the first that is empty, so the empty text is found
    // there and does not count as unknown.
    QTest::newRow("empty finds first empty place") << levels << "" << 3 << 3 << "";
    // Position 8 is the first one outside the table. Unfilled places before it read as empty text.
    QTest::newRow("past the places") << levels << "Mid" << 1 << 8 << "?";
    QTest::newRow("ten keep eight, last") << ten.join(',') << "t7" << 7 << 7 << "t7";
    // "t8" was dropped when the table was full, so it is unknown and gives position 0.
    QTest::newRow("ten keep eight, ninth unknown") << ten.join(',') << "t8" << 0 << 0 << "t0";
    // Reading ends at the empty field. "b" is therefore not found, and place 2 is empty.
    QTest::newRow("stops at empty field") << "a,,b"
                                          << "b" << 0 << 2 << "";
}

void tst_TStrL::textsAndPositions()
{
    QFETCH(QString, set);
    QFETCH(QString, text);
    QFETCH(int, found);
    QFETCH(int, readIndex);
    QFETCH(QString, readText);
    FakeBinding attributes;
    attributes.data.set = set;
    TStrL transform;
    transform.setBinding(&attributes);
    transform.initialize();

    transform.setValueText(text);
    quint8 byte = 99;
    transform.byteValue(byte);
    QCOMPARE(int(byte), found);
    transform.setReplyText(text);
    transform.replyByte(byte);
    QCOMPARE(int(byte), found);

    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("TStrL::setData( %1 )").arg(readIndex)));
    // Checks the opposite direction on its own: readIndex need not be the position found above,
    // which is how places no text leads to are reached.
    transform.setData(quint8(readIndex));
    QString value;
    transform.valueText(value);
    QCOMPARE(value, readText);
}

void tst_TStrL::repliesOnlyThroughSetReplyText()
{
    FakeBinding attributes;
    attributes.data.set = levels;
    TStrL transform;
    transform.setBinding(&attributes);
    transform.initialize();
    QSignalSpy replies(&transform, &TStrL::replyValueReady);

    transform.receiveReply(QStringLiteral("High"));
    // receiveReply() has no effect here: nothing is announced, and the reply still reads as the
    // first text.
    QCOMPARE(replies.count(), 0);
    QString text;
    transform.replyText(text);
    QCOMPARE(text, QStringLiteral("Low"));

    transform.setReplyText(QStringLiteral("High"));
    QCOMPARE(replies.count(), 1);
    transform.replyText(text);
    QCOMPARE(text, QStringLiteral("High"));
    transform.setReplyText(QStringLiteral("Off"));
    // An unknown reply is announced too and moves the reply from "High" back to "Low".
    QCOMPARE(replies.count(), 2);
    transform.replyText(text);
    QCOMPARE(text, QStringLiteral("Low"));
    // The value stayed where it was.
    transform.valueText(text);
    QCOMPARE(text, QStringLiteral("Low"));
    QCOMPARE(transform.hasValue(), 1);
}

QTEST_GUILESS_MAIN(tst_TStrL)
#include "tst_TStrL.moc"
