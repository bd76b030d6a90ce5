#pragma once
#include "BAlignCommand.h"

// Layout > Align Vertical Center: on the selection's centre line, or with
// Shift the whole selection on the canvas's.
class BAlignVCenterCommand : public BAlignCommand
{
public:
    BAlignVCenterCommand();

    void execute() override;
    QString name() const override;
    int commandId() const override;
};
