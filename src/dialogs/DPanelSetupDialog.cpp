/*
 * Edits the document's scenes and panels through a tree whose rows map to composites. The selected
 * composite is the shared state: tree signals set it, the button slots act on it, and
 * updateButtons derives from its kind which buttons are enabled and what the canvas shows. A slot
 * that changes the structure updates the document, then the selection, and then calls rebuildTree,
 * because a refill invalidates earlier indexes. The model must be set before doModal, or the tree
 * stays empty and the buttons stay disabled.
 */
#include "DPanelSetupDialog.h"
#include "ui_DPanelSetupDialog.h"

#include "CComposite.h"
#include "DTemplateDialog.h"
#include "DTitleDialog.h"
#include "CDocument.h"
#include "MProject.h"

#include <QCoreApplication>
#include <QStandardItemModel>

namespace {

QString templateFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1String("/templates/");
}

} // namespace

DPanelSetupDialog::DPanelSetupDialog(QWidget *parent)
    : DModalDialog(parent)
    , m_pUi(std::make_unique<Ui::DPanelSetupDialog>())
    , m_pTreeModel(new QStandardItemModel)
{
    m_pUi->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DPanelSetupDialog::~DPanelSetupDialog()
{
    delete m_pTreeModel;
}

QTreeView *DPanelSetupDialog::treeView() const
{
    return m_pUi->m_pTreeView;
}

void DPanelSetupDialog::initDialog()
{
    rebuildTree(nullptr);
    // Needed without a document too, where rebuildTree returns before it reaches the buttons.
    // "Init" matches no branch in updateButtons, so they are all disabled until a row is picked.
    updateButtons(QStringLiteral("Init"));

    QTreeView *view = m_pUi->m_pTreeView;
    // Connected after the first fill, so signals the view sends while it is being filled do not
    // reach these slots.
    connect(this, &QDialog::accepted, this, &DPanelSetupDialog::pass, Qt::UniqueConnection);
    connect(this, &QDialog::rejected, this, &DPanelSetupDialog::fail, Qt::UniqueConnection);
    connect(view, &QTreeView::clicked, this, &DPanelSetupDialog::treeClicked, Qt::UniqueConnection);
    connect(view, &QTreeView::doubleClicked, this, &DPanelSetupDialog::treeDoubleClicked,
            Qt::UniqueConnection);
    connect(view, &QTreeView::expanded, this, &DPanelSetupDialog::treeExpanded,
            Qt::UniqueConnection);
    connect(view, &QTreeView::collapsed, this, &DPanelSetupDialog::treeCollapsed,
            Qt::UniqueConnection);
    connect(view, &QTreeView::entered, this, &DPanelSetupDialog::treeEntered, Qt::UniqueConnection);
    connect(m_pUi->m_pAddScene, &QAbstractButton::clicked, this, &DPanelSetupDialog::addScene,
            Qt::UniqueConnection);
    connect(m_pUi->m_pDeleteScene, &QAbstractButton::clicked, this, &DPanelSetupDialog::deleteScene,
            Qt::UniqueConnection);
    connect(m_pUi->m_pAddPanel, &QAbstractButton::clicked, this, &DPanelSetupDialog::addPanel,
            Qt::UniqueConnection);
    connect(m_pUi->m_pDeletePanel, &QAbstractButton::clicked, this, &DPanelSetupDialog::deletePanel,
            Qt::UniqueConnection);
    connect(m_pUi->m_pMoveUp, &QAbstractButton::clicked, this, &DPanelSetupDialog::moveUp,
            Qt::UniqueConnection);
    connect(m_pUi->m_pMoveDown, &QAbstractButton::clicked, this, &DPanelSetupDialog::moveDown,
            Qt::UniqueConnection);
    connect(m_pUi->m_pEditTitle, &QAbstractButton::clicked, this, &DPanelSetupDialog::editTitle,
            Qt::UniqueConnection);

    setWindowTitle(tr("Layout"));
    if (m_pModel && m_pModel->project())
        m_pUi->m_pHeaderEdit->setText(m_pModel->project()->facilityName());
    m_pUi->m_pHeaderEdit->setFocus();
    m_pUi->m_pHeaderEdit->selectAll();
    setStatus(StatusOpen);
}

void DPanelSetupDialog::refillLayoutTree(CDocument *document, QStandardItemModel *model,
                                         QTreeView *view)
{
    if (!model || !view)
        return;
    view->reset();
    model->clear();
    // Set before the fill, because fillTree also gets the view, which by then shows this model. A
    // null document leaves an empty tree.
    view->setModel(model);
    if (document && document->scenes())
        document->scenes()->fillTree(model->invisibleRootItem(), view);
}

// Refills the tree and makes the item's row current; null clears the selection. A caller that
// passes an item must already have it in m_pSelection, since updateButtons reads that and gets
// just the kind from here.
void DPanelSetupDialog::rebuildTree(CComposite *item)
{
    QTreeView *view = m_pUi->m_pTreeView;
    if (!m_pModel || !view)
        return;
    refillLayoutTree(m_pModel, m_pTreeModel, view);
    QString kind = QStringLiteral("Init");
    if (item) {
        // Read after the refill, as clear() has destroyed the rows that older indexes pointed to.
        view->setCurrentIndex(item->treeIndex());
        kind = item->kind();
    } else {
        m_pSelection = nullptr;
    }
    updateButtons(kind);
}

// With a scene selected, its parent holds all scenes: at 5 a sixth may be added, at 6 no more.
bool DPanelSetupDialog::canAddScene() const
{
    CComposite *parent = m_pSelection ? m_pSelection->parentComposite() : nullptr;
    return parent && parent->count() < MaxScenes;
}

// Also moves the canvas: picking a scene shows it, and picking a panel shows its scene first and
// then makes the panel current. MaxScenes and MaxPanels take effect here, through the enabled
// state of the buttons.
void DPanelSetupDialog::updateButtons(const QString &kind)
{
    bool addScene = false;
    bool deleteScene = false;
    bool addPanel = false;
    bool deletePanel = false;
    bool edit = false;
    CComposite *scene = nullptr;
    CComposite *panel = nullptr;
    if (kind == QLatin1String("Scene") && m_pSelection) {
        scene = m_pSelection;
        addScene = canAddScene();
        deleteScene = true;
        addPanel = scene->count() < MaxPanels;
        edit = true;
    } else if (kind == QLatin1String("Panel") && m_pSelection) {
        panel = m_pSelection;
        scene = panel->parentComposite();
        addPanel = scene && scene->count() < MaxPanels;
        deletePanel = true;
        edit = true;
    } else if (kind.isEmpty()) {
        addScene = canAddScene();
    }
    m_pUi->m_pAddScene->setEnabled(addScene);
    m_pUi->m_pDeleteScene->setEnabled(deleteScene);
    m_pUi->m_pAddPanel->setEnabled(addPanel);
    m_pUi->m_pDeletePanel->setEnabled(deletePanel);
    m_pUi->m_pMoveUp->setEnabled(edit);
    m_pUi->m_pMoveDown->setEnabled(edit);
    m_pUi->m_pEditTitle->setEnabled(edit);

    if (!m_pModel || !scene)
        return;
    m_pModel->showScene(scene->name());
    if (panel)
        m_pModel->setCurrentPanel(panel);
}

void DPanelSetupDialog::treeClicked(const QModelIndex &index)
{
    m_pSelection = CComposite::fromTreeIndex(index);
    if (m_pSelection)
        updateButtons(m_pSelection->kind());
}

// Treats hovering like a click. With mouse tracking on in the view, Qt reports each row the
// pointer enters, so selection and canvas follow the pointer.
void DPanelSetupDialog::treeEntered(const QModelIndex &index)
{
    treeClicked(index);
}

// The view forgets which rows are open when the tree is refilled, so the state is stored on the
// composite.
void DPanelSetupDialog::treeExpanded(const QModelIndex &index)
{
    if (CComposite *composite = CComposite::fromTreeIndex(index))
        composite->setExpanded(true);
}

void DPanelSetupDialog::treeCollapsed(const QModelIndex &index)
{
    if (CComposite *composite = CComposite::fromTreeIndex(index))
        composite->setExpanded(false);
}

void DPanelSetupDialog::treeDoubleClicked(const QModelIndex &index)
{
    m_pSelection = CComposite::fromTreeIndex(index);
    if (m_pSelection)
        editTitle();
}

void DPanelSetupDialog::editTitle()
{
    if (!m_pSelection)
        return;
    const QString kind = m_pSelection->kind();
    if (kind == QLatin1String("Scene") || kind == QLatin1String("Panel"))
        editTitleOf(m_pSelection);
}

void DPanelSetupDialog::editTitleOf(CComposite *composite)
{
    DTitleDialog dialog(this, composite);
    dialog.setTitle(composite->name());
    if (!dialog.doModal())
        return;
    CComposite *root = m_pModel ? m_pModel->scenes() : nullptr;
    // Taken before the rename, because link targets are matched by path. Comparing it with the new
    // path also keeps an unchanged title from counting as a canvas change.
    const QString oldPath = root ? root->pathOf(composite) : QString();
    if (composite->kind() == QLatin1String("Panel"))
        composite->setTitle(dialog.title());
    else
        composite->setName(dialog.title());
    if (root) {
        const QString newPath = root->pathOf(composite);
        if (newPath != oldPath) {
            m_pModel->renameLinkTargets(oldPath, newPath);
            m_changedCanvas = true;
        }
    }
    rebuildTree(composite);
}

void DPanelSetupDialog::addScene()
{
    if (!m_pModel)
        return;
    CComposite *scene = m_pModel->addScene();
    if (!scene)
        return;
    m_changedCanvas = true;
    m_pSelection = scene;
    rebuildTree(scene);
    m_pModel->showScene(scene->name());
}

// Only a panel is mapped to its parent; any other selection is returned as it is and taken as the
// scene.
CComposite *DPanelSetupDialog::targetScene() const
{
    if (!m_pSelection)
        return nullptr;
    if (m_pSelection->kind() == QLatin1String("Panel"))
        return m_pSelection->parentComposite();
    return m_pSelection;
}

// An empty result means that no template was picked: addPanel then does nothing, while ensurePanel
// falls back to the blank one.
QString DPanelSetupDialog::chooseTemplate() const
{
    DTemplateDialog chooser;
    chooser.setPath(templateFolder());
    chooser.setExtension(QStringLiteral(".tpl"));
    if (!chooser.doModal())
        return QString();
    return chooser.path();
}

void DPanelSetupDialog::addPanel()
{
    if (!m_pModel)
        return;
    CComposite *scene = targetScene();
    if (!scene)
        return;
    const QString path = chooseTemplate();
    if (!path.isEmpty())
        addPanelFromTemplate(path, scene);
}

void DPanelSetupDialog::addPanelFromTemplate(const QString &path, CComposite *scene)
{
    if (path.isEmpty() || !m_pModel)
        return;
    CComposite *panel = m_pModel->createPanel(path, scene, nullptr);
    if (!panel) {
        // A failed creation clears the selection and leaves m_changedCanvas as it was.
        rebuildTree(nullptr);
        return;
    }
    m_changedCanvas = true;
    const QString base = CDocument::fileBaseName(path, false);
    // With the base "Pump", if "Pump" and "Pump1" are both refused, the loop ends with "Pump2".
    QString name = base;
    for (int n = 1; !scene->isNameUnique(name, panel); ++n)
        name = base + QString::number(n);
    panel->setTitle(name);
    // Its controls can be selected and dragged at once, as a dropped panel's can.
    if (m_pModel->isEditMode())
        panel->setEditMode(true);
    m_pModel->setCurrentPanel(panel);
    // The first panel of an empty scene is already the scene's current one
    // but not yet shown.
    if (m_pModel->currentPanel() != panel && m_pModel->showScene(scene->name()))
        m_pModel->setPageIndex(scene->indexOf(panel));
    m_pSelection = panel;
    rebuildTree(panel);
}

// Unlike in addPanel, cancelling the chooser still leads to a panel, made from the blank template,
// so that a new or emptied scene is not left without one.
void DPanelSetupDialog::ensurePanel()
{
    if (!m_pModel)
        return;
    CComposite *scene = targetScene();
    if (!scene)
        return;
    QString path = chooseTemplate();
    if (path.isEmpty())
        path = templateFolder() + QLatin1String("Blank Panel.tpl");
    addPanelFromTemplate(path, scene);
}

void DPanelSetupDialog::deleteScene()
{
    if (!m_pModel || !m_pSelection)
        return;
    CComposite *root = m_pSelection->parentComposite();
    if (!root)
        return;
    m_pModel->deleteScene(m_pSelection);
    // Cleared at once, as the pointer must not be used after the deletion; root was fetched
    // beforehand for the same reason.
    m_pSelection = nullptr;
    m_changedCanvas = true;
    const int k = root->removedIndex();
    const int n = root->count();
    // With k = 2 the neighbour is child 1; with k = 0 it is whichever child is now first.
    auto *next = qobject_cast<CComposite *>(k > 0 ? root->at(k - 1) : root->at(0));
    if (next) {
        auto *panel = qobject_cast<CComposite *>(next->at(next->currentIndex()));
        m_pSelection = panel ? panel : next;
        rebuildTree(m_pSelection);
        return;
    }
    if (n == 0) {
        // The order matters: addScene selects the new scene, which ensurePanel then finds through
        // targetScene. The last rebuild clears the selection, so the buttons are disabled until
        // the next pick.
        addScene();
        ensurePanel();
        rebuildTree(nullptr);
    }
}

void DPanelSetupDialog::deletePanel()
{
    if (!m_pModel || !m_pSelection)
        return;
    CComposite *scene = m_pSelection->parentComposite();
    if (!scene)
        return;
    // Dropped first, so the document does not keep a removed panel as its current one.
    if (m_pModel->currentPanel() == m_pSelection)
        m_pModel->setCurrentPanel(nullptr);
    scene->removeChild(m_pSelection, true);
    m_changedCanvas = true;
    const int k = scene->removedIndex();
    // Picks the neighbour before the gap, or else the new first child; when there is none, the
    // scene itself becomes the selection.
    CControl *next = k > 0 ? scene->at(k - 1) : scene->at(0);
    m_pSelection = next ? qobject_cast<CComposite *>(next) : scene;
    if (m_pSelection && m_pSelection == m_pModel->currentPanel())
        m_pModel->setPageIndex(0);
    m_pModel->onExtraRefreshTimerTimeout();
    m_pModel->stepPage(-1);
    m_pModel->checkConnectable();
    rebuildTree(m_pSelection);
    if (scene->count() == 0) {
        m_pSelection = scene;
        ensurePanel();
    }
}

// Serves scenes and panels alike by moving the selection among its parent's children. When
// moveChildBy refuses, the tree is not refilled and the canvas does not count as changed.
void DPanelSetupDialog::moveBy(int step)
{
    CComposite *parent = m_pSelection ? m_pSelection->parentComposite() : nullptr;
    if (!parent || !parent->moveChildBy(m_pSelection, step))
        return;
    m_changedCanvas = true;
    if (m_pModel)
        m_pModel->onExtraRefreshTimerTimeout();
    rebuildTree(m_pSelection);
}

void DPanelSetupDialog::moveUp()
{
    moveBy(-1);
}

void DPanelSetupDialog::moveDown()
{
    moveBy(1);
}

void DPanelSetupDialog::pass()
{
    if (m_pModel) {
        // A document without a project has no name to store, but the refresh still runs.
        if (MProject *project = m_pModel->project())
            project->setFacilityName(m_pUi->m_pHeaderEdit->text());
        m_pModel->onExtraRefreshTimerTimeout();
    }
    setStatus(StatusPassed);
}

void DPanelSetupDialog::fail()
{
    setStatus(StatusFailed);
}
