/*
 * Reuses the copy step to fill m_group, then takes those controls off the panel when executed and
 * puts them back on undo.
 */
#include "BEditCutCommand.h"

#include <QCoreApplication>

BEditCutCommand::BEditCutCommand()
    : BEditCopyCommand(Record)
{
    // The panel still owns the controls at first, so the group must not delete them; the
    // destructor does so explicitly when the cut stands.
    m_group.setNonOwning(true);
}

BEditCutCommand::~BEditCutCommand()
{
    if (m_state == StateDone)
        destroyControls(m_group);
}

void BEditCutCommand::activate(int)
{
    copyToClipboard(&m_group);
    submitOrDiscard(m_group.count() > 0);
}

void BEditCutCommand::execute()
{
    BCommand::execute();
    takeOff(m_group);
}

void BEditCutCommand::unexecute()
{
    BCommand::unexecute();
    putBack(m_group);
}

QString BEditCutCommand::name() const
{
    return QCoreApplication::translate("BEditCutCommand", "Cut");
}

int BEditCutCommand::commandId() const
{
    return EditCut;
}
