/*
 * Checks that the four layout actions restack the selected controls, and that undo and redo switch
 * between the old and the new order. A row selects controls by name and triggers one action, then
 * compares the order the fixture reports with the order of the QML items, so that the two can't
 * drift apart. The last test reads a pixel from the rendered window, which ties the item order to
 * what is really painted.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "KMainController.h"
#include "support/CanvasFixture.h"

#include <QAction>

namespace {

// The values are used as indexes into layoutActions(), so their order must match the order of that
// list.
enum StackItem { Front, Forward, Back, Backward };

struct Stack : CanvasFixture
{
    Stack(const QString &path)
        : CanvasFixture(path)
    {
    }
    void trigger(StackItem item) const { main->layoutActions().at(item)->trigger(); }
    // The panel's controls in the order their QML items are drawn.
    QStringList drawn() const
    {
        // Sorts the controls by the position of their first widget's root item among the view's
        // children; siblings of equal z are painted in that order, so the last name is on top.
        // Each control needs at least one widget, and an item that isn't a direct child of the
        // view gets -1 and sorts first.
        auto *view = qobject_cast<QQuickItem *>(model->qmlView());
        QList<QPair<int, QString>> at;
        for (CControl *c : panel()->children())
            at << qMakePair(int(view->childItems().indexOf(c->widgets().first()->rootItem())),
                            c->name());
        std::sort(at.begin(), at.end());
        QStringList list;
        for (const auto &entry : at)
            list << entry.second;
        return list;
    }
};

} // namespace

class tst_BLayoutCommand : public QObject
{
    Q_OBJECT
private slots:
    void reordersAndUndoRestores_data();
    void reordersAndUndoRestores();
    void frontFrameIsDrawnOnTop();

private:
    QString fixture() const { return QFINDTESTDATA("data/four-frames.tpl"); }
};

void tst_BLayoutCommand::reordersAndUndoRestores_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("order");
    // Orders run from bottom to top and start as A B C D. The selected controls keep their own
    // order when they go to the front.
    QTest::newRow("front") << int(Front) << QStringList{"B", "C"}
                           << QStringList{"A", "D", "B", "C"};
    // Place 0 stays taken: putting B and then C at place 1 gives A B C D, then A C B D. By the
    // same rule A alone ends at place 1 in the next row.
    QTest::newRow("back keeps the bottom one")
        << int(Back) << QStringList{"B", "C"} << QStringList{"A", "C", "B", "D"};
    QTest::newRow("back of the bottom one")
        << int(Back) << QStringList{"A"} << QStringList{"B", "A", "C", "D"};
    QTest::newRow("forward") << int(Forward) << QStringList{"C"} << QStringList{"A", "B", "D", "C"};
    // Each one place on from where it stood when the command was made.
    QTest::newRow("forward of two")
        << int(Forward) << QStringList{"B", "C"} << QStringList{"A", "B", "D", "C"};
    QTest::newRow("backward") << int(Backward) << QStringList{"C"}
                              << QStringList{"A", "C", "B", "D"};
    // Undone, both go back above the one they passed.
    QTest::newRow("backward of two")
        << int(Backward) << QStringList{"B", "C"} << QStringList{"B", "C", "A", "D"};
    // B goes from place 1 to 0 and D from 3 to 2, which gives B A C D and then B A D C.
    QTest::newRow("backward of two apart")
        << int(Backward) << QStringList{"B", "D"} << QStringList{"B", "A", "D", "C"};
    // At either end there is no place to move on to, so the order stays as it was.
    QTest::newRow("forward of the top one")
        << int(Forward) << QStringList{"D"} << QStringList{"A", "B", "C", "D"};
    QTest::newRow("backward of the bottom one")
        << int(Backward) << QStringList{"A"} << QStringList{"A", "B", "C", "D"};
}

void tst_BLayoutCommand::reordersAndUndoRestores()
{
    QFETCH(int, item);
    QFETCH(QStringList, selection);
    QFETCH(QStringList, order);
    Stack app(fixture());
    const QStringList before{"A", "B", "C", "D"};
    QCOMPARE(app.order(), before);
    app.select(selection);
    app.trigger(StackItem(item));
    QCOMPARE(app.order(), order);
    QCOMPARE(app.drawn(), order);
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.order(), before);
    QCOMPARE(app.drawn(), before);
    // Forward and backward count from the saved places: a redo repeats the first run.
    app.action(ActionRedo)->trigger();
    QCOMPARE(app.order(), order);
    QCOMPARE(app.drawn(), order);
}

void tst_BLayoutCommand::frontFrameIsDrawnOnTop()
{
    Stack app(fixture());
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    QVERIFY(viewSettled(app.model.get()));
    app.place("A", QRectF(20, 20, 80, 60));
    app.place("B", QRectF(60, 50, 80, 60));
    // A covers x 20 to 100 and y 20 to 80, B covers x 60 to 140 and y 50 to 110; this is the
    // middle of the part they share.
    const QPointF overlap(80, 65);
    auto colourAtOverlap = [&] {
        const QImage shot = app.model->qmlFrame()->grabWindow();
        auto *view = qobject_cast<QQuickItem *>(app.model->qmlView());
        // The grabbed image is in device pixels, so the scene point is scaled first: at a ratio of
        // 2, scene point (80, 65) is image pixel (160, 130).
        return shot.pixelColor((view->mapToScene(overlap) * shot.devicePixelRatio()).toPoint());
    };
    QCOMPARE(colourAtOverlap(), QColor(Qt::green));
    app.select({"A"});
    app.trigger(Front);
    QCOMPARE(colourAtOverlap(), QColor(Qt::red));
    app.action(ActionUndo)->trigger();
    QCOMPARE(colourAtOverlap(), QColor(Qt::green));
}

QTEST_MAIN(tst_BLayoutCommand)
#include "tst_BLayoutCommand.moc"
