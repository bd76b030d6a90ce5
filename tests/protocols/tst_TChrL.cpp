/*
 * Checks a transform that maps the words of a comma-separated list to their positions and back,
 * for values and for replies. The list comes from the binding and is taken over by initialize(),
 * so each test goes through bind() first. A word that is not in the list falls back to position 0.
 * Positions are handed out as bytes, which is why a list of more than 256 words has a limit of its
 * own.
 */
#include <QtTest>

#include "support/FakeBinding.h"
#include "TChrL.h"

namespace {
// The set has to be filled in before initialize() is called. The caller keeps the binding; the
// tests declare it ahead of the transform so that it is destroyed after it.
void bind(TChrL &transform, FakeBinding &attributes, const QString &set)
{
    attributes.data.set = set;
    transform.setBinding(&attributes);
    transform.initialize();
}
} // namespace

class tst_TChrL : public QObject
{
    Q_OBJECT
private slots:
    void wordsAndPositions_data();
    void wordsAndPositions();
    void everyReplyIsAnnounced();
    void wordBeyondByteLeavesValue();
};

void tst_TChrL::wordsAndPositions_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("O") << "F,O,T"
                       << "O" << 1 << "O";
    QTest::newRow("T") << "F,O,T"
                       << "T" << 2 << "T";
    QTest::newRow("case matters") << "F,O,T"
                                  << "o" << 0 << "F";
    QTest::newRow("unknown word") << "F,O,T"
                                  << "X" << 0 << "F";
    QTest::newRow("first of two equal") << "U,M,M"
                                        << "M" << 1 << "M";
    // Although the middle field is empty, the empty text is not matched with position 1. It counts
    // as unknown and gives 0, which reads back as "A".
    QTest::newRow("empty middle word is not found") << "A,,B"
                                                    << "" << 0 << "A";
    QTest::newRow("empty set is one empty word") << ""
                                                 << "" << 0 << "";
}

void tst_TChrL::wordsAndPositions()
{
    QFETCH(QString, set);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, readBack);
    FakeBinding attributes;
    TChrL transform;
    bind(transform, attributes, set);

    transform.setValueText(text);
    // 99 is no expected position, so a byteValue() that leaves its argument alone would be caught.
    quint8 byte = 99;
    transform.byteValue(byte);
    QCOMPARE(int(byte), index);
    QString word;
    transform.valueText(word);
    QCOMPARE(word, readBack);

    // Replies take the same road and never touch the value.
    transform.setData(0);
    transform.receiveReply(text);
    transform.replyByte(byte);
    QCOMPARE(int(byte), index);
    transform.replyText(word);
    QCOMPARE(word, readBack);
    transform.byteValue(byte);
    QCOMPARE(byte, quint8(0));
}

void tst_TChrL::everyReplyIsAnnounced()
{
    FakeBinding attributes;
    TChrL transform;
    bind(transform, attributes, QStringLiteral("F,O,T"));
    QSignalSpy replies(&transform, &TChrL::replyValueReady);
    transform.setReplyText(QStringLiteral("T"));
    transform.setReplyText(QString());
    // An empty reply is announced as well, and it moves the reply back to position 0, away from
    // the 2 that "T" had set.
    QCOMPARE(replies.count(), 2);
    quint8 byte = 9;
    transform.replyByte(byte);
    QCOMPARE(byte, quint8(0));

    QTest::ignoreMessage(QtDebugMsg, "TChrL::setData( 5 )");
    transform.setData(5);
    QString word;
    transform.valueText(word);
    // setData() takes a position outside the three words; the "?" appears when the text is read.
    QCOMPARE(word, QStringLiteral("?"));
    QCOMPARE(transform.hasValue(), 1);
}

void tst_TChrL::wordBeyondByteLeavesValue()
{
    QStringList words;
    for (int i = 0; i < 300; ++i)
        words << QStringLiteral("w%1").arg(i);
    FakeBinding attributes;
    TChrL transform;
    bind(transform, attributes, words.join(QLatin1Char(',')));

    transform.setValueText(QStringLiteral("w255"));
    quint8 byte = 0;
    transform.byteValue(byte);
    // 255 is the last position that fits into a byte.
    QCOMPARE(byte, quint8(255));

    // Word 256 would wrap to word 0 and send "w0".
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"w256\" is word 256")));
    transform.setValueText(QStringLiteral("w256"));
    QString word;
    transform.valueText(word);
    QCOMPARE(word, QStringLiteral("w255"));

    transform.setReplyText(QStringLiteral("w3"));
    QSignalSpy replies(&transform, &TChrL::replyValueReady);
    // 299 would wrap to 299 - 256 = 43 and read as "w43".
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"w299\" is word 299")));
    transform.setReplyText(QStringLiteral("w299"));
    // The refused reply is still announced. A listener that reads the reply then finds the earlier
    // "w3" once more.
    QCOMPARE(replies.count(), 1);
    transform.replyText(word);
    QCOMPARE(word, QStringLiteral("w3"));
}

QTEST_GUILESS_MAIN(tst_TChrL)
#include "tst_TChrL.moc"
