/*
 * Tests inserting and deleting a vertex of a region by modified clicks. Unlike a drag, these
 * commands run and are recorded within the press itself or the click, so the vertices are compared
 * at once without waiting. Each change is followed through undo and redo in the region's vertices,
 * in the drawn polygon and, where the window is exposed, in the colour of chosen pixels. The
 * region has to be selected first, and the last test covers what happens when it is not.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "app/commands/RegionCanvas.h"

// Adding and taking away vertices of a region as the user does it: a
// Control-press on an edge, a Ctrl+Shift press on a handle; with undo and
// redo, and the shape on screen checked after each.
class tst_BToolVertexCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void insertRequestRunsAndRecordsInOneCall();
    void ctrlShiftOnHandleRecordsDeleteVertex();
    void undoOfInsertShowsOldShape();
    void withoutSelectedRegionChangesNothing();
};

void tst_BToolVertexCommand::init()
{
    BCommandProcessor::instance()->clear();
}

void tst_BToolVertexCommand::cleanup()
{
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_BToolVertexCommand::insertRequestRunsAndRecordsInOneCall()
{
    RegionCanvas app;
    WRegion *region = app.region;
    QVERIFY(region);
    region->select(0);
    QCOMPARE(app.control->selection(), 1);

    // Beside the closing edge, at (2, 90) of the shape; the zone reaches 7 pixels further.
    QVERIFY(region->editWidget(2 + 7, 90 + 7, Qt::ControlModifier, 1));
    // No release is sent: the press alone has created, run and recorded the command.
    QCOMPARE(app.tool()->pendingCommand(), nullptr);
    BCommandProcessor *processor = RegionCanvas::processor();
    QCOMPARE(processor->undoCount(), 1);
    QCOMPARE(processor->undoCommandAt(0)->description(), QStringLiteral("Insert Vertex"));
    // The press at (2, 90) is pulled onto the edge at x = 0. That edge joins the last vertex to
    // the first, so the new vertex goes to the end of the list.
    const Points inserted = RegionCanvas::lShape() << QPointF(0, 90);
    QCOMPARE(region->vertices(), inserted);
    QCOMPARE(app.drawn(), inserted);

    RegionCanvas::processor()->undo();
    QCOMPARE(region->vertices(), RegionCanvas::lShape());
    QCOMPARE(app.drawn(), RegionCanvas::lShape());
    RegionCanvas::processor()->redo();
    QCOMPARE(region->vertices(), inserted);
    QCOMPARE(app.drawn(), inserted);
}

void tst_BToolVertexCommand::ctrlShiftOnHandleRecordsDeleteVertex()
{
    RegionCanvas app;
    WRegion *region = app.region;
    QVERIFY(region);
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    region->select(0);
    // Cleared after the selection, so that the modified flag checked below can come only from the
    // click.
    app.model().setModified(false);
    // (85, 85) lies in the notch of the L and (30, 30) inside the shape.
    const QColor cutOut = app.shade(85, 85);
    const QColor filled = app.shade(30, 30);
    // If the two colours were equal, the pixel checks that follow would pass whatever was drawn.
    QVERIFY2(cutOut != filled, qPrintable(cutOut.name() + filled.name()));

    // The handle of the inner corner.
    app.click(60, 60, Qt::ControlModifier | Qt::ShiftModifier);
    BCommandProcessor *processor = RegionCanvas::processor();
    QCOMPARE(processor->undoCount(), 1);
    QCOMPARE(processor->undoCommandAt(0)->description(), QStringLiteral("Delete Vertex"));
    QVERIFY(app.model().isModified());
    Points deleted = RegionCanvas::lShape();
    deleted.removeAt(3);
    QCOMPARE(region->vertices(), deleted);
    QCOMPARE(app.drawn(), deleted);
    // Without the inner corner its two neighbours are joined by a straight edge, and the notch is
    // filled as far as (85, 85).
    QCOMPARE(app.shade(85, 85), filled);

    RegionCanvas::processor()->undo();
    QCOMPARE(region->vertices(), RegionCanvas::lShape());
    QCOMPARE(app.shade(85, 85), cutOut);
    // The next handle release saves what is drawn: the shape stays the old one.
    app.click(120, 60);
    QCOMPARE(region->vertices(), RegionCanvas::lShape());
    QCOMPARE(app.shade(85, 85), cutOut);

    // The deletion can still be redone after the plain click in between.
    RegionCanvas::processor()->redo();
    QCOMPARE(region->vertices(), deleted);
    QCOMPARE(app.shade(85, 85), filled);
}

void tst_BToolVertexCommand::undoOfInsertShowsOldShape()
{
    RegionCanvas app;
    WRegion *region = app.region;
    QVERIFY(region);
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    region->select(0);
    // Where the new vertex's handle will be drawn.
    const QColor plain = app.shade(2, 92);

    app.click(2, 90, Qt::ControlModifier);
    QCOMPARE(region->vertices(), RegionCanvas::lShape() << QPointF(0, 90));
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 1);
    QVERIFY(app.shade(2, 92) != plain);

    RegionCanvas::processor()->undo();
    QCOMPARE(region->vertices(), RegionCanvas::lShape());
    // The vertex list alone would not reveal a handle left on screen, so the pixel must return to
    // its first colour.
    QCOMPARE(app.shade(2, 92), plain);
    // A click on another handle must not bring the undone vertex back from the drawn polygon.
    app.click(120, 60);
    QCOMPARE(region->vertices(), RegionCanvas::lShape());
    QCOMPARE(app.drawn(), RegionCanvas::lShape());
    QCOMPARE(app.shade(2, 92), plain);
}

void tst_BToolVertexCommand::withoutSelectedRegionChangesNothing()
{
    RegionCanvas app;
    WRegion *region = app.region;
    QVERIFY(region);
    // Only the tool is activated and no region is selected, which is the condition under test.
    app.tool()->activate(1);
    for (int id : {int(BCommand::ToolInsertVertex), int(BCommand::ToolDeleteVertex)}) {
        app.tool()->setControl(app.control);
        // (0, 90) lies on the closing edge, a place where an insertion succeeds when the region is
        // selected. The missing selection is therefore what keeps the shape unchanged.
        app.tool()->mouseEvent(QPointF(0, 90), 1, id, 3);
    }
    QCOMPARE(region->vertices(), RegionCanvas::lShape());
    // Recorded all the same, as entries that change nothing.
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 2);
    // One undo for each of the two entries. Undoing a command that changed nothing must leave the
    // shape alone as well.
    RegionCanvas::processor()->undo();
    RegionCanvas::processor()->undo();
    QCOMPARE(region->vertices(), RegionCanvas::lShape());
}

QTEST_MAIN(tst_BToolVertexCommand)
#include "tst_BToolVertexCommand.moc"
