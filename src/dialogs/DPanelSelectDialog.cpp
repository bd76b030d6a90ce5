/*
 * Fills a tree with the document's scenes and panels when the run starts, marks the row whose full
 * path equals the given one, and keeps the user's pick in a selection pointer. The model and the
 * path must therefore be set before doModal. A click on a panel replaces the pick, and a double
 * click also accepts. The accepted and rejected signals are emitted before exec() returns, so the
 * status is settled when doModal's caller reads it.
 */
#include "DPanelSelectDialog.h"
#include "ui_DPanelSelectDialog.h"

#include "CComposite.h"
#include "CDocument.h"
#include "DPanelSetupDialog.h"

#include <QStandardItemModel>

DPanelSelectDialog::DPanelSelectDialog(QWidget *parent)
    : DModalDialog(parent)
    , m_pUi(std::make_unique<Ui::DPanelSelectDialog>())
    , m_pTreeModel(new QStandardItemModel)
{
    m_pUi->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DPanelSelectDialog::~DPanelSelectDialog()
{
    // The model was created without a parent, so it has to be deleted by hand.
    delete m_pTreeModel;
}

QTreeView *DPanelSelectDialog::treeView() const
{
    return m_pUi->m_pTreeView;
}

void DPanelSelectDialog::initDialog()
{
    QTreeView *view = m_pUi->m_pTreeView;
    if (m_pModel) {
        DPanelSetupDialog::refillLayoutTree(m_pModel, m_pTreeModel, view);
        preselect();
    }
    connect(this, SIGNAL(accepted()), this, SLOT(pass()), Qt::UniqueConnection);
    connect(this, SIGNAL(rejected()), this, SLOT(fail()), Qt::UniqueConnection);
    connect(view, SIGNAL(clicked(QModelIndex)), this, SLOT(treeClicked(QModelIndex)),
            Qt::UniqueConnection);
    connect(view, SIGNAL(doubleClicked(QModelIndex)), this, SLOT(treeDoubleClicked(QModelIndex)),
            Qt::UniqueConnection);
    setWindowTitle(tr("Layout"));
    setStatus(StatusOpen);
}

void DPanelSelectDialog::preselect()
{
    const int slash = m_path.lastIndexOf(QLatin1Char('\\'));
    // For "A\B" the last backslash is at 1 and "B" is searched; at -1 or 0 nothing is preselected.
    if (slash <= 0)
        return;
    const QString name = m_path.mid(slash + 1);
    CComposite *root = m_pModel->scenes();
    const QList<QStandardItem *> found =
        m_pTreeModel->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    // Panels in different scenes can share a name, so a hit counts only if its whole path matches.
    for (QStandardItem *item : found) {
        CComposite *composite = CComposite::fromTreeIndex(item->index());
        if (composite && root && root->pathOf(composite) == m_path) {
            m_pUi->m_pTreeView->setCurrentIndex(item->index());
            m_pSelection = composite;
        }
    }
}

bool DPanelSelectDialog::isPanel(const CComposite *composite)
{
    return composite && composite->type() == QLatin1String("Controls");
}

void DPanelSelectDialog::treeClicked(const QModelIndex &index)
{
    CComposite *composite = CComposite::fromTreeIndex(index);
    // Other rows leave the earlier pick in force, though the highlight moves.
    if (isPanel(composite))
        m_pSelection = composite;
}

void DPanelSelectDialog::treeDoubleClicked(const QModelIndex &index)
{
    CComposite *composite = CComposite::fromTreeIndex(index);
    if (!isPanel(composite))
        return;
    m_pSelection = composite;
    accept();
}

void DPanelSelectDialog::pass()
{
    if (m_pModel && m_refreshOnAccept)
        m_pModel->onExtraRefreshTimerTimeout();
    setStatus(StatusPassed);
}

void DPanelSelectDialog::fail()
{
    setStatus(StatusFailed);
}
