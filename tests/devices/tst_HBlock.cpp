/*
 * Tests what an HBlock makes of its design properties: whether it is kept after loading, its
 * channel and source lists, the room it registers with an HRCGroupInfo, and the signals it sends
 * when copyFrom brings in reread values. Properties are fed one by one in a fixed order through
 * apply, since several results depend on that order.
 */
#include <QtTest>
#include <QSignalSpy>
#include <QXmlAttributes>

#include "HBlock.h"
#include "HChassis.h"
#include "HRCGroupInfo.h"
#include "RoomInfo.h"
#include "support/NodeTestSupport.h"

namespace {

using NodeTestSupport::designProperty;

// "name=value|name=value|..." applied in order.
void apply(HBlock &block, const QString &properties)
{
    // Empty pieces between bars are dropped. A value that contains a bar cannot pass through here,
    // because it would be split.
    for (const QString &pair : properties.split('|', Qt::SkipEmptyParts)) {
        // Splits at the first equals sign, so the value may hold more of them or be empty, as in
        // "name2=".
        const int eq = pair.indexOf('=');
        block.setAttributes(designProperty(pair.left(eq), pair.mid(eq + 1)));
    }
}

} // namespace

class tst_HBlock : public QObject
{
    Q_OBJECT
private slots:
    void keptKinds_data();
    void keptKinds();
    void inputChannelName();
    void labelList_data();
    void labelList();
    void roomRegistration_data();
    void roomRegistration();
    void copyFromAnnouncesChanges();
};

void tst_HBlock::keptKinds_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("kept");
    for (const char *title :
         {"Gain", "Selector", "Conference Room Router", "General Purpose Room Combiner",
          "Standard Room Combiner", "Tone EQ", "ToneEQ", "AMM-Gated", "Virtual GPI 1",
          "Logic Input 3", "Virtual GPO", "Logic Output", "KVL40R Array"})
        QTest::newRow(title) << title << "" << true;
    // For a block titled "Logic" the script file decides, not the title.
    QTest::newRow("toggling logic") << "Logic"
                                    << "lib/toggleff.js" << true;
    QTest::newRow("other logic") << "Logic"
                                 << "lib/and.js" << false;
    // A number behind the title is accepted for "Virtual GPI 1" but not for "ToneEQ".
    QTest::newRow("numbered tone EQ") << "ToneEQ 2"
                                      << "" << false;
    QTest::newRow("unknown block") << "Delay"
                                   << "" << false;
    QTest::newRow("case differs") << "gain"
                                  << "" << false;
}

void tst_HBlock::keptKinds()
{
    QFETCH(QString, title);
    QFETCH(QString, script);
    QFETCH(bool, kept);
    HBlock block;
    block.setAttributes(designProperty("title", title));
    block.setAttributes(designProperty("scriptFile", script));
    // Asked only after title and script are set, since the answer depends on both.
    QCOMPARE(block.completeLoad(), kept);
    QCOMPARE(block.category(), QStringLiteral("Blocks"));
}

void tst_HBlock::inputChannelName()
{
    HBlock block;
    // Each name adds its value and a comma, even when it is empty: "A,", then ",", then "C,".
    apply(block, "title=Selector|name1=A|name2=|inLchName=C|label=Sel");
    QCOMPARE(block.inputChannelName(), QStringLiteral("A,,C,"));
    // The base switch still sees every property.
    QCOMPARE(block.label(), QStringLiteral("Sel"));
}

void tst_HBlock::labelList_data()
{
    QTest::addColumn<QString>("properties");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("noneEntry");
    const QString list = "leftLabelList=In1,In2,BGM1,BGM2,BGM3|inputCount=2|";
    // The first inputCount entries are inputs and are skipped. With 2 inputs and 2 sources, In1
    // and In2 go, BGM1 and BGM2 stay, and "None" is put in front.
    QTest::newRow("sources after inputs")
        << list + "bgmCount=2" << QStringList{"None", "BGM1", "BGM2"} << true;
    QTest::newRow("no sources") << list + "bgmCount=0" << QStringList{"None"} << true;
    QTest::newRow("count beyond the list")
        << list + "bgmCount=9" << QStringList{"None", "BGM1", "BGM2", "BGM3"} << true;
    // With bgmCount ahead of the list the labels stay whole, including the empty one, and no
    // "None" is added. The flag is set all the same.
    QTest::newRow("count before list")
        << "bgmCount=2|leftLabelList=A,,B" << QStringList{"A", "", "B"} << true;
    // The list is shorter than inputCount, so it stays as it is.
    QTest::newRow("inputs only") << "leftLabelList=In1|inputCount=5|bgmCount=1"
                                 << QStringList{"In1"} << true;
    // An unreadable inputCount acts as 0: nothing is skipped, and one source, X, is taken.
    QTest::newRow("not a count") << "leftLabelList=X,Y|inputCount=x|bgmCount=1"
                                 << QStringList{"None", "X"} << true;
    QTest::newRow("plain list") << "leftLabelList=X,Y" << QStringList{"X", "Y"} << false;
}

void tst_HBlock::labelList()
{
    QFETCH(QString, properties);
    QFETCH(QStringList, labels);
    QFETCH(bool, noneEntry);
    HBlock block;
    apply(block, properties);
    // The old entry must be gone afterwards: getLabelList replaces the content and does not
    // append.
    QStringList out{"stale"};
    QVERIFY(block.getLabelList(out));
    QCOMPARE(out, labels);
    QCOMPARE(block.blockFlag(), noneEntry);
}

void tst_HBlock::roomRegistration_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("roomCombine");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("adjacent");
    const QString router = "Conference Room Router";
    // The block is room 2, so {1|2} gives 1, {2|3} gives 3, and {4|5} does not concern it.
    QTest::newRow("pairs") << router << "{1|2}{2|3}{4|5}" << 0 << QList<int>{1, 3};
    QTest::newRow("pairs with plus") << router << "{1|2}{2+3}" << 0 << QList<int>{1, 3};
    QTest::newRow("list") << router << "[1,3]" << 0 << QList<int>{1, 3};
    QTest::newRow("single") << router << "[7]" << 0 << QList<int>{7};
    // Pieces that do not parse are skipped one by one: "x" is no number, {2|3|4} is no pair, and
    // of [a,5] only 5 remains.
    QTest::newRow("junk pieces") << router << "{x|2}{2|3|4}[a,5]" << 0 << QList<int>{5};
    // Both combiner kinds register with mode 1 and without neighbours, even if roomCombine names
    // some.
    QTest::newRow("general purpose") << "General Purpose Room Combiner"
                                     << "{1|2}" << 1 << QList<int>{};
    QTest::newRow("standard") << "Standard Room Combiner"
                              << "[1,3]" << 1 << QList<int>{};
}

void tst_HBlock::roomRegistration()
{
    QFETCH(QString, title);
    QFETCH(QString, roomCombine);
    QFETCH(int, mode);
    QFETCH(QList<int>, adjacent);
    HBlock block;
    apply(block,
          "title=" + title + "|label=Router|roomName=West|roomNumber=2|rcGroupNumber=3|nodeID=11");
    // Set directly because apply would cut a value such as {1|2} at its bar.
    block.setAttributes(designProperty("roomCombine", roomCombine));
    HRCGroupInfo info;
    block.registerRoomCombiner(&info);
    // The room is looked up by group number first and room number second.
    const RoomInfo *pRoom = info.roomInfo(3, 2);
    QVERIFY(pRoom);
    QCOMPARE(pRoom->name, QStringLiteral("Router-West"));
    QCOMPARE(pRoom->combinerMode, mode);
    QCOMPARE(pRoom->nodeNumber, 11);
    QCOMPARE(pRoom->adjacentRooms, adjacent);

    HBlock gain;
    apply(gain, "title=Gain|roomNumber=4|rcGroupNumber=3");
    gain.registerRoomCombiner(&info);
    // The gain block has a room and a group number too, but its title is not that of a room block,
    // so it adds nothing.
    QCOMPARE(info.roomCount(), 1);
}

void tst_HBlock::copyFromAnnouncesChanges()
{
    HBlock existing;
    // bgmCount=0 reduces this block's source list to "None" and sets its flag. The reread block
    // has neither, which shows below that copyFrom leaves them alone.
    apply(existing,
          "title=AMM-Gated|label=Mixer|inputLabel1=Mic 1|inputLabel2=Mic 3|name1=A|bgmCount=0");
    HBlock reread;
    apply(reread, "title=AMM-Gated|label=Panel Mixer|inputLabel1=Mic "
                  "1|inputLabel2=Lectern|inputLabel3=New|name1=B");
    QSignalSpy labels(&existing, &HNode::labelChangedByReload);
    QSignalSpy lists(&existing, &HNode::listChangedByReload);
    existing.copyFrom(&reread);
    QCOMPARE(labels.count(), 2);
    // Input labels are compared by position: the first is equal, the second changed, and the third
    // is new and has no old text to announce. The block's own label follows last.
    QCOMPARE(labels.at(0), (QVariantList{"Mic 3", "Lectern"}));
    QCOMPARE(labels.at(1), (QVariantList{"Mixer", "Panel Mixer"}));
    QCOMPARE(lists.count(), 1);
    // The first argument is the new channel list, in the form that inputChannelName returns.
    QCOMPARE(lists.at(0).at(0).toString(), QStringLiteral("B,"));
    QCOMPARE(existing.inputLabels(), (QStringList{"Mic 1", "Lectern", "New"}));
    // The block keeps its own source list and none-entry mark.
    QVERIFY(existing.blockFlag());
    QStringList out;
    existing.getLabelList(out);
    QCOMPARE(out, QStringList{"None"});

    // Nothing changed: nothing announced.
    existing.copyFrom(&reread);
    QCOMPARE(labels.count(), 2);
    QCOMPARE(lists.count(), 1);
}

QTEST_GUILESS_MAIN(tst_HBlock)
#include "tst_HBlock.moc"
