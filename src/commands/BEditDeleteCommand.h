#pragma once
#include "BCommand.h"
#include "CComposite.h"

// Edit > Delete: takes the selection off the panel. While done the command
// holds the controls and deletes them with itself, as cut does.
class BEditDeleteCommand : public BCommand
{
public:
    BEditDeleteCommand();
    ~BEditDeleteCommand() override;

    void execute() override;
    void unexecute() override;
    void activate(int mode) override;
    QString name() const override;
    int commandId() const override;

    const CComposite &group() const { return m_group; }

private:
    CComposite m_group;
};
