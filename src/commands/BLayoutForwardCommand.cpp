#include "BLayoutForwardCommand.h"

#include <QCoreApplication>

void BLayoutForwardCommand::execute()
{
    // Saved position 1 gives target 2. There is no upper limit here: the top one of four controls,
    // at 3, asks for 4, the panel's count.
    runOnPanel([this](CComposite *panel) { moveEachBy(panel, 1); });
}

QString BLayoutForwardCommand::name() const
{
    return QCoreApplication::translate("BLayoutForwardCommand", "Send Forward");
}

int BLayoutForwardCommand::commandId() const
{
    return LayoutForward;
}
