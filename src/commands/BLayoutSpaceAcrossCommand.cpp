/*
 * Leaves the work to the base class's distribute(), where true selects the horizontal direction;
 * the vertical command passes false to the same method.
 */
#include "BLayoutSpaceAcrossCommand.h"

#include <QCoreApplication>

BLayoutSpaceAcrossCommand::BLayoutSpaceAcrossCommand()
    : BAlignCommand()
{
}

void BLayoutSpaceAcrossCommand::execute()
{
    distribute(true);
}

QString BLayoutSpaceAcrossCommand::name() const
{
    return QCoreApplication::translate("BLayoutSpaceAcrossCommand", "Distribute Horizontally");
}

int BLayoutSpaceAcrossCommand::commandId() const
{
    return LayoutSpaceAcross;
}
