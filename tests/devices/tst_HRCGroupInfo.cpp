/*
 * Tests the room-combining state on its own, without device nodes. registerRoom builds the groups
 * and their empty combinations, parseGrcResponse merges device replies into them, and
 * handleRoomClick moves a room and hands back the command, colour and failure text. Groups come in
 * two kinds, joined pairwise between neighbours or as whole lists, and the kind decides the form
 * of the command. The last reply is shared by all state objects and is therefore cleared before
 * each test.
 */
#include <QtTest>

#include "HRCGroupInfo.h"
#include "RCCombo.h"
#include "RCGroup.h"
#include "RoomInfo.h"

namespace {

// One click and what it must give back. The clicks of a row build on each other, so their order
// matters.
struct Click
{
    int room;
    // Position of the selected combination in the group, counted from 0. Some rows go out of range
    // on purpose.
    int index;
    // Expected command, empty when the device has nothing to be told.
    QString message;
    QString color;
    QString failure;
};

// Group 2: rooms 1 to 4 in a row, joined pairwise.
void registerRow(HRCGroupInfo &info)
{
    // Links are entered from both sides: room 1 names 2, and room 2 names 1.
    info.registerRoom(1, QStringLiteral("Router-Room 1"), 2, 0, 101, {2});
    info.registerRoom(2, QStringLiteral("Router-Room 2"), 2, 0, 102, {1, 3});
    info.registerRoom(3, QStringLiteral("Router-Room 3"), 2, 0, 103, {2, 4});
    info.registerRoom(4, QStringLiteral("Router-Room 4"), 2, 0, 104, {3});
}

// Group 5: rooms 1 to 4 joined as whole combinations.
void registerWhole(HRCGroupInfo &info)
{
    for (int room = 1; room <= 4; ++room)
        info.registerRoom(room, QStringLiteral("Combiner-Room %1").arg(room), 5, 1, 200 + room, {});
}

// Gives the rooms in stored order. The group must be registered and have more than index
// combinations, which takes two rooms for each.
QList<int> comboRooms(HRCGroupInfo &info, int group, int index)
{
    return info.findGroup(group)->combos.at(index)->rooms;
}

} // namespace

// Lets a list of clicks be a test data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(QList<Click>)

class tst_HRCGroupInfo : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row as well, so no row sees the reply of the one before.
    void init() { HRCGroupInfo::forgetLastReply(); }
    void clickSequences_data();
    void clickSequences();
    void splitThenRefusalSendsOnlySplit();
    void combinationsFollowRoomCount_data();
    void combinationsFollowRoomCount();
    void replyMerge_data();
    void replyMerge();
    void sameReplyProcessedOnceUntilClick();
    void roomListTextSortsShortFirst();
    void roomsInComboNames();
};

void tst_HRCGroupInfo::clickSequences_data()
{
    QTest::addColumn<bool>("pairwise");
    QTest::addColumn<QList<Click>>("clicks");
    const QString refusal =
        QStringLiteral("FAILURE::Cannot add 'Router-Room 4' to the selected combination.");
    // Room 4 is refused because only room 3 is next to it, but the selected combination's colour
    // is still returned. Room 3 then joins through its neighbour 2. Clicking room 2 again takes it
    // out of {1,2,3}, which cuts two links, so two split commands are joined by a semicolon.
    QTest::newRow("pairwise") << true
                              << QList<Click>{
                                     {1, 0, "", "crimson", ""},
                                     {2, 0, "SRC 2,1,2,J\r", "crimson", ""},
                                     {4, 0, "", "crimson", refusal},
                                     {3, 0, "SRC 2,2,3,J\r", "crimson", ""},
                                     {2, 0, "SRC 2,1,2,S\r;SRC 2,3,2,S\r", "lightgray", ""}};
    // Each command lists the combinations of two or more rooms. When room 2 moves to the second
    // combination, room 1 is left alone and drops out of the text. When room 4 leaves {2,4} no
    // pair remains to list, so an explicit split of 2 and 4 is sent. Room 2 stays alone in the
    // second combination, which is why the last two clicks still return orange.
    QTest::newRow("whole group")
        << false
        << QList<Click>{{1, 0, "", "crimson", ""},
                        {2, 0, "SRC 5,[1,2]\r", "crimson", ""},
                        {3, 1, "", "orange", ""},
                        {4, 1, "SRC 5,[1,2][3,4]\r", "orange", ""},
                        {2, 1, "SRC 5,[2,3,4]\r", "orange", ""},
                        {3, 1, "SRC 5,[2,4]\r", "lightgray", ""},
                        {4, 1, "SRC 5,2,4,S\r", "lightgray", ""},
                        // Outside the group's combinations: refused, nothing changes.
                        {2, 2, "", "orange", ""},
                        {2, -1, "", "orange", ""}};
}

void tst_HRCGroupInfo::clickSequences()
{
    QFETCH(bool, pairwise);
    QFETCH(QList<Click>, clicks);
    HRCGroupInfo info;
    pairwise ? registerRow(info) : registerWhole(info);
    const int group = pairwise ? 2 : 5;
    for (const Click &click : clicks) {
        // Fresh strings for each click, so an expected empty text cannot be confused with a
        // leftover from the click before.
        QString message, color, failure;
        info.handleRoomClick(click.room, group, click.index, message, color, &failure);
        QCOMPARE(message, click.message);
        QCOMPARE(color, click.color);
        QCOMPARE(failure, click.failure);
    }
}

void tst_HRCGroupInfo::splitThenRefusalSendsOnlySplit()
{
    HRCGroupInfo info;
    registerRow(info);
    QString message, color, failure;
    info.handleRoomClick(3, 2, 0, message, color, &failure);
    info.handleRoomClick(4, 2, 0, message, color, &failure);
    QCOMPARE(message, QStringLiteral("SRC 2,3,4,J\r"));
    // Room 1 opens the second combination, giving {3,4} and {1}.
    info.handleRoomClick(1, 2, 1, message, color, &failure);
    QCOMPARE(comboRooms(info, 2, 1), QList<int>{1});
    // Room 4 leaves [3,4] for [1], which it is not next to.
    info.handleRoomClick(4, 2, 1, message, color, &failure);
    QCOMPARE(message, QStringLiteral("SRC 2,3,4,S\r"));
    QCOMPARE(failure,
             QStringLiteral("FAILURE::Cannot add 'Router-Room 4' to the selected combination."));
    // Room 4 ends up in neither combination: the split holds although the join failed.
    QCOMPARE(comboRooms(info, 2, 0), QList<int>{3});
    QCOMPARE(comboRooms(info, 2, 1), QList<int>{1});
}

// A combination needs two rooms, so their number is half the room count rounded down: 1 gives 0, 3
// gives 1, 5 gives 2. It stops at eight, the number of colours, so 20 rooms give 8 and not 10.
void tst_HRCGroupInfo::combinationsFollowRoomCount_data()
{
    QTest::addColumn<int>("rooms");
    QTest::addColumn<QStringList>("colors");
    QTest::newRow("one room") << 1 << QStringList{};
    QTest::newRow("three rooms") << 3 << QStringList{"crimson"};
    QTest::newRow("five rooms") << 5 << QStringList{"crimson", "orange"};
    QTest::newRow("twenty rooms") << 20 << QStringList{"crimson", "orange", "yellow", "lime",
                                                       "skyblue", "cyan",   "orchid", "sienna"};
}

void tst_HRCGroupInfo::combinationsFollowRoomCount()
{
    QFETCH(int, rooms);
    QFETCH(QStringList, colors);
    HRCGroupInfo info;
    for (int room = 1; room <= rooms; ++room)
        info.registerRoom(room, QStringLiteral("R"), 3, 1, room, {});
    QCOMPARE(info.comboColors(3), colors);
    QCOMPARE(info.findGroup(3)->combos.size(), colors.size());
}

void tst_HRCGroupInfo::replyMerge_data()
{
    QTest::addColumn<QList<QList<int>>>("before");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QList<QList<int>>>("after");
    const QList<QList<int>> pairs = {{1, 2}, {3, 4}};
    // The list replaces {1,2}, with which it shares rooms. {3,4} is not reported any more and is
    // emptied.
    QTest::newRow("takes over") << pairs << "GRC 5,[1,2,3]\r" << QList<QList<int>>{{1, 2, 3}, {}};
    // A list that shares no room with a combination goes to an empty one. The single room 1 is
    // kept although the reply leaves it out.
    QTest::newRow("fills empty") << QList<QList<int>>{{1}, {}} << "GRC 5,[3,4]"
                                 << QList<QList<int>>{{1}, {3, 4}};
    // Empty brackets still count as a list, and their empty text reads as room 0.
    QTest::newRow("empty list") << QList<QList<int>>{{}, {}} << "GRC 5,[]"
                                << QList<QList<int>>{{0}, {}};
    // A reply without lists dissolves pairs but leaves a lone room, which the device does not
    // report as combined.
    QTest::newRow("no list clears pairs")
        << QList<QList<int>>{{1, 2}, {3}} << "GRC 5," << QList<QList<int>>{{}, {3}};
    // From here on the reply must change nothing: the comma and bracket have to follow the number
    // directly, and the number must fit an int and name a registered group.
    QTest::newRow("no comma") << pairs << "GRC 5[1,2,3]" << pairs;
    QTest::newRow("blank before bracket") << pairs << "GRC 5, [1,2,3]" << pairs;
    QTest::newRow("group 0") << pairs << "GRC 0,[1,2,3]" << pairs;
    QTest::newRow("other group") << pairs << "GRC 6,[1,2,3]" << pairs;
    QTest::newRow("group beyond int") << pairs << "GRC 99999999999,[1,2,3]" << pairs;
}

void tst_HRCGroupInfo::replyMerge()
{
    QFETCH(QList<QList<int>>, before);
    QFETCH(QString, reply);
    QFETCH(QList<QList<int>>, after);
    HRCGroupInfo info;
    registerWhole(info);
    RCGroup *pGroup = info.findGroup(5);
    // Writes into the two combinations that four registered rooms produce, so a row can give at
    // most two lists.
    for (int i = 0; i < before.size(); ++i)
        pGroup->combos.at(i)->rooms = before.at(i);
    info.parseGrcResponse(reply);
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(pGroup->combos.at(i)->rooms, after.at(i));
    // The reply is remembered even when it was malformed or meant for another group.
    QCOMPARE(HRCGroupInfo::lastGrcReply(), reply);
}

void tst_HRCGroupInfo::sameReplyProcessedOnceUntilClick()
{
    HRCGroupInfo info;
    registerWhole(info);
    const QString reply = QStringLiteral("GRC 5,[1,2]\r");
    info.parseGrcResponse(reply);
    QCOMPARE(info.roomColor(5, 2), QStringLiteral("crimson"));
    // A change the processor did not report is kept while the reply repeats...
    info.findGroup(5)->combos.at(0)->rooms = {3, 4};
    info.parseGrcResponse(reply);
    QCOMPARE(comboRooms(info, 5, 0), QList<int>({3, 4}));

    // ...but a click that made a command lets the next same reply through.
    info.parseGrcResponse(QStringLiteral("GRC 5,[1,2][3,4]\r"));
    // Lists are matched by shared rooms, not by position: [3,4] stays in combination 0 though it
    // comes second, and [1,2] takes the free one.
    QCOMPARE(comboRooms(info, 5, 0), QList<int>({3, 4}));
    QCOMPARE(comboRooms(info, 5, 1), QList<int>({1, 2}));
    QString message, color;
    info.handleRoomClick(4, 5, 1, message, color);
    // Room 4 moves over from {3,4}. Room 3 is then alone and is not listed.
    QCOMPARE(message, QStringLiteral("SRC 5,[1,2,4]\r"));
    QVERIFY(HRCGroupInfo::lastGrcReply().isEmpty());
    // The same text as the last reply, but processed now, which undoes the click: the device's
    // word wins over the local change.
    info.parseGrcResponse(QStringLiteral("GRC 5,[1,2][3,4]\r"));
    QCOMPARE(comboRooms(info, 5, 0), QList<int>({3, 4}));
    QCOMPARE(comboRooms(info, 5, 1), QList<int>({1, 2}));
    QCOMPARE(info.roomColor(5, 4), QStringLiteral("crimson"));
}

// Sorting as plain text would give 1,10,12,3. Putting shorter numbers first yields numeric order.
void tst_HRCGroupInfo::roomListTextSortsShortFirst()
{
    RCCombo combo(1);
    combo.rooms = {12, 3, 10, 1};
    QCOMPARE(combo.roomListText(), QStringLiteral("1,3,10,12"));
}

void tst_HRCGroupInfo::roomsInComboNames()
{
    HRCGroupInfo info;
    info.registerRoom(1, QStringLiteral("Block-North"), 7, 1, 1, {});
    info.registerRoom(2, QStringLiteral("Block-South"), 7, 1, 2, {});
    info.registerRoom(3, QStringLiteral("Block-East-Wing"), 7, 1, 3, {});
    info.registerRoom(4, QStringLiteral("Block-West"), 7, 1, 4, {});
    // Room 9 is the processor's, not the design's: it has no name to give.
    info.parseGrcResponse(QStringLiteral("GRC 7,[1,9,2,3]"));
    QStringList names;
    // Room 1 is the one asked about and is left out, as is the nameless room 9. The part before
    // the hyphen is dropped from "Block-South", but a name with two hyphens stays whole.
    info.roomsInCombo(1, 7, names);
    QCOMPARE(names, QStringList({"South", "Block-East-Wing"}));
    QCOMPARE(info.roomName(7, 9), QStringLiteral("UNKNOWN"));
    QCOMPARE(info.roomNodeNumber(7, 9), -1);
    // Being in the first combination is not enough for its colour: a room that was never
    // registered gets the neutral one.
    QCOMPARE(info.roomColor(7, 9), QStringLiteral("lightgray"));
}

QTEST_MAIN(tst_HRCGroupInfo)
#include "tst_HRCGroupInfo.moc"
