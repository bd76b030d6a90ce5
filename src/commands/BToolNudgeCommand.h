#pragma once
#include "BCommand.h"
#include "CComposite.h"

// Moves the selection with the arrow keys: a grid step per press, or one
// pixel with Shift. A held key moves on until its last release; the whole
// series is one entry. Ctrl or Alt cancels the entry (what moved stays).
class BToolNudgeCommand : public BCommand
{
public:
    BToolNudgeCommand();

    void execute() override;
    void unexecute() override;
    void captureContext() override;
    void keyEvent(int key, int modifiers, int commandId, bool autoRepeat, int phase) override;
    QString name() const override;
    int commandId() const override;

    QPointF offset() const { return m_offset; }
    bool usesGrid() const { return m_useGrid; }
    const CComposite &group() const { return m_group; }

private:
    bool m_started = false;
    bool m_useGrid = true;
    // The first control's start position; after the last release, the total move.
    QPointF m_offset;
    CComposite m_group;
};
