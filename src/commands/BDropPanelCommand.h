#pragma once
#include "BCommand.h"

// A device node dropped as a whole panel into the current scene. While
// undone the command holds the panel and deletes it with itself.
class BDropPanelCommand : public BCommand
{
public:
    BDropPanelCommand();
    ~BDropPanelCommand() override;

    void execute() override;
    void unexecute() override;
    void captureContext() override;
    QString name() const override;
    int commandId() const override;

    CComposite *createdPanel() const { return m_pCreated; }

private:
    void refresh();

    CComposite *m_pCreated = nullptr;
};
