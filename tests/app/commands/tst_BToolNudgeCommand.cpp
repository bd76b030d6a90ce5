/*
 * Checks how far an arrow key moves the selected controls and when the move becomes an undo entry.
 * Key events go straight to the QML interface, and the results are read from the controls'
 * rectangles, the tool's pending command and the shared BCommandProcessor. A press moves the
 * selection at once, while the entry is recorded at the release that isn't auto-repeated; until
 * then the command stays pending in the tool. The processor and the list of QML warnings outlive a
 * single test, so both are emptied before each one.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "MQmlInterface.h"
#include "support/CanvasFixture.h"
#include "support/QmlWarnings.h"

// Arrow keys on a focused overlay, through the overlay's calls: 1 on press,
// 3 on release, with Qt's auto-repeat flag.
class tst_BToolNudgeCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void arrowMovesBySteps_data();
    void arrowMovesBySteps();
    void heldKeyIsOneEntryAtTheLastRelease();

private:
    QString fixture() const { return QFINDTESTDATA("data/two-labels.tpl"); }
};

void tst_BToolNudgeCommand::init()
{
    // Runs before each data row too. Without the clearing, entries or warnings left by an earlier
    // row would upset the exact undo counts and the check in cleanup.
    QmlWarnings::install();
    QmlWarnings::recorded().clear();
    BCommandProcessor::instance()->clear();
}

void tst_BToolNudgeCommand::cleanup()
{
    // Any QML warning recorded during a row fails that row, even when its own comparisons passed;
    // the warnings are joined into the failure text.
    QVERIFY2(QmlWarnings::recorded().isEmpty(), qPrintable(QmlWarnings::recorded().join('\n')));
}

void tst_BToolNudgeCommand::arrowMovesBySteps_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // A row fills at most one of these two columns, and the test adds them up. Both empty means
    // that the key must move nothing and record nothing.
    QTest::addColumn<QPointF>("pixels"); // moves of one pixel
    QTest::addColumn<QPointF>("steps");  // moves of one grid step
    QTest::newRow("shift right") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QPointF(1, 0)
                                 << QPointF();
    QTest::newRow("shift up") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << QPointF(0, -1)
                              << QPointF();
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << QPointF() << QPointF(-1, 0);
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << QPointF() << QPointF(0, 1);
    QTest::newRow("keypad right") << int(Qt::Key_Right) << int(Qt::KeypadModifier) << QPointF()
                                  << QPointF(1, 0);
    // Single pixels only with Shift alone: a keypad arrow with Shift keeps the grid.
    QTest::newRow("shift keypad right")
        << int(Qt::Key_Right) << int(Qt::ShiftModifier | Qt::KeypadModifier) << QPointF()
        << QPointF(1, 0);
    // Control or Alt stops the arrow from moving the selection, and adding Shift to Control
    // doesn't bring the single pixel back.
    QTest::newRow("ctrl left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << QPointF()
                               << QPointF();
    QTest::newRow("alt down") << int(Qt::Key_Down) << int(Qt::AltModifier) << QPointF()
                              << QPointF();
    QTest::newRow("shift+ctrl right")
        << int(Qt::Key_Right) << int(Qt::ShiftModifier | Qt::ControlModifier) << QPointF()
        << QPointF();
}

void tst_BToolNudgeCommand::arrowMovesBySteps()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPointF, pixels);
    QFETCH(QPointF, steps);
    CanvasFixture app(fixture());
    QVERIFY(app.showSelected({{QStringLiteral("A"), QRectF(100, 100, 40, 30)},
                              {QStringLiteral("B"), QRectF(100, 160, 40, 30)}}));
    MQmlInterface *intrf = app.model->qmlInterface();

    intrf->keyEvent(key, modifiers, false, 1);
    intrf->keyEvent(key, modifiers, false, 3);
    // The grid step is known only once the canvas is up, so the rows count in steps and are
    // converted here. For shift up the move is (0, -1), which takes A to (100, 99) and B to (100,
    // 159).
    const QPointF move = pixels + steps * app.gridStep();
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100, 100) + move);
    QCOMPARE(app.rect(QStringLiteral("B")).topLeft(), QPointF(100, 160) + move);
    const bool recorded = !move.isNull();
    // Both controls move under a single entry, so one undo below puts both back.
    QCOMPARE(BCommandProcessor::instance()->undoCount(), recorded ? 1 : 0);
    QCOMPARE(app.tool()->pendingCommand(), nullptr);
    if (!recorded)
        return;
    QCOMPARE(BCommandProcessor::instance()->undoCommandAt(0)->description(),
             QStringLiteral("Nudge"));
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100, 100));
    QCOMPARE(app.rect(QStringLiteral("B")).topLeft(), QPointF(100, 160));
}

void tst_BToolNudgeCommand::heldKeyIsOneEntryAtTheLastRelease()
{
    CanvasFixture app(fixture());
    QVERIFY(app.showSelected({{QStringLiteral("A"), QRectF(100, 100, 40, 30)}}));
    MQmlInterface *intrf = app.model->qmlInterface();
    // Attached before the first key so that an early signal during the hold would be counted.
    QSignalSpy undoOffered(BCommandProcessor::instance(), &BCommandProcessor::undoAvailable);

    intrf->keyEvent(Qt::Key_Right, 0, false, 1);
    // Held: Qt sends release and press pairs marked as auto-repeated.
    for (int i = 0; i < 4; ++i) {
        intrf->keyEvent(Qt::Key_Right, 0, true, 3);
        intrf->keyEvent(Qt::Key_Right, 0, true, 1);
    }
    // One real press and four repeated ones make five steps. The repeated releases in between must
    // not end the command, or there would already be entries in the history.
    QCOMPARE(app.rect(QStringLiteral("A")).x(), 100 + 5 * app.gridStep());
    QVERIFY(app.tool()->pendingCommand());
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 0);
    QCOMPARE(undoOffered.size(), 0);

    // This release isn't marked as repeated, so it ends the hold: the pending command leaves the
    // tool and becomes the one entry.
    intrf->keyEvent(Qt::Key_Right, 0, false, 3);
    QCOMPARE(app.tool()->pendingCommand(), nullptr);
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 1);
    app.action(ActionUndo)->trigger();
    // Undoing that entry takes back all five steps at once, not just the last.
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100, 100));
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 0);
}

QTEST_MAIN(tst_BToolNudgeCommand)
#include "tst_BToolNudgeCommand.moc"
