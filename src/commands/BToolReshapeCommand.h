#pragma once
#include "BCommand.h"

#include <QPointF>

// Moves one vertex of a polygon control while it is dragged, on the snap
// grid; every reshape gesture is recorded.
class BToolReshapeCommand : public BCommand
{
public:
    BToolReshapeCommand();

    void execute() override;
    void unexecute() override;
    // The handle is the vertex index, the position where the vertex goes.
    void mouseEvent(QPointF position, int handle, int commandId, int phase) override;
    QString name() const override;
    int commandId() const override;

    QPointF startPoint() const { return m_startPoint; }
    QPointF currentPoint() const { return m_currentPoint; }
    int vertex() const { return m_vertex; }

private:
    void moveVertexTo(QPointF point);

    QPointF m_startPoint;
    QPointF m_currentPoint;
    int m_vertex = -1;
    bool m_started = false;
};
