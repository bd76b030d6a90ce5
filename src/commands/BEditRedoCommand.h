#pragma once
#include "BCommand.h"

// Edit > Redo: redoes the newest undone command; never recorded itself.
class BEditRedoCommand : public BCommand
{
public:
    BEditRedoCommand();

    void execute() override;
    void unexecute() override;
    QString name() const override;
    int commandId() const override;
};
