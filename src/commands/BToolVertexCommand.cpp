/*
 * Remembers a region, an index and a point from the event, and changes the polygon only when
 * execute or unexecute calls the subclass's apply or revert. insert and remove share the stored
 * values, which lets one undo the other.
 */
#include "BToolVertexCommand.h"

#include "CComposite.h"
#include "WRegion.h"

BToolVertexCommand::BToolVertexCommand()
    : BCommand(Discard)
{
}

void BToolVertexCommand::mouseEvent(QPointF position, int handle, int, int)
{
    const QString key = QStringLiteral("region");
    // The region whose handle or edge was pressed, when it is selected;
    // otherwise the first selected one.
    WWidget *found =
        m_pControl && m_pControl->selection() == 1 ? m_pControl->findWidget(key) : nullptr;
    CComposite selection;
    if (!found && gatherSelection(selection))
        found = selection.findWidget(key);
    // A null or differently typed widget ends here; m_pPolygon then stays null and execute skips
    // apply.
    auto *region = qobject_cast<WRegion *>(found);
    if (!region)
        return;
    m_pPolygon = region;
    m_vertex = handle;
    m_vertexPoint = pointFor(region, position, handle);
}

void BToolVertexCommand::insert(WPolygon *polygon) const
{
    polygon->insertVertex(float(m_vertexPoint.x()), float(m_vertexPoint.y()), m_vertex);
}

void BToolVertexCommand::remove(WPolygon *polygon) const
{
    polygon->removeVertex(m_vertex);
}

void BToolVertexCommand::execute()
{
    BCommand::execute();
    if (m_pPolygon)
        apply(m_pPolygon);
    m_undoMode = Record;
}

void BToolVertexCommand::unexecute()
{
    BCommand::unexecute();
    if (m_pPolygon)
        revert(m_pPolygon);
}
