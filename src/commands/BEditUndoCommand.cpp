#include "BEditUndoCommand.h"

#include "BCommandProcessor.h"

#include <QCoreApplication>

BEditUndoCommand::BEditUndoCommand()
    : BCommand(Discard)
{
}

void BEditUndoCommand::execute()
{
    // Re-enters the processor that is running this command; the nested
    // call is over before the processor deletes it.
    BCommandProcessor::instance()->undo();
}

void BEditUndoCommand::unexecute() {}

QString BEditUndoCommand::name() const
{
    return QCoreApplication::translate("BEditUndoCommand", "Undo");
}

int BEditUndoCommand::commandId() const
{
    return EditUndo;
}
