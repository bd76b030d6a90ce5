/*
 * Shifts the selected controls vertically to the top edge of their common bounds, using
 * alignEdges() with Qt::AlignTop.
 */
#include "BAlignTopCommand.h"

#include <QCoreApplication>

BAlignTopCommand::BAlignTopCommand()
    : BAlignCommand(Qt::AlignTop)
{
}

void BAlignTopCommand::execute()
{
    alignEdges();
}

QString BAlignTopCommand::name() const
{
    return QCoreApplication::translate("BAlignTopCommand", "Align Top");
}

int BAlignTopCommand::commandId() const
{
    return AlignTop;
}
