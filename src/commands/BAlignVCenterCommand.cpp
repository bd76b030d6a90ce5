/*
 * Centres vertically through the base's centre(), which picks the group's bounds or the view as
 * target and changes y only.
 */
#include "BAlignVCenterCommand.h"

#include <QCoreApplication>

BAlignVCenterCommand::BAlignVCenterCommand()
    : BAlignCommand(Qt::AlignVCenter)
{
}

void BAlignVCenterCommand::execute()
{
    centre();
}

QString BAlignVCenterCommand::name() const
{
    return QCoreApplication::translate("BAlignVCenterCommand", "Align Vertical Center");
}

int BAlignVCenterCommand::commandId() const
{
    return AlignVCenter;
}
