/*
 * Aligns the selected controls by their bottom edges: execute() runs the base's alignEdges(),
 * which shifts each one vertically only.
 */
#include "BAlignBottomCommand.h"

#include <QCoreApplication>

BAlignBottomCommand::BAlignBottomCommand()
    : BAlignCommand(Qt::AlignBottom)
{
}

void BAlignBottomCommand::execute()
{
    alignEdges();
}

QString BAlignBottomCommand::name() const
{
    return QCoreApplication::translate("BAlignBottomCommand", "Align Bottom");
}

int BAlignBottomCommand::commandId() const
{
    return AlignBottom;
}
