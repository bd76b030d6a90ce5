#pragma once
#include "BCommand.h"
#include "CComposite.h"

#include <QList>
#include <QRectF>

// Resizes the selection by the right or bottom handle of the first
// control's overlay: every selected control takes the first one's new width
// (or height). Undo gives each control back its own rectangle.
class BToolResizeCommand : public BCommand
{
public:
    BToolResizeCommand();

    void execute() override;
    void unexecute() override;
    void captureContext() override;
    // The handle is the edge (Qt::RightEdge or Qt::BottomEdge); the position
    // the pointer's offset from the press.
    void mouseEvent(QPointF position, int handle, int commandId, int phase) override;
    QString name() const override;
    int commandId() const override;

    QSizeF oldSize() const { return QSizeF(m_oldWidth, m_oldHeight); }
    QSizeF newSize() const { return QSizeF(m_newWidth, m_newHeight); }
    const CComposite &group() const { return m_group; }

private:
    void start(int edge);
    void resizeTo(QPointF pointerOffset);
    void apply(const QList<QRectF> &rects);
    QList<QRectF> currentRects() const;

    double m_oldWidth = -1;
    double m_oldHeight = -1;
    double m_newWidth = -1;
    double m_newHeight = -1;
    int m_edge = 0;
    bool m_started = false;
    CComposite m_group;
    // Each control's own rectangle before and after, so that undo and redo
    // put back sizes that differed.
    QList<QRectF> m_oldRects;
    QList<QRectF> m_newRects;
};
