#pragma once
#include "BAlignCommand.h"

// Layout > Distribute Vertically: the centres between the outermost two on
// equal steps.
class BLayoutSpaceDownCommand : public BAlignCommand
{
public:
    BLayoutSpaceDownCommand();

    void execute() override;
    QString name() const override;
    int commandId() const override;
};
