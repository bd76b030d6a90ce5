/*
 * Runs a room-combining group node and its room children against the combination state held by
 * their chassis. Tests that need rooms register them in that state first, attach a group whose id
 * is the registered group number, and only then call buildRooms, which makes the room nodes from
 * what was registered. Clicks and replies enter through a room node, change the shared state, and
 * come back out as colours and signals that spies record. The poll guard is likewise one per
 * group, so a query through one room shows on its neighbours.
 */
#include <QtTest>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroup.h"
#include "HRCGroupInfo.h"
#include "HRCRoom.h"
#include "support/NodeTestSupport.h"
#include "PProtocol.h"
#include "RCGroup.h"

class tst_HRCGroup : public QObject
{
    Q_OBJECT
private slots:
    // The last reply is kept in static state, so it outlives the chassis of a test. Left in place,
    // it would make the same reply in a later test count as a repeat and be skipped.
    void init() { HRCGroupInfo::forgetLastReply(); }
    void roomsRunWithoutGap();
    void pollGuard();
    void clickPaintsAndSends();
    void refusalAfterSplitSendsSplitAndShowsError();
    void groupWithoutChassis();
    void lookupsReachGroupAndRooms();
    void reloadMatchAndRename();
};

namespace {

HRCGroup *addGroup(HChassis &chassis, const QString &id)
{
    auto *pGroup = new HRCGroup;
    // The id must be the group number used in registerRoom, as text, because buildRooms finds the
    // rooms by it.
    pGroup->setId(id);
    chassis.addChild(pGroup);
    return pGroup;
}

} // namespace

void tst_HRCGroup::roomsRunWithoutGap()
{
    HChassis chassis;
    HRCGroupInfo *pState = chassis.roomCombineInfo();
    // Room 3 is missing on purpose: building stops at the first gap, so room 4 gets no node
    // although it is registered.
    for (int room : {1, 2, 4})
        pState->registerRoom(room, QStringLiteral("Block-Room %1").arg(room), 3, 1, 40 + room, {});
    HRCGroup *pGroup = addGroup(chassis, QStringLiteral("3"));
    HNodeFactory factory;
    pGroup->buildRooms(&factory, false);
    QCOMPARE(pGroup->count(), 2);
    QCOMPARE(pGroup->childAt(0)->label(), QStringLiteral("[Block-Room 1]"));
    // The node number is the fifth argument of registerRoom: 40 + 2 for room 2.
    QCOMPARE(pGroup->childAt(1)->nodeNumber(), 42);
    // Combinations are counted from registered rooms, not from built nodes: three rooms make one
    // combination, hence one colour.
    QCOMPARE(pGroup->comboColorList(), QStringList{"crimson"});

    // Read again: the same room nodes, relabelled.
    HRCRoom *pFirst = qobject_cast<HRCRoom *>(pGroup->childAt(0));
    QSignalSpy relabelled(pFirst, &HNode::labelChangedByReload);
    // Registering a known room number again replaces its name and adds no second room.
    pState->registerRoom(1, QStringLiteral("Block-Lobby"), 3, 1, 41, {});
    pGroup->buildRooms(&factory, true);
    QCOMPARE(pGroup->count(), 2);
    // Compares pointers, not contents: a reload must keep the node itself, since others may hold
    // on to it.
    QCOMPARE(pGroup->childAt(0), pFirst);
    QCOMPARE(relabelled.count(), 1);
    QCOMPARE(pFirst->label(), QStringLiteral("[Block-Lobby]"));
}

void tst_HRCGroup::pollGuard()
{
    HChassis chassis;
    chassis.roomCombineInfo()->registerRoom(1, QStringLiteral("A"), 5, 1, 1, {});
    chassis.roomCombineInfo()->registerRoom(2, QStringLiteral("B"), 5, 1, 2, {});
    HRCGroup *pGroup = addGroup(chassis, QStringLiteral("5"));
    HNodeFactory factory;
    pGroup->buildRooms(&factory, false);
    HNode *pRoom1 = pGroup->childAt(0);
    HNode *pRoom2 = pGroup->childAt(1);

    // One guard for the group: a query through one room holds off the others.
    // Looked at before the loop runs again, so the guard still stands.
    QVERIFY(!pRoom1->isQueryPending());
    // queryCommand is more than a getter: handing out the command starts the guard that the next
    // two checks see.
    QCOMPARE(pRoom1->queryCommand(), QStringLiteral("GRC 5\r"));
    QVERIFY(pRoom1->isQueryPending());
    QVERIFY(pRoom2->isQueryPending());
    // Waits out the first guard, so that the one timed below starts with the query through room 2.
    QTRY_VERIFY_WITH_TIMEOUT(!pRoom2->isQueryPending(), 30000);

    // Its length: on the wall clock from before the query that starts it, and
    // in ticks of a 50 ms timer while it stands, which a stalled thread only
    // loses.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(pRoom2->queryCommand(), QStringLiteral("GRC 5\r"));
    int ticks = 0;
    QTimer tick;
    // Watches room 1 while the query went through room 2, so the measured guard is again the
    // group's and not that of a single room.
    connect(&tick, &QTimer::timeout, this, [&ticks, pRoom1] {
        if (pRoom1->isQueryPending())
            ++ticks;
    });
    tick.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(!pRoom1->isQueryPending(), 30000);
    const QByteArray length =
        QByteArray::number(clock.elapsed()) + " ms, " + QByteArray::number(ticks) + " ticks";
    // The limit sits 7 ms below the guard's 997 ms, leaving a little room for timer rounding.
    QVERIFY2(clock.elapsed() >= 990, length.constData());
    // Guard 997 ms, 19 or 20 ticks; a doubled guard 39: halfway.
    QVERIFY2(ticks < 30, length.constData());

    QSignalSpy ready(pRoom2, &HNode::queryResponseReady);
    pRoom2->processQueryReply(QStringLiteral("GRC 5,[1,2]\r"));
    // The state skips a reply equal to the last one, yet the room must still announce each reply
    // it was given, hence two signals.
    pRoom2->processQueryReply(QStringLiteral("GRC 5,[1,2]\r"));
    QCOMPARE(ready.count(), 2);
    QCOMPARE(pRoom2->roomColor(0), QStringLiteral("crimson"));
}

void tst_HRCGroup::clickPaintsAndSends()
{
    HChassis chassis;
    // Four rooms make two combinations. The 1 and the empty neighbour list register them as joined
    // in whole lists, so commands carry a bracketed list instead of pairs.
    for (int room = 1; room <= 4; ++room)
        chassis.roomCombineInfo()->registerRoom(room, QStringLiteral("R%1").arg(room), 5, 1, room,
                                                {});
    HRCGroup *pGroup = addGroup(chassis, QStringLiteral("5"));
    HNodeFactory factory;
    pGroup->buildRooms(&factory, false);
    auto *pRoom1 = qobject_cast<HRCRoom *>(pGroup->childAt(0));
    auto *pRoom2 = qobject_cast<HRCRoom *>(pGroup->childAt(1));
    QSignalSpy color1(pRoom1, &HNode::updateRoomColor);
    QSignalSpy sent1(pRoom1, &HNode::sendMessage);
    QSignalSpy sent2(pRoom2, &HNode::sendMessage);

    pRoom1->controlClicked();
    // A lone room has nothing to combine with, so the click paints it and sendMessage goes out
    // with an empty string. The signal is waited for because it need not come before
    // controlClicked returns.
    QTRY_COMPARE(sent1.count(), 1);
    QCOMPARE(color1.at(0), QVariantList({"crimson", 1}));
    QCOMPARE(sent1.at(0).at(0).toString(), QString());
    pRoom2->controlClicked();
    QTRY_COMPARE(sent2.count(), 1);
    QCOMPARE(sent2.at(0).at(0).toString(), QStringLiteral("SRC 5,[1,2]\r"));
    // Only the clicked room sends. Room 1 belongs to the new combination as well but stays at its
    // one earlier signal.
    QCOMPARE(sent1.count(), 1);
}

void tst_HRCGroup::refusalAfterSplitSendsSplitAndShowsError()
{
    HChassis chassis;
    HRCGroupInfo *pState = chassis.roomCombineInfo();
    // The last argument lists the neighbours a room can join, here a row 1-2-3-4. Room 4 touches
    // room 3 only.
    pState->registerRoom(1, QStringLiteral("R1"), 2, 0, 1, {2});
    pState->registerRoom(2, QStringLiteral("R2"), 2, 0, 2, {1, 3});
    pState->registerRoom(3, QStringLiteral("R3"), 2, 0, 3, {2, 4});
    pState->registerRoom(4, QStringLiteral("R4"), 2, 0, 4, {3});
    HRCGroup *pGroup = addGroup(chassis, QStringLiteral("2"));
    HNodeFactory factory;
    pGroup->buildRooms(&factory, false);
    // Fills combination 0 with rooms 3 and 4 and combination 1 with room 1, without any click.
    pState->parseGrcResponse(QStringLiteral("GRC 2,[3,4][1]"));
    auto *pRoom4 = qobject_cast<HRCRoom *>(pGroup->childAt(3));
    QSignalSpy sent(pRoom4, &HNode::sendMessage);
    QSignalSpy error(pRoom4, &HNode::showErrorDialog);
    QSignalSpy color(pRoom4, &HNode::updateRoomColor);
    pGroup->setSelectedCombo(1);
    // The click does two things: room 4 leaves [3,4], which succeeds, and then asks to join [1],
    // which is refused because they are not neighbours.
    pRoom4->controlClicked();
    QTRY_COMPARE(error.count(), 1);
    // The dialog text comes without the FAILURE:: prefix that the state puts before its message.
    QCOMPARE(error.at(0).at(0).toString(),
             QStringLiteral("Cannot add 'R4' to the selected combination."));
    QCOMPARE(sent.count(), 1);
    // The split has already changed the state, so its command must go out in spite of the refusal,
    // or the device would still hold rooms 3 and 4 together.
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("SRC 2,3,4,S\r"));
    QCOMPARE(color.count(), 0);
}

void tst_HRCGroup::groupWithoutChassis()
{
    HRCGroup group;
    group.setId(QStringLiteral("x"));
    // Without a chassis there is no state to ask, so group and room fall back to fixed colours of
    // their own.
    QCOMPARE(group.roomColor(1), QStringLiteral("lightblue"));
    QVERIFY(group.comboColorList().isEmpty());
    // The command uses the id as text, while groupNumber needs a number and gives 0 for "x".
    QCOMPARE(group.queryCommand(), QStringLiteral("GRC x\r"));
    QCOMPARE(group.groupNumber(), 0);
    HRCRoom room;
    QCOMPARE(room.roomColor(1), QStringLiteral("purple"));
    QVERIFY(!room.isQueryPending());
}

void tst_HRCGroup::lookupsReachGroupAndRooms()
{
    HChassis chassis;
    HRCGroupInfo *pState = chassis.roomCombineInfo();
    pState->registerRoom(1, QStringLiteral("B-North"), 4, 1, 61, {});
    pState->registerRoom(2, QStringLiteral("B-South"), 4, 1, 62, {});
    auto *pGroup = new HRCGroup;
    pGroup->setId(QStringLiteral("4"));
    pGroup->setNodeNumber(60);
    // The label has to be set before addChild, since attaching is what passes it on as the group's
    // name.
    pGroup->setLabel(QStringLiteral("Hall"));
    pGroup->setAttributes(
        NodeTestSupport::designProperty(QStringLiteral("index"), QStringLiteral("4")));
    chassis.addChild(pGroup);
    // Attaching names the group in its chassis' state.
    QCOMPARE(pState->findGroup(4)->name, QStringLiteral("Hall"));
    HNodeFactory factory;
    pGroup->buildRooms(&factory, false);
    HNode *pRoom2 = pGroup->childAt(1);

    QCOMPARE(pGroup->findByNumber(60), pGroup);
    QCOMPARE(pGroup->findByNumber(62), pRoom2);
    QCOMPARE(pGroup->findByCategoryAndNumber(QStringLiteral("RCRooms"), 62), pRoom2);
    // Category and number must fit the same node: 62 is a room, so asking for it among the groups
    // finds nothing.
    QCOMPARE(pGroup->findByCategoryAndNumber(QStringLiteral("RCGroups"), 62), nullptr);
    QCOMPARE(pGroup->findByCategory(QStringLiteral("RCRooms")), pGroup->childAt(0));
    QCOMPARE(pGroup->findByAttribute(QStringLiteral("id"), QStringLiteral("2")), pRoom2);
    QCOMPARE(pGroup->findByAttribute(QStringLiteral("id"), QStringLiteral("4")), pGroup);

    // Collections append the rooms before the group and keep what the list held.
    QList<HNode *> list = {&chassis};
    QVERIFY(pGroup->collectByGroup(QStringLiteral("RCRooms"), &list));
    QCOMPARE(list, QList<HNode *>({&chassis, pGroup->childAt(0), pRoom2}));
    list.clear();
    QVERIFY(pGroup->collectByCategory(QStringLiteral("RCGroups"), &list));
    QCOMPARE(list, QList<HNode *>({pGroup}));
    // The assignment empties the list and yields it again, so its address can be passed in the
    // same expression. A category found in neither group nor rooms returns false.
    QVERIFY(!pGroup->collectByCategory(QStringLiteral("Groups"), &(list = {})));

    // A new import clears only the group's own mark; the rooms are marked when built again.
    pGroup->setFlags(NodeSeen);
    chassis.clearSeen(false);
    QVERIFY(!pGroup->hasFlags(NodeSeen));
    QVERIFY(pRoom2->hasFlags(NodeSeen));

    PProtocol protocol;
    pGroup->setProtocol(&protocol);
    QCOMPARE(pGroup->protocol(), &protocol);
    QCOMPARE(pRoom2->protocol(), &protocol);
    // The protocol is declared after the chassis and is destroyed first, so the nodes must drop
    // their pointer to it here.
    pGroup->setProtocol(nullptr);
}

void tst_HRCGroup::reloadMatchAndRename()
{
    HChassis chassis;
    auto add = [&](const char *label, int number) {
        auto *pGroup = new HRCGroup;
        pGroup->setLabel(QString::fromLatin1(label));
        pGroup->setNodeNumber(number);
        chassis.addChild(pGroup);
        return pGroup;
    };
    // A and C are decoys: A has the wrong label, and C shares number 7 with D but comes earlier.
    HRCGroup *pA = add("A", 0);
    HRCGroup *pB = add("B", 0);
    HRCGroup *pNumbered = add("C", 7);
    HRCGroup *pNumberedAgain = add("D", 7);

    // Plays the group read from a reloaded design. It stays outside the chassis and only looks
    // there for the node it corresponds to.
    HRCGroup twin;
    twin.setLabel(QStringLiteral("B"));
    // With node number 0 the label decides, so B is found.
    QCOMPARE(twin.findCounterpart(&chassis), pB);
    QCOMPARE(twin.findCounterpart(nullptr), nullptr);
    twin.setNodeNumber(7);
    twin.setLabel(QStringLiteral("renamed"));
    // With a node number the last group of that number is the match, whatever its label.
    QCOMPARE(twin.findCounterpart(&chassis), pNumberedAgain);
    // The title must agree too: number 7 still fits, but a different title rules out the match.
    twin.setTitle(QStringLiteral("Other"));
    QCOMPARE(twin.findCounterpart(&chassis), nullptr);
    Q_UNUSED(pA);
    Q_UNUSED(pNumbered);

    QSignalSpy renamed(pNumberedAgain, &HNode::labelChangedByReload);
    pNumberedAgain->copyFrom(&twin);
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0), QVariantList({"D", "renamed"}));
    // The label already equals the twin's, so copying again must not report another rename.
    pNumberedAgain->copyFrom(&twin);
    QCOMPARE(renamed.count(), 1);
}

QTEST_MAIN(tst_HRCGroup)
#include "tst_HRCGroup.moc"
