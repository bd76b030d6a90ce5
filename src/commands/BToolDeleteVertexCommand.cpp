/*
 * Remembers where the vertex stands while the polygon still has it, since undo inserts it again
 * from that stored point.
 */
#include "BToolDeleteVertexCommand.h"

#include "WPolygon.h"

#include <QCoreApplication>

QPointF BToolDeleteVertexCommand::pointFor(WPolygon *polygon, QPointF, int index) const
{
    return polygon->vertexAt(index);
}

QString BToolDeleteVertexCommand::name() const
{
    return QCoreApplication::translate("BToolDeleteVertexCommand", "Delete Vertex");
}

int BToolDeleteVertexCommand::commandId() const
{
    return ToolDeleteVertex;
}
