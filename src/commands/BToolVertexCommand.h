#pragma once
#include "BCommand.h"

#include <QPointF>
#include <QPointer>

#include "WPolygon.h"

// Base of the two commands that add or take away one vertex of the selected
// region. They get a single event and do their work when the processor runs
// them; without a selected region they record a command that changes nothing.
class BToolVertexCommand : public BCommand
{
public:
    BToolVertexCommand();

    void execute() override;
    void unexecute() override;
    // The handle is the vertex index, the position the new vertex's place.
    void mouseEvent(QPointF position, int handle, int commandId, int phase) override;

    WPolygon *polygon() const { return m_pPolygon; }
    int vertex() const { return m_vertex; }
    QPointF vertexPoint() const { return m_vertexPoint; }

protected:
    // What the command does, and what undoes it.
    virtual void apply(WPolygon *polygon) = 0;
    virtual void revert(WPolygon *polygon) = 0;
    // The point to remember for the vertex at index.
    virtual QPointF pointFor(WPolygon *polygon, QPointF position, int index) const = 0;

    void insert(WPolygon *polygon) const;
    void remove(WPolygon *polygon) const;

private:
    // Guarded: the region may be deleted while the command is in the history.
    QPointer<WPolygon> m_pPolygon;
    int m_vertex = -1;
    QPointF m_vertexPoint;
};
