/*
 * Checks how parameter sets and lists of sets appear in the palette model, accept drops, find
 * their match after a reload and take over its data. Most tests create a ParameterSetTree of their
 * own and build it into a QStandardItemModel through the root, which creates the entries they then
 * compare. The reload tests copy from a twin outside the tree and count the signals this raises.
 * State shared between tests is limited to the set chooser installed at the start and its call
 * counter.
 */
#include <QtTest>
#include <QApplication>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "CParameter.h"
#include "HChassis.h"
#include "HParameterSet.h"
#include "HParameterSetList.h"
#include "HRoot.h"
#include "support/ParameterSetTree.h"
#include "support/NodeTestSupport.h"

using NodeTestSupport::childTexts;

class tst_HParameterSet : public QObject
{
    Q_OBJECT
private slots:
    // Choosing sets is the dialog's part; here a request is only counted.
    void initTestCase()
    {
        // The chooser is static and therefore serves every set in the process. It is installed in
        // initTestCase, which QtTest runs before the first test, so no drop can open a real dialog
        // and block the run.
        HParameterSet::setSetChooser([this](QList<HNode *> *, bool) {
            ++m_choices;
            return false;
        });
    }
    void paletteEntries();
    void repeatedBuildsKeepParameters();
    void templatePaths_data();
    void templatePaths();
    void dropOfOwnEntryNeedsNoDialog();
    void reloadMatch_data();
    void reloadMatch();
    void reloadOfSet();
    void reloadOfList();
    void assignments_data();
    void assignments();

private:
    // Never reset, so it adds up the chooser calls of all tests run so far.
    int m_choices = 0;
};

namespace {

// The palette stores a node's address as an integer, so the pointer is widened to 64 bits to
// compare it with toULongLong() on any platform.
quint64 addressOf(const HNode *pNode)
{
    return quint64(reinterpret_cast<quintptr>(pNode));
}

} // namespace

void tst_HParameterSet::paletteEntries()
{
    ParameterSetTree tree;
    QStandardItemModel model;
    tree.root.buildModel(&model);
    QStandardItem *pSets = tree.section(model, "ParameterSets");
    QVERIFY(pSets);
    // Three sets give four rows, because the shared drop-list entry comes first. The set at index
    // i therefore sits in row i + 1, which is why row 2 is compared with sets.at(1) below.
    QCOMPARE(childTexts(pSets), QStringList({"ParameterList", "Lecture", "Concert", "Dinner"}));
    // The drop-list entry belongs to the set built first.
    QCOMPARE(pSets->child(0)->data(PaletteNodeRole).toULongLong(), addressOf(tree.sets.at(0)));
    QCOMPARE(pSets->child(2)->data(PaletteNodeRole).toULongLong(), addressOf(tree.sets.at(1)));
    // The two masks have no bit in common, so the expected value is 1077, and any added or missing
    // item flag fails the comparison.
    const auto entryFlags = Qt::ItemFlags(49 | 0x404);
    QCOMPARE(pSets->child(0)->flags(), entryFlags);
    QCOMPARE(pSets->child(3)->flags(), entryFlags);
    QVERIFY(tree.sets.at(2)->hasFlags(NodeListed));

    QStandardItem *pLists = tree.section(model, "ParameterSetLists");
    QVERIFY(pLists);
    QCOMPARE(childTexts(pLists), QStringList({"Evening"}));
    QCOMPARE(pLists->child(0)->data(PaletteNodeRole).toULongLong(), addressOf(tree.pList));
    QCOMPARE(tree.pList->parameters().at(0)->type(), QStringLiteral("DropList"));
    // The first set carries two parameters, with the drop list ahead of its own entry. The order
    // matters to code that picks them by index.
    QCOMPARE(tree.sets.at(0)->parameters().at(0)->type(), QStringLiteral("DropList"));
    QCOMPARE(tree.sets.at(0)->parameters().at(1)->type(), QStringLiteral("ParameterSet"));

    // Without a design there is no set and no drop-list entry to offer.
    HRoot empty;
    empty.addChild(new HChassis);
    QStandardItemModel emptyModel;
    empty.buildModel(&emptyModel);
    QCOMPARE(emptyModel.findItems(QStringLiteral("ParameterSets")).value(0)->rowCount(), 0);
}

// Building the tree again must reuse the parameters made earlier. If each build appended new ones,
// the first set would hold 4 after the second pass instead of 2.
void tst_HParameterSet::repeatedBuildsKeepParameters()
{
    ParameterSetTree tree;
    for (int build = 0; build < 10; ++build) {
        // A new model for each pass keeps rows of the previous build out of the count.
        QStandardItemModel model;
        tree.root.buildModel(&model);
        QCOMPARE(tree.sets.at(0)->parameters().size(), 2);
        QCOMPARE(tree.sets.at(1)->parameters().size(), 1);
        QCOMPARE(tree.pList->parameters().size(), 1);
        QCOMPARE(childTexts(tree.section(model, "ParameterSets")).size(), 4);
    }
    // Must come before the call that logs. QtTest also fails the test if the message never
    // appears, so this proves that the null model was noticed.
    QTest::ignoreMessage(QtDebugMsg, "HParameterSet::buildModel - null pModel provided as arg.");
    tree.sets.at(0)->buildModel(nullptr);
    QCOMPARE(tree.sets.at(0)->parameters().size(), 2);
}

void tst_HParameterSet::templatePaths_data()
{
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("path");
    QTest::newRow("own entry") << "Lecture"
                               << ":/data/Meridyn/ParamSet_0.xml";
    QTest::newRow("drop-list entry") << "ParameterList"
                                     << ":/data/Meridyn/ParamList_0.xml";
    // "Concert" exists in the tree but belongs to the second set. The first set looks only among
    // its own entries and returns an empty path.
    QTest::newRow("unknown entry") << "Concert" << QString();
}

void tst_HParameterSet::templatePaths()
{
    QFETCH(QString, controlName);
    QFETCH(QString, path);
    ParameterSetTree tree;
    QStandardItemModel model;
    tree.root.buildModel(&model);
    HParameterSet *pSet = tree.sets.at(0);
    QCOMPARE(pSet->getPath(controlName), path);
    QCOMPARE(pSet->title(), QStringLiteral("ParamSet"));
    // A path starting with ":/" points into the compiled resources, so this fails if the template
    // was not built into the test program.
    if (!path.isEmpty())
        QVERIFY(QFile::exists(path));
    QCOMPARE(tree.pList->getPath(QStringLiteral("Evening")),
             QStringLiteral(":/data/Meridyn/PSetList_0.xml"));
    QString name = controlName;
    // The name is changed in place and ends up empty in every row, even for an entry the set does
    // not know.
    pSet->adjustControlName(name);
    QVERIFY(name.isEmpty());
}

void tst_HParameterSet::dropOfOwnEntryNeedsNoDialog()
{
    ParameterSetTree tree;
    QStandardItemModel model;
    tree.root.buildModel(&model);
    QVERIFY(tree.sets.at(1)->acceptControlDrop(QStringLiteral("Concert"), true));
    // The drop-list entry belongs to the first set, so the second one refuses it, just as it
    // refuses a name that exists nowhere.
    QVERIFY(!tree.sets.at(1)->acceptControlDrop(QStringLiteral("ParameterList"), true));
    QVERIFY(!tree.sets.at(1)->acceptControlDrop(QStringLiteral("Nothing"), true));
    QVERIFY(tree.pList->acceptControlDrop(QStringLiteral("Evening"), true));

    // A set taken out of the tree has no sets to offer.
    HParameterSet *pSet = tree.sets.at(0);
    // The set is detached from both sides, from the chassis's children and from its own parent
    // pointer, so it can no longer reach its siblings. From here on the test owns it and must
    // delete it.
    tree.pChassis->removeChild(pSet);
    pSet->setParentNode(nullptr);
    QVERIFY(!pSet->acceptControlDrop(QStringLiteral("ParameterList"), true));
    // tree.sets.at(0) still holds this address afterwards and must not be used again.
    delete pSet;
    // The counter spans the earlier tests as well, so a chooser call made in one of them would
    // also show up here.
    QCOMPARE(m_choices, 0);
}

void tst_HParameterSet::reloadMatch_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("expected"); // index into the tree's sets, -1 for none
    QTest::newRow("no number: by label") << "ParamSet"
                                         << "Concert" << 0 << 1;
    QTest::newRow("no number: unknown label") << "ParamSet"
                                              << "Brunch" << 0 << -1;
    // Sets 1 and 2 both get number 5 in the test, and the later one wins. The label "Renamed"
    // matches no set, so a set that was renamed is still found by its number.
    QTest::newRow("number: the last of that number") << "ParamSet"
                                                     << "Renamed" << 5 << 2;
    // A number other than 0 rules out the label: "Lecture" exists, but with number 9 there is no
    // fallback to it.
    QTest::newRow("number nobody has") << "ParamSet"
                                       << "Lecture" << 9 << -1;
    QTest::newRow("other title") << "Other"
                                 << "Lecture" << 0 << -1;
}

void tst_HParameterSet::reloadMatch()
{
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(int, number);
    QFETCH(int, expected);
    ParameterSetTree tree;
    tree.sets.at(1)->setNodeNumber(5);
    tree.sets.at(2)->setNodeNumber(5);
    HParameterSet twin;
    twin.setTitle(title);
    twin.setLabel(label);
    twin.setNodeNumber(number);
    QCOMPARE(twin.findCounterpart(tree.pChassis), expected < 0 ? nullptr : tree.sets.at(expected));
    // A missing chassis means no counterpart and must not be dereferenced.
    QCOMPARE(twin.findCounterpart(nullptr), nullptr);
}

void tst_HParameterSet::reloadOfSet()
{
    ParameterSetTree tree;
    QStandardItemModel model;
    tree.root.buildModel(&model);
    HParameterSet *pSet = tree.sets.at(0);
    // The twin keeps its default key, so finding 3 after the copy proves that the position in the
    // palette is not overwritten by a reload.
    pSet->setSortKey(3);
    HParameterSet twin;
    twin.setTitle(QStringLiteral("Param Set"));
    twin.setLabel(QStringLiteral("Lecture Hall"));
    twin.completeLoad();
    // The spies have to exist before copyFrom, since they record only signals emitted after their
    // creation.
    QSignalSpy renamed(pSet, &HNode::labelChangedByReload);
    QSignalSpy listChanged(pSet, &HNode::listChangedByReload);
    pSet->copyFrom(&twin);
    QCOMPARE(renamed.count(), 1);
    // The arguments are the old label followed by the new one, so a receiver can look up the old
    // entry and rename it.
    QCOMPARE(renamed.at(0), QVariantList({"Lecture", "Lecture Hall"}));
    QCOMPARE(pSet->sortKey(), 3);
    QVERIFY(pSet->changedByReload());

    // The next tree build announces the changed sets through the drop-list entry.
    QStandardItemModel again;
    tree.root.buildModel(&again);
    // The signal is watched on the first set because that one owns the drop-list entry. The count
    // covers the copy and the build together, so one reload leads to exactly one announcement.
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(listChanged.at(0).at(0).toString(), QStringLiteral("ParameterSets"));

    // A set whose old label was empty announces no rename.
    HParameterSet unnamed;
    QSignalSpy unnamedRenamed(&unnamed, &HNode::labelChangedByReload);
    unnamed.copyFrom(&twin);
    QCOMPARE(unnamed.label(), QStringLiteral("Lecture Hall"));
    QCOMPARE(unnamedRenamed.count(), 0);
}

void tst_HParameterSet::reloadOfList()
{
    ParameterSetTree tree;
    QStandardItemModel model;
    tree.root.buildModel(&model);
    HParameterSetList *pList = tree.pList;
    // Ids are resolved to labels when they are added: "8" is the set "Concert", and "9" further
    // down is "Dinner".
    pList->addTarget(QStringLiteral("8"));
    QCOMPARE(pList->names(), QStringList({"Concert"}));
    HParameterSetList twin;
    twin.setTitle(QStringLiteral("PSetList"));
    twin.setLabel(QStringLiteral("Evening"));
    QSignalSpy listChanged(pList, &HNode::listChangedByReload);
    QSignalSpy renamed(pList, &HNode::labelChangedByReload);
    // Copying empties names and numbers and announces that once. The twin has the same label
    // "Evening", so no rename is signalled.
    pList->copyFrom(&twin);
    QVERIFY(pList->reloaded());
    QVERIFY(pList->names().isEmpty());
    QVERIFY(pList->numbers().isEmpty());
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(renamed.count(), 0);
    // The assignments read after the match refill the list, each announced.
    pList->addTarget(QStringLiteral("9"));
    // One signal came from the copy and one from this addTarget. Without a reload before it,
    // addTarget stays silent, as the assignments test checks.
    QCOMPARE(listChanged.count(), 2);
    QCOMPARE(listChanged.at(1).at(0).toString(), QStringLiteral("Parameter Set List"));
    QStringList names;
    QList<int> numbers;
    QVERIFY(pList->getParameterSetList(names, numbers));
    QCOMPARE(names, QStringList({"Dinner"}));
    QCOMPARE(numbers, QList<int>({9}));
}

void tst_HParameterSet::assignments_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a set's id") << "7" << 7 << QStringList({"Lecture"});
    // The number is kept even though no set has it, while no name is added. The two lists can
    // therefore differ in length and must not be paired by index.
    QTest::newRow("a number no set has") << "12" << 12 << QStringList();
    QTest::newRow("not a number") << "x" << 0 << QStringList();
    // This is 2 to the power of 32 plus 7. Cut to 32 bits it would become 7 and look like
    // "Lecture", so the conversion has to reject it and store 0.
    QTest::newRow("beyond 32 bits") << "4294967303" << 0 << QStringList();
    // "07" converts to the number 7, but the lookup compares the text with the id "7", so no name
    // is found.
    QTest::newRow("id compared as text") << "07" << 7 << QStringList();
}

void tst_HParameterSet::assignments()
{
    QFETCH(QString, target);
    QFETCH(int, number);
    QFETCH(QStringList, names);
    ParameterSetTree tree;
    QSignalSpy listChanged(tree.pList, &HNode::listChangedByReload);
    tree.pList->addTarget(target);
    QCOMPARE(tree.pList->numbers(), QList<qint32>({number}));
    QCOMPARE(tree.pList->names(), names);
    QCOMPARE(listChanged.count(), 0);
}

// Unlike the guiless variant, this creates an application object with GUI support before the tests
// run.
QTEST_MAIN(tst_HParameterSet)
#include "tst_HParameterSet.moc"
