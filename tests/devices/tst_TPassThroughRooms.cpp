// The pass-through on a room-combining group's room: the room runs its own
// query cycle and the transform hands it only the replies meant for it.
#include <QtTest>

#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroup.h"
#include "HRCGroupInfo.h"
#include "TPassThrough.h"

class tst_TPassThroughRooms : public QObject
{
    Q_OBJECT
private slots:
    void roomCombiningGroupTakesQueryAndReply();
};

void tst_TPassThroughRooms::roomCombiningGroupTakesQueryAndReply()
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

QTEST_GUILESS_MAIN(tst_TPassThroughRooms)
#include "tst_TPassThroughRooms.moc"
