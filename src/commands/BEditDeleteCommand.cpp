/*
 * Gathers the selection on activation, takes it off the panel on execute and puts it back on undo.
 * The group does not own its controls, so the destructor frees them only while the deletion
 * stands.
 */
#include "BEditDeleteCommand.h"

#include <QCoreApplication>

BEditDeleteCommand::BEditDeleteCommand()
    : BCommand(Discard)
{
    m_group.setNonOwning(true);
}

BEditDeleteCommand::~BEditDeleteCommand()
{
    if (m_state == StateDone)
        destroyControls(m_group);
}

void BEditDeleteCommand::activate(int)
{
    submitOrDiscard(gatherSelection(m_group));
}

void BEditDeleteCommand::execute()
{
    BCommand::execute();
    takeOff(m_group);
    // The constructor's Discard holds until here, so only a delete that has run asks to be
    // recorded.
    m_undoMode = Record;
}

void BEditDeleteCommand::unexecute()
{
    BCommand::unexecute();
    putBack(m_group);
}

QString BEditDeleteCommand::name() const
{
    return QCoreApplication::translate("BEditDeleteCommand", "Delete");
}

int BEditDeleteCommand::commandId() const
{
    return EditDelete;
}
