#pragma once
#include "BAlignCommand.h"

// Layout > Align Top: each selected control's top edge onto the selection's.
class BAlignTopCommand : public BAlignCommand
{
public:
    BAlignTopCommand();

    void execute() override;
    QString name() const override;
    int commandId() const override;
};
