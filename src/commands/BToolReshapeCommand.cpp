/*
 * Drags one vertex through the control's reshape and remembers its start and current points.
 * Updates place the vertex without normalising, the finish normalises once, and undo and redo go
 * through moveVertexTo, which does both. Events with another command id are ignored.
 */
#include "BToolReshapeCommand.h"

#include "CControl.h"
#include "VGrid.h"

#include <QCoreApplication>

BToolReshapeCommand::BToolReshapeCommand()
    : BCommand(Discard)
{
}

void BToolReshapeCommand::moveVertexTo(QPointF point)
{
    if (!m_pControl)
        return;
    m_pControl->reshape(point, m_vertex, false);
    // The same closing call as at a gesture's finish: it normalises the vertices after the move.
    m_pControl->reshape(QPointF(0, 0), -1, true);
}

void BToolReshapeCommand::mouseEvent(QPointF position, int handle, int commandId, int phase)
{
    // Only vertex moves: a body drag or an insert that reaches this command is not one.
    if (commandId != ToolReshape)
        return;
    if (phase == PhaseStarted) {
        if (!m_started && m_pControl) {
            m_startPoint = m_currentPoint = position;
            m_vertex = handle;
        }
        // Set even without a control; a second start then leaves the recorded vertex and start
        // point alone.
        m_started = true;
    } else if (phase == PhaseUpdated) {
        VGrid(viewScale()).snap(position);
        m_currentPoint = position;
        if (m_pControl)
            m_pControl->reshape(m_currentPoint, m_vertex, false);
    } else if (phase == PhaseFinished) {
        if (!m_pControl)
            return;
        m_pControl->reshape(QPointF(0, 0), -1, true);
        // Normalising moved every vertex by what went below zero: the start
        // point moves with them.
        if (m_currentPoint.x() < 0)
            m_startPoint.rx() -= m_currentPoint.x();
        // Subtracting a negative adds: a vertex dropped at y -5 with its start at 10 gives a start
        // of 15.
        if (m_currentPoint.y() < 0)
            m_startPoint.ry() -= m_currentPoint.y();
        notifyGeometry();
    }
}

void BToolReshapeCommand::execute()
{
    if (m_state == StateUndone) {
        BCommand::execute();
        moveVertexTo(m_currentPoint);
    }
    m_undoMode = Record;
    m_state = StateDone;
}

void BToolReshapeCommand::unexecute()
{
    BCommand::unexecute();
    moveVertexTo(m_startPoint);
}

QString BToolReshapeCommand::name() const
{
    return QCoreApplication::translate("BToolReshapeCommand", "Reshape");
}

int BToolReshapeCommand::commandId() const
{
    return ToolReshape;
}
