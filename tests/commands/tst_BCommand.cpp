#include <QtTest>

#include "BCommand.h"
#include "BCommandProcessor.h"
#include "support/RecordedCommand.h"
#include "support/FakeDocument.h"
#include "support/SceneFixture.h"

namespace {

// A document with the scenes A (three panels) and B (two), showing A2.
struct Canvas
{
    FakeDocument model;

    Canvas()
    {
        SceneFixture::build(model, {{QStringLiteral("A"), 3}, {QStringLiteral("B"), 2}});
        model.setPageIndex(1);
    }
    QStringList shown() { return SceneFixture::shownPanels(model); }
};

} // namespace

class tst_BCommand : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { delete BCommandProcessor::instance(); }

    void captureTakesPanelSceneAndMarksModified();
    void captureWithoutSceneKeepsPreviousName();
    void captureOnEmptyCanvasTakesNoPanel();
    void runAndUndoReturnToSceneAndPanel_data();
    void runAndUndoReturnToSceneAndPanel();
    void withoutModelOnlyStateChanges();
    void submitHandsToProcessor();
};

void tst_BCommand::captureTakesPanelSceneAndMarksModified()
{
    Canvas canvas;
    canvas.model.setModified(false);
    BCommand command;
    command.setModel(&canvas.model);
    command.captureContext();
    QCOMPARE(command.panel(), SceneFixture::panel(canvas.model, QStringLiteral("A2")));
    QCOMPARE(command.sceneName(), QStringLiteral("A"));
    // Every captured command marks the file modified, whatever it does later.
    QVERIFY(canvas.model.isModified());
}

void tst_BCommand::captureWithoutSceneKeepsPreviousName()
{
    Canvas canvas;
    BCommand command;
    command.setModel(&canvas.model);
    command.captureContext();
    // The root points past its scenes: no current scene, the panel stays current.
    canvas.model.scenes()->setCurrentIndex(7);
    QCOMPARE(canvas.model.currentItem(QStringLiteral("Scenes")), nullptr);
    canvas.model.setModified(false);
    command.captureContext();
    QCOMPARE(command.sceneName(), QStringLiteral("A"));
    QCOMPARE(command.panel(), canvas.model.currentPanel());
    QVERIFY(canvas.model.isModified());
}

void tst_BCommand::captureOnEmptyCanvasTakesNoPanel()
{
    FakeDocument empty;
    BCommand fresh;
    fresh.setModel(&empty);
    fresh.captureContext();
    QCOMPARE(fresh.panel(), nullptr);
    QVERIFY(fresh.sceneName().isEmpty());
    QVERIFY(empty.isModified());
}

void tst_BCommand::runAndUndoReturnToSceneAndPanel_data()
{
    QTest::addColumn<bool>("undo");
    QTest::addColumn<int>("state");
    QTest::newRow("execute") << false << int(BCommand::StateDone);
    QTest::newRow("unexecute") << true << int(BCommand::StateUndone);
}

void tst_BCommand::runAndUndoReturnToSceneAndPanel()
{
    QFETCH(bool, undo);
    QFETCH(int, state);
    Canvas canvas;
    BCommand command;
    command.setModel(&canvas.model);
    command.captureContext();
    QVERIFY(canvas.model.showScene(QStringLiteral("B")));
    QCOMPARE(canvas.shown(), QStringList{"B1"});

    undo ? command.unexecute() : command.execute();
    QCOMPARE(command.state(), state);
    QCOMPARE(canvas.shown(), QStringList{"A2"});
    QCOMPARE(canvas.model.currentPanel(), command.panel());
    QCOMPARE(canvas.model.qmlProperty("pageIndex").toInt(), 1);
    QCOMPARE(canvas.model.qmlProperty("sceneTitle").toString(), QStringLiteral("A"));
}

void tst_BCommand::withoutModelOnlyStateChanges()
{
    BCommand command;
    command.captureContext();
    QCOMPARE(command.panel(), nullptr);
    command.execute();
    QCOMPARE(command.state(), int(BCommand::StateDone));
    command.unexecute();
    QCOMPARE(command.state(), int(BCommand::StateUndone));
    QCOMPARE(command.description(), command.name());
}

void tst_BCommand::submitHandsToProcessor()
{
    BCommand::submit(nullptr);
    auto *command = new RecordedCommand(QStringLiteral("Drag"));
    BCommand::submit(command);
    QCOMPARE(command->runs, 1);
    QCOMPARE(BCommandProcessor::instance()->undoCommandAt(0), command);
}

QTEST_MAIN(tst_BCommand)
#include "tst_BCommand.moc"
