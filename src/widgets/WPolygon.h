#pragma once

#include "WWidget.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QTimer>

// Widget of the polygon controls (regions and room tiles). Keeps the vertex
// list in pixels of the control's item, answers hit tests, turns edit-mode
// gestures on the shape into tool gestures, and applies the vertex edits of
// the editing commands. The shape itself is drawn by the QML file; every
// change made here is handed back to it, so screen, hit area and file agree.
class WPolygon : public WWidget
{
    Q_OBJECT

public:
    // The mouse zone reaches 10 pixels beyond the item, the shape 3.
    static constexpr float ZoneMargin = 10.0f;
    static constexpr float ShapeMargin = 3.0f;
    static constexpr int RedrawDelayMs = 100;

    explicit WPolygon(QQuickItem *parent = nullptr);
    ~WPolygon() override;

    void init(QObject *rootItem) override;
    void setCanvasItem(QQuickItem *item) override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void scaleBy(float factor, bool multiply) override;
    void layout(const QRectF &rect) override;
    void reshape(QPointF point, int vertex, bool finished) override;
    void dump() const override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;
    void setVis(bool visible) override;
    void setControlWidth(float width) override;
    void setControlHeight(float height) override;

    bool containsPoint(float x, float y) const;
    int vertexIndexAt(float x, float y) const;
    QPointF vertexAt(int index) const;
    bool insertVertex(float x, float y, int index);
    bool removeVertex(int index);
    void normalizeVertices();
    QString vertexText() const;
    void parseVertexText(const QString &text);
    const QList<QPointF> &vertices() const { return m_polygon; }
    QString targetPath() const { return m_path; }
    void setTargetPath(const QString &path) { m_path = path; }
    const QTimer &redrawTimer() const { return m_redrawTimer; }
    // A point of the mouse zone in the frame of the shape's path.
    static QPointF zoneToShape(float x, float y);

public slots:
    virtual bool outputPressed(float x, float y);
    bool editWidget(float x, float y, uint keys, uint state);
    void setFieldColor(QColor color);
    QString getVertexJson() const;
    void saveVertices(const QByteArray &vertexJsonList);
    // Ctrl+Shift on a handle: the deletion goes through the editing tool,
    // so that it is undoable and marks the file modified.
    void deleteVertex(int index);
    void applyPendingReshape();

protected:
    // A press position of this kind's mouse zone in the frame of the shape.
    virtual QPointF pressToShape(float x, float y) const;
    // Hands one gesture to the document's tool, with this control as its control.
    virtual void sendGesture(QPointF point, int handle, int commandId, int phase);
    // Redraws the QML path and handles from the vertex list.
    void redrawShape();

    QList<QPointF> m_polygon;
    QString m_path;
    QTimer m_redrawTimer;
    QPointF m_reshapePoint;
    int m_reshapeVertex = -1;
    bool m_reshapeFinished = false;
    bool m_handlesVisible = false;
    int m_dragVertex = -1;
    QPointF m_pressPoint;

private:
    bool insertAtPoint(float x, float y, uint state);
    void scaleVertices(float newSize, float oldSize, bool horizontal);
    QPointF scenePoint(float x, float y) const;

    // Where the pointer went down, in scene coordinates for a body drag
    // (the item moves with the drag) or in the zone for a vertex move.
    QPointF m_pressPointer;
    bool m_pressActive = false;
};
