/*
 * Passes the request on to the command processor's redo(), with no state of its own. It is
 * constructed as Discard, and its unexecute() changes nothing and only writes a debug line.
 */
#include "BEditRedoCommand.h"

#include "BCommandProcessor.h"

#include <QCoreApplication>
#include <QDebug>

BEditRedoCommand::BEditRedoCommand()
    : BCommand(Discard)
{
}

void BEditRedoCommand::execute()
{
    BCommandProcessor::instance()->redo();
}

void BEditRedoCommand::unexecute()
{
    qDebug() << "BEditRedoCommand::undoCommand";
}

QString BEditRedoCommand::name() const
{
    return QCoreApplication::translate("BEditRedoCommand", "Redo");
}

int BEditRedoCommand::commandId() const
{
    return EditRedo;
}
