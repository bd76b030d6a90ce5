/*
 * The vertical counterpart of the horizontal command: both call the base class's distribute() and
 * differ in the flag, which is false here.
 */
#include "BLayoutSpaceDownCommand.h"

#include <QCoreApplication>

BLayoutSpaceDownCommand::BLayoutSpaceDownCommand()
    : BAlignCommand()
{
}

void BLayoutSpaceDownCommand::execute()
{
    distribute(false);
}

QString BLayoutSpaceDownCommand::name() const
{
    return QCoreApplication::translate("BLayoutSpaceDownCommand", "Distribute Vertically");
}

int BLayoutSpaceDownCommand::commandId() const
{
    return LayoutSpaceDown;
}
