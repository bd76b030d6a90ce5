#pragma once
#include "BAlignCommand.h"

// Layout > Distribute Horizontally: the centres between the outermost two on
// equal steps.
class BLayoutSpaceAcrossCommand : public BAlignCommand
{
public:
    BLayoutSpaceAcrossCommand();

    void execute() override;
    QString name() const override;
    int commandId() const override;
};
