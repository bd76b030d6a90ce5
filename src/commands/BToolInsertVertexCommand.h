#pragma once
#include "BToolVertexCommand.h"

// Adds a vertex to the selected region on the edge a Control-press chose; undo takes it away again.
class BToolInsertVertexCommand : public BToolVertexCommand
{
public:
    QString name() const override;
    int commandId() const override;

protected:
    void apply(WPolygon *polygon) override { insert(polygon); }
    void revert(WPolygon *polygon) override { remove(polygon); }
    QPointF pointFor(WPolygon *polygon, QPointF position, int) const override;
};
