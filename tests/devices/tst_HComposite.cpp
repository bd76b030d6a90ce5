/*
 * Exercises the HComposite node tree through its public calls: child order, searches, pruning of
 * temporary or unused nodes, counterpart lookup, and filling a QStandardItemModel. Small helpers
 * build nodes on the heap, and a test hands them to a parent with addChild and does not delete
 * them afterwards. Results are read back as lists of labels, so one comparison checks both
 * membership and order. Test functions share no state: the tree is built anew in each one, and the
 * lookup tests build it twice, with the counterpart index off and then on.
 */
#include <QtTest>
#include <QPointer>
#include <QStandardItemModel>

#include "HBlock.h"
#include "HChassis.h"
#include "HComposite.h"
#include "HGroup.h"
#include "HParameterSet.h"
#include "HRoot.h"

namespace {

// The node comes back without a parent, so the caller must attach it or hold it in a scoped
// pointer. Blocks share the title "Gain" by default, which leaves the number to tell them apart in
// counterpart lookups; a test that needs a mismatch passes another title.
HBlock *block(const QString &label, int number = 0, const QString &title = QStringLiteral("Gain"))
{
    auto *pBlock = new HBlock;
    pBlock->setLabel(label);
    pBlock->setTitle(title);
    pBlock->setNodeNumber(number);
    pBlock->setTypeNumber(QStringLiteral("0"));
    return pBlock;
}

QStringList labels(const HNode &composite)
{
    QStringList out;
    // The loop has no count to go by and ends at the first null, so it relies on childAt returning
    // null one past the last child.
    for (int i = 0; HNode *pChild = composite.childAt(i); ++i)
        out.append(pChild->label());
    return out;
}

QStringList topRows(const QStandardItemModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.item(row)->text());
    return out;
}

// Records every removal announcement, and whether the node was still alive then.
class RemovalLog : public QObject
{
    Q_OBJECT
public:
    void watch(HNode *pNode)
    {
        // The label is read inside the signal call, so the node must still be alive when it
        // announces its removal. Passing the log as context ends the connection with the log; the
        // tests declare it after the tree, so it goes first and hears nothing of the tree's own
        // teardown.
        connect(pNode, &HNode::removingNode, this,
                [this](HNode *pRemoved) { removed.append(pRemoved->label()); });
    }
    QStringList removed;
};

} // namespace

// QtTest runs the private slots in declaration order and pairs moveChildToEnd_data with
// moveChildToEnd by name, calling the latter once per data row. Renaming one of the two without
// the other breaks the pairing.
class tst_HComposite : public QObject
{
    Q_OBJECT
private slots:
    void childAtOutsideListIsNull();
    void addChildIgnoresNullAndDuplicate();
    void addChildHandsDownParentAndProtocol();
    void moveChildToEnd_data();
    void moveChildToEnd();
    void emptyComposite();
    void nullListIsRefused();
    void searchesSkipTheCompositeItself();
    void sortByKeyIsStable();
    void deleteIfTemporaryKeepsDashboardDevices();
    void deleteIfTemporaryDropsUnusedTemporaryLeaves();
    void clearChildUsedMarkReachesLeavesOnly();
    void deleteByUsedPrunesChildrenFirst();
    void pruneUnusedAnnouncesAndDeletes();
    void indexedCounterpartMatchesCollection();
    void reloadMatchingWithIndexEqualsPlainSearch();
    void buildModelSkipsArrayAndForeignAmplifierComponents();
    void moveFirstRowToEndOnlyMovesMatchingRow();
};

void tst_HComposite::childAtOutsideListIsNull()
{
    HComposite composite;
    composite.addChild(block("a"));
    QVERIFY(composite.childAt(0));
    // With one child, -1 and 1 are the nearest indexes on either side of the valid range.
    QVERIFY(!composite.childAt(-1));
    QVERIFY(!composite.childAt(1));
}

void tst_HComposite::addChildIgnoresNullAndDuplicate()
{
    HComposite composite;
    HBlock *pBlock = block("a");
    composite.addChild(nullptr);
    composite.addChild(pBlock);
    composite.addChild(pBlock);
    QCOMPARE(composite.count(), 1);
    // After it was taken out, the same node may come back once.
    QVERIFY(composite.removeChild(pBlock));
    // Using the pointer again is possible because removeChild detaches the node without deleting
    // it.
    composite.addChild(pBlock);
    QCOMPARE(composite.count(), 1);
}

void tst_HComposite::addChildHandsDownParentAndProtocol()
{
    HChassis chassis;
    HBlock *pBlock = block("a");
    chassis.addChild(pBlock);
    QCOMPARE(pBlock->parentNode(), &chassis);
    QCOMPARE(pBlock->protocol(), chassis.protocol());
}

void tst_HComposite::moveChildToEnd_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first of three") << "a" << QStringList{"b", "c", "a"};
    QTest::newRow("middle") << "b" << QStringList{"a", "c", "b"};
    QTest::newRow("last stays") << "c" << QStringList{"a", "b", "c"};
    QTest::newRow("not a child") << "x" << QStringList{"a", "b", "c"};
}

void tst_HComposite::moveChildToEnd()
{
    QFETCH(QString, move);
    QFETCH(QStringList, expected);
    HComposite composite;
    HBlock stranger;
    stranger.setLabel("x");
    for (const char *label : {"a", "b", "c"})
        composite.addChild(block(label));
    // The row "x" needs a real node that has no place in this composite, so it takes the one on
    // the stack instead of searching for a label.
    HNode *pMove = move == "x" ? &stranger : composite.findByAttribute("label", move);
    composite.moveChildToEnd(pMove);
    QCOMPARE(labels(composite), expected);

    HComposite empty;
    empty.moveChildToEnd(&stranger);
    QCOMPARE(empty.count(), 0);
}

void tst_HComposite::emptyComposite()
{
    HComposite composite;
    // The list starts out holding the composite, so the later isEmpty check proves that a search
    // without matches still clears old content.
    QList<HNode *> list{&composite};
    QVERIFY(!composite.isUsed());
    QVERIFY(!composite.collectByCategory("Blocks", &list));
    QVERIFY(list.isEmpty());
    // True here means nothing is left below the node; the tests on filled trees expect false from
    // the same call.
    QVERIFY(composite.deleteIfTemporary());
    QCOMPARE(composite.category(), QStringLiteral("Composite"));
    QCOMPARE(HRoot().category(), QStringLiteral("Root"));
}

void tst_HComposite::nullListIsRefused()
{
    HComposite composite;
    composite.addChild(block("a"));
    // A matching block exists, so false can come only from the null list and not from an empty
    // result.
    QVERIFY(!composite.collectByCategory("Blocks", nullptr));
    QVERIFY(!composite.collectByGroup("Blocks", nullptr));
    QVERIFY(!composite.collectDashboardChassis(nullptr));
}

void tst_HComposite::searchesSkipTheCompositeItself()
{
    HComposite composite;
    // The composite gets the same number as its second child. A search that began with the
    // composite itself would return it instead of "b".
    composite.setNodeNumber(5);
    composite.addChild(block("a", 4));
    HBlock *pB = block("b", 5);
    composite.addChild(pB);
    QCOMPARE(composite.findByNumber(5), pB);
    QCOMPARE(composite.findByCategoryAndNumber("Blocks", 5), pB);
    QVERIFY(!composite.findByCategory("Composite"));
    QCOMPARE(composite.findByCategoryAndAttribute("Blocks", "label", "b"), pB);
}

void tst_HComposite::sortByKeyIsStable()
{
    HBlock a, b, c, d;
    a.setSortKey(2);
    b.setSortKey(-1);
    c.setSortKey(2);
    d.setSortKey(0);
    QList<HNode *> list{&a, &b, &c, &d};
    HComposite().sortByKey(&list);
    // Keys 2, -1, 2, 0 sort to b, d, a, c. Since a and c both have key 2, they must keep their
    // input order.
    QCOMPARE(list, (QList<HNode *>{&b, &d, &a, &c}));
    HComposite().sortByKey(nullptr);
}

void tst_HComposite::deleteIfTemporaryKeepsDashboardDevices()
{
    HRoot root;
    auto *pArray = new HChassis(QStringLiteral("RXK"));
    auto *pProcessor = new HChassis;
    auto *pKept = new HChassis;
    root.addChild(pArray);
    root.addChild(pProcessor);
    root.addChild(pKept);
    pArray->addChild(block("array block"));
    pProcessor->addChild(block("temporary"));
    HBlock *pStays = block("imported");
    // New blocks carry NodeTemporary from the start, which is why the untouched ones are deleted
    // below. Clearing the flag keeps this block, and through it its chassis.
    pStays->clearFlags(NodeTemporary);
    pKept->addChild(pStays);

    RemovalLog log;
    QPointer<HChassis> processor(pProcessor);
    log.watch(pProcessor);
    QVERIFY(!root.deleteIfTemporary());
    QCOMPARE(root.count(), 2);
    QCOMPARE(root.childAt(0), pArray);
    // The array chassis loses its temporary block but stays in the tree although empty, unlike the
    // processor, which goes once its last child is gone.
    QCOMPARE(pArray->count(), 0);
    QCOMPARE(root.childAt(1), pKept);
    QCOMPARE(pKept->count(), 1);
    // The emptied processor is taken out of the tree and not leaked.
    QVERIFY(processor.isNull());
    // The processor was never given a label, so one removal shows up as a list with one empty
    // string, which differs from an empty list.
    QCOMPARE(log.removed, QStringList{QString()});
}

void tst_HComposite::deleteIfTemporaryDropsUnusedTemporaryLeaves()
{
    HComposite root;
    auto *pChassis = new HChassis;
    root.addChild(pChassis);
    HBlock *pUsed = block("used");
    HBlock *pUnused = block("unused");
    pChassis->addChild(pUsed);
    pChassis->addChild(pUnused);
    // Both blocks are temporary, so being in use is all that saves this one.
    pUsed->setUsed(true);
    RemovalLog log;
    log.watch(pUnused);
    QVERIFY(!root.deleteIfTemporary());
    QCOMPARE(labels(*pChassis), QStringList{"used"});
    QCOMPARE(log.removed, QStringList{"unused"});
}

void tst_HComposite::clearChildUsedMarkReachesLeavesOnly()
{
    HRoot root;
    auto *pChassis = new HChassis;
    root.addChild(pChassis);
    HBlock *pBlock = block("a");
    pChassis->addChild(pBlock);
    pBlock->setFlags(NodeHasUsedChild);
    pBlock->setUsed(true);
    // The test touched just the block, so the mark on the chassis shows that it is passed up to
    // the parent. This check also makes sure there is something to preserve before the clearing
    // call.
    QVERIFY(pChassis->hasFlags(NodeHasUsedChild));
    root.clearChildUsedMark();
    QVERIFY(!pBlock->hasFlags(NodeHasUsedChild));
    QVERIFY(pChassis->hasFlags(NodeHasUsedChild));
}

void tst_HComposite::deleteByUsedPrunesChildrenFirst()
{
    HRoot root;
    auto *pIdle = new HChassis;
    auto *pBusy = new HChassis;
    root.addChild(pIdle);
    root.addChild(pBusy);
    pIdle->addChild(block("idle"));
    HBlock *pUsed = block("used");
    pBusy->addChild(pUsed);
    pBusy->addChild(block("spare"));
    pUsed->setUsed(true);

    QPointer<HChassis> idle(pIdle);
    // The argument false selects nodes that are not in use. The idle chassis goes together with
    // its child, while "used" holds its own chassis in place and "spare" is dropped from beside
    // it. The call returns false because the root still has a child.
    QVERIFY(!root.deleteByUsed(false));
    QVERIFY(idle.isNull());
    QCOMPARE(root.count(), 1);
    QCOMPARE(labels(*pBusy), QStringList{"used"});
}

void tst_HComposite::pruneUnusedAnnouncesAndDeletes()
{
    HRoot root;
    auto *pGone = new HChassis;
    auto *pStays = new HChassis;
    pGone->setLabel("gone device");
    root.addChild(pGone);
    root.addChild(pStays);
    pGone->addChild(block("gone child"));
    HBlock *pSeen = block("seen");
    HBlock *pUnseen = block("unseen");
    pStays->addChild(pSeen);
    pStays->addChild(pUnseen);
    pStays->setFlags(NodeSeen);
    pSeen->setFlags(NodeSeen);

    RemovalLog log;
    log.watch(pGone);
    // Removal is announced by the node concerned, so the child needs its own connection besides
    // the one on its parent.
    log.watch(pGone->childAt(0));
    log.watch(pUnseen);
    QPointer<HNode> gone(pGone), unseen(pUnseen);
    root.pruneUnused();
    // The order matters: a child is announced before its parent, and the first chassis is finished
    // before the second one is pruned.
    QCOMPARE(log.removed, (QStringList{"gone child", "gone device", "unseen"}));
    QVERIFY(gone.isNull());
    QVERIFY(unseen.isNull());
    QCOMPARE(root.count(), 1);
    QCOMPARE(labels(*pStays), QStringList{"seen"});
}

void tst_HComposite::indexedCounterpartMatchesCollection()
{
    // Two existing twins with equal keys and one other block; each re-read
    // twin must take a different existing one, as the plain search does.
    for (const bool indexed : {false, true}) {
        HRoot root;
        auto *pChassis = new HChassis;
        root.addChild(pChassis);
        HBlock *pFirst = block("first", 3);
        HBlock *pSecond = block("second", 3);
        pChassis->addChild(pFirst);
        pChassis->addChild(pSecond);
        pChassis->addChild(block("other", 4));
        root.setCounterpartIndexEnabled(indexed);
        // The switch is set on the root but read on the chassis, so the setting has to hold for
        // the whole tree.
        QCOMPARE(pChassis->counterpartIndexEnabled(), indexed);

        QScopedPointer<HBlock> twin(block("again", 3));
        QCOMPARE(twin->findCounterpart(pChassis), pFirst);
        // Lookup takes the earliest match in child order, so moving the found node to the end
        // brings up its twin. From first, second, other the list becomes second, other, first, and
        // after the next move other, first, second. An index must follow these moves.
        pChassis->moveChildToEnd(pFirst);
        QCOMPARE(twin->findCounterpart(pChassis), pSecond);
        pChassis->moveChildToEnd(pSecond);
        QCOMPARE(twin->findCounterpart(pChassis), pFirst);

        // A node attached meanwhile is a candidate from then on.
        HBlock *pNew = block("new", 9);
        pChassis->addChild(pNew);
        QScopedPointer<HBlock> newTwin(block("again", 9));
        QCOMPARE(newTwin->findCounterpart(pChassis), pNew);
        // The number 3 fits two children, but the differing title rules them out.
        QScopedPointer<HBlock> stranger(block("x", 3, "Selector"));
        QVERIFY(!stranger->findCounterpart(pChassis));
    }
}

namespace {

// Builds a node of the given type with an id, which lets a test tell apart twins that agree in
// title, label and number. Ownership is as with block().
template<class T>
T *titled(const QString &title, const QString &label, int number, const QString &id)
{
    auto *pNode = new T;
    pNode->setTitle(title);
    pNode->setLabel(label);
    pNode->setNodeNumber(number);
    pNode->setId(id);
    return pNode;
}

QString nameOf(const HNode *pNode)
{
    // The two blocks named "b" have no id, so both read "b/" and the lists can't show which of
    // them was found.
    return pNode ? pNode->label() + QLatin1Char('/') + pNode->id() : QStringLiteral("none");
}

} // namespace

void tst_HComposite::reloadMatchingWithIndexEqualsPlainSearch()
{
    // The steps of a reload: find the counterpart of a node read again, move
    // it to the end, give it the new data; the index must answer every step
    // as the plain search does, and leave the children in the same order.
    QStringList results[2];
    for (const bool indexed : {false, true}) {
        QStringList &found = results[indexed];
        HRoot root;
        auto *pChassis = new HChassis;
        root.addChild(pChassis);
        const QString set = QStringLiteral("Param Set");
        pChassis->addChild(titled<HGroup>("Group", "A", 5, "g1"));
        pChassis->addChild(titled<HGroup>("Group", "B", 5, "g2"));
        pChassis->addChild(titled<HParameterSet>(set, "P1", 0, "s1"));
        pChassis->addChild(titled<HParameterSet>(set, "P1", 0, "s2"));
        pChassis->addChild(block("b", 3));
        pChassis->addChild(block("b", 3));
        // Switched on after the children were attached, so the index must also cover nodes that
        // were there before it.
        root.setCounterpartIndexEnabled(indexed);

        // Takes ownership of the twin and frees it on return. The found name is recorded before
        // the rename, so the first step logs "B/g2" although the node is then called B2. Renaming
        // an attached node is deliberate: the index has to drop the old label and learn the new
        // one.
        const auto match = [&](HNode *pTwin, const QString &newLabel = QString()) {
            QScopedPointer<HNode> twin(pTwin);
            HNode *pFound = twin->findCounterpart(pChassis);
            found << nameOf(pFound);
            if (!pFound)
                return;
            pChassis->moveChildToEnd(pFound);
            if (!newLabel.isEmpty())
                pFound->setLabel(newLabel);
        };
        match(titled<HGroup>("Group", "B", 5, ""), "B2"); // by label, then renamed
        match(titled<HGroup>("Group", "C", 5, ""));       // the last of number 5
        match(titled<HGroup>("Group", "B", 0, ""));       // the old label names nothing
        match(titled<HGroup>("Group", "B2", 0, ""));      // the new one does
        match(titled<HParameterSet>(set, "P1", 0, ""));   // first of two twins
        match(titled<HParameterSet>(set, "P1", 0, ""));   // then the other
        // Two sets are labelled P1, yet the result is "none": for a parameter set, an equal label
        // doesn't make up for a different number.
        match(titled<HParameterSet>(set, "P1", 7, ""));   // no such number
        match(block("again", 3));
        match(block("again", 3));
        // Attached after several lookups. Label C had no owner earlier and fell back to the
        // number; now the label itself must find this group.
        pChassis->addChild(titled<HGroup>("Group", "C", 0, "g3"));
        match(titled<HGroup>("Group", "C", 0, ""));

        // Both passes read the final order with the index off, so a difference can stem only from
        // the steps before.
        root.setCounterpartIndexEnabled(false);
        QStringList order;
        for (int i = 0; HNode *pChild = pChassis->childAt(i); ++i)
            order << nameOf(pChild);
        found << order.join(QLatin1Char(' '));
    }
    // Ten lookups and one line for the final order. A/g1 was never matched and so stays in front;
    // the others follow in the order of their last move.
    const QStringList expected = {
        "B/g2",
        "B2/g2",
        "none",
        "B2/g2",
        "P1/s1",
        "P1/s2",
        "none",
        "b/",
        "b/",
        "C/g3",
        "A/g1 B2/g2 P1/s1 P1/s2 b/ b/ C/g3",
    };
    // Both runs are compared with a fixed list and not with each other, so an error common to both
    // still shows.
    QCOMPARE(results[false], expected);
    QCOMPARE(results[true], expected);
}

void tst_HComposite::buildModelSkipsArrayAndForeignAmplifierComponents()
{
    QStandardItemModel model;
    HComposite composite;
    composite.setTitle("Holder");
    auto *pArray = new HChassis(QStringLiteral("RXK"));
    composite.addChild(pArray);
    HBlock *pComponent = block("amp part");
    pComponent->setQrmComponent(true);
    composite.addChild(pComponent);

    // QtTest fails a test when an announced message doesn't arrive, so these lines also check the
    // output. They must come before the call, and their text depends on the label "amp part" and
    // the title "Holder" set above.
    QTest::ignoreMessage(QtDebugMsg, "FOUND: Node is for QRM Component amp part");
    QTest::ignoreMessage(QtDebugMsg, "Node parent is not NVA: Holder");
    QTest::ignoreMessage(
        QtDebugMsg, "QRM Device found in component amp part with no DSP. Skipping add to palette.");
    composite.buildModel(&model);
    // The composite is marked as listed although it adds no row, while the two skipped children
    // stay unmarked.
    QVERIFY(composite.hasFlags(NodeListed));
    QVERIFY(!pArray->hasFlags(NodeListed));
    QVERIFY(!pComponent->hasFlags(NodeListed));
    QCOMPARE(model.rowCount(), 0);

    QTest::ignoreMessage(QtDebugMsg, "HComposite::buildModel - null pModel provided as arg");
    composite.buildModel(nullptr);
}

void tst_HComposite::moveFirstRowToEndOnlyMovesMatchingRow()
{
    QStandardItemModel model;
    for (const char *text : {"Groups", "Dev 1", "Dev 2"})
        model.appendRow(new QStandardItem(text));
    // Only the text of the first row decides: "Other" doesn't match "Groups", so nothing moves.
    moveFirstRowToEnd(&model, "Other");
    QCOMPARE(topRows(model), (QStringList{"Groups", "Dev 1", "Dev 2"}));
    moveFirstRowToEnd(&model, "Groups");
    QCOMPARE(topRows(model), (QStringList{"Dev 1", "Dev 2", "Groups"}));
    QStandardItemModel empty;
    // An empty model has no first row to compare, and the next call has no model at all; both must
    // return without effect.
    moveFirstRowToEnd(&empty, "Groups");
    moveFirstRowToEnd(nullptr, "Groups");
    QCOMPARE(empty.rowCount(), 0);
}

// Runs the tests with a QCoreApplication, as the item model needs no GUI. The .moc include after
// it is required because classes with Q_OBJECT are defined in this source file.
QTEST_GUILESS_MAIN(tst_HComposite)
#include "tst_HComposite.moc"
