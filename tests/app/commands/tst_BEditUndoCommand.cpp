/*
 * Checks that the undo and redo lists, the enabled state of the menu actions and the shown scene
 * agree as commands are recorded, undone and redone. Two of the tests start a RunningApp, put
 * RecordedCommand objects through the shared BCommandProcessor, trigger the real actions and read
 * the result back from processor, actions and model. The expected lists hold just the commands of
 * their own row, so the history has to be empty once RunningApp is up. The last test needs no
 * window and calls unexecute directly on the two menu commands.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "BEditRedoCommand.h"
#include "BEditUndoCommand.h"
#include "support/RecordedCommand.h"
#include "support/RunningApp.h"
#include "support/SceneFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Edit > Undo and Edit > Redo as the user reaches them, in the running main
// window; the undo and redo commands run through the processor.
class tst_BEditUndoCommand : public QObject
{
    Q_OBJECT
private slots:
    void actionsFollowHistory_data();
    void actionsFollowHistory();
    void undoReturnsToSceneAndPanelFirst();
    void redoCommandHasNoUndo();
};

void tst_BEditUndoCommand::actionsFollowHistory_data()
{
    QTest::addColumn<QString>("steps"); // r record, u Edit > Undo, y Edit > Redo
    QTest::addColumn<QString>("undoList");
    QTest::addColumn<QString>("redoList");
    QTest::addColumn<bool>("paste");
    QTest::newRow("recorded") << "rr"
                              << "12"
                              << "" << false;
    QTest::newRow("one undone") << "rru"
                                << "1"
                                << "2" << false;
    // Redo entries are listed in the order they were undone, so the next one to redo stands last:
    // rruu gives 21, and the y of the next row brings back 1 and leaves 2.
    QTest::newRow("all undone") << "rruu"
                                << ""
                                << "21" << false;
    QTest::newRow("redone") << "rruuy"
                            << "1"
                            << "2" << true;
    // Recording 3 after the undo drops the undone 2 from the redo list, so the undo list goes from
    // 1 to 13.
    QTest::newRow("recorded after undo") << "rrur"
                                         << "13"
                                         << "" << true;
    // With an empty history both triggers leave the two lists empty.
    QTest::newRow("nothing to undo") << "uy"
                                     << ""
                                     << "" << true;
}

void tst_BEditUndoCommand::actionsFollowHistory()
{
    QFETCH(QString, steps);
    QFETCH(QString, undoList);
    QFETCH(QString, redoList);
    QFETCH(bool, paste);
    RunningApp app;
    // The clipboard takes ownership of the mime data, so it isn't deleted here. It is set after
    // the application starts, so Paste has to follow a change made while the window is running.
    auto *data = new QMimeData;
    data->setData(paste ? QStringLiteral("application/control") : QStringLiteral("text/plain"),
                  "x");
    QGuiApplication::clipboard()->setMimeData(data);
    BCommandProcessor *processor = BCommandProcessor::instance();
    int made = 0;
    for (QChar step : steps) {
        if (step == QLatin1Char('r'))
            processor->execute(new RecordedCommand(QString::number(++made)));
        else
            app.action(step == QLatin1Char('u') ? ActionUndo : ActionRedo)->trigger();
    }
    auto texts = [](int count, const std::function<BCommand *(int)> &at) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += at(i)->description();
        return text;
    };
    QCOMPARE(texts(processor->undoCount(), [&](int i) { return processor->undoCommandAt(i); }),
             undoList);
    QCOMPARE(texts(processor->redoCount(), [&](int i) { return processor->redoCommandAt(i); }),
             redoList);
    QCOMPARE(app.action(ActionUndo)->isEnabled(), !undoList.isEmpty());
    QCOMPARE(app.action(ActionRedo)->isEnabled(), !redoList.isEmpty());
    // The list action needs an entry on either side: after rruu it stays enabled although Undo
    // itself is off.
    QCOMPARE(app.action(ActionUndoList)->isEnabled(), !undoList.isEmpty() || !redoList.isEmpty());
    QCOMPARE(app.action(ActionPaste)->isEnabled(), paste);
}

void tst_BEditUndoCommand::undoReturnsToSceneAndPanelFirst()
{
    RunningApp app;
    MModel &model = *app.model;
    SceneFixture::build(model, {{QStringLiteral("A"), 3}, {QStringLiteral("B"), 2}});
    QVERIFY(model.showScene(QStringLiteral("A")));
    QVERIFY(model.setPageIndex(1));
    auto *command = new RecordedCommand(QStringLiteral("Drag"));
    command->setModel(&model);
    // The context has to be captured while scene A is at page index 1, before the switch to B;
    // this is the place that undo and redo are expected to return to.
    command->captureContext();
    BCommandProcessor::instance()->execute(command);
    QVERIFY(model.showScene(QStringLiteral("B")));
    QCOMPARE(SceneFixture::shownPanels(model), QStringList{"B1"});
    QCOMPARE(model.qmlProperty("pageIndex").toInt(), 0);

    app.action(ActionUndo)->trigger();
    QCOMPARE(command->undos, 1);
    QCOMPARE(SceneFixture::shownPanels(model), QStringList{"A2"});
    QCOMPARE(model.currentItem(QStringLiteral("Scenes"))->name(), QStringLiteral("A"));
    QCOMPARE(model.qmlProperty("pageIndex").toInt(), 1);
    QCOMPARE(model.qmlProperty("sceneTitle").toString(), QStringLiteral("A"));

    QVERIFY(model.showScene(QStringLiteral("B")));
    app.action(ActionRedo)->trigger();
    // One run from execute and one from the redo.
    QCOMPARE(command->runs, 2);
    QCOMPARE(SceneFixture::shownPanels(model), QStringList{"A2"});
}

void tst_BEditUndoCommand::redoCommandHasNoUndo()
{
    BEditRedoCommand redo;
    // The expected message must be registered before the call that prints it; the test fails if it
    // never arrives. None is registered for the undo command.
    QTest::ignoreMessage(QtDebugMsg, "BEditRedoCommand::undoCommand");
    redo.unexecute();
    BEditUndoCommand undo;
    undo.unexecute();
    QCOMPARE(redo.state(), int(BCommand::StateNew));
    QCOMPARE(undo.state(), int(BCommand::StateNew));
}

QTEST_MAIN(tst_BEditUndoCommand)
#include "tst_BEditUndoCommand.moc"
