#pragma once
#include "BCommand.h"
#include "CComposite.h"

// The persistent select tool the model keeps. It holds the selection as a
// group that does not own its controls, and turns each pointer or key
// gesture into the tool command its id names, which it feeds until the
// gesture ends and then hands to the processor. Never recorded itself.
class BToolSelectCommand : public BCommand
{
public:
    BToolSelectCommand();
    ~BToolSelectCommand() override;

    void execute() override;
    void unexecute() override;
    void captureContext() override;
    // Mode 0 commits the selection, mode 1 clears it.
    void activate(int mode) override;
    void mouseEvent(QPointF position, int handle, int commandId, int phase) override;
    void keyEvent(int key, int modifiers, int commandId, bool autoRepeat, int phase) override;
    void setActive(bool active) override;
    void selectItem(CControl *control) override;
    void reset() override;
    QString name() const override;
    int commandId() const override;

    void startSubCommand(int commandId);
    BCommand *pendingCommand() const { return m_pSubCommand; }
    const CComposite &selection() const { return m_group; }

private:
    void deselectAll();
    void addToGroup(CControl *control);
    void emptyGroup();
    void finishSubCommand();

    BCommand *m_pSubCommand = nullptr;
    CComposite m_group;
};
