#pragma once
#include "BAlignCommand.h"

// Layout > Align Right: each selected control's right edge onto the selection's.
class BAlignRightCommand : public BAlignCommand
{
public:
    BAlignRightCommand();

    void execute() override;
    QString name() const override;
    int commandId() const override;
};
