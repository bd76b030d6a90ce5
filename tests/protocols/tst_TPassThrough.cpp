#include <QtTest>

#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroup.h"
#include "HRCGroupInfo.h"
#include "TPassThrough.h"

namespace {
// A node whose query the test holds pending or not.
class QueryNode : public HNode
{
public:
    bool pending = false;
    bool isQueryPending() const override { return pending; }
};
} // namespace

class tst_TPassThrough : public QObject
{
    Q_OBJECT
private slots:
    void pendingQueryHoldsTick_data();
    void pendingQueryHoldsTick();
    void roomCombiningGroupTakesQueryAndReply();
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
    QTest::newRow("pending between device ticks") << QList<bool>{false, true, true, true, false}
                                                  << QList<bool>{true, false, false, false, true};
}

void tst_TPassThrough::pendingQueryHoldsTick()
{
    QFETCH(QList<bool>, pending);
    QFETCH(QList<bool>, answers);
    QueryNode node;
    TPassThrough transform;
    transform.setNode(&node);
    for (int i = 0; i < answers.size(); ++i) {
        node.pending = pending.at(i);
        QVERIFY2(transform.pollTick() == answers.at(i), qPrintable(QString::number(i)));
    }
}

void tst_TPassThrough::roomCombiningGroupTakesQueryAndReply()
{
    HChassis chassis;
    chassis.roomCombineInfo()->registerRoom(1, QStringLiteral("A"), 5, 1, 1, {});
    chassis.roomCombineInfo()->registerRoom(2, QStringLiteral("B"), 5, 1, 2, {});
    auto *pGroup = new HRCGroup;
    pGroup->setId(QStringLiteral("5"));
    chassis.addChild(pGroup);
    HNodeFactory factory;
    pGroup->buildRooms(&factory, false);
    HNode *pRoom = pGroup->childAt(1);

    TPassThrough transform;
    transform.setNode(pRoom);
    QSignalSpy decoded(pRoom, &HNode::queryResponseReady);
    QSignalSpy replies(&transform, &TPassThrough::replyValueReady);

    QVERIFY(transform.pollTick());
    QCOMPARE(transform.queryCommand(), QStringLiteral("GRC 5\r"));
    QVERIFY(pRoom->isQueryPending());

    // The protocol's generic entry does not reach the node.
    const QString uncombined = pRoom->roomColor(0);
    QVERIFY(uncombined != QLatin1String("crimson"));
    transform.receiveReply(QStringLiteral("GRC 5,[1,2]\r"));
    QCOMPARE(decoded.count(), 0);
    QCOMPARE(pRoom->roomColor(0), uncombined);

    transform.setReplyText(QStringLiteral("GRC 5,[1,2]\r"));
    QCOMPARE(decoded.count(), 1);
    QCOMPARE(replies.count(), 0);
    QCOMPARE(pRoom->roomColor(0), QStringLiteral("crimson"));
    QString text = QStringLiteral("kept");
    transform.replyText(text);
    QCOMPARE(text, pRoom->replyText());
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
    QVERIFY(text.isEmpty());
    QCOMPARE(QList<bool>({transform.pollTick(), transform.pollTick(), transform.pollTick(),
                          transform.pollTick(), transform.pollTick()}),
             QList<bool>({true, false, false, false, true}));

    transform.setValueText(QStringLiteral("Room 1"));
    transform.valueText(text);
    QCOMPARE(text, QStringLiteral("Room 1"));
    QCOMPARE(transform.hasValue(), 0);
}

QTEST_GUILESS_MAIN(tst_TPassThrough)
#include "tst_TPassThrough.moc"
