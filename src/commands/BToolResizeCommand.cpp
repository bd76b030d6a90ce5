/*
 * Gives the group one common width or height while the first control's handle is dragged, and
 * keeps a rectangle list from before and after for undo and redo. start stores the old rectangles,
 * resizeTo works from the size at the press, and the finish stores the new ones. The lists are
 * matched to the controls by index, so they rely on the group keeping its order.
 */
#include "BToolResizeCommand.h"

#include "CControl.h"
#include "VGrid.h"

#include <QCoreApplication>

BToolResizeCommand::BToolResizeCommand()
    : BCommand(Discard)
{
    m_group.setNonOwning(true);
}

void BToolResizeCommand::captureContext()
{
    BCommand::captureContext();
    gatherSelection(m_group);
}

QList<QRectF> BToolResizeCommand::currentRects() const
{
    QList<QRectF> rects;
    rects.reserve(m_group.count());
    for (CControl *control : m_group.children())
        rects << control->bounds();
    return rects;
}

void BToolResizeCommand::apply(const QList<QRectF> &rects)
{
    const QList<CControl *> &controls = m_group.children();
    // The shorter list sets the limit, so an empty rectangle list changes nothing.
    for (int i = 0; i < controls.size() && i < rects.size(); ++i) {
        QRectF rect = rects.at(i);
        controls.at(i)->setGeometry(rect);
    }
}

void BToolResizeCommand::start(int edge)
{
    m_edge = edge;
    m_started = true;
    // With an empty group m_oldRects stays empty, and execute then discards the command.
    if (m_group.count() == 0)
        return;
    m_oldRects = currentRects();
    m_oldWidth = m_oldRects.first().width();
    m_oldHeight = m_oldRects.first().height();
}

void BToolResizeCommand::resizeTo(QPointF pointerOffset)
{
    if (m_group.count() == 0 || m_oldRects.isEmpty())
        return;
    VGrid(viewScale()).snap(pointerOffset);
    // The overlay reports the offset from the press: the size grows from the
    // first control's size at the press.
    QList<QRectF> rects = currentRects();
    // Only the dragged side changes; the position and the other side stay. With the first control
    // 100 wide and an offset of 20, one that was 60 wide becomes 120 as well.
    for (QRectF &rect : rects) {
        if (m_edge == Qt::RightEdge)
            rect.setWidth(m_oldWidth + pointerOffset.x());
        else if (m_edge == Qt::BottomEdge)
            rect.setHeight(m_oldHeight + pointerOffset.y());
    }
    apply(rects);
}

void BToolResizeCommand::mouseEvent(QPointF position, int handle, int, int phase)
{
    if (!m_started)
        start(handle);
    if (phase == PhaseUpdated || phase == PhaseFinished)
        resizeTo(position);
    if (phase != PhaseFinished || m_group.count() == 0)
        return;
    // Read back from the controls, so redo reapplies the bounds they really took.
    m_newRects = currentRects();
    m_newWidth = m_newRects.first().width();
    m_newHeight = m_newRects.first().height();
    m_group.children().first()->saveLayoutSize();
    notifyGeometry();
}

void BToolResizeCommand::execute()
{
    if (m_state == StateUndone) {
        BCommand::execute();
        apply(m_newRects);
    }
    // Every resize of a selection is recorded, even one back to the old size.
    m_undoMode = m_oldRects.isEmpty() ? Discard : Record;
    m_state = StateDone;
}

void BToolResizeCommand::unexecute()
{
    BCommand::unexecute();
    apply(m_oldRects);
}

QString BToolResizeCommand::name() const
{
    return QCoreApplication::translate("BToolResizeCommand", "Resize");
}

int BToolResizeCommand::commandId() const
{
    return ToolResize;
}
