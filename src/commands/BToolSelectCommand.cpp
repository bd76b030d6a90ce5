#include "BToolSelectCommand.h"

#include <QCoreApplication>

BToolSelectCommand::BToolSelectCommand()
    : BCommand(0)
{
}

BToolSelectCommand::~BToolSelectCommand() = default;

QString BToolSelectCommand::name() const
{
    return QCoreApplication::translate("BToolSelectCommand", "Select");
}

int BToolSelectCommand::commandId() const
{
    return ToolSelect;
}
