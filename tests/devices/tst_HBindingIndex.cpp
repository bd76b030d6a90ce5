// The lookups of panel bindings in a design answer as a search of the tree
// would, also after the tree changed between two questions: an index kept from
// before a change is never used.
#include <QtTest>

#include "HBindingIndex.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HRoot.h"

#include <QTranslator>
#include <functional>

namespace {

// The category as asked without a translation. The index compares against the translated category,
// so this text finds nothing while a Translator is installed.
const QString kBlocks = QStringLiteral("Blocks");

// Makes a block outside any tree, with the two keys the index looks up. The caller has to add it
// to a chassis.
HBlock *block(const QString &label, int number)
{
    auto *pBlock = new HBlock;
    pBlock->setLabel(label);
    pBlock->setNodeNumber(number);
    return pBlock;
}

// A processor of two gain blocks, and a second processor.
struct Design
{
    // The nodes hang below this root; the pointers after it are plain shortcuts. A change that
    // deletes a node leaves its pointer dangling, so the tests must not use that pointer
    // afterwards.
    HRoot root;
    HChassis *pMain = nullptr;
    HChassis *pFar = nullptr;
    HBlock *pGain1 = nullptr;
    HBlock *pGain2 = nullptr;

    Design()
    {
        pMain = new HChassis;
        pMain->setLabel(QStringLiteral("Main Rack"));
        pMain->setNodeNumber(3);
        // Main Rack is added before Far Rack, so it is the one found when a change gives both the
        // same number or label.
        root.addChild(pMain);
        pGain1 = block(QStringLiteral("Gain 1"), 12);
        pGain2 = block(QStringLiteral("Gain 2"), 13);
        pMain->addChild(pGain1);
        pMain->addChild(pGain2);
        pFar = new HChassis;
        pFar->setLabel(QStringLiteral("Far Rack"));
        pFar->setNodeNumber(4);
        root.addChild(pFar);
    }
};

// Answers the block category in another language.
class Translator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "HBlock") == 0 && qstrcmp(source, "Blocks") == 0)
            return QStringLiteral("Bausteine");
        // A null string tells Qt that there is no translation here, and the source text is used.
        return QString();
    }
    // Nothing is loaded from a file, so the base class would report an empty translator, and
    // installTranslator would return false for it.
    bool isEmpty() const override { return false; }
};

using Change = std::function<void(Design &)>;

} // namespace

// Lets a Change be stored in a test data column. The macro has to stand at global scope, outside
// the unnamed namespace, and ahead of the first use.
Q_DECLARE_METATYPE(Change)

class tst_HBindingIndex : public QObject
{
    Q_OBJECT
private slots:
    void answersAsTheSearch();
    void followsEveryChange_data();
    void followsEveryChange();
    void followsTheLanguage();
    void takesInWhatTheCallerAppended();
};

void tst_HBindingIndex::answersAsTheSearch()
{
    Design design;
    HBindingIndex &index = design.root.bindingIndex();
    // A chassis can be asked for in two ways: by number behind "Chassis|||", or by its plain
    // label.
    QCOMPARE(index.chassis(QStringLiteral("Chassis|||3")), design.pMain);
    QCOMPARE(index.chassis(QStringLiteral("Far Rack")), design.pFar);
    QCOMPARE(index.chassis(QStringLiteral("Chassis|||9")), nullptr);
    QCOMPARE(index.byNumber(design.pMain, kBlocks, 13), design.pGain2);
    // Category and number must both match; number 13 exists, but not as a group.
    QCOMPARE(index.byNumber(design.pMain, QStringLiteral("Groups"), 13), nullptr);
    QCOMPARE(index.byLabel(design.pMain, QStringLiteral("Gain 1")), design.pGain1);
    // Below the asked chassis only.
    QCOMPARE(index.byNumber(design.pFar, kBlocks, 13), nullptr);
    // The first of two equal keys, as the search meets them.
    auto *pTwin = block(QStringLiteral("Gain 1"), 12);
    // Added after the index has already answered, so the index must take in the twin and still
    // prefer the earlier child.
    design.pMain->addChild(pTwin);
    QCOMPARE(index.byNumber(design.pMain, kBlocks, 12), design.pGain1);
    QCOMPARE(index.byLabel(design.pMain, QStringLiteral("Gain 1")), design.pGain1);
}

void tst_HBindingIndex::followsEveryChange_data()
{
    // Each row stores its change as a function, which runs later on a Design made for that row
    // alone.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");
    // What the lookups of connection, number 12 and label must answer after
    // the change, as labels of the nodes found ("" for none).
    QTest::addColumn<QStringList>("found");

    QTest::newRow("block deleted") << Change([](Design &d) {
        d.pMain->removeChild(d.pGain1);
        delete d.pGain1;
    }) << "Main Rack" << 12 << "Gain 1"
                                   << QStringList{"Main Rack", "", ""};
    // Both blocks now have number 12, and the first child wins.
    QTest::newRow("block renumbered")
        << Change([](Design &d) { d.pGain2->setNodeNumber(12); }) << "Main Rack" << 12 << "Gain 1"
        << QStringList{"Main Rack", "Gain 1", "Gain 1"};
    // The two keys are independent: number 12 now leads to Gain 2, while the label still leads to
    // Gain 1.
    QTest::newRow("first block renumbered") << Change([](Design &d) {
        d.pGain1->setNodeNumber(14);
        d.pGain2->setNodeNumber(12);
    }) << "Main Rack" << 12 << "Gain 1" << QStringList{"Main Rack", "Gain 2", "Gain 1"};
    QTest::newRow("block relabelled")
        << Change([](Design &d) { d.pGain1->setLabel(QStringLiteral("Trim")); }) << "Main Rack"
        << 12 << "Gain 1" << QStringList{"Main Rack", "Trim", ""};
    // Label and number change together through copyFrom instead of the setters. Number 12 is gone,
    // and "Trim" finds the same node as before.
    QTest::newRow("reload copied another block") << Change([](Design &d) {
        HBlock reread;
        reread.setLabel(QStringLiteral("Trim"));
        reread.setNodeNumber(15);
        d.pGain1->copyFrom(&reread);
    }) << "Main Rack" << 12 << "Trim" << QStringList{"Main Rack", "", "Trim"};
    // The new twin ends up ahead of the original. Both are labelled "Gain 1", so the expected
    // texts cannot tell them apart; only the comparison of addresses in the test can.
    QTest::newRow("twin moved ahead") << Change([](Design &d) {
        d.pMain->addChild(block(QStringLiteral("Gain 1"), 12));
        d.pMain->moveChildToEnd(d.pGain1);
    }) << "Main Rack" << 12 << "Gain 1"
                                      << QStringList{"Main Rack", "Gain 1", "Gain 1"};
    QTest::newRow("block moved to the other device") << Change([](Design &d) {
        d.pMain->removeChild(d.pGain1);
        d.pFar->addChild(d.pGain1);
    }) << "Main Rack" << 12 << "Gain 1" << QStringList{"Main Rack", "", ""};
    QTest::newRow("device deleted") << Change([](Design &d) {
        d.root.removeChild(d.pMain);
        delete d.pMain;
    }) << "Main Rack" << 12 << "Gain 1"
                                    << QStringList{"", "", ""};
    QTest::newRow("device renumbered")
        << Change([](Design &d) { d.pMain->setNodeNumber(4); }) << "Chassis|||4" << 12 << "Gain 1"
        << QStringList{"Main Rack", "Gain 1", "Gain 1"};
    QTest::newRow("device relabelled")
        << Change([](Design &d) { d.pFar->setLabel(QStringLiteral("Main Rack")); }) << "Main Rack"
        << 12 << "Gain 1" << QStringList{"Main Rack", "Gain 1", "Gain 1"};
    // The children end as Main Rack, the new Annex, the renamed Far Rack. Again the label fits
    // both candidates and the address decides.
    QTest::newRow("device added ahead of a name") << Change([](Design &d) {
        d.pFar->setLabel(QStringLiteral("Annex"));
        auto *pAnnex = new HChassis;
        pAnnex->setLabel(QStringLiteral("Annex"));
        d.root.addChild(pAnnex);
        d.root.moveChildToEnd(d.pFar);
    }) << "Annex" << 12 << "Gain 1" << QStringList{"Annex", "", ""};
}

void tst_HBindingIndex::followsEveryChange()
{
    QFETCH(Change, change);
    QFETCH(QString, connection);
    QFETCH(int, number);
    QFETCH(QString, label);
    QFETCH(QStringList, found);

    Design design;
    HBindingIndex &index = design.root.bindingIndex();
    // Every half of the index made before the change.
    for (const QString &name : {QStringLiteral("Main Rack"), QStringLiteral("Chassis|||4"),
                                QStringLiteral("Annex"), QStringLiteral("Chassis|||3")}) {
        // "Annex" matches no chassis yet, so the index is also asked for something missing that a
        // later change may add.
        if (HNode *pChassis = index.chassis(name)) {
            index.byNumber(pChassis, kBlocks, number);
            index.byLabel(pChassis, label);
        }
    }
    change(design);

    const auto labelOf = [](const HNode *pNode) { return pNode ? pNode->label() : QString(); };
    // What the search finds first, compared by address: a stale answer may
    // point at a deleted node.
    const auto address = [](const HNode *pNode) { return quintptr(pNode); };
    HNode *pChassis = index.chassis(connection);
    // Each answer is checked against a fresh search of the tree first and against the table
    // second. A failed QCOMPARE leaves the function, so labelOf reads a node only after its
    // address proved to be a live one.
    QCOMPARE(address(pChassis), address(HBindingIndex::findChassis(&design.root, connection)));
    QCOMPARE(labelOf(pChassis), found.at(0));
    // Ends the "device deleted" row: there is no chassis left to look below.
    if (!pChassis)
        return;
    HNode *pByNumber = index.byNumber(pChassis, kBlocks, number);
    QCOMPARE(address(pByNumber), address(pChassis->findByCategoryAndNumber(kBlocks, number)));
    QCOMPARE(labelOf(pByNumber), found.at(1));
    HNode *pByLabel = index.byLabel(pChassis, label);
    QCOMPARE(address(pByLabel), address(pChassis->findByAttribute(QStringLiteral("label"), label)));
    QCOMPARE(labelOf(pByLabel), found.at(2));
}

void tst_HBindingIndex::followsTheLanguage()
{
    Design design;
    HBindingIndex &index = design.root.bindingIndex();
    QCOMPARE(index.byNumber(design.pMain, kBlocks, 12), design.pGain1);

    Translator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The tree itself did not change, only the language, and the index must notice that as well.
    QCOMPARE(index.byNumber(design.pMain, kBlocks, 12), nullptr);
    QCOMPARE(index.byNumber(design.pMain, QStringLiteral("Bausteine"), 12), design.pGain1);
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    // After the translator is removed, the translated name must stop matching again.
    QCOMPARE(index.byNumber(design.pMain, QStringLiteral("Bausteine"), 12), nullptr);
}

void tst_HBindingIndex::takesInWhatTheCallerAppended()
{
    Design design;
    HBindingIndex &index = design.root.bindingIndex();
    // Asking first makes the index by label and by number while the block is still missing from
    // both.
    QCOMPARE(index.byLabel(design.pMain, QStringLiteral("Delay")), nullptr);
    QCOMPARE(index.byNumber(design.pMain, kBlocks, 20), nullptr);

    // Read before addChild: appended is given the revision from just before the addition, so it
    // can see whether the index was current up to then.
    quint64 before = HNode::treeRevision();
    HBlock *pDelay = block(QStringLiteral("Delay"), 20);
    design.pMain->addChild(pDelay);
    index.appended(design.pMain, pDelay, before);
    QCOMPARE(index.byLabel(design.pMain, QStringLiteral("Delay")), pDelay);
    QCOMPARE(index.byNumber(design.pMain, kBlocks, 20), pDelay);

    // A change the index has not seen yet: made anew when next asked.
    design.pGain2->setLabel(QStringLiteral("Gain 3"));
    // This time the relabelling came first, so the index was already behind when Trim was added.
    // Taking in Trim alone would leave "Gain 2" findable.
    before = HNode::treeRevision();
    HBlock *pTrim = block(QStringLiteral("Trim"), 21);
    design.pMain->addChild(pTrim);
    index.appended(design.pMain, pTrim, before);
    QCOMPARE(index.byLabel(design.pMain, QStringLiteral("Gain 2")), nullptr);
    QCOMPARE(index.byLabel(design.pMain, QStringLiteral("Gain 3")), design.pGain2);
    QCOMPARE(index.byNumber(design.pMain, kBlocks, 21), pTrim);
}

QTEST_GUILESS_MAIN(tst_HBindingIndex)
#include "tst_HBindingIndex.moc"
