/*
 * Keeps an editable polygon whose vertices sit in m_polygon, relative to the item's top left
 * corner, and sends them as JSON to the QML root that draws them. Direct edits change the list,
 * call normalizeVertices to fit the item's position and size to it, and then call redrawShape.
 * Pointer input takes a longer way: editWidget and insertAtPoint only send tool gestures, and the
 * list changes when insertVertex, removeVertex or reshape is called. Moves through reshape are
 * collected and applied by a timer. Saved files carry the vertices as text, read back by
 * parseVertexText.
 */
#include "WPolygon.h"
#include "CCommandIds.h"

#include "CControl.h"
#include "UFileNumbers.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QQuickItem>
#include <QRectF>

#include <cmath>

namespace {
// Tolerance of the hit test in containsPoint, for rounding in float coordinates.
constexpr float Band = 1e-5f;
// Half the side of the square around a vertex in which a press grabs it.
constexpr float PickWindow = 4.0f;

// A vertex lies within a panel's extent of the shape's corner: anything else
// reads as 0, and the caller notes it.
float readCoordinate(QStringView text, bool &refused)
{
    constexpr float Max = UFileNumbers::MaxExtent;
    if (const std::optional<float> value = UFileNumbers::boundedFloat(text.toString(), -Max, Max))
        return *value;
    // The flag is set here but not cleared, so one flag can cover both coordinates of a pair.
    refused = true;
    return 0.0f;
}
} // namespace

WPolygon::WPolygon(QQuickItem *parent)
    : WWidget(parent)
{
    m_redrawTimer.setInterval(RedrawDelayMs);
    // Single shot: reshape starts it for the first move of a burst, and later moves only replace
    // the pending point.
    m_redrawTimer.setSingleShot(true);
    connect(&m_redrawTimer, &QTimer::timeout, this, &WPolygon::applyPendingReshape);
}

WPolygon::~WPolygon() = default;

void WPolygon::init(QObject *rootItem)
{
    WWidget::init(rootItem);
    // Qt Quick paints an item only with this flag set; without it the update() calls in this class
    // would have no effect.
    setFlag(QQuickItem::ItemHasContents, true);
}

void WPolygon::setCanvasItem(QQuickItem *) {}

void WPolygon::layout(const QRectF &) {}

bool WPolygon::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("fieldcolor"), rootColorName("fieldColor"));
    writer->writeTextElement(QStringLiteral("bordercolor"), rootColorName("borderColor"));
    writer->writeFloatElement(QStringLiteral("borderwidth"), rootProperty("borderWidth").toFloat());
    writer->writeTextElement(QStringLiteral("polygon"), vertexText());
    writer->writeTextElement(QStringLiteral("path"), m_path);
    writer->writeEndElement(m_typeKey);
    return true;
}

bool WPolygon::processAttribute(const QString &name, const QString &text)
{
    // Without a root item there is nowhere to put the values, so the element is reported as not
    // handled.
    if (!m_pWidget)
        return false;
    if (processRect(name, text))
        return true;
    if (name == QLatin1String("path")) {
        m_path = text;
        return true;
    }
    if (processFillAndBorder(name, text))
        return true;
    if (name == QLatin1String("polygon")) {
        // Vertices are appended to those m_polygon already holds.
        parseVertexText(text);
        // Draws the shape; the QML side hands the same list back.
        setRootProperty("polygon", getVertexJson());
        return true;
    }
    return false;
}

void WPolygon::scaleBy(float factor, bool multiply)
{
    WWidget::scaleBy(factor, multiply);
    if (!m_pWidget || !m_pControl)
        return;
    const double f = factor;
    // With factor 2 the vertex (10, 20) becomes (20, 40) when multiply is set and (5, 40) when it
    // is not. A factor of 0 leaves x alone in the second case, which avoids a division by zero.
    for (QPointF &v : m_polygon) {
        v.setY(v.y() * f);
        if (multiply)
            v.setX(v.x() * f);
        else if (f != 0.0)
            v.setX(v.x() / f);
    }
    redrawShape();
}

void WPolygon::reshape(QPointF point, int vertex, bool finished)
{
    // The request that ends a reshape follows the last move at once (a
    // release, an undo, a redo): it must not throw that move away.
    if (finished && m_redrawTimer.isActive() && m_reshapeVertex >= 0
        && m_reshapeVertex < m_polygon.size()) {
        // Only the flag changes: the pending point and vertex stay, and the point that came with
        // the finishing request is dropped. If vertex 2 waits to go to (30, 40), it still gets
        // there and the shape is then normalized.
        m_reshapeFinished = true;
        return;
    }
    m_reshapePoint = point;
    m_reshapeVertex = vertex;
    m_reshapeFinished = finished;
    // A running timer is not restarted, so a steady stream of moves is still drawn at intervals
    // instead of being put off until the pointer rests.
    if (!m_redrawTimer.isActive())
        m_redrawTimer.start();
}

void WPolygon::applyPendingReshape()
{
    // The list may have shrunk while the timer ran, so the index is checked again here. A negative
    // vertex moves nothing and just has the shape normalized and redrawn.
    const bool moves = m_reshapeVertex >= 0 && m_reshapeVertex < m_polygon.size();
    if (moves) {
        QPointF &v = m_polygon[m_reshapeVertex];
        // An unchanged vertex in mid-drag needs no redraw, but a finishing request must go on to
        // the normalizing below.
        if (v == m_reshapePoint && !m_reshapeFinished)
            return;
        v = m_reshapePoint;
    }
    // Normalizing shifts the origin of the coordinates. During a drag that would invalidate the
    // press point editWidget remembers, so it waits for the end; until then a vertex may have
    // negative coordinates.
    if (!moves || m_reshapeFinished)
        normalizeVertices();
    redrawShape();
    if (m_reshapeFinished)
        update();
}

void WPolygon::dump() const
{
    debugPrint();
}

QVariant WPolygon::propertyValue(PropertyId id) const
{
    if (id == PropertyIds::TargetPanelPath)
        return m_path;
    // The general fill color is stored under the root's "fieldColor"; the setter below uses the
    // same mapping.
    if (id == PropertyIds::FillColor)
        return rootProperty("fieldColor");
    return WWidget::propertyValue(id);
}

void WPolygon::setPropertyValue(PropertyId id, const QVariant &value)
{
    if (id == PropertyIds::TargetPanelPath)
        m_path = value.toString();
    else if (id == PropertyIds::FillColor)
        setRootProperty("fieldColor", value);
    else
        WWidget::setPropertyValue(id, value);
}

void WPolygon::setVis(bool visible)
{
    // The QML function is called on each request, while the repaint further down is limited to a
    // real change.
    if (m_pWidget)
        QMetaObject::invokeMethod(m_pWidget,
                                  visible ? "activateDragHandles" : "deactivateDragHandles");
    if (visible != m_handlesVisible) {
        m_handlesVisible = visible;
        update();
    }
}

void WPolygon::setControlWidth(float width)
{
    // The old width has to be read first, since both calls that follow can overwrite it.
    // Normalizing before scaling puts the left edge at 0, so the shape grows from there and does
    // not drift.
    const float old = controlWidth();
    normalizeVertices();
    WWidget::setControlWidth(width);
    scaleVertices(width, old, true);
}

void WPolygon::setControlHeight(float height)
{
    const float old = controlHeight();
    normalizeVertices();
    WWidget::setControlHeight(height);
    scaleVertices(height, old, false);
}

void WPolygon::scaleVertices(float newSize, float oldSize, bool horizontal)
{
    // From a zero size there is no ratio: the vertices stay as they are.
    if (oldSize != 0.0f) {
        // Going from width 100 to 150 gives a ratio of 1.5, which moves a vertex at x 40 to 60 and
        // leaves its y alone.
        const double ratio = double(newSize) / double(oldSize);
        for (QPointF &v : m_polygon) {
            if (horizontal)
                v.setX(v.x() * ratio);
            else
                v.setY(v.y() * ratio);
        }
    } else {
        qCWarning(lcWidgets) << "Polygon of size 0 cannot be scaled; vertices kept";
    }
    // This sets the item's size from the vertices again. After the zero size case the size just
    // requested therefore gives way to the actual bounds.
    normalizeVertices();
    update();
    redrawShape();
}

// Hit test: crossings of the horizontal ray to the right of the point, with
// a narrow band so that points on an edge count as inside.
bool WPolygon::containsPoint(float x, float y) const
{
    const int n = int(m_polygon.size());
    if (n == 0)
        return false;
    QList<float> dx(n);
    QList<float> dy(n);
    QList<int> side(n);
    for (int i = 0; i < n; ++i) {
        // Coordinates are taken relative to the point, which puts the ray on the line y = 0
        // running towards positive x.
        dx[i] = float(m_polygon.at(i).x()) - x;
        dy[i] = float(m_polygon.at(i).y()) - y;
        side[i] = dy[i] < -Band ? -1 : (dy[i] >= Band ? 1 : 0);
    }
    int crossings = 0;
    int touches = 0;
    for (int a = 0; a < n; ++a) {
        const int b = (a + 1) % n;
        // Ends on the same side of the ray, or both within the band, mean that this edge is not
        // counted. For the edges that remain the ends differ in y, so the slope below does not
        // divide by zero.
        if (side[a] == side[b])
            continue;
        if (dx[a] > Band && dx[b] > Band) {
            ++crossings;
        } else if (dx[a] > -Band && dx[b] > -Band) {
            ++touches;
        } else if (dx[a] > 0 || dx[b] > 0) {
            const QPointF &pa = m_polygon.at(a);
            const QPointF &pb = m_polygon.at(b);
            const float s = float((pb.x() - pa.x()) / (pb.y() - pa.y()));
            // One end lies left and one right, so the place where the edge meets the ray decides.
            // With a at (10, -10) and b at (-2, 10) relative to the point, s is -0.6 and s * dy is
            // 6; 10 is greater than 6, so the edge crosses to the right, 4 units away.
            if (dx[a] > s * dy[a])
                ++crossings;
        }
    }
    return touches == 1 || (crossings % 2) == 1;
}

int WPolygon::vertexIndexAt(float x, float y) const
{
    const float px = x - ZoneMargin;
    const float py = y - ZoneMargin;
    // Where the squares of several vertices overlap, the lowest index wins. A vertex at x 20 is
    // hit from 16 to 24, both ends included.
    for (int i = 0; i < m_polygon.size(); ++i) {
        const float vx = float(m_polygon.at(i).x());
        const float vy = float(m_polygon.at(i).y());
        if (vx - PickWindow <= px && px <= vx + PickWindow && vy - PickWindow <= py
            && py <= vy + PickWindow)
            return i;
    }
    return -1;
}

QPointF WPolygon::vertexAt(int index) const
{
    // An index out of range gives (0, 0), which can also be a real vertex, so callers that need
    // the difference must check the index.
    return index >= 0 && index < m_polygon.size() ? m_polygon.at(index) : QPointF();
}

bool WPolygon::insertVertex(float x, float y, int index)
{
    // An index equal to the size is allowed and appends, as needed for a point on the closing
    // edge. The check must come first, since QList does not accept positions beyond that.
    if (index < 0 || index > m_polygon.size()) {
        qCWarning(lcWidgets) << "Vertex index" << index << "outside 0 .." << m_polygon.size()
                             << "; nothing inserted";
        return false;
    }
    m_polygon.insert(index, QPointF(x, y));
    // Normalize before redrawing, so that the list sent to QML already has its shifted
    // coordinates.
    normalizeVertices();
    redrawShape();
    return true;
}

bool WPolygon::removeVertex(int index)
{
    // Here the last valid index is size - 1, one less than for insertVertex. Removing the final
    // vertex leaves an empty list, for which normalizing sets width and height to 0.
    if (index < 0 || index >= m_polygon.size()) {
        qCWarning(lcWidgets) << "Vertex index" << index << "outside 0 .." << m_polygon.size() - 1
                             << "; nothing removed";
        return false;
    }
    m_polygon.removeAt(index);
    normalizeVertices();
    redrawShape();
    return true;
}

void WPolygon::normalizeVertices()
{
    if (!m_pWidget)
        return;
    QRectF bounds;
    // The tiny size matters: QRectF::united ignores a null rectangle, so a bare point would not
    // count towards the bounds.
    for (const QPointF &v : std::as_const(m_polygon))
        bounds = bounds.united(QRectF(v, QSizeF(1e-6, 1e-6)));
    const double left = bounds.left();
    const double top = bounds.top();
    // Vertices (-10, 5) and (30, 25) become (0, 0) and (40, 20). The item's x drops by 10 and its
    // y rises by 5 below, which keeps the shape in the same place on the panel.
    if (left != 0.0 || top != 0.0) {
        for (QPointF &v : m_polygon)
            v -= QPointF(left, top);
    }
    setRootProperty("x", rootProperty("x").toDouble() + left);
    setRootProperty("y", rootProperty("y").toDouble() + top);
    setRootProperty("width", bounds.width());
    setRootProperty("height", bounds.height());
}

QString WPolygon::vertexText() const
{
    QString text;
    for (const QPointF &v : m_polygon) {
        // Six significant digits are kept, so 123.4567 is saved as 123.457. The number format uses
        // a point for decimals whatever the locale, which leaves the comma free to separate x from
        // y.
        text += QString::number(v.x(), 'g', 6) + QLatin1Char(',') + QString::number(v.y(), 'g', 6)
                + QLatin1Char(' ');
    }
    return text;
}

void WPolygon::parseVertexText(const QString &text)
{
    // One pass over the text: each "x,y" pair between blanks is a view of it,
    // so a long list costs no more per vertex than a short one.
    QString firstRefused;
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype blank = all.indexOf(QLatin1Char(' '), start);
        if (blank < 0)
            blank = all.size();
        const QStringView token = all.sliced(start, blank - start);
        start = blank + 1;
        const qsizetype comma = token.indexOf(QLatin1Char(','));
        // Skips empty pieces from doubled blanks, pieces without a comma, and those with nothing
        // before it. "10,20  30,40 " thus gives two vertices.
        if (comma <= 0)
            continue;
        bool refused = false;
        const float x = readCoordinate(token.first(comma), refused);
        const float y = readCoordinate(token.sliced(comma + 1), refused);
        // The warning names the pair, not a whole unbroken run of text.
        if (refused && firstRefused.isNull())
            firstRefused = token.first(qMin<qsizetype>(token.size(), 40)).toString();
        // A refused coordinate still yields a vertex, with 0 in its place, so the vertices after
        // it keep their index.
        m_polygon.append(QPointF(x, y));
    }
    // One note per element, however many of its vertices were refused.
    if (!firstRefused.isNull() && m_pControl)
        m_pControl->noteRefusedNumber(QStringLiteral("polygon"), firstRefused);
}

QPointF WPolygon::zoneToShape(float x, float y)
{
    // Pointer positions include the zone's margin; the difference between the two margins brings
    // them to the coordinates used for the inside test.
    const float shift = ZoneMargin - ShapeMargin;
    return QPointF(x - shift, y - shift);
}

QPointF WPolygon::pressToShape(float x, float y) const
{
    return zoneToShape(x, y);
}

bool WPolygon::outputPressed(float, float)
{
    return false;
}

bool WPolygon::editWidget(float x, float y, uint keys, uint state)
{
    if (rootProperty("isHandleCtrl").toBool())
        return false;
    // The modifiers must be exactly Ctrl; together with Shift the press is handled as a normal
    // one.
    if (keys == Qt::ControlModifier)
        return insertAtPoint(x, y, state);
    const QPointF inShape = pressToShape(x, y);
    if (state == CCommandIds::PhaseStarted) {
        // Clears what an earlier press left behind, so that -1 stands for dragging the whole
        // control.
        m_dragVertex = -1;
        const bool inside = containsPoint(float(inShape.x()), float(inShape.y()));
        if (inside) {
            setVis(true);
            select(int(keys));
        }
        // Takes the raw position, because vertexIndexAt subtracts the zone margin itself.
        m_dragVertex = vertexIndexAt(x, y);
        // A press beside the shape is not this control's: it would drag
        // whatever else is selected.
        m_pressActive = inside || m_dragVertex >= 0;
        if (!m_pressActive)
            return false;
        // A vertex drag remembers the pointer in item coordinates, a control drag in scene
        // coordinates; the matching branches below must use the same kind.
        if (m_dragVertex >= 0) {
            const QPointF v = m_polygon.at(m_dragVertex);
            m_pressPoint = QPointF(float(v.x()), float(v.y()));
            m_pressPointer = QPointF(x, y);
        } else {
            m_pressPoint = QPointF(x, y);
            m_pressPointer = scenePoint(x, y);
        }
    } else if (!m_pressActive) {
        return false;
    }
    if (m_dragVertex < 0) {
        // Offsets in scene coordinates: the item moves under the pointer.
        sendGesture(scenePoint(x, y) - m_pressPointer, -1, CCommandIds::ToolDrag, int(state));
    } else {
        // The grabbed vertex follows the pointer from where it was grabbed.
        const QPointF moved = m_pressPoint + (QPointF(x, y) - m_pressPointer);
        sendGesture(QPointF(float(moved.x()), float(moved.y())), m_dragVertex,
                    CCommandIds::ToolReshape, int(state));
    }
    // Cleared after the last gesture has gone out; further phases are then refused until a new
    // press starts.
    if (state == CCommandIds::PhaseFinished)
        m_pressActive = false;
    return true;
}

bool WPolygon::insertAtPoint(float x, float y, uint state)
{
    if (state != CCommandIds::PhaseStarted)
        return false;
    const QPointF p = pressToShape(x, y);
    const int n = int(m_polygon.size());
    // Starts filled with (0, 0), which marks an edge without a usable projection; the selection
    // loop skips such entries.
    QList<QPointF> projections(n);
    for (int e = 0; e < n; ++e) {
        const QPointF a = m_polygon.at(e);
        const QPointF b = m_polygon.at((e + 1) % n);
        const double length = QLineF(a, b).length();
        // An edge without a usable length has no direction to project on.
        if (!(length > 0.0) || !std::isfinite(length))
            continue;
        const QPointF unit = (b - a) / length;
        const QPointF rel = p - a;
        // Foot of the perpendicular from the point on the line through the edge; it may lie beyond
        // either end.
        const QPointF proj = a + unit * (unit.x() * rel.x() + unit.y() * rel.y());
        // On the edge the two partial lengths add up to the full one. Past an end the sum exceeds
        // it by twice the overshoot: 0.4 beyond gives 0.8 and is accepted, 1 beyond gives 2 and is
        // not.
        const float slack =
            float(std::fabs(QLineF(a, proj).length() + QLineF(proj, b).length() - length));
        if (slack <= 1.0f)
            projections[e] = proj;
    }
    int chosen = -1;
    double best = 1000.0;
    for (int e = 0; e < n; ++e) {
        const QPointF proj = projections.at(e);
        if (proj.x() == 0.0 && proj.y() == 0.0)
            continue;
        const double distance = QLineF(p, proj).length();
        // Edge 0, if it has a projection, is taken at whatever distance and sets the mark to beat.
        // Without it an edge must be nearer than 1000. Equal distances keep the earlier edge.
        if (e == 0 || distance < best) {
            chosen = e;
            best = distance;
        }
    }
    if (chosen < 0) {
        qCDebug(lcWidgets) << "No valid insert point found for clicked coordinates.";
        return false;
    }
    // The new vertex goes between the ends of the chosen edge, hence the index plus one. For the
    // closing edge of four vertices that is 4, which insertVertex accepts as an append.
    const QPointF proj = projections.at(chosen);
    // The Insert Vertex command inserts it; the list change redraws the shape.
    sendGesture(QPointF(float(proj.x()), float(proj.y())), chosen + 1,
                CCommandIds::ToolInsertVertex, CCommandIds::PhaseFinished);
    return true;
}

void WPolygon::deleteVertex(int index)
{
    if (index < 0 || index >= m_polygon.size())
        return;
    // The list is not changed here; the gesture carries the vertex's position along with its
    // index.
    sendGesture(m_polygon.at(index), index, CCommandIds::ToolDeleteVertex,
                CCommandIds::PhaseFinished);
}

void WPolygon::setFieldColor(QColor) {}

QString WPolygon::getVertexJson() const
{
    QJsonArray array;
    // The array order is the vertex order, which QML must keep, since gestures refer to vertices
    // by index.
    for (const QPointF &v : m_polygon)
        array.append(QJsonObject{{QStringLiteral("x"), v.x()}, {QStringLiteral("y"), v.y()}});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

void WPolygon::saveVertices(const QByteArray &vertexJsonList)
{
    // The list is replaced as a whole. Text that is not a JSON array leaves it empty, and a
    // missing coordinate reads as 0. Nothing is redrawn from here, so a list handed back by QML
    // does not start another round.
    m_polygon.clear();
    const QJsonDocument document = QJsonDocument::fromJson(vertexJsonList);
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        m_polygon.append(QPointF(object.value(QLatin1String("x")).toDouble(),
                                 object.value(QLatin1String("y")).toDouble()));
    }
}

void WPolygon::sendGesture(QPointF point, int handle, int commandId, int phase)
{
    sendToolGesture(point, handle, commandId, phase);
}

void WPolygon::redrawShape()
{
    // The argument goes as a QVariant because untyped parameters of QML functions are declared
    // that way; another type would not find the function.
    if (m_pWidget)
        QMetaObject::invokeMethod(m_pWidget, "moveAllVertices", Q_ARG(QVariant, getVertexJson()));
}

QPointF WPolygon::scenePoint(float x, float y) const
{
    auto *root = qobject_cast<QQuickItem *>(m_pWidget.data());
    if (!root)
        return QPointF(x, y);
    // Mapped through the root item as it stands now, so the result stays comparable between moves
    // although the item itself is being dragged. Without a root the point is returned unmapped.
    return root->mapToScene(QPointF(x - ZoneMargin, y - ZoneMargin));
}
