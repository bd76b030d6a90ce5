#pragma once
#include "BCommand.h"
#include "CComposite.h"

#include <QList>
#include <QPointer>
#include <QRectF>

#include <memory>

class QQuickItem;

class WWidget;

// Moves the selection while a control's overlay or a polygon body is
// dragged, on the snap grid and only while it stays in the canvas area;
// recorded when the selection ended somewhere else.
class BToolDragCommand : public BCommand
{
public:
    BToolDragCommand();

    void execute() override;
    void unexecute() override;
    void captureContext() override;
    // The position is the pointer's offset from the press, in scene pixels.
    void mouseEvent(QPointF position, int handle, int commandId, int phase) override;
    QString name() const override;
    int commandId() const override;

    QPointF offset() const { return m_offset; }
    QRectF allowedArea() const { return m_allowedArea; }
    const CComposite &group() const { return m_group; }

private:
    void start();
    void step(QPointF pointerOffset);

    bool m_started = false;
    // The first control's start position; after the gesture, the total move.
    QPointF m_offset;
    CComposite m_group;
    QRectF m_allowedArea;
    // How far the group has been moved so far in this gesture, and where it
    // stood at the start: only this drag moves it meanwhile.
    QPointF m_applied;
    QRectF m_startBounds;
    // What the group's moves move, gathered at the start: a step moves
    // these directly instead of walking the group's controls again.
    QList<QPointer<WWidget>> m_moving;
    // Beside each, the item its move shifts (null: the widget moves itself).
    // While every widget lives, a step goes through these plain pointers:
    // the guards cost a step of 500 labels a sixth of its time.
    QList<QQuickItem *> m_movedItems;
    bool m_allAlive = false;
    // Hears of the widgets' and items' destruction while the drag holds them.
    std::unique_ptr<QObject> m_pWatch;
};
