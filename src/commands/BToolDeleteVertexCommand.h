#pragma once
#include "BToolVertexCommand.h"

// Takes the vertex the handle stands for off the selected region; undo puts it back where it was.
class BToolDeleteVertexCommand : public BToolVertexCommand
{
public:
    QString name() const override;
    int commandId() const override;

protected:
    void apply(WPolygon *polygon) override { remove(polygon); }
    void revert(WPolygon *polygon) override { insert(polygon); }
    QPointF pointFor(WPolygon *polygon, QPointF, int index) const override;
};
