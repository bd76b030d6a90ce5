/*
 * Pins down what a plain TTransform does without a derived class: it divides poll ticks, takes
 * indexes from its binding until they are set, and leaves value and reply outputs untouched. The
 * tests build their own transform, so no state passes between them. Only the poll test is driven
 * by rows; its list of answers also sets the number of ticks.
 */
#include <QtTest>

#include "support/FakeBinding.h"
#include "TTransform.h"

class tst_TTransform : public QObject
{
    Q_OBJECT
private slots:
    void pollTick_data();
    void pollTick();
    void indexesFallBackToAttributes();
    void baseAnswersNothing();
    void linkChainPointsBackToItsHead();
};

void tst_TTransform::pollTick_data()
{
    QTest::addColumn<int>("divider"); // 0 keeps the default
    QTest::addColumn<QList<bool>>("answers");
    // True on ticks 0, 4 and 8 means the default divider acts as 4.
    QTest::newRow("default divider")
        << 0 << QList<bool>{true, false, false, false, true, false, false, false, true};
    QTest::newRow("divider 2") << 2 << QList<bool>{true, false, true, false, true};
    QTest::newRow("divider 1") << 1 << QList<bool>{true, true, true};
    // The row passes -1 because 0 in this column keeps the default; the transform must then answer
    // true on each tick, as with divider 1.
    QTest::newRow("divider 0") << -1 << QList<bool>{true, true, true};
}

void tst_TTransform::pollTick()
{
    QFETCH(int, divider);
    QFETCH(QList<bool>, answers);
    TTransform transform;
    if (divider != 0) {
        transform.pollTick(); // a divider set later restarts the count
        transform.setPollDivider(divider);
    }
    for (int i = 0; i < answers.size(); ++i)
        QVERIFY2(transform.pollTick() == answers.at(i), qPrintable(QString::number(i)));
}

void tst_TTransform::indexesFallBackToAttributes()
{
    // Declared before the transform, so it is destroyed after it and the pointer given to
    // setBinding stays valid.
    FakeBinding attributes;
    attributes.data.index1 = 3;
    attributes.data.index2 = 7;
    TTransform transform;
    transform.setBinding(&attributes);
    QCOMPARE(transform.index1(), 3);
    QCOMPARE(transform.index2(), 7);

    // 0 is a real index and replaces the 3 of the binding; -1 leaves the second index falling back
    // to 7.
    transform.setIndexes(0, -1);
    QCOMPARE(transform.index1(), 0);
    QCOMPARE(transform.index2(), 7);
    // The alternative index still comes from the binding and does not follow setIndexes; only its
    // own override changes it.
    QCOMPARE(transform.altIndex1(), 3);

    transform.setAltIndex1Override(40);
    QCOMPARE(transform.altIndex1(), 40);
    QCOMPARE(transform.altIndex2(), 7);
}

void tst_TTransform::baseAnswersNothing()
{
    TTransform transform;
    QSignalSpy replies(&transform, &TTransform::replyValueReady);
    transform.setIntValue(5);
    transform.setValueText(QStringLiteral("x"));
    transform.setReplyText(QStringLiteral("GA \"Gain\">1=5"));
    // Each output starts with a recognisable value, so a write by the base class would show.
    int i = 11;
    float f = 2.5f;
    quint8 b = 9;
    QString text = QStringLiteral("kept");
    transform.intValue(i);
    transform.replyFloat(f);
    transform.replyByte(b);
    transform.replyText(text);
    QCOMPARE(i, 11);
    QCOMPARE(f, 2.5f);
    QCOMPARE(b, quint8(9));
    QCOMPARE(text, QStringLiteral("kept"));
    QCOMPARE(replies.count(), 0);
    QVERIFY(transform.displayText().isEmpty());
    QVERIFY(transform.queryCommand().isEmpty());
    QCOMPARE(transform.hasValue(), 0);
    QCOMPARE(transform.typeName(), QStringLiteral("TTransform"));
    QCOMPARE(transform.useCount(), 0);
    QVERIFY(transform.isActive());
    QCOMPARE(transform.replyIndex1(), -1);
    QCOMPARE(transform.cardPin(), -1);
    QCOMPARE(transform.linkHead(), &transform);
}

void tst_TTransform::linkChainPointsBackToItsHead()
{
    // Without attributes mode 0 links nothing; mode 1 then has nothing to close.
    TTransform lone;
    lone.updateLink(0);
    lone.updateLink(1);
    QVERIFY(!lone.linkedTransform());
    QCOMPARE(lone.linkHead(), &lone);
}

QTEST_GUILESS_MAIN(tst_TTransform)
#include "tst_TTransform.moc"
