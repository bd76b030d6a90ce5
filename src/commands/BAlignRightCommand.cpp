/*
 * Shifts the selected controls horizontally until their right edges meet that of their common
 * bounds; alignEdges() leaves the widths alone.
 */
#include "BAlignRightCommand.h"

#include <QCoreApplication>

BAlignRightCommand::BAlignRightCommand()
    : BAlignCommand(Qt::AlignRight)
{
}

void BAlignRightCommand::execute()
{
    alignEdges();
}

QString BAlignRightCommand::name() const
{
    return QCoreApplication::translate("BAlignRightCommand", "Align Right");
}

int BAlignRightCommand::commandId() const
{
    return AlignRight;
}
