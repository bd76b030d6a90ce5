#pragma once
#include "BEditCopyCommand.h"
#include "CComposite.h"

// Edit > Cut: copies the selection to the clipboard and takes it off the
// panel. While done the command holds the controls and deletes them with itself.
class BEditCutCommand : public BEditCopyCommand
{
public:
    BEditCutCommand();
    ~BEditCutCommand() override;

    void execute() override;
    void unexecute() override;
    void activate(int mode) override;
    QString name() const override;
    int commandId() const override;

    const CComposite &group() const { return m_group; }

private:
    CComposite m_group;
};
