#pragma once
#include "BAlignCommand.h"

// Layout > Align Left: each selected control's left edge onto the selection's.
class BAlignLeftCommand : public BAlignCommand
{
public:
    BAlignLeftCommand();

    void execute() override;
    QString name() const override;
    int commandId() const override;
};
