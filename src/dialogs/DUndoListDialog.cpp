/*
 * Mirrors the undo and redo stacks of the command processor in two lists and drives it by
 * double-click. A row number doubles as the step argument for the processor, so the order in the
 * lists must match the order of the stacks. After each action both lists are built anew, since a
 * step moves commands from one stack to the other.
 */
#include "DUndoListDialog.h"

#include "ui_DUndoListDialog.h"

#include "BCommand.h"
#include "BCommandProcessor.h"

DUndoListDialog::DUndoListDialog(QWidget *parent)
    : DModalDialog(parent)
    , m_pUi(std::make_unique<Ui::DUndoListDialog>())
{
    m_pUi->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DUndoListDialog::~DUndoListDialog() = default;

void DUndoListDialog::initDialog()
{
    fillLists();
    connect(m_pUi->m_pUndoList, SIGNAL(itemDoubleClicked(QListWidgetItem *)), this,
            SLOT(undo(QListWidgetItem *)), Qt::UniqueConnection);
    connect(m_pUi->m_pRedoList, SIGNAL(itemDoubleClicked(QListWidgetItem *)), this,
            SLOT(redo(QListWidgetItem *)), Qt::UniqueConnection);
    setWindowTitle(tr("Undo/Redo"));
    setStatus(StatusOpen);
}

void DUndoListDialog::fillLists()
{
    if (!m_pProcessor)
        return;
    // Inserted at the top, so the next command to undo or redo comes first.
    m_pUi->m_pUndoList->clear();
    for (int i = 0; i < m_pProcessor->undoCount(); ++i) {
        if (const BCommand *command = m_pProcessor->undoCommandAt(i))
            m_pUi->m_pUndoList->insertItem(0, command->description());
    }
    m_pUi->m_pRedoList->clear();
    for (int i = 0; i < m_pProcessor->redoCount(); ++i) {
        if (const BCommand *command = m_pProcessor->redoCommandAt(i))
            m_pUi->m_pRedoList->insertItem(0, command->description());
    }
}

void DUndoListDialog::undo(QListWidgetItem *item)
{
    if (!item || !m_pProcessor)
        return;
    // The row must be read before fillLists, which clears the list and deletes the item. With
    // three commands, index 2 is inserted last and so sits in row 0.
    m_pProcessor->undoSteps(m_pUi->m_pUndoList->row(item));
    fillLists();
}

void DUndoListDialog::redo(QListWidgetItem *item)
{
    if (!item || !m_pProcessor)
        return;
    m_pProcessor->redoSteps(m_pUi->m_pRedoList->row(item));
    fillLists();
}
