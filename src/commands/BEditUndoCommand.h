#pragma once
#include "BCommand.h"

// Edit > Undo: undoes the newest recorded command; never recorded itself.
class BEditUndoCommand : public BCommand
{
public:
    BEditUndoCommand();

    void execute() override;
    void unexecute() override;
    QString name() const override;
    int commandId() const override;
};
