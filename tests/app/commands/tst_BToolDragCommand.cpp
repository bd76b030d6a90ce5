#include <QtTest>

#include "BCommandProcessor.h"
#include "BToolDragCommand.h"
#include "MQmlInterface.h"
#include "support/CanvasFixture.h"
#include "support/QmlWarnings.h"
#include "app/commands/RegionCanvas.h"

// Dragging the selection through the overlay's calls, as the QML side makes
// them: offsets from the press, in scene pixels.
class tst_BToolDragCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void movesOnTheGridAndUndoes_data();
    void movesOnTheGridAndUndoes();
    void stopsAtTheCanvasArea();
    void stopsAtEachEdgeOfTheCanvasArea_data();
    void stopsAtEachEdgeOfTheCanvasArea();
    void notifiesGeometryAtRelease();
    void goesOnWhenAControlsItemsGo();
    void polygonBodyDragsAtScaleOne_data();
    void polygonBodyDragsAtScaleOne();

private:
    QString fixture() const { return QFINDTESTDATA("data/two-labels.tpl"); }
};

using Offsets = QList<QPointF>;
Q_DECLARE_METATYPE(Offsets)

void tst_BToolDragCommand::init()
{
    QmlWarnings::install();
    QmlWarnings::recorded().clear();
    BCommandProcessor::instance()->clear();
}

void tst_BToolDragCommand::cleanup()
{
    QVERIFY2(QmlWarnings::recorded().isEmpty(), qPrintable(QmlWarnings::recorded().join('\n')));
}

void tst_BToolDragCommand::movesOnTheGridAndUndoes_data()
{
    // Pixels at view scale 1; the test scales them to the view, as the grid does.
    QTest::addColumn<Offsets>("moves"); // the last one is the release
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("12 pixels move by 10") << Offsets{{12, 0}, {12, 0}} << QPointF(10, 0);
    QTest::newRow("-7 moves by -5") << Offsets{{-7, -7}, {-7, -7}} << QPointF(-5, -5);
    QTest::newRow("release alone") << Offsets{{23, 9}} << QPointF(20, 5);
    QTest::newRow("steps follow the pointer")
        << Offsets{{6, 0}, {14, 3}, {31, 8}, {31, 8}} << QPointF(30, 5);
    QTest::newRow("offsets back to zero") << Offsets{{12, 3}, {30, 30}, {0, 0}} << QPointF(0, 0);
    QTest::newRow("within one step") << Offsets{{4, -4}, {3, 2}} << QPointF(0, 0);
}

void tst_BToolDragCommand::movesOnTheGridAndUndoes()
{
    QFETCH(Offsets, moves);
    QFETCH(QPointF, expected);
    CanvasFixture app(fixture());
    QVERIFY(app.showSelected({{QStringLiteral("A"), QRectF(100, 100, 40, 30)},
                              {QStringLiteral("B"), QRectF(100, 160, 40, 30)}}));
    const qreal scale = app.model->scale();
    expected *= scale;
    app.model->setModified(false);
    MQmlInterface *intrf = app.model->qmlInterface();

    intrf->moveControl(0, 0, 1);
    for (int i = 0; i < moves.size(); ++i) {
        const QPointF p = moves.at(i) * scale;
        intrf->moveControl(float(p.x()), float(p.y()), i + 1 < moves.size() ? 2 : 3);
    }
    QCOMPARE(app.tool()->pendingCommand(), nullptr);
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100, 100) + expected);
    QCOMPARE(app.rect(QStringLiteral("B")).topLeft(), QPointF(100, 160) + expected);

    const bool moved = !expected.isNull();
    QCOMPARE(BCommandProcessor::instance()->undoCount(), moved ? 1 : 0);
    QCOMPARE(app.action(ActionUndo)->isEnabled(), moved);
    if (!moved)
        return;
    QVERIFY(app.model->isModified());
    QCOMPARE(BCommandProcessor::instance()->undoCommandAt(0)->description(),
             QStringLiteral("Drag"));
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100, 100));
    QCOMPARE(app.rect(QStringLiteral("B")).topLeft(), QPointF(100, 160));
    app.action(ActionRedo)->trigger();
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100, 100) + expected);
    QCOMPARE(app.rect(QStringLiteral("B")).topLeft(), QPointF(100, 160) + expected);
}

void tst_BToolDragCommand::stopsAtTheCanvasArea()
{
    CanvasFixture app(fixture());
    QVERIFY(app.showSelected({{QStringLiteral("A"), QRectF(100, 100, 40, 30)}}));
    QObject *view = app.model->qmlView();
    QVERIFY(view);
    const qreal width = view->property("width").toReal();
    const qreal height = view->property("height").toReal();
    QVERIFY2(width > 200 && height > 200,
             qPrintable(QStringLiteral("%1 x %2").arg(width).arg(height)));
    MQmlInterface *intrf = app.model->qmlInterface();
    const qreal g = app.gridStep();
    // Half a step further out is snapped away: the pointer k and a half steps
    // away moves k steps.
    auto pixels = [g](qreal steps) {
        return float(steps * g + (steps > 0 ? g / 2 : steps < 0 ? -g / 2 : 0));
    };
    auto dragTo = [&](qreal stepsX, qreal stepsY, uint phase) {
        intrf->moveControl(pixels(stepsX), pixels(stepsY), phase);
    };
    // The last step to the left that keeps the right edge (140) beyond the
    // area's left edge at 15.
    const int last = -int(std::ceil(125 / g)) + 1;

    intrf->moveControl(0, 0, 1);
    dragTo(last, 0, 2);
    QCOMPARE(app.rect(QStringLiteral("A")).x(), 100 + last * g);
    // One step more would leave the area: refused, as is anything further out.
    dragTo(last - 1, 0, 2);
    QCOMPARE(app.rect(QStringLiteral("A")).x(), 100 + last * g);
    dragTo(-300, 0, 2);
    QCOMPARE(app.rect(QStringLiteral("A")).x(), 100 + last * g);
    // Back inside, the drag goes on.
    dragTo(last + 1, 0, 2);
    QCOMPARE(app.rect(QStringLiteral("A")).x(), 100 + (last + 1) * g);
    // Past the far corner (W, H) the move stops as well.
    dragTo(std::ceil(width / g), std::ceil(height / g), 3);
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100 + (last + 1) * g, 100));
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 1);
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100, 100));
}

void tst_BToolDragCommand::stopsAtEachEdgeOfTheCanvasArea_data()
{
    QTest::addColumn<QPoint>("direction");
    QTest::newRow("left") << QPoint(-1, 0);
    QTest::newRow("up") << QPoint(0, -1);
    QTest::newRow("right") << QPoint(1, 0);
    QTest::newRow("down") << QPoint(0, 1);
}

// The area runs from (15, 15) to the canvas's far corner: the control at
// (100, 100), 40 by 30, moves in each direction until it would no longer
// overlap it.
void tst_BToolDragCommand::stopsAtEachEdgeOfTheCanvasArea()
{
    QFETCH(QPoint, direction);
    CanvasFixture app(fixture());
    QVERIFY(app.showSelected({{QStringLiteral("A"), QRectF(100, 100, 40, 30)}}));
    QObject *view = app.model->qmlView();
    const qreal width = view->property("width").toReal();
    const qreal height = view->property("height").toReal();
    QVERIFY2(width > 200 && height > 200,
             qPrintable(QStringLiteral("%1 x %2").arg(width).arg(height)));
    const qreal g = app.gridStep();
    // How far the control goes before its far side reaches the area's edge.
    const qreal room = direction.x() < 0   ? 140 - 15
                       : direction.y() < 0 ? 130 - 15
                       : direction.x() > 0 ? width - 100
                                           : height - 100;
    const int last = int(std::ceil(room / g)) - 1;
    MQmlInterface *intrf = app.model->qmlInterface();
    // Half a step further out is snapped away: the pointer k and a half steps
    // away moves k steps.
    auto dragBy = [&](int steps, uint phase) {
        const qreal pixels = (steps + 0.5) * g;
        intrf->moveControl(float(direction.x() * pixels), float(direction.y() * pixels), phase);
    };
    const QPointF start(100, 100);
    const QPointF furthest = start + QPointF(direction) * (last * g);

    intrf->moveControl(0, 0, 1);
    dragBy(last, 2);
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), furthest);
    dragBy(last + 1, 2);
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), furthest);
    dragBy(last - 1, 3);
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), furthest - QPointF(direction) * g);
}

void tst_BToolDragCommand::notifiesGeometryAtRelease()
{
    CanvasFixture app(fixture());
    QVERIFY(app.showSelected({{QStringLiteral("A"), QRectF(100, 100, 40, 30)}}));
    MQmlInterface *intrf = app.model->qmlInterface();
    app.recorder->codes.clear();
    intrf->moveControl(0, 0, 1);
    intrf->moveControl(20, 20, 2);
    QVERIFY(!app.recorder->codes.contains(NotifySelectionGeometry));
    intrf->moveControl(20, 20, 3);
    QCOMPARE(app.recorder->codes.count(NotifySelectionGeometry), 1);
}

void tst_BToolDragCommand::goesOnWhenAControlsItemsGo()
{
    // A control cleared during the drag loses its widgets and their items;
    // the next steps leave it out and move the others (the sanitizer build
    // sees any step that still reaches the items that went).
    CanvasFixture app(fixture());
    QVERIFY(app.showSelected({{QStringLiteral("A"), QRectF(100, 100, 40, 30)},
                              {QStringLiteral("B"), QRectF(100, 160, 40, 30)}}));
    const qreal scale = app.model->scale();
    QVERIFY(!app.control(QStringLiteral("A"))->widgets().isEmpty());
    auto *itemA =
        qobject_cast<QQuickItem *>(app.control(QStringLiteral("A"))->widgets().first()->rootItem());
    QVERIFY(itemA);
    MQmlInterface *intrf = app.model->qmlInterface();

    intrf->moveControl(0, 0, 1);
    intrf->moveControl(float(12 * scale), 0, 2);
    const QPointF afterFirst = itemA->position();
    app.control(QStringLiteral("B"))->clear();
    QVERIFY(app.control(QStringLiteral("B"))->widgets().isEmpty());
    intrf->moveControl(float(22 * scale), 0, 2);
    QCOMPARE(itemA->position(), afterFirst + QPointF(10 * scale, 0));
    intrf->moveControl(float(22 * scale), 0, 3);
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100 + 20 * scale, 100));
}

void tst_BToolDragCommand::polygonBodyDragsAtScaleOne_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPointF>("moved");
    QTest::newRow("12 pixels move by 10") << QPointF(12, 12) << QPointF(10, 10);
    QTest::newRow("-7 moves by -5") << QPointF(-7, -7) << QPointF(-5, -5);
    QTest::newRow("a few pixels stay") << QPointF(4, -3) << QPointF();
}

void tst_BToolDragCommand::polygonBodyDragsAtScaleOne()
{
    QFETCH(QPointF, pointer);
    QFETCH(QPointF, moved);
    RegionCanvas app;
    QVERIFY(app.region);
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    QCOMPARE(app.model().scale(), 1.0f);
    const QPointF itemAt = app.root()->position();
    // A press inside the L shape, a move and the release, in the mouse
    // zone's coordinates: the zone moves with the item under the pointer.
    auto zone = [&](uint state) {
        const QPointF p = QPointF(37, 37) + (state == 1 ? QPointF() : pointer)
                          - (app.root()->position() - itemAt);
        QVERIFY(app.region->editWidget(float(p.x()), float(p.y()), 0, state));
    };
    zone(1);
    zone(2);
    zone(3);
    QCOMPARE(app.root()->position(), itemAt + moved);
    QCOMPARE(app.region->vertices(), RegionCanvas::lShape());
    QCOMPARE(RegionCanvas::processor()->undoCount(), moved.isNull() ? 0 : 1);
    RegionCanvas::processor()->undo();
    QCOMPARE(app.root()->position(), itemAt);
}

QTEST_MAIN(tst_BToolDragCommand)
#include "tst_BToolDragCommand.moc"
