#include "BLayoutFrontCommand.h"

#include <QCoreApplication>

void BLayoutFrontCommand::execute()
{
    // The count is read when the command runs, so a redo uses the panel's length at that moment.
    // Undo starts with the same call.
    runOnPanel([this](CComposite *panel) { panel->reorderLike(&m_group, panel->count()); });
}

QString BLayoutFrontCommand::name() const
{
    return QCoreApplication::translate("BLayoutFrontCommand", "Send To Front");
}

int BLayoutFrontCommand::commandId() const
{
    return LayoutFront;
}
