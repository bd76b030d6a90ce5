/*
 * Moves the group at each arrow press and works out one total offset at the last release, for undo
 * and redo to use. The key events have already moved the controls when execute first runs, so it
 * then only decides whether the entry is recorded.
 */
#include "BToolNudgeCommand.h"

#include "VGrid.h"

#include <QCoreApplication>

BToolNudgeCommand::BToolNudgeCommand()
    : BCommand(Discard)
{
    m_group.setNonOwning(true);
}

void BToolNudgeCommand::captureContext()
{
    BCommand::captureContext();
    gatherSelection(m_group);
}

void BToolNudgeCommand::keyEvent(int key, int modifiers, int, bool autoRepeat, int phase)
{
    // The cancelled state is not cleared by later key events, so execute discards the entry.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) {
        m_state = StateCancelled;
        return;
    }
    if (phase == PhaseStarted) {
        if (!m_started) {
            // Grid or pixels is decided once, at the first press.
            if (modifiers == Qt::ShiftModifier)
                m_useGrid = false;
            m_offset = firstTopLeft(m_group);
            m_started = true;
        }
        m_group.moveBy(VGrid(viewScale()).arrowOffset(key, m_useGrid));
    } else if (phase == PhaseFinished && !autoRepeat && m_started) {
        // Measured, not summed: presses that took the first control from x 40 to 70 leave (30, 0).
        m_offset = firstTopLeft(m_group) - m_offset;
        notifyGeometry();
    }
}

void BToolNudgeCommand::execute()
{
    if (m_state == StateCancelled) {
        m_undoMode = Discard;
        return;
    }
    if (m_state == StateUndone) {
        BCommand::execute();
        m_group.moveBy(m_offset);
    }
    m_state = StateDone;
    // A release alone (the press went elsewhere) or no selection moved nothing.
    m_undoMode = m_started && m_group.count() > 0 ? Record : Discard;
}

void BToolNudgeCommand::unexecute()
{
    BCommand::unexecute();
    m_group.moveBy(-m_offset);
}

QString BToolNudgeCommand::name() const
{
    return QCoreApplication::translate("BToolNudgeCommand", "Nudge");
}

int BToolNudgeCommand::commandId() const
{
    return ToolNudge;
}
