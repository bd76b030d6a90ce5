#pragma once
#include "BLayoutCommand.h"

// Layout > Send Backward: each selected control one place below where it stood
// at activation.
class BLayoutBackwardCommand : public BLayoutCommand
{
public:
    void execute() override;
    QString name() const override;
    int commandId() const override;
};
