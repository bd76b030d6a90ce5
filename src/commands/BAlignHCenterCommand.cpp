/*
 * Centres horizontally through the base's centre(), which picks the group's bounds or the view as
 * target and changes x only.
 */
#include "BAlignHCenterCommand.h"

#include <QCoreApplication>

BAlignHCenterCommand::BAlignHCenterCommand()
    : BAlignCommand(Qt::AlignHCenter)
{
}

void BAlignHCenterCommand::execute()
{
    centre();
}

QString BAlignHCenterCommand::name() const
{
    return QCoreApplication::translate("BAlignHCenterCommand", "Align Horizontal Center");
}

int BAlignHCenterCommand::commandId() const
{
    return AlignHCenter;
}
