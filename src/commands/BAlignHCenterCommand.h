#pragma once
#include "BAlignCommand.h"

// Layout > Align Horizontal Center: on the selection's centre line, or with
// Shift the whole selection on the canvas's.
class BAlignHCenterCommand : public BAlignCommand
{
public:
    BAlignHCenterCommand();

    void execute() override;
    QString name() const override;
    int commandId() const override;
};
