#pragma once
#include "BCommand.h"

// The persistent select tool the model keeps. Selection handling and the
// pointer and key gestures come with the canvas editing commands.
class BToolSelectCommand : public BCommand
{
public:
    BToolSelectCommand();
    ~BToolSelectCommand() override;

    QString name() const override;
    int commandId() const override;
};
