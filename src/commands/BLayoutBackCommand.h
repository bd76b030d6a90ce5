#pragma once
#include "BLayoutCommand.h"

// Layout > Send To Back: each selected control in turn to index 1, not 0, so
// the control at the bottom stays below the selection.
class BLayoutBackCommand : public BLayoutCommand
{
public:
    void execute() override;
    QString name() const override;
    int commandId() const override;
};
