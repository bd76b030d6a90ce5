/*
 * Checks a transform that hands text through unchanged and thins out poll ticks: of four ticks the
 * first may query the device, provided the node has no query pending. The tick count runs on
 * whether or not a query is pending. Without a bound node it has no query command and no reply to
 * give, yet it keeps counting ticks and storing text.
 */
#include <QtTest>

#include "TPassThrough.h"
#include "support/FakeBoundNode.h"

class tst_TPassThrough : public QObject
{
    Q_OBJECT
private slots:
    void pendingQueryHoldsTick_data();
    void pendingQueryHoldsTick();
    void withoutNodeAnswersEmpty();
};

void tst_TPassThrough::pendingQueryHoldsTick_data()
{
    QTest::addColumn<QList<bool>>("pending");
    QTest::addColumn<QList<bool>>("answers");
    QTest::newRow("never pending") << QList<bool>{false, false, false, false, false}
                                   << QList<bool>{true, false, false, false, true};
    // A tick lost to the pending query still counts: the next true is a full divider later.
    QTest::newRow("pending on a device tick")
        << QList<bool>{true, false, false, false, false, false, false, false, false}
        << QList<bool>{false, false, false, false, true, false, false, false, true};
    // Pending states on ticks 1 to 3 change nothing, since those ticks would answer false anyway.
    // On tick 4 the query is free again and the answer is true.
    QTest::newRow("pending between device ticks") << QList<bool>{false, true, true, true, false}
                                                  << QList<bool>{true, false, false, false, true};
}

void tst_TPassThrough::pendingQueryHoldsTick()
{
    QFETCH(QList<bool>, pending);
    QFETCH(QList<bool>, answers);
    FakeBoundNode node; // its query the test holds pending or not
    TPassThrough transform;
    transform.setBoundNode(&node);
    for (int i = 0; i < answers.size(); ++i) {
        // The state is set before each tick because pollTick() has to see the node as it is at
        // that moment. Both lists of a row need the same length.
        node.data.queryPending = pending.at(i);
        QVERIFY2(transform.pollTick() == answers.at(i), qPrintable(QString::number(i)));
    }
}

void tst_TPassThrough::withoutNodeAnswersEmpty()
{
    TPassThrough transform;
    QSignalSpy replies(&transform, &TPassThrough::replyValueReady);
    QVERIFY(transform.queryCommand().isEmpty());
    transform.setReplyText(QStringLiteral("GRC 5,[1,2]\r"));
    QCOMPARE(replies.count(), 0);
    QString text = QStringLiteral("kept");
    transform.replyText(text);
    // The caller's string is overwritten with an empty one and does not keep its old content.
    QVERIFY(text.isEmpty());
    // A braced list is evaluated from left to right, so the five calls are ticks 0 to 4 in that
    // order. No tick has been taken from this transform before.
    QCOMPARE(QList<bool>({transform.pollTick(), transform.pollTick(), transform.pollTick(),
                          transform.pollTick(), transform.pollTick()}),
             QList<bool>({true, false, false, false, true}));

    transform.setValueText(QStringLiteral("Room 1"));
    transform.valueText(text);
    QCOMPARE(text, QStringLiteral("Room 1"));
    // hasValue() stays 0 even though a text has just been stored and read back.
    QCOMPARE(transform.hasValue(), 0);
}

QTEST_GUILESS_MAIN(tst_TPassThrough)
#include "tst_TPassThrough.moc"
