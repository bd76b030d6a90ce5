#pragma once
#include "BLayoutCommand.h"

// Layout > Bring To Front: the selection to the end of the panel's list, on top,
// in selection order.
class BLayoutFrontCommand : public BLayoutCommand
{
public:
    void execute() override;
    QString name() const override;
    int commandId() const override;
};
