#include "VGrid.h"

#include <Qt>
#include <cmath>

VGrid::VGrid(float factor)
    : m_step(factor * 5.0f)
{
}

VGrid::~VGrid() = default;

void VGrid::snap(QPointF &point) const
{
    const double step = double(m_step);
    // A zero step (no view yet) would give NaN: leave the point as it is.
    if (!(step > 0.0))
        return;
    // fmod keeps the sign of the coordinate, so negative ones move up towards zero.
    point.setX(point.x() - std::fmod(point.x(), step));
    point.setY(point.y() - std::fmod(point.y(), step));
}

QPointF VGrid::arrowOffset(int key, bool useStep) const
{
    const double d = useStep ? double(m_step) : 1.0;
    switch (key) {
    case Qt::Key_Left:
        return QPointF(-d, 0);
    case Qt::Key_Up:
        return QPointF(0, -d);
    case Qt::Key_Right:
        return QPointF(d, 0);
    case Qt::Key_Down:
        return QPointF(0, d);
    default:
        return QPointF(0, 0);
    }
}
