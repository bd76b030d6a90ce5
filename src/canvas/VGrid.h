#pragma once
#include <QPointF>

// The snap grid of the canvas: 5 canvas units scaled by the view, so the
// grid keeps its size in canvas units whatever the zoom.
class VGrid
{
public:
    explicit VGrid(float factor);
    virtual ~VGrid();

    // Moves each coordinate towards zero onto the grid.
    void snap(QPointF &point) const;
    // The move for one arrow key: a grid step, or one pixel without useStep.
    QPointF arrowOffset(int key, bool useStep) const;
    float step() const { return m_step; }

private:
    float m_step;
};
