/*
 * Lists the caller's sets as tickable rows and writes the chosen order back into them when the
 * dialog is accepted. initDialog turns each non-null set into a row that carries its pointer,
 * clicks and moves keep m_row on the row being worked on, and finalize walks the rows from top to
 * bottom. Until then the sort keys are untouched, so cancelling leaves them as they were. The sets
 * have to stay alive for the whole run, because the rows hold bare pointers.
 */
#include "DParameterSetDialog.h"
#include "ui_DParameterSetDialog.h"

#include <QListWidget>
#include <QPushButton>

#include "HNode.h"
#include "CDocument.h"

DParameterSetDialog::DParameterSetDialog(QWidget *parent)
    : DModalDialog(parent)
    , m_pUi(std::make_unique<Ui::DParameterSetDialog>())
{
    m_pUi->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DParameterSetDialog::~DParameterSetDialog() = default;

bool DParameterSetDialog::chooseSets(QList<HNode *> *pSets, bool modal)
{
    DParameterSetDialog dialog;
    dialog.setParameterSets(pSets);
    dialog.setModal(modal);
    return dialog.doModal();
}

void DParameterSetDialog::initDialog()
{
    QListWidget *list = m_pUi->m_pList;
    if (m_pSets && list) {
        // Every run starts unticked: the keys a set had before are no choice.
        for (HNode *pSet : std::as_const(*m_pSets)) {
            if (!pSet)
                continue;
            auto *item = new QListWidgetItem(pSet->label(), list);
            // The pointer travels with its row, so a move needs no second list to be kept in step.
            item->setData(Qt::UserRole, QVariant::fromValue(quint64(quintptr(pSet))));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }

    connect(this, &QDialog::accepted, this, &DParameterSetDialog::finalize);
    // Connected after the fill, so setting up the rows does not call itemChanged for each one.
    connect(list, &QListWidget::itemClicked, this, &DParameterSetDialog::itemClicked);
    connect(list, &QListWidget::itemChanged, this, &DParameterSetDialog::itemChanged);
    connect(m_pUi->m_pMoveDown, &QAbstractButton::clicked, this, &DParameterSetDialog::moveDown);
    connect(m_pUi->m_pMoveUp, &QAbstractButton::clicked, this, &DParameterSetDialog::moveUp);
    connect(m_pUi->m_pSelectBox, &QAbstractButton::clicked, this,
            &DParameterSetDialog::toggleSelect);

    updateButtons();
    setWindowTitle(tr("Parameter Set Configuration"));
}

void DParameterSetDialog::updateButtons()
{
    QListWidget *list = m_pUi->m_pList;
    const int rows = list ? list->count() : 0;
    // With 3 rows and m_row 2, Up is enabled and Down is not, as 2 < 2 fails.
    m_pUi->m_pMoveUp->setEnabled(m_row > 0);
    m_pUi->m_pMoveDown->setEnabled(m_row < rows - 1);

    bool anyTicked = false;
    for (int i = 0; i < rows && !anyTicked; ++i)
        anyTicked = list->item(i)->checkState() == Qt::Checked;
    if (QPushButton *ok = m_pUi->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(anyTicked);
}

void DParameterSetDialog::finalize()
{
    if (m_pModel)
        m_pModel->onExtraRefreshTimerTimeout();
    QListWidget *list = m_pUi->m_pList;
    if (!m_pSets || !list)
        return;
    int key = 0;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        auto *pSet = reinterpret_cast<HNode *>(quintptr(item->data(Qt::UserRole).value<quint64>()));
        if (!pSet)
            continue;
        // Ticks on the first and third of three rows give the keys 0, -1 and 1.
        pSet->setSortKey(item->checkState() == Qt::Checked ? key++ : -1);
    }
}

void DParameterSetDialog::itemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    m_pUi->m_pList->setCurrentItem(item);
    m_row = m_pUi->m_pList->row(item);
    updateButtons();
}

void DParameterSetDialog::itemChanged(QListWidgetItem *)
{
    updateButtons();
}

void DParameterSetDialog::moveDown()
{
    // Without a clicked row, -1 + 1 = 0 would pass the range check in moveRowTo, and takeItem(-1)
    // would return null.
    if (m_row != -1)
        moveRowTo(m_row + 1);
}

void DParameterSetDialog::moveUp()
{
    if (m_row != -1)
        moveRowTo(m_row - 1);
}

void DParameterSetDialog::moveRowTo(int row)
{
    QListWidget *list = m_pUi->m_pList;
    // The buttons are disabled at the ends; a direct call there changes nothing.
    if (row < 0 || row >= list->count())
        return;
    // Taking the item shortens the list before the insert: moving row 1 of 3 to row 2 leaves two
    // rows, and inserting at 2 appends. The item keeps its tick and its pointer.
    QListWidgetItem *item = list->takeItem(m_row);
    list->insertItem(row, item);
    list->setCurrentItem(item);
    m_row = row;
    updateButtons();
}

void DParameterSetDialog::toggleSelect()
{
    const Qt::CheckState state = m_pUi->m_pSelectBox->checkState();
    QListWidget *list = m_pUi->m_pList;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(state);
    // Covers the case where no row changed its state and itemChanged was therefore not emitted.
    updateButtons();
}
