#pragma once

// A region made from its real template ("Region", the L shape), moved to
// (100, 100) of a shown canvas, with what the region tests look at: its
// vertices, the path the QML shape draws and the colour on screen at a
// point of the shape's frame.

#include "BCommandProcessor.h"
#include "BToolSelectCommand.h"
#include "MQmlInterface.h"
#include "WRegion.h"
#include "support/CanvasTestEnv.h"

#include <QImage>
#include <QQuickItem>

using Points = QList<QPointF>;

struct RegionCanvas
{
    RegionCanvas()
    {
        WidgetTest::qmlWarnings().clear();
        control = canvas.load(QStringLiteral(":/data/Graphics/Region.xml"));
        if (!control)
            return;
        control->moveBy(QPointF(100, 100));
        region = qobject_cast<WRegion *>(control->findWidget(QStringLiteral("region")));
        canvas.setEditMode(true);
        // The area a drag keeps controls in, as the canvas's control area gives it.
        auto *area = new QQuickItem(canvas.env.frame.contentItem());
        area->setSize(QSizeF(400, 400));
        canvas.env.frame.interface()->setObject(QStringLiteral("QmlView"), area);
    }
    static Points lShape() { return {{0, 0}, {120, 0}, {120, 60}, {60, 60}, {60, 120}, {0, 120}}; }
    MModel &model() { return canvas.model; }
    BToolSelectCommand *tool()
    {
        return static_cast<BToolSelectCommand *>(canvas.model.toolCommand());
    }
    static BCommandProcessor *processor() { return BCommandProcessor::instance(); }
    QQuickWindow *window() { return &canvas.env.frame; }
    QQuickItem *root() const { return qobject_cast<QQuickItem *>(region->rootItem()); }
    Points drawn() const
    {
        Points points;
        for (const QVariant &v : region->rootItem()->property("pathLineList").toList())
            points << v.toPointF();
        return points;
    }
    // Window position of a point of the shape's frame, which begins 3 pixels
    // beyond the item.
    QPoint at(qreal x, qreal y) const
    {
        return root()->mapToScene(QPointF(x - 3, y - 3)).toPoint();
    }
    QColor shade(qreal x, qreal y)
    {
        const QImage shot = window()->grabWindow();
        const qreal ratio = shot.width() / qreal(window()->width());
        const QPoint p = at(x, y);
        return shot.pixelColor(int(p.x() * ratio), int(p.y() * ratio));
    }
    // The pointer goes there first, as a user's does, so that the handles
    // know whether it is over them.
    void click(qreal x, qreal y, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseMove(window(), at(x, y));
        QTest::mousePress(window(), Qt::LeftButton, modifiers, at(x, y));
        QTest::mouseRelease(window(), Qt::LeftButton, modifiers, at(x, y));
        // Off every item again: a view shown later finds no handle under the pointer.
        QTest::mouseMove(window(), QPoint(1, 1));
    }

    WidgetTest::Canvas canvas;
    CControl *control = nullptr;
    WRegion *region = nullptr;
};
