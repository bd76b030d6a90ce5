/*
 * Exercises HGroup, which takes its type from a property and builds selector entries and member
 * IDs from target elements. Most tests put a group under a chassis through GroupUnderChassis, feed
 * hand-made QXmlAttributes to setChildAttributes and compare the lists the group then exposes.
 * Group type and chassis title go in before the first target element, because the outcome depends
 * on both. A reload is played as copyFrom followed by more target elements, with signal spies
 * counting what is announced.
 */
#include <QtTest>
#include <QSignalSpy>
#include <QXmlAttributes>

#include "HChassis.h"
#include "HGroup.h"
#include "HNodeFactory.h"

namespace {

// Reads the list as name, value, name, value; a last name without a value is dropped, because the
// loop needs i + 1 inside the list.
QXmlAttributes assign(const QStringList &pairs)
{
    QXmlAttributes attributes;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        attributes.append(pairs.at(i), QString(), pairs.at(i), pairs.at(i + 1));
    return attributes;
}

// Shapes the type as a property element does: one attribute holds the property's name and a second
// its value.
QXmlAttributes groupTypeProperty(const QString &value)
{
    return assign(
        {QStringLiteral("name"), QStringLiteral("groupType"), QStringLiteral("value"), value});
}

// A group of the given kind under a device with the given title.
struct GroupUnderChassis
{
    // The group lives on the heap because addChild hands it to the chassis; the fixture itself
    // never deletes it.
    HChassis chassis;
    HGroup *pGroup = new HGroup;

    GroupUnderChassis(const QString &chassisTitle, const QString &groupType)
    {
        chassis.setTitle(chassisTitle);
        pGroup->setAttributes(groupTypeProperty(groupType));
        chassis.addChild(pGroup);
    }
};

} // namespace

// Qt Test runs a slot once per row of the table filled by the slot of the same name with _data
// added.
class tst_HGroup : public QObject
{
    Q_OBJECT
private slots:
    void typeNumberFromGroupType_data();
    void typeNumberFromGroupType();
    void selectorKeepsOnlyFirstTarget();
    void selectorRange_data();
    void selectorRange();
    void hugeRangeIsCut();
    void memberIdsOnlyOnNetworkAmplifier();
    void reloadEmptiesAndAnnounces();
    void findCounterpartPrefersLabel();
    void factoryMakesGroup();
};

// Rows expecting "kept" are those where the type number set beforehand must survive: the text has
// to match a known type exactly, case included.
void tst_HGroup::typeNumberFromGroupType_data()
{
    QTest::addColumn<QString>("groupType");
    QTest::addColumn<QString>("typeNumber");
    QTest::newRow("level") << "Level"
                           << "0";
    QTest::newRow("level and mute") << "Level + Mute"
                                    << "1";
    QTest::newRow("mute") << "Mute"
                          << "2";
    QTest::newRow("selector") << "Selector"
                              << "3";
    QTest::newRow("unknown keeps") << "Gain"
                                   << "kept";
    QTest::newRow("case matters") << "level"
                                  << "kept";
}

// Seeding the type number separates a value written by the load from one left alone. "Mute" turns
// the seed into "2"; "level" leaves it, although groupType() still reports the text as read.
void tst_HGroup::typeNumberFromGroupType()
{
    QFETCH(QString, groupType);
    QFETCH(QString, typeNumber);
    HGroup group;
    group.setTypeNumber(QStringLiteral("kept"));
    group.setAttributes(groupTypeProperty(groupType));
    QVERIFY(group.completeLoad());
    QCOMPARE(group.groupType(), groupType);
    QCOMPARE(group.typeNumber(), typeNumber);
}

// The first target ID seen, 12, becomes the selector's target. Its two names are listed in order,
// and the element for 14 is dropped.
void tst_HGroup::selectorKeepsOnlyFirstTarget()
{
    GroupUnderChassis g(QStringLiteral("NVA-610"), QStringLiteral("Selector"));
    QSignalSpy listChanged(g.pGroup, &HNode::listChangedByReload);
    g.pGroup->setChildAttributes(
        assign({"targetID", "12", "targetProp", "name1", "targetValue", "Mic"}), false);
    g.pGroup->setChildAttributes(
        assign({"targetID", "12", "targetProp", "name2", "targetValue", "Music"}), false);
    // Passes true, with which accepted entries are announced in reloadEmptiesAndAnnounces, so the
    // zero count below is due to the ignored target and not to the flag.
    g.pGroup->setChildAttributes(
        assign({"targetID", "14", "targetProp", "name1", "targetValue", "Other"}), true);
    QCOMPARE(g.pGroup->selectorTarget(), 12);
    QCOMPARE(g.pGroup->selectorEntries(), QStringList({"Mic", "Music"}));
    // The ignored element announces nothing either.
    QCOMPARE(listChanged.count(), 0);
}

// Entries start at min and rise by step while they do not pass max: 1 to 4 by 2 gives <1> and <3>.
// A min above max or text that is no number gives an empty list silently; a step of zero or less
// gives one with a warning.
void tst_HGroup::selectorRange_data()
{
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("warns");
    QTest::newRow("step 1") << "1"
                            << "4"
                            << "1" << QStringList{"<1>", "<2>", "<3>", "<4>"} << false;
    QTest::newRow("step 2") << "1"
                            << "4"
                            << "2" << QStringList{"<1>", "<3>"} << false;
    QTest::newRow("min above max") << "5"
                                   << "4"
                                   << "1" << QStringList{} << false;
    QTest::newRow("single") << "4"
                            << "4"
                            << "3" << QStringList{"<4>"} << false;
    QTest::newRow("not a number") << "1"
                                  << "x"
                                  << "1" << QStringList{} << false;
    QTest::newRow("step 0") << "1"
                            << "4"
                            << "0" << QStringList{} << true;
    QTest::newRow("negative step") << "1"
                                   << "4"
                                   << "-1" << QStringList{} << true;
    // Counting in 32 bits would wrap past the top and never end.
    QTest::newRow("ends at int max") << "2147483646"
                                     << "2147483647"
                                     << "5" << QStringList{"<2147483646>"} << false;
}

void tst_HGroup::selectorRange()
{
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, step);
    QFETCH(QStringList, entries);
    QFETCH(bool, warns);
    GroupUnderChassis g(QStringLiteral("NVA-610"), QStringLiteral("Selector"));
    // Has to be registered before the call that warns. Qt Test fails the test if an expected
    // message does not come, so this also proves the warning.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Selector range .* ignored")));
    g.pGroup->setChildAttributes(assign({"targetID", "12", "targetProp", "selector", "targetMin",
                                         min, "targetMax", max, "targetStep", step}),
                                 false);
    QCOMPARE(g.pGroup->selectorEntries(), entries);
}

// The full 32-bit span holds 4294967296 values, so the list must stop at the cap instead of being
// built in full.
void tst_HGroup::hugeRangeIsCut()
{
    GroupUnderChassis g(QStringLiteral("NVA-610"), QStringLiteral("Selector"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cut to 1024 entries")));
    g.pGroup->setChildAttributes(
        assign({"targetID", "12", "targetProp", "selector", "targetMin", "-2147483648", "targetMax",
                "2147483647", "targetStep", "1"}),
        false);
    QCOMPARE(g.pGroup->selectorEntries().size(), HGroup::MaxRangeEntries);
    QCOMPARE(g.pGroup->selectorEntries().first(), QStringLiteral("<-2147483648>"));

    // The cap is the group's: hundreds of entries, ranges and names, add up to it once.
    GroupUnderChassis many(QStringLiteral("NVA-610"), QStringLiteral("Selector"));
    // One registration takes one message. The first pass adds 1000 numbers and one name, 1001
    // entries; 23 numbers of the second pass reach 1024, and the remaining calls find the list
    // full.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cut to 1024 entries")));
    for (int i = 0; i < 560; ++i) {
        many.pGroup->setChildAttributes(
            assign({"targetID", "12", "targetProp", "selector", "targetMin", "1", "targetMax",
                    "1000", "targetStep", "1"}),
            false);
        many.pGroup->setChildAttributes(
            assign({"targetID", "12", "targetProp", "name1", "targetValue", "A"}), false);
    }
    QCOMPARE(many.pGroup->selectorEntries().size(), HGroup::MaxRangeEntries);
    // Indexes 0 to 999 hold <1> to <1000>, so the first name sits at 1000 and the second pass
    // starts again with <1> at 1001.
    QCOMPARE(many.pGroup->selectorEntries().at(1000), QStringLiteral("A"));
    QCOMPARE(many.pGroup->selectorEntries().at(1001), QStringLiteral("<1>"));
}

// Target IDs are collected as members under the QRM chassis only. The IDs 3, 7, 3 come out as 3,
// 7, as a repeat is not added.
void tst_HGroup::memberIdsOnlyOnNetworkAmplifier()
{
    for (const QString &title : {QStringLiteral("QRM5905D"), QStringLiteral("NVA-610")}) {
        GroupUnderChassis g(title, QStringLiteral("Level"));
        for (const char *id : {"3", "7", "3"})
            g.pGroup->setChildAttributes(assign({"targetID", id, "targetProp", "level"}), false);
        const QList<qint32> expected =
            title.startsWith(QLatin1String("QRM")) ? QList<qint32>{3, 7} : QList<qint32>{};
        QCOMPARE(g.pGroup->memberIds(), expected);
    }

    // Without a parent the chassis lookup warns, and so does the group, but the selector entry is
    // still taken.
    HGroup orphan;
    orphan.setAttributes(groupTypeProperty(QStringLiteral("Selector")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No chassis found")));
    QTest::ignoreMessage(QtWarningMsg, "No chassis for HGroup found.");
    orphan.setChildAttributes(assign({"targetID", "5", "targetProp", "name1", "targetValue", "A"}),
                              false);
    QCOMPARE(orphan.selectorEntries(), QStringList{"A"});
}

// Copying from a twin takes over its label and type number and empties the selector entries, while
// the member IDs collected earlier stay.
void tst_HGroup::reloadEmptiesAndAnnounces()
{
    GroupUnderChassis g(QStringLiteral("QRM5905D"), QStringLiteral("Selector"));
    g.pGroup->setLabel(QStringLiteral("Old"));
    g.pGroup->setChildAttributes(
        assign({"targetID", "12", "targetProp", "name1", "targetValue", "Mic"}), false);

    HGroup twin;
    twin.setLabel(QStringLiteral("New"));
    twin.setAttributes(groupTypeProperty(QStringLiteral("Selector")));
    twin.completeLoad();
    // The spies start after the set-up, so they count only what copyFrom and the later elements
    // emit.
    QSignalSpy labelChanged(g.pGroup, &HNode::labelChangedByReload);
    QSignalSpy listChanged(g.pGroup, &HNode::listChangedByReload);
    g.pGroup->copyFrom(&twin);
    QCOMPARE(labelChanged.count(), 1);
    QCOMPARE(labelChanged.at(0), QVariantList({"Old", "New"}));
    QCOMPARE(g.pGroup->typeNumber(), QStringLiteral("3"));
    QVERIFY(g.pGroup->selectorEntries().isEmpty());
    QCOMPARE(g.pGroup->memberIds(), QList<qint32>{12});

    // Target 15 is accepted although 12 came first before the reload, so copyFrom has also
    // released the old target. Passing true makes both entries announce themselves.
    g.pGroup->setChildAttributes(
        assign({"targetID", "15", "targetProp", "name1", "targetValue", "Radio"}), true);
    g.pGroup->setChildAttributes(
        assign({"targetID", "15", "targetProp", "name2", "targetValue", "TV"}), true);
    QCOMPARE(g.pGroup->selectorEntries(), QStringList({"Radio", "TV"}));
    QCOMPARE(listChanged.count(), 2);
    QCOMPARE(listChanged.at(0).at(0).toString(), QStringLiteral("Group"));
}

// A matching label beats a matching node number, even when the node with the number comes first in
// the tree.
void tst_HGroup::findCounterpartPrefersLabel()
{
    HChassis root;
    auto *pByNumber = new HGroup;
    pByNumber->setTitle(QStringLiteral("Group"));
    pByNumber->setNodeNumber(5);
    pByNumber->setLabel(QStringLiteral("Other"));
    root.addChild(pByNumber);

    HGroup me;
    me.setTitle(QStringLiteral("Group"));
    me.setNodeNumber(5);
    me.setLabel(QStringLiteral("Mine"));
    // No label fits yet, "Mine" against "Other", so number 5 decides.
    QCOMPARE(me.findCounterpart(&root), pByNumber);

    auto *pByLabel = new HGroup;
    pByLabel->setTitle(QStringLiteral("Group"));
    pByLabel->setNodeNumber(6);
    pByLabel->setLabel(QStringLiteral("Mine"));
    root.addChild(pByLabel);
    QCOMPARE(me.findCounterpart(&root), pByLabel);

    // Now neither label nor number fits a node in the tree, which leaves no counterpart; a null
    // root gives null too.
    me.setNodeNumber(0);
    pByLabel->setLabel(QStringLiteral("Else"));
    QCOMPARE(me.findCounterpart(&root), nullptr);
    QCOMPARE(me.findCounterpart(nullptr), nullptr);
}

// The caller owns what the factory returns, hence the unique_ptr. A group answers getFolder
// without a parent, where a plain HNode gives an empty string.
void tst_HGroup::factoryMakesGroup()
{
    HNodeFactory factory;
    std::unique_ptr<HNode> pNode(factory.createNode(QStringLiteral("Group"), QString()));
    QVERIFY(qobject_cast<HGroup *>(pNode.get()));
    QCOMPARE(pNode->getFolder(), QStringLiteral("Meridyn"));
    QCOMPARE(pNode->category(), QStringLiteral("Groups"));
}

QTEST_MAIN(tst_HGroup)
#include "tst_HGroup.moc"
