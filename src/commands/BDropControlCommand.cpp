/*
 * Creates a control at the drop position and lets undo and redo take it off and put it back. The
 * creation happens in captureContext(), which needs the model and drop source set beforehand; the
 * first execute() then only marks the command done. m_pCreated stays the same object through each
 * undo and redo, and m_state decides whether the command must delete it.
 */
#include "BDropControlCommand.h"

#include "BDropSource.h"
#include "CControl.h"
#include "HNode.h"
#include "CDocument.h"
#include "VGrid.h"

#include <QCoreApplication>
#include <QVariant>

BDropControlCommand::BDropControlCommand()
    : BCommand(Record)
{
}

// An undone command is the control's last holder; after StateDone the control is on the canvas and
// must survive.
BDropControlCommand::~BDropControlCommand()
{
    if (m_state == StateUndone)
        delete m_pCreated;
}

QPointF BDropControlCommand::snappedPosition(const CDocument *model, QPointF position)
{
    VGrid grid(model ? model->scale() : 1.0f);
    grid.snap(position);
    return position;
}

void BDropControlCommand::applyRememberedSize(CControl *control)
{
    if (!control)
        return;
    QRectF rect = control->bounds();
    control->restoreLayoutSize(rect);
    control->setRect(rect);
}

void BDropControlCommand::keepInsideView(const CDocument *model, CControl *control)
{
    QObject *view = model && control ? model->qmlView() : nullptr;
    if (!view)
        return;
    const qreal width = view->property("width").toReal();
    const qreal height = view->property("height").toReal();
    if (width <= 0 || height <= 0)
        return;
    const QRectF r = control->bounds();
    // With width 800, a control from 750 to 850 shifts by -50. One from 100 to 1000 shifts by
    // max(-200, -100) = -100, so an oversized control ends with its left edge at 0 rather than
    // outside.
    QPointF shift;
    if (r.right() > width)
        shift.rx() = qMax(width - r.right(), -r.left());
    if (r.bottom() > height)
        shift.ry() = qMax(height - r.bottom(), -r.top());
    if (!shift.isNull())
        control->moveBy(shift);
}

void BDropControlCommand::captureContext()
{
    BCommand::captureContext();
    if (!m_pModel || !m_pDropSource) {
        m_undoMode = Discard;
        return;
    }
    const QPointF position = snappedPosition(m_pModel, m_pDropSource->dropPosition());
    m_pModel->deselectAll();
    const QString text = m_pDropSource->dropText();
    if (HNode *node = m_pDropSource->dropNode()) {
        m_pCreated = m_pModel->createNodeControl(node, text, position);
        if (m_pCreated)
            node->setUsed(true);
    } else {
        m_pCreated = m_pModel->createGraphicControl(text, position);
    }
    // The size comes first because keepInsideView() checks the final bounds; both calls ignore a
    // null control.
    applyRememberedSize(m_pCreated);
    keepInsideView(m_pModel, m_pCreated);
    // Nothing was made, so there is nothing to undo and the processor deletes the command after
    // running it.
    if (!m_pCreated)
        m_undoMode = Discard;
}

void BDropControlCommand::execute()
{
    if (m_state == StateUndone && m_pCreated) {
        BCommand::execute();
        m_pModel->addControl(m_pCreated);
        m_pCreated->setVisible(true);
    }
    m_state = StateDone;
}

void BDropControlCommand::unexecute()
{
    BCommand::unexecute();
    if (m_pModel && m_pCreated) {
        m_pModel->removeControl(m_pCreated, false);
        m_pCreated->setVisible(false);
    }
    m_state = StateUndone;
}

QString BDropControlCommand::name() const
{
    return QCoreApplication::translate("BDropControlCommand", "Drop Control");
}

int BDropControlCommand::commandId() const
{
    return DropControl;
}
