/*
 * Shows an outside item model in a tree widget and turns selection into expanding and collapsing.
 * setItemModel installs the model and must come before setHeaderText, which otherwise does
 * nothing. The key handlers keep the last pressed key in m_lastKey, and currentChanged reads it to
 * choose between the two actions.
 */
#include "VTree.h"

#include "KTreeController.h"
#include "VModeManager.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace {

const char *const EditStyle =
    "QTreeWidget { background-color: white; color: black;} QHeaderView::section {background: "
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 0.3 #f0f0f0, stop: 1.0 "
    "#c5c5c5); border-top:0px solid #808080; border-left:0px solid #808080; border-right:0px "
    "solid #808080; border-bottom:1px solid #808080; color: black;}";

const char *const OnlineStyle =
    "QTreeWidget { background-color: lightgray; color: 404040;} QHeaderView::section "
    "{background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f8f8f8, stop: 0.3 "
    "#e0e0e0, stop: 1.0 #c5c5c5); border-top:0px solid #808080; border-left:0px solid #808080; "
    "border-right:0px solid #808080; border-bottom:1px solid #808080; color: black;}";

} // namespace

VTree::VTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDragEnabled(true);
    setAutoScroll(true);
    setDropIndicatorShown(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setHeaderHidden(false);
    setHeaderLabel(QString());
}

void VTree::setItemModel(QStandardItemModel *model)
{
    // QTreeWidget hides setModel; the view underneath takes any model.
    QTreeView::setModel(model);
    // The model is kept for setHeaderText. Column 0 gets an empty header item if it has none, so
    // that there is an item to put the text in; the model owns it.
    m_pItemModel = model;
    if (model && !model->horizontalHeaderItem(0))
        model->setHorizontalHeaderItem(0, new QStandardItem(QString()));
}

void VTree::setHeaderText(const QString &text)
{
    // Text is dropped if no model was set or the view has since been given another one.
    if (!m_pItemModel || model() != m_pItemModel)
        return;
    if (QStandardItem *header = m_pItemModel->horizontalHeaderItem(0))
        header->setText(text);
}

void VTree::setEditEnabled(bool on)
{
    // Dragging and the colours change together, so the look tells whether entries can be dragged.
    setDragEnabled(on);
    setStyleSheet(QString::fromLatin1(on ? EditStyle : OnlineStyle));
}

bool VTree::event(QEvent *event)
{
    // QTreeWidget sorts its own item model when polished; that model is not
    // the one shown, so the polish goes straight to the tree view.
    if (event->type() == QEvent::Polish)
        return QTreeView::event(event);
    return QTreeWidget::event(event);
}

void VTree::mousePressEvent(QMouseEvent *event)
{
    // The current mode is cancelled before Qt handles the press, hence before the selection can
    // change.
    VModeManager::instance()->cancel();
    QTreeWidget::mousePressEvent(event);
}

void VTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_pController)
        m_pController->itemDoubleClicked(event);
    QTreeWidget::mouseDoubleClickEvent(event);
}

void VTree::keyPressEvent(QKeyEvent *event)
{
    // The tree has no keyboard navigation; Ctrl only changes what a click does.
    m_lastKey = event->key();
}

void VTree::keyReleaseEvent(QKeyEvent *)
{
    m_lastKey = 0;
}

// Runs only when the current entry changes, so clicking the same entry again does not toggle it.
// Entries without children are left alone.
void VTree::currentChanged(const QModelIndex &current, const QModelIndex &)
{
    if (!current.isValid() || !current.model() || !current.model()->hasChildren(current))
        return;
    if (m_lastKey == Qt::Key_Control)
        collapse(current);
    else
        expand(current);
}
