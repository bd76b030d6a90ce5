#pragma once
#include "BLayoutCommand.h"

// Layout > Bring Forward: each selected control one place above where it stood
// at activation, so a redo gives the same result as the first run.
class BLayoutForwardCommand : public BLayoutCommand
{
public:
    void execute() override;
    QString name() const override;
    int commandId() const override;
};
