/*
 * Shifts the selection's widgets live during the gesture, then keeps one total offset for undo and
 * redo. captureContext gathers the group and the area, start fixes the reference positions, and
 * step applies the part of the snapped pointer offset still outstanding. By the time execute first
 * runs the group has already moved, so only a redo moves it there.
 */
#include "BToolDragCommand.h"

#include "CDocument.h"
#include "VGrid.h"
#include "WWidget.h"

#include <QCoreApplication>
#include <QQuickItem>

namespace {
// The canvas keeps this margin at its top and left free of controls.
constexpr qreal AreaMargin = 15.0;
} // namespace

BToolDragCommand::BToolDragCommand()
    : BCommand(Discard)
{
    m_group.setNonOwning(true);
}

void BToolDragCommand::captureContext()
{
    BCommand::captureContext();
    gatherSelection(m_group);
    if (!m_pModel || !m_pModel->currentPanel())
        return;
    if (QObject *view = m_pModel->qmlView()) {
        const float width = view->property("width").toFloat();
        const float height = view->property("height").toFloat();
        // The size is shortened by the margin as the origin moves in by it: a view 800 wide gives
        // x 15 and width 785, so the right edge stays at 800.
        m_allowedArea = QRectF(AreaMargin, AreaMargin, width - AreaMargin, height - AreaMargin);
    }
}

void BToolDragCommand::start()
{
    m_offset = firstTopLeft(m_group);
    m_applied = QPointF();
    m_startBounds = m_group.bounds();
    QList<WWidget *> widgets;
    m_group.collectMovedWidgets(widgets);
    m_moving.clear();
    m_moving.reserve(widgets.size());
    m_movedItems.clear();
    m_movedItems.reserve(widgets.size());
    // Context object of the connections below: they end with it, so the lambda never runs on a
    // destroyed command.
    m_pWatch = std::make_unique<QObject>();
    m_allAlive = true;
    const auto gone = [this] { m_allAlive = false; };
    for (WWidget *widget : std::as_const(widgets)) {
        m_moving.append(widget);
        QQuickItem *item = widget->movedItem();
        m_movedItems.append(item);
        QObject::connect(widget, &QObject::destroyed, m_pWatch.get(), gone);
        if (item)
            QObject::connect(item, &QObject::destroyed, m_pWatch.get(), gone);
    }
    m_started = true;
}

void BToolDragCommand::step(QPointF pointerOffset)
{
    if (!m_started)
        start();
    VGrid(viewScale()).snap(pointerOffset);
    // The overlay reports the offset from the press, so each step moves by
    // what is still missing.
    const QPointF delta = pointerOffset - m_applied;
    if (delta.isNull())
        return;
    // A partial overlap with the area is enough. A refused step leaves m_applied alone, so the
    // next accepted one makes up the whole distance.
    if (!m_startBounds.translated(pointerOffset).intersects(m_allowedArea))
        return;
    if (m_allAlive) {
        for (qsizetype i = 0; i < m_moving.size(); ++i) {
            if (QQuickItem *item = m_movedItems.at(i))
                item->setPosition(item->position() + delta);
            else
                m_moving.at(i)->moveBy(delta);
        }
    } else {
        // Raw item pointers may dangle from here on, so the guarded widgets move themselves and
        // destroyed ones are skipped.
        for (const QPointer<WWidget> &widget : std::as_const(m_moving)) {
            if (widget)
                widget->moveBy(delta);
        }
    }
    m_applied = pointerOffset;
}

void BToolDragCommand::mouseEvent(QPointF position, int, int, int phase)
{
    if (phase == PhaseStarted) {
        if (!m_started)
            start();
    } else if (phase == PhaseUpdated) {
        step(position);
    } else if (phase == PhaseFinished) {
        step(position);
        // Turns the start position into a distance: from (20, 30) to (50, 30) leaves (30, 0).
        m_offset = firstTopLeft(m_group) - m_offset;
        notifyGeometry();
    }
}

void BToolDragCommand::execute()
{
    if (m_state == StateUndone) {
        BCommand::execute();
        m_group.moveBy(m_offset);
    }
    m_state = StateDone;
    // A NaN coordinate counts as moved.
    const bool moved = !(m_offset.x() == 0.0 && m_offset.y() == 0.0);
    m_undoMode = moved ? Record : Discard;
}

void BToolDragCommand::unexecute()
{
    BCommand::unexecute();
    m_group.moveBy(-m_offset);
}

QString BToolDragCommand::name() const
{
    return QCoreApplication::translate("BToolDragCommand", "Drag");
}

int BToolDragCommand::commandId() const
{
    return ToolDrag;
}
