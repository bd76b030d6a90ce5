/*
 * Reorders the whole selection in one call; the base class saves the former positions on
 * activation and restores them on undo.
 */
#include "BLayoutBackCommand.h"

#include <QCoreApplication>

void BLayoutBackCommand::execute()
{
    runOnPanel([this](CComposite *panel) { panel->reorderLike(&m_group, 1); });
}

QString BLayoutBackCommand::name() const
{
    return QCoreApplication::translate("BLayoutBackCommand", "Send To Back");
}

int BLayoutBackCommand::commandId() const
{
    return LayoutBack;
}
