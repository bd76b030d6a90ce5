/*
 * Tests the reshape command at two levels. The first test makes the command through the factory
 * and feeds it press, move and release by hand, to see which gesture ids it accepts. The second
 * drives a region's editWidget, so the tool creates the command, keeps it pending until the
 * release and leaves one entry in the undo history. Both run on a RegionCanvas and compare
 * vertices in item coordinates. The command processor is a shared instance, so its history is
 * emptied before each data row.
 */
#include <QtTest>

#include "BCommandFactory.h"
#include "BToolReshapeCommand.h"
#include "app/commands/RegionCanvas.h"

#include <memory>

// Moving one vertex of a region through the polygon's own calls (a press
// in the mouse zone near a vertex, moves, the release), on the grid, with
// undo and redo.
class tst_BToolReshapeCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ignoresOtherGestureIds_data();
    void ignoresOtherGestureIds();
    void vertexDragIsRecordedAndUndone_data();
    void vertexDragIsRecordedAndUndone();
};

void tst_BToolReshapeCommand::init()
{
    BCommandProcessor::instance()->clear();
}

void tst_BToolReshapeCommand::cleanup()
{
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_BToolReshapeCommand::ignoresOtherGestureIds_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("drag") << int(BCommand::ToolDrag);
    QTest::newRow("resize") << int(BCommand::ToolResize);
    QTest::newRow("insert vertex") << int(BCommand::ToolInsertVertex);
    QTest::newRow("nudge") << int(BCommand::ToolNudge);
    QTest::newRow("reshape") << int(BCommand::ToolReshape);
}

void tst_BToolReshapeCommand::ignoresOtherGestureIds()
{
    QFETCH(int, id);
    RegionCanvas app;
    QVERIFY(app.region);
    std::unique_ptr<BCommand> command(BCommandFactory::instance()->create(BCommand::ToolReshape));
    command->setModel(&app.model());
    command->setControl(app.control);
    command->captureContext();
    // The phases are 1 for the press, 2 for a move and 3 for the release. Vertex 1 starts at (120,
    // 0), and the pointer at (152, 23) brings it to (150, 20) on the grid.
    command->mouseEvent(QPointF(120, 0), 1, id, 1);
    command->mouseEvent(QPointF(152, 23), 1, id, 2);
    command->mouseEvent(QPointF(152, 23), 1, id, 3);
    const bool own = id == BCommand::ToolReshape;
    QCOMPARE(app.region->redrawTimer().isActive(), own);
    // The vertices are read once the redraw timer has run out. For a foreign id the timer never
    // started, so this passes at once and the vertex must still be at (120, 0).
    QTRY_VERIFY(!app.region->redrawTimer().isActive());
    QCOMPARE(app.region->vertexAt(1), own ? QPointF(150, 20) : QPointF(120, 0));
}

void tst_BToolReshapeCommand::vertexDragIsRecordedAndUndone_data()
{
    QTest::addColumn<int>("vertex");
    QTest::addColumn<QPointF>("pointer"); // how far the pointer goes
    QTest::addColumn<Points>("reshaped");
    QTest::addColumn<QPointF>("itemMoved");
    Points outward = RegionCanvas::lShape();
    outward[2] = QPointF(135, 45);
    QTest::newRow("outward onto the grid") << 2 << QPointF(17, -12) << outward << QPointF();
    // Beyond the item's top-left: the item moves so that the polygon stays in place.
    Points beyond;
    for (const QPointF &v : RegionCanvas::lShape())
        beyond << v + QPointF(20, 10);
    // Vertex 0 goes to (-20, -10), which becomes the item's new origin. The others gain (20, 10)
    // to make up for it: (120, 0) is now (140, 10), the same place on the canvas.
    beyond[0] = QPointF(0, 0);
    QTest::newRow("past the top-left corner")
        << 0 << QPointF(-22, -13) << beyond << QPointF(-20, -10);
}

void tst_BToolReshapeCommand::vertexDragIsRecordedAndUndone()
{
    QFETCH(int, vertex);
    QFETCH(QPointF, pointer);
    QFETCH(Points, reshaped);
    QFETCH(QPointF, itemMoved);
    RegionCanvas app;
    QVERIFY(app.region);
    // The pointer distances are in view pixels and the expected vertices in shape units, so the
    // two agree only at scale 1.
    QCOMPARE(app.model().scale(), 1.0f);
    WRegion *region = app.region;
    const QPointF itemAt = app.root()->position();
    // The zone reaches 10 pixels beyond the item: the vertex's own place.
    const QPointF grip = RegionCanvas::lShape().at(vertex) + QPointF(10, 10);

    QVERIFY(region->editWidget(float(grip.x()), float(grip.y()), 0, 1));
    QVERIFY(app.tool()->pendingCommand());
    // Half the way, then all of it, both measured from the grip. A command that added up the moves
    // would overshoot.
    QVERIFY(region->editWidget(float(grip.x() + pointer.x() / 2), float(grip.y() + pointer.y() / 2),
                               0, 2));
    QVERIFY(region->editWidget(float(grip.x() + pointer.x()), float(grip.y() + pointer.y()), 0, 2));
    QVERIFY(region->editWidget(float(grip.x() + pointer.x()), float(grip.y() + pointer.y()), 0, 3));
    QCOMPARE(app.tool()->pendingCommand(), nullptr);
    QCOMPARE(RegionCanvas::processor()->undoCount(), 1);
    QCOMPARE(RegionCanvas::processor()->undoCommandAt(0)->description(), QStringLiteral("Reshape"));
    // The wait lets the delayed redraw finish. The stored vertices, the drawn ones and the item's
    // position are then checked separately, since each could lag behind the others.
    QTRY_COMPARE(region->vertices(), reshaped);
    QCOMPARE(app.drawn(), reshaped);
    QCOMPARE(app.root()->position(), itemAt + itemMoved);

    RegionCanvas::processor()->undo();
    QTRY_COMPARE(region->vertices(), RegionCanvas::lShape());
    QCOMPARE(app.drawn(), RegionCanvas::lShape());
    QCOMPARE(app.root()->position(), itemAt);

    RegionCanvas::processor()->redo();
    QTRY_COMPARE(region->vertices(), reshaped);
    QCOMPARE(app.drawn(), reshaped);
    QCOMPARE(app.root()->position(), itemAt + itemMoved);
}

QTEST_MAIN(tst_BToolReshapeCommand)
#include "tst_BToolReshapeCommand.moc"
