#include "BLayoutBackwardCommand.h"

#include <QCoreApplication>

void BLayoutBackwardCommand::execute()
{
    // Saved positions 2 and 3 give targets 1 and 2. A control at 0 would get -1, which
    // moveEachBy() raises to 0.
    runOnPanel([this](CComposite *panel) { moveEachBy(panel, -1); });
}

QString BLayoutBackwardCommand::name() const
{
    return QCoreApplication::translate("BLayoutBackwardCommand", "Send Backward");
}

int BLayoutBackwardCommand::commandId() const
{
    return LayoutBackward;
}
