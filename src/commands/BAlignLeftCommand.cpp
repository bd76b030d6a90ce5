/*
 * Shifts the selected controls horizontally to the left edge of their common bounds, using
 * alignEdges() with Qt::AlignLeft.
 */
#include "BAlignLeftCommand.h"

#include <QCoreApplication>

BAlignLeftCommand::BAlignLeftCommand()
    : BAlignCommand(Qt::AlignLeft)
{
}

void BAlignLeftCommand::execute()
{
    alignEdges();
}

QString BAlignLeftCommand::name() const
{
    return QCoreApplication::translate("BAlignLeftCommand", "Align Left");
}

int BAlignLeftCommand::commandId() const
{
    return AlignLeft;
}
