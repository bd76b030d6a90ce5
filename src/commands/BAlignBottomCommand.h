#pragma once
#include "BAlignCommand.h"

// Layout > Align Bottom: each selected control's bottom edge onto the selection's.
class BAlignBottomCommand : public BAlignCommand
{
public:
    BAlignBottomCommand();

    void execute() override;
    QString name() const override;
    int commandId() const override;
};
