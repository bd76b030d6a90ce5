/*
 * Keeps the event's position as the new vertex's point, since the polygon has no such vertex to
 * read before execute.
 */
#include "BToolInsertVertexCommand.h"

#include "WPolygon.h"

#include <QCoreApplication>

QPointF BToolInsertVertexCommand::pointFor(WPolygon *, QPointF position, int) const
{
    return position;
}

QString BToolInsertVertexCommand::name() const
{
    return QCoreApplication::translate("BToolInsertVertexCommand", "Insert Vertex");
}

int BToolInsertVertexCommand::commandId() const
{
    return ToolInsertVertex;
}
