#pragma once
#include "BCommand.h"

// A panel of the tree's "Links" dropped onto the current panel becomes a
// panel link to it. While undone the command holds the link control.
class BDropLinkCommand : public BCommand
{
public:
    BDropLinkCommand();
    ~BDropLinkCommand() override;

    void execute() override;
    void unexecute() override;
    void captureContext() override;
    QString name() const override;
    int commandId() const override;

    CControl *createdControl() const { return m_pCreated; }

private:
    CControl *m_pCreated = nullptr;
};
