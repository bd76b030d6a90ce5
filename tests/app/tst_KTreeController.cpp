/*
 * Tests the design tree: what it lists, what a drag from it carries, and how it answers clicks,
 * keys and edit mode. Each test starts with a one-panel design and an empty tree, and most then
 * send NotifyModelLoaded, which builds the entries. Node entries get their children only when
 * expanded or searched for, so the tests take care whether they look at rows directly or through a
 * search. Drags name nodes and panels by keys that UDragKey resolves, so an object deleted in the
 * meantime is simply not found.
 */
#include <QtTest>

#include "CComposite.h"
#include "CParameter.h"
#include "HRoot.h"
#include "KTreeController.h"
#include "MModel.h"
#include "UDragKey.h"
#include "VModel.h"
#include "VTree.h"

#include <QMimeData>
#include <memory>
#include <QStandardItemModel>
#include "support/NodeTestSupport.h"

namespace {

using NodeTestSupport::childTexts;

// A control that answers a drop-site widget. The pointer only tells the model
// that the panel has one; nothing dereferences it.
class DropSiteControl : public CControl
{
public:
    WWidget *findWidget(const QString &key) const override
    {
        // Any address that is not null will do, so the control lends its own. The const_cast is
        // needed because the method is const and the result is not.
        return key == QLatin1String("dropsite")
                   ? reinterpret_cast<WWidget *>(const_cast<DropSiteControl *>(this))
                   : nullptr;
    }
};

// Texts of the first column in row order, without looking below the top level.
QStringList topLevelTexts(const QStandardItemModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->item(row)->text();
    return texts;
}

// Counts everything below the item but not the item itself. It reads only rows that exist and
// makes none, so counts taken before and after a search show how many entries the search added.
int countItems(const QStandardItem *item)
{
    int n = 0;
    for (int row = 0; row < item->rowCount(); ++row)
        n += 1 + countItems(item->child(row));
    return n;
}

// The text of the first entry with children that is expanded, or empty.
QString firstExpanded(const QTreeView *tree)
{
    const QAbstractItemModel *model = tree->model();
    // The invalid index stands for the root of the model. Taking from the front and adding at the
    // back visits the tree level by level, so the highest expanded entry is reported.
    QList<QModelIndex> pending = {QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            // True also for a node entry whose children are offered but not made yet. Such an
            // entry can be queued, and adds nothing as it has no rows.
            if (!model->hasChildren(index))
                continue;
            if (tree->isExpanded(index))
                return index.data().toString();
            pending << index;
        }
    }
    return QString();
}

QStringList parameterTexts(const HNode *node)
{
    QStringList texts;
    for (const CParameter *parameter : node->parameters())
        texts << parameter->text();
    return texts;
}

// The first difference between an entry and everything below it and the
// same entry of a palette built whole; empty when there is none.
QString firstDifference(const QStandardItem *made, const QStandardItem *whole)
{
    const QString where = whole->text();
    if (made->text() != whole->text())
        return where + QStringLiteral(": text ") + made->text();
    if (made->flags() != whole->flags())
        return where + QStringLiteral(": flags");
    if (made->data(PaletteNodeRole) != whole->data(PaletteNodeRole))
        return where + QStringLiteral(": node");
    // Icons share a cache key only when one is a copy of the other; two icons loaded separately
    // from one picture would differ. Both trees must therefore hand out the same icon object.
    if (made->icon().cacheKey() != whole->icon().cacheKey())
        return where + QStringLiteral(": icon");
    // Has to come before the loop below: with equal row counts, child(row) exists on both sides.
    if (made->rowCount() != whole->rowCount())
        return where
               + QStringLiteral(": %1 rows, not %2").arg(made->rowCount()).arg(whole->rowCount());
    for (int row = 0; row < whole->rowCount(); ++row) {
        // Each level puts its own text in front on the way back, so a failure reads like a path:
        // "Stage / Blocks: 1 rows, not 2".
        const QString difference = firstDifference(made->child(row), whole->child(row));
        if (!difference.isEmpty())
            return where + QStringLiteral(" / ") + difference;
    }
    return QString();
}

// Without the recursive flag the search stays on the top level and so makes no late entries. Gives
// null when the text is missing.
QStandardItem *topLevel(const QStandardItemModel *model, const QString &text)
{
    const QList<QStandardItem *> found = model->findItems(text);
    return found.isEmpty() ? nullptr : found.first();
}

// The panel has no parent yet; the caller hands it to a scene with addChild().
CComposite *newPanel(const QString &name)
{
    auto *panel = new CComposite();
    panel->setType(QStringLiteral("Panel"));
    panel->setName(name);
    return panel;
}

} // namespace

// The fixture is rebuilt for each test and each data row, so tests may delete nodes and panels
// without affecting one another.
class tst_KTreeController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyDesignShowsFixedEntriesCollapsed();
    void designTreeListsChassisSectionsAndControls();
    void deviceControlDragCarriesNodeKey();
    void nodeEntriesMadeWhenFirstExpanded();
    void searchedTreeHoldsThePaletteBuiltWhole_data();
    void searchedTreeHoldsThePaletteBuiltWhole();
    void entriesOfADeletedNodeAreNeverMade();
    void linksListScenesAndPanels();
    void paletteDragCarriesNameAndNoObject_data();
    void paletteDragCarriesNameAndNoObject();
    void dropSiteOnPanelTakesEveryControlDrag();
    void linkDragCarriesPanelKeyNotAddress();
    void entryWithoutKindDragsTextOnly();
    void rebuildsKeepItemCount();
    void scenesChangedReplacesOnlyLinks();
    void scenesChangedWithoutLinksAddsNone();
    void headerShowsFileName_data();
    void headerShowsFileName();
    void clickExpandsAndCtrlClickCollapses();
    void keysDoNotNavigate();
    void editModeSwitchesDragAndLook();
    void doubleClickOnLinkShowsPanel();
    void doubleClickElsewhereDoesNothing();
    void doubleClickOnDeletedPanelDoesNothing();

private:
    QModelIndex indexOf(const QString &text) const;
    QMimeData *dragOf(const QString &text) const;

    QWidget *m_pPage = nullptr;
    MModel *m_pModel = nullptr;
    KTreeController *m_pController = nullptr;
    // The scene and its first panel, taken from the design that init() loads. They are borrowed:
    // cleanup() does not delete them.
    CComposite *m_pScene = nullptr;
    CComposite *m_pHome = nullptr;
};

void tst_KTreeController::init()
{
    m_pPage = new QWidget();
    m_pPage->resize(250, 600);
    m_pModel = new MModel();
    m_pModel->initialize();
    // The template supplies the current panel and its scene, which the following lines pick up;
    // without it there would be no panel to rename.
    QVERIFY(m_pModel->newFromTemplate(QStringLiteral("/t/Blank Panel.tpl")));
    m_pHome = m_pModel->currentPanel();
    // Renamed so that tests can look the panel up in the tree by a text they know.
    m_pHome->setName(QStringLiteral("Home"));
    m_pScene = m_pHome->parentComposite();
    m_pController = new KTreeController(m_pPage, m_pModel);
    m_pModel->addController(m_pController);
    // The view needs a size before rows have rectangles that a simulated click can hit. No entries
    // exist yet: they come with the first NotifyModelLoaded.
    m_pController->setGeometry(QRect(0, 0, 250, 600));
}

void tst_KTreeController::cleanup()
{
    delete m_pModel; // deletes the controller with its view and item model
    // The page goes last because the tree view lives inside it and is deleted with the controller.
    delete m_pPage;
    m_pModel = nullptr;
    m_pController = nullptr;
    m_pPage = nullptr;
}

QModelIndex tst_KTreeController::indexOf(const QString &text) const
{
    // Looks through all levels and stops at the first match, so of two entries with the same text
    // the earlier one is returned. An invalid index means that the text was not found.
    const QModelIndexList found = m_pController->itemModel()->match(
        m_pController->itemModel()->index(0, 0), Qt::DisplayRole, text, 1,
        Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchWrap);
    return found.isEmpty() ? QModelIndex() : found.first();
}

QMimeData *tst_KTreeController::dragOf(const QString &text) const
{
    const QModelIndex index = indexOf(text);
    // The caller owns the result, hence the unique_ptr in the tests. Null means there is no such
    // entry, which is not the same as a drag without data.
    return index.isValid() ? m_pController->itemModel()->mimeData({index}) : nullptr;
}

void tst_KTreeController::emptyDesignShowsFixedEntriesCollapsed()
{
    // A plain model filled by the same builder serves as the reference for the hardware part of
    // the tree.
    QStandardItemModel hardware;
    m_pModel->buildHardwareModel(&hardware);
    m_pModel->notifyControllers(NotifyModelLoaded);

    VModel *model = m_pController->itemModel();
    QCOMPARE(m_pController->tree()->model(), model);
    const QStringList fixed = {"Graphics", "System", "Links"};
    // The hardware entries come first and the three fixed headings follow, so the expected list is
    // simply the two joined.
    QCOMPARE(topLevelTexts(model), topLevelTexts(&hardware) + fixed);
    const QStringList graphics = {"Label", "Image", "Frame", "Region"};
    QCOMPARE(childTexts(topLevel(model, "Graphics")), graphics);
    QCOMPARE(childTexts(topLevel(model, "System")),
             QStringList({"Setup Button", "Connection Indicator"}));

    for (const char *heading : {"Graphics", "System", "Links"}) {
        QStandardItem *item = topLevel(model, heading);
        // Compares the whole flag word, so one bit too many fails as surely as one missing.
        QCOMPARE(quint32(item->flags()), 0x31u);
        QVERIFY(!item->data(PaletteNodeRole).isValid());
    }
    for (QStandardItem *heading : {topLevel(model, "Graphics"), topLevel(model, "System")}) {
        for (int row = 0; row < heading->rowCount(); ++row) {
            QCOMPARE(quint32(heading->child(row)->flags()), 0x435u);
            QVERIFY(!heading->child(row)->icon().availableSizes().isEmpty());
        }
    }

    const QStringList sections = {"Groups", "ParameterSets", "RCGroups", "ParameterSetLists"};
    QCOMPARE(topLevelTexts(&hardware), sections);
    for (const QString &section : sections) {
        QStandardItem *item = topLevel(model, section);
        QCOMPARE(item->rowCount(), 0);
        // The role stores an address as a number. The root is cast to HNode first because a base
        // class may sit at another address than the object itself, and readers of the role take it
        // for an HNode.
        QCOMPARE(item->data(PaletteNodeRole).toULongLong(),
                 quint64(quintptr(static_cast<HNode *>(m_pModel->rootNode()))));
    }

    // Every entry with children starts collapsed, also after one was opened.
    m_pController->tree()->expandAll();
    // Proves that something was open before the rebuild; without it the check for a collapsed tree
    // below could pass for no reason.
    QVERIFY(!firstExpanded(m_pController->tree()).isEmpty());
    m_pModel->notifyControllers(NotifyModelLoaded);
    QCOMPARE(firstExpanded(m_pController->tree()), QString());
    QCOMPARE(model->horizontalHeaderItem(0)->text(), QString());
    QVERIFY(!m_pController->tree()->isHeaderHidden());
}

void tst_KTreeController::designTreeListsChassisSectionsAndControls()
{
    QVERIFY(importDesignFile(m_pModel->rootNode(), QFINDTESTDATA("data/two-chassis-palette.tkw"),
                             m_pModel));
    m_pModel->notifyControllers(NotifyModelLoaded);
    VModel *model = m_pController->itemModel();
    const QStringList top = {"Stage",         "Hall",     "Groups",
                             "ParameterSets", "RCGroups", "ParameterSetLists",
                             "Graphics",      "System",   "Links"};
    // The order is fixed: the chassis of the design, then the four sections of the empty design,
    // then the headings.
    QCOMPARE(topLevelTexts(model), top);
    QCOMPARE(firstExpanded(m_pController->tree()), QString());

    const QStringList nvaSections = {"Analog I/O", "Digital I/O", "Dante I/O", "Blocks"};
    QStandardItem *stage = model->item(0);
    QCOMPARE(childTexts(stage), nvaSections);
    QCOMPARE(childTexts(model->item(1)), nvaSections);
    QCOMPARE(childTexts(stage->child(0)), QStringList({"Mics"}));
    QCOMPARE(childTexts(stage->child(3)), QStringList({"Lectern Gain", "Source"}));
    QCOMPARE(childTexts(model->item(1)->child(3)), QStringList({"Hall Gain"}));

    // Each node lists the controls of its template, in the template's order.
    HNode *stageNode = m_pModel->rootNode()->childAt(0);
    QCOMPARE(stageNode->label(), QStringLiteral("Stage"));
    int checked = 0;
    // childAt() gives null past the last child, which ends the loop.
    for (int i = 0; HNode *node = stageNode->childAt(i); ++i) {
        // A recursive search also makes the late entries, so the control rows read below exist
        // although nothing was expanded.
        const QList<QStandardItem *> entries =
            model->findItems(node->label(), Qt::MatchExactly | Qt::MatchRecursive);
        // Exactly one match, so first() below cannot pick the entry of another node.
        QCOMPARE(entries.size(), 1);
        QVERIFY(!parameterTexts(node).isEmpty());
        QCOMPARE(childTexts(entries.first()), parameterTexts(node));
        for (int row = 0; row < entries.first()->rowCount(); ++row) {
            QStandardItem *control = entries.first()->child(row);
            QCOMPARE(VModel::kindOf(control), quint32(TreeItemControl));
            QVERIFY(control->flags() & Qt::ItemIsDragEnabled);
            QCOMPARE(control->data(PaletteNodeRole).toULongLong(), quint64(quintptr(node)));
        }
        ++checked;
    }
    // Guards against a loop that checked too little: Stage has the three nodes Mics, Lectern Gain
    // and Source.
    QCOMPARE(checked, 3);
    // MatchExactly is zero in Qt, so the recursive flag alone still compares whole texts.
    QCOMPARE(childTexts(model->findItems("Lectern Gain", Qt::MatchRecursive).first()),
             QStringList({"Level", "Mute"}));
}

void tst_KTreeController::deviceControlDragCarriesNodeKey()
{
    QVERIFY(importDesignFile(m_pModel->rootNode(), QFINDTESTDATA("data/two-chassis-palette.tkw"),
                             m_pModel));
    m_pModel->notifyControllers(NotifyModelLoaded);
    // Found by a recursive search, which also makes the children; child(1) below depends on that.
    QStandardItem *gain =
        m_pController->itemModel()->findItems("Hall Gain", Qt::MatchRecursive).first();
    HNode *node = m_pModel->rootNode()->childAt(1)->childAt(0);
    QCOMPARE(node->label(), QStringLiteral("Hall Gain"));

    std::unique_ptr<QMimeData> data(
        m_pController->itemModel()->mimeData({gain->child(1)->index()}));
    QCOMPARE(data->text(), QStringLiteral("Mute"));
    const QByteArray bytes = data->data("application/control");
    // The drag must not carry the raw address, since that could not tell a live node from a
    // deleted one.
    QVERIFY(bytes != QByteArray::number(quint64(quintptr(node))));
    QCOMPARE(UDragKey::find<HNode>(UDragKey::Node, QString::fromUtf8(bytes)), node);

    // A node gone before the drop names nothing any more, nor does a drag of
    // its entry made before the tree is rebuilt.
    m_pModel->rootNode()->childAt(1)->removeChild(node);
    delete node;
    // Starts with the opposite of the expected answer, so the comparison proves that find() wrote
    // to it.
    UDragKey::Match match = UDragKey::Live;
    QCOMPARE(UDragKey::find<HNode>(UDragKey::Node, QString::fromUtf8(bytes), &match), nullptr);
    QCOMPARE(match, UDragKey::Nothing);
    std::unique_ptr<QMimeData> stale(
        m_pController->itemModel()->mimeData({gain->child(1)->index()}));
    QCOMPARE(UDragKey::find<HNode>(UDragKey::Node,
                                   QString::fromUtf8(stale->data("application/control"))),
             nullptr);
}

void tst_KTreeController::nodeEntriesMadeWhenFirstExpanded()
{
    QVERIFY(importDesignFile(m_pModel->rootNode(), QFINDTESTDATA("data/two-chassis-palette.tkw"),
                             m_pModel));
    m_pModel->notifyControllers(NotifyModelLoaded);
    VModel *model = m_pController->itemModel();
    VTree *tree = m_pController->tree();
    // The test clicks with the mouse, and rows are laid out for that once the page is on screen.
    m_pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPage));

    QStandardItem *blocks = model->item(0)->child(3);
    QStandardItem *lectern = blocks->child(0);
    QStandardItem *source = blocks->child(1);
    QCOMPARE(lectern->text(), QStringLiteral("Lectern Gain"));
    // Offered for expanding, but not made yet.
    QCOMPARE(lectern->rowCount(), 0);
    // hasChildren() is true while rowCount() is 0: this is what lets the view offer an entry for
    // expanding before its children exist.
    QVERIFY(model->hasChildren(lectern->index()));

    // The user opens the device and its blocks, then clicks the block.
    tree->expand(model->item(0)->index());
    // Both ancestors must be open, as visualRect() is empty for a row inside a collapsed entry.
    tree->expand(blocks->index());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(lectern->index()).center());
    QVERIFY(tree->isExpanded(lectern->index()));
    QCOMPARE(childTexts(lectern), QStringList({"Level", "Mute"}));
    // The neighbour was not clicked and still has no rows: entries are made one node at a time,
    // not for the whole branch.
    QCOMPARE(source->rowCount(), 0);

    // The entry made now drags the key of its node.
    HNode *node = nullptr;
    // Finds the node by its label in the design instead of through the tree, so the key is checked
    // against an independent source.
    for (int i = 0; HNode *child = m_pModel->rootNode()->childAt(0)->childAt(i); ++i) {
        if (child->label() == QLatin1String("Lectern Gain"))
            node = child;
    }
    QVERIFY(node);
    std::unique_ptr<QMimeData> data(model->mimeData({lectern->child(1)->index()}));
    QCOMPARE(data->text(), QStringLiteral("Mute"));
    QCOMPARE(
        UDragKey::find<HNode>(UDragKey::Node, QString::fromUtf8(data->data("application/control"))),
        node);
}

void tst_KTreeController::searchedTreeHoldsThePaletteBuiltWhole_data()
{
    // Each row names one design file. The test runs once per row, with its own init() and
    // cleanup().
    QTest::addColumn<QString>("design");
    QTest::newRow("two chassis") << QFINDTESTDATA("data/two-chassis-palette.tkw");
    QTest::newRow("phone") << QFINDTESTDATA("data/phone-design.tkw");
    QTest::newRow("room combining") << QFINDTESTDATA("../files/data/groups.tkw");
    QTest::newRow("links and logic") << QFINDTESTDATA("../files/data/two-processors.tkw");
}

void tst_KTreeController::searchedTreeHoldsThePaletteBuiltWhole()
{
    QFETCH(QString, design);
    QVERIFY(importDesignFile(m_pModel->rootNode(), design, m_pModel));
    m_pModel->notifyControllers(NotifyModelLoaded);
    VModel *model = m_pController->itemModel();
    // Counted before the search, while the children of nodes are still unmade.
    const int made = countItems(model->invisibleRootItem());

    // A search sees every entry, made for it.
    QVERIFY(!model->findItems(QStringLiteral("no such entry"), Qt::MatchRecursive).size());
    QStandardItemModel whole;
    m_pModel->buildHardwareModel(&whole);
    // Strictly more than before; otherwise nothing was made late and the comparison below would
    // prove little.
    QVERIFY(countItems(model->invisibleRootItem()) > made);
    // Only the rows of the reference are compared. The fixed headings come after them and have no
    // counterpart there.
    for (int row = 0; row < whole.rowCount(); ++row)
        QCOMPARE(firstDifference(model->item(row), whole.item(row)), QString());

    // Every draggable entry drags a key that names its object.
    QList<QStandardItem *> pending = {model->invisibleRootItem()};
    int dragged = 0;
    while (!pending.isEmpty()) {
        QStandardItem *item = pending.takeLast();
        for (int row = 0; row < item->rowCount(); ++row)
            pending << item->child(row);
        // Made late, and in the model all the same, rows of rows too.
        QVERIFY(item == model->invisibleRootItem() || model->itemFromIndex(item->index()) == item);
        const quint64 address = item->data(PaletteNodeRole).toULongLong();
        // Passes over entries that cannot be dragged, those that stand for no node, and links,
        // whose keys name panels and would not be found among nodes.
        if (!(item->flags() & Qt::ItemIsDragEnabled) || !address
            || VModel::kindOf(item) == TreeItemLink)
            continue;
        const QString key = item->data(VModel::DragKeyRole).toString();
        // The key must lead to the same object as the stored address. The cast only holds because
        // every address left at this point was stored as that of an HNode.
        QCOMPARE(UDragKey::find<HNode>(UDragKey::Node, key), reinterpret_cast<HNode *>(address));
        ++dragged;
    }
    // Without this, a tree in which all entries were skipped would pass.
    QVERIFY(dragged > 0);
}

void tst_KTreeController::entriesOfADeletedNodeAreNeverMade()
{
    QVERIFY(importDesignFile(m_pModel->rootNode(), QFINDTESTDATA("data/two-chassis-palette.tkw"),
                             m_pModel));
    m_pModel->notifyControllers(NotifyModelLoaded);
    VModel *model = m_pController->itemModel();
    // The path is Hall, its fourth section Blocks, and the first block in it. Rows are used
    // instead of a search, because a search would already make the children.
    QStandardItem *gain = model->item(1)->child(3)->child(0);
    QCOMPARE(gain->text(), QStringLiteral("Hall Gain"));
    HNode *node = m_pModel->rootNode()->childAt(1)->childAt(0);
    QCOMPARE(node->label(), QStringLiteral("Hall Gain"));

    // Gone before the tree is rebuilt: its entry makes nothing, and a search
    // passes it by.
    m_pModel->rootNode()->childAt(1)->removeChild(node);
    delete node;
    // Expanding is what normally makes the children; here the node behind the entry is gone, so no
    // rows may appear.
    m_pController->tree()->expandAll();
    QCOMPARE(gain->rowCount(), 0);
    QVERIFY(!model->canFetchMore(gain->index()));
    // Lectern Gain on the other chassis still has a Level, so the search must find one and get
    // past the dead entry to finish.
    QVERIFY(model->findItems(QStringLiteral("Level"), Qt::MatchRecursive).size() > 0);
    QCOMPARE(gain->rowCount(), 0);
}

void tst_KTreeController::linksListScenesAndPanels()
{
    CComposite *second = newPanel("Second");
    // Gives the second panel another kind than the first, so that the two icons can be compared
    // further down.
    second->setPanelKind("template");
    m_pScene->addChild(second);
    m_pModel->notifyControllers(NotifyModelLoaded);

    QStandardItem *links = topLevel(m_pController->itemModel(), "Links");
    QVERIFY(links);
    QCOMPARE(childTexts(links), QStringList({"COLLECTION1"}));
    QStandardItem *scene = links->child(0);
    QCOMPARE(quint32(scene->flags()), 0x31u);
    QVERIFY(!scene->icon().availableSizes().isEmpty());
    QCOMPARE(scene->data(PaletteNodeRole).toULongLong(), quint64(quintptr(m_pScene)));
    QCOMPARE(childTexts(scene), QStringList({"Home", "Second"}));
    QStandardItem *panel = scene->child(1);
    QCOMPARE(quint32(panel->flags()), 0x1035u);
    // Each panel kind has its own icon.
    QVERIFY(!panel->icon().availableSizes().isEmpty());
    // Compared as images, because two separate icons would have different cache keys even if they
    // looked the same.
    QVERIFY(panel->icon().pixmap(16).toImage() != scene->child(0)->icon().pixmap(16).toImage());
    QCOMPARE(panel->data(PaletteNodeRole).toULongLong(), quint64(quintptr(second)));
    // The panel remembers the index of its own link entry, so the way from panel to tree is
    // checked as well as the way back.
    QCOMPARE(second->treeIndex(), panel->index());
}

void tst_KTreeController::paletteDragCarriesNameAndNoObject_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("label") << "Label";
    QTest::newRow("region") << "Region";
    QTest::newRow("setup button") << "Setup Button";
    QTest::newRow("connection indicator") << "Connection Indicator";
}

void tst_KTreeController::paletteDragCarriesNameAndNoObject()
{
    QFETCH(QString, entry);
    m_pModel->notifyControllers(NotifyModelLoaded);
    QCOMPARE(m_pController->itemModel()->mimeTypes(), QStringList({"text/plain"}));

    std::unique_ptr<QMimeData> data(dragOf(entry));
    QVERIFY(data);
    QCOMPARE(data->text(), entry);
    // Palette entries stand for no existing object, so the key field holds a zero. The lookup
    // below confirms that it names no node.
    QCOMPARE(data->data("application/control"), QByteArray("0"));
    QVERIFY(!data->hasFormat("application/dropsite"));
    QCOMPARE(
        UDragKey::find<HNode>(UDragKey::Node, QString::fromUtf8(data->data("application/control"))),
        nullptr);
}

void tst_KTreeController::dropSiteOnPanelTakesEveryControlDrag()
{
    m_pModel->notifyControllers(NotifyModelLoaded);
    // Added after the tree was built, with no rebuild in between: the format must be chosen when
    // the drag starts, not when the entry is made.
    m_pHome->addChild(new DropSiteControl());
    QVERIFY(m_pModel->hasDropSite());

    std::unique_ptr<QMimeData> data(dragOf("Label"));
    QCOMPARE(data->text(), QStringLiteral("Label"));
    QCOMPARE(data->data("application/dropsite"), QByteArray("0"));
    // The drop-site format replaces the control format; a drag never offers both here.
    QVERIFY(!data->hasFormat("application/control"));
}

void tst_KTreeController::linkDragCarriesPanelKeyNotAddress()
{
    m_pModel->notifyControllers(NotifyModelLoaded);
    std::unique_ptr<QMimeData> data(dragOf("Home"));
    QVERIFY(data);
    QCOMPARE(data->text(), QStringLiteral("Home"));
    const QByteArray bytes = data->data("application/link");
    QVERIFY(!bytes.isEmpty());
    QVERIFY(bytes != QByteArray::number(quint64(quintptr(m_pHome))));
    // Starts as Nothing so that Live below can only come from find().
    UDragKey::Match match = UDragKey::Nothing;
    QCOMPARE(UDragKey::find<CComposite>(UDragKey::Panel, QString::fromUtf8(bytes), &match),
             m_pHome);
    QCOMPARE(match, UDragKey::Live);
    // A panel key never passes for a node.
    QCOMPARE(UDragKey::find<HNode>(UDragKey::Node, QString::fromUtf8(bytes)), nullptr);
}

void tst_KTreeController::entryWithoutKindDragsTextOnly()
{
    m_pModel->notifyControllers(NotifyModelLoaded);
    // Has to stand before the call that warns. It also makes the warning a requirement: the test
    // fails if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, "VModel::mimeData - QModelIndexList was not populated.");
    std::unique_ptr<QMimeData> data(dragOf("Graphics"));
    QCOMPARE(data->formats(), QStringList({"text/plain"}));
    QCOMPARE(data->text(), QStringLiteral("Graphics"));

    // One announcement covers one message, so the second drag needs its own.
    QTest::ignoreMessage(QtWarningMsg, "VModel::mimeData - QModelIndexList was not populated.");
    std::unique_ptr<QMimeData> empty(m_pController->itemModel()->mimeData({}));
    QCOMPARE(empty->text(), QString());
}

void tst_KTreeController::rebuildsKeepItemCount()
{
    m_pModel->notifyControllers(NotifyModelLoaded);
    const int items = countItems(m_pController->itemModel()->invisibleRootItem());
    QVERIFY(items > 0);
    for (int i = 0; i < 10; ++i) {
        // Both kinds of update take turns ten times. Entries left behind by either would add up:
        // one extra heading a round would make ten too many at the end.
        m_pModel->notifyControllers(NotifyModelLoaded);
        m_pModel->notifyControllers(NotifyScenesChanged);
    }
    QCOMPARE(countItems(m_pController->itemModel()->invisibleRootItem()), items);
    QCOMPARE(m_pController->itemModel()->findItems("Links").size(), 1);
}

void tst_KTreeController::scenesChangedReplacesOnlyLinks()
{
    m_pModel->notifyControllers(NotifyModelLoaded);
    VModel *model = m_pController->itemModel();
    // The pointer is kept to tell an untouched heading from one rebuilt with the same text.
    QStandardItem *graphics = topLevel(model, "Graphics");
    const QStringList before = topLevelTexts(model);

    m_pScene->addChild(newPanel("Added"));
    m_pModel->notifyControllers(NotifyScenesChanged);
    QCOMPARE(topLevelTexts(model), before);
    QCOMPARE(topLevel(model, "Graphics"), graphics); // untouched, not rebuilt
    QCOMPARE(childTexts(topLevel(model, "Links")->child(0)), QStringList({"Home", "Added"}));
    QVERIFY(indexOf("Added").isValid());
    std::unique_ptr<QMimeData> data(dragOf("Added"));
    // The new link must carry a key that resolves to a panel, not just show the right text.
    QVERIFY(UDragKey::find<CComposite>(UDragKey::Panel,
                                       QString::fromUtf8(data->data("application/link"))));
}

void tst_KTreeController::scenesChangedWithoutLinksAddsNone()
{
    // Sent straight to the controller, before any build. An update of the links alone must not
    // create entries.
    m_pController->notify(NotifyScenesChanged); // before any build: no item model content
    QCOMPARE(m_pController->itemModel()->rowCount(), 0);

    m_pModel->notifyControllers(NotifyModelLoaded);
    VModel *model = m_pController->itemModel();
    // Takes the heading away by hand. The update replaces an existing Links entry but does not add
    // a missing one, so the top level stays as it is.
    QVERIFY(model->removeRow(topLevel(model, "Links")->row()));
    const QStringList before = topLevelTexts(model);
    m_pModel->notifyControllers(NotifyScenesChanged);
    QCOMPARE(topLevelTexts(model), before);
}

void tst_KTreeController::headerShowsFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("header");
    // The header is the part after the last forward slash. A backslash does not count as a
    // separator, so a path with backslashes only is shown whole, and the mixed one is cut at its
    // single slash.
    QTest::newRow("slashes") << "/home/user/designs/Hall.tkw"
                             << "Hall.tkw";
    QTest::newRow("backslashes only") << "C:\\designs\\Hall.tkw"
                                      << "C:\\designs\\Hall.tkw";
    QTest::newRow("mixed") << "C:\\designs/Hall.tkw"
                           << "Hall.tkw";
    QTest::newRow("name only") << "Hall.tkw"
                               << "Hall.tkw";
    QTest::newRow("none") << ""
                          << "";
}

void tst_KTreeController::headerShowsFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, header);
    // Builds the entries first, so the title is set on a filled tree.
    m_pModel->notifyControllers(NotifyModelLoaded);
    m_pController->setTitle(path);
    QCOMPARE(m_pController->itemModel()->horizontalHeaderItem(0)->text(), header);
}

void tst_KTreeController::clickExpandsAndCtrlClickCollapses()
{
    m_pModel->notifyControllers(NotifyModelLoaded);
    VTree *tree = m_pController->tree();
    m_pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPage));

    const QModelIndex graphics = indexOf("Graphics");
    // Sent to the viewport, because visualRect() gives viewport coordinates. One plain click
    // selects the entry and opens it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(graphics).center());
    QCOMPARE(tree->currentIndex(), graphics);
    QVERIFY(tree->isExpanded(graphics));

    // Clicking a leaf only makes it current.
    const QModelIndex label = indexOf("Label");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(label).center());
    QCOMPARE(tree->currentIndex(), label);

    const QModelIndex system = indexOf("System");
    tree->expand(system);
    // The key goes to the tree itself, which records it in lastKey(). The mouse event carries the
    // modifier separately, so both are given, as with a real keyboard.
    QTest::keyPress(tree, Qt::Key_Control);
    QCOMPARE(tree->lastKey(), int(Qt::Key_Control));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      tree->visualRect(system).center());
    QCOMPARE(tree->currentIndex(), system);
    QVERIFY(!tree->isExpanded(system));
    QTest::keyRelease(tree, Qt::Key_Control);
    QCOMPARE(tree->lastKey(), 0);
}

void tst_KTreeController::keysDoNotNavigate()
{
    m_pModel->notifyControllers(NotifyModelLoaded);
    VTree *tree = m_pController->tree();
    const QModelIndex graphics = indexOf("Graphics");
    // Making the heading current is enough to expand it, without a click.
    tree->setCurrentIndex(graphics);
    QVERIFY(tree->isExpanded(graphics));
    // In a plain tree view Down and End would move the current entry, Left would collapse the
    // heading, and L would jump to an entry starting with that letter. None of this may happen.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_End, Qt::Key_L}) {
        QTest::keyClick(tree, key);
        QCOMPARE(tree->currentIndex(), graphics);
        QVERIFY(tree->isExpanded(graphics));
    }
}

void tst_KTreeController::editModeSwitchesDragAndLook()
{
    m_pModel->notifyControllers(NotifyModelLoaded);
    VTree *tree = m_pController->tree();
    m_pModel->setEditMode(false);
    QVERIFY(!tree->dragEnabled());
    QVERIFY(tree->styleSheet().startsWith(
        "QTreeWidget { background-color: lightgray; color: 404040;}"));
    m_pModel->setEditMode(true);
    QVERIFY(tree->dragEnabled());
    QVERIFY(tree->styleSheet().startsWith("QTreeWidget { background-color: white; color: black;}"));

    // The look is the style sheet's: the background follows the mode.
    m_pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPage));
    // Five pixels from the lower right corner, below the few collapsed entries, so only the
    // background is read there.
    const QPoint empty(tree->viewport()->width() - 5, tree->viewport()->height() - 5);
    QCOMPARE(tree->viewport()->grab().toImage().pixelColor(empty), QColor(Qt::white));
    // Switched while the page is visible, so the new style must reach the screen and not just the
    // string.
    m_pModel->setEditMode(false);
    QCOMPARE(tree->viewport()->grab().toImage().pixelColor(empty), QColor("lightgray"));
}

void tst_KTreeController::doubleClickOnLinkShowsPanel()
{
    CComposite *second = newPanel("Second");
    m_pScene->addChild(second);
    m_pModel->notifyControllers(NotifyModelLoaded);
    VTree *tree = m_pController->tree();
    // Panels sit two levels down and have a rectangle to click only when their parents are open.
    tree->expandAll();
    m_pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPage));
    // Created after the build, so it counts only the reloads that the double click causes.
    QSignalSpy reload(m_pModel, &MModel::reloadCanvas);

    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       tree->visualRect(indexOf("Second")).center());
    QCOMPARE(m_pModel->currentPanel(), second);
    // The scene follows the panel: Second is its child number 1, Home number 0.
    QCOMPARE(m_pScene->currentIndex(), 1);
    QCOMPARE(reload.size(), 1);

    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       tree->visualRect(indexOf("Home")).center());
    QCOMPARE(m_pModel->currentPanel(), m_pHome);
    QCOMPARE(m_pScene->currentIndex(), 0);
}

void tst_KTreeController::doubleClickElsewhereDoesNothing()
{
    m_pScene->addChild(newPanel("Second"));
    m_pModel->notifyControllers(NotifyModelLoaded);
    VTree *tree = m_pController->tree();
    tree->expandAll();
    m_pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPage));
    QSignalSpy reload(m_pModel, &MModel::reloadCanvas);

    // One palette entry, one scene and one heading: none of them is a panel link, so the current
    // panel must stay.
    for (const char *entry : {"Label", "COLLECTION1", "Links"}) {
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                           tree->visualRect(indexOf(entry)).center());
        QCOMPARE(m_pModel->currentPanel(), m_pHome);
    }
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       QPoint(5, tree->viewport()->height() - 5)); // below the last entry
    // Counts over all four double clicks, including the one on empty space.
    QCOMPARE(reload.size(), 0);
    QCOMPARE(m_pModel->currentPanel(), m_pHome);
}

void tst_KTreeController::doubleClickOnDeletedPanelDoesNothing()
{
    CComposite *second = newPanel("Second");
    m_pScene->addChild(second);
    m_pModel->notifyControllers(NotifyModelLoaded);
    VTree *tree = m_pController->tree();
    tree->expandAll();
    m_pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPage));
    // Taken while the panel still exists, so the click needs no lookup after the delete.
    const QPoint where = tree->visualRect(indexOf("Second")).center();

    // Deleted without the rebuild that would follow: the entry still shows.
    m_pScene->removeChild(second, false);
    delete second;
    // Watches from after the removal, so that only the double click could add a reload.
    QSignalSpy reload(m_pModel, &MModel::reloadCanvas);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, where);
    // The entry still shows, but its panel is gone: the double click must find that out without
    // using the stale pointer, and leave Home current.
    QCOMPARE(reload.size(), 0);
    QCOMPARE(m_pModel->currentPanel(), m_pHome);
}

QTEST_MAIN(tst_KTreeController)
#include "tst_KTreeController.moc"
