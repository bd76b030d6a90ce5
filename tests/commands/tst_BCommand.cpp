/*
 * Tests what a command remembers about the canvas and how it finds its way back there.
 * captureContext stores the current panel and scene name, and execute and unexecute return to them
 * before a test looks at the result. Commands that are submitted or activated end up in the one
 * BCommandProcessor of the process, which is deleted after each test. The fixtures build their
 * documents in memory, without any view.
 */
#include <QtTest>

#include "BCommand.h"
#include "BCommandFactory.h"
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
        // Page indexes start at 0, so 1 shows the second panel, A2. Starting away from the first
        // panel lets a test tell a restored page from a default one.
        model.setPageIndex(1);
    }
    QStringList shown() { return SceneFixture::shownPanels(model); }
};

// A control that stands where it is put, without a view to draw it.
class PlacedControl : public CControl
{
public:
    // Bounds are given and kept here, and moveBy shifts them, so commands that place controls by
    // bounds can be checked through plain coordinates.
    PlacedControl(const QString &name, const QRectF &rect)
        : m_rect(rect)
    {
        setName(name);
    }
    QRectF bounds() const override { return m_rect; }
    void moveBy(QPointF delta) override { m_rect.translate(delta); }

private:
    QRectF m_rect;
};

// Two panels of the controls A to D, placed alike; the first one shown.
struct TwoPanels
{
    FakeDocument model;
    CComposite *first = nullptr;
    CComposite *second = nullptr;

    TwoPanels()
    {
        auto *scene = new CComposite;
        scene->setType(QStringLiteral("Scene"));
        scene->setName(QStringLiteral("S"));
        model.scenes()->addChild(scene);
        first = addPanel(scene);
        second = addPanel(scene);
        model.setPageIndex(0);
    }
    // Controls are added in the order A to D, and that list order is the stacking order the layout
    // commands change. Every panel gets the same names and places, so a command that reached the
    // wrong panel would find matching controls there.
    static CComposite *addPanel(CComposite *scene)
    {
        auto *panel = new CComposite;
        panel->setType(QStringLiteral("Panel"));
        scene->addChild(panel);
        const QList<QRectF> places = {
            {10, 10, 60, 40}, {90, 70, 40, 30}, {40, 150, 80, 20}, {200, 120, 30, 50}};
        for (int i = 0; i < places.size(); ++i)
            panel->addChild(new PlacedControl(QString(QChar('A' + i)), places.at(i)));
        return panel;
    }
    // The panel's controls in list order, with where each stands.
    static QStringList layout(const CComposite *panel)
    {
        QStringList lines;
        for (const CControl *c : panel->children())
            lines << QStringLiteral("%1 %2,%3")
                         .arg(c->name())
                         .arg(c->bounds().x())
                         .arg(c->bounds().y());
        return lines;
    }
};

} // namespace

class tst_BCommand : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test and row, so the next one begins with an empty processor. The test's
    // local document is already gone by then, so a recorded command must not use its model when it
    // is destroyed.
    void cleanup() { delete BCommandProcessor::instance(); }

    void captureTakesPanelSceneAndMarksModified();
    void captureWithoutSceneKeepsPreviousName();
    void captureOnEmptyCanvasTakesNoPanel();
    void runAndUndoReturnToSceneAndPanel_data();
    void runAndUndoReturnToSceneAndPanel();
    void withoutModelOnlyStateChanges();
    void submitHandsToProcessor();
    void commandsTakeTheShownPanelsSelectionOnly_data();
    void commandsTakeTheShownPanelsSelectionOnly();
};

void tst_BCommand::captureTakesPanelSceneAndMarksModified()
{
    Canvas canvas;
    // Cleared first, so that only captureContext can account for the flag checked below.
    canvas.model.setModified(false);
    BCommand command;
    command.setModel(&canvas.model);
    command.captureContext();
    QCOMPARE(command.panel(), SceneFixture::panel(canvas.model, QStringLiteral("A2")));
    QCOMPARE(command.sceneName(), QStringLiteral("A"));
    // Every captured command marks the file modified, whatever it does later.
    QVERIFY(canvas.model.isModified());
}

// The second capture happens while no scene is current. It must keep the name A from the first
// capture rather than blank it, and still take the panel and mark the document modified.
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

// Both directions must end at the same scene and panel; only the resulting state differs.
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
    // Moves the canvas away after the capture. Without this the later checks would pass even if
    // the command never went back.
    QVERIFY(canvas.model.showScene(QStringLiteral("B")));
    QCOMPARE(canvas.shown(), QStringList{"B1"});

    undo ? command.unexecute() : command.execute();
    QCOMPARE(command.state(), state);
    QCOMPARE(canvas.shown(), QStringList{"A2"});
    QCOMPARE(canvas.model.currentPanel(), command.panel());
    QCOMPARE(canvas.model.qmlProperty("pageIndex").toInt(), 1);
    QCOMPARE(canvas.model.qmlProperty("sceneTitle").toString(), QStringLiteral("A"));
}

// No model is ever set, so capturing, running and undoing must all cope with its absence. The
// description falls back to the command's name.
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
    // A null command must be accepted and leave no entry: the next command is found at index 0.
    BCommand::submit(nullptr);
    auto *command = new RecordedCommand(QStringLiteral("Drag"));
    // The processor runs the command at once and keeps the very object it was given, so the caller
    // must not delete it.
    BCommand::submit(command);
    QCOMPARE(command->runs, 1);
    QCOMPARE(BCommandProcessor::instance()->undoCommandAt(0), command);
}

void tst_BCommand::commandsTakeTheShownPanelsSelectionOnly_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("after");  // the shown panel once the command ran
    QTest::addColumn<QStringList>("undone"); // and once it was undone
    const QString a = "A 10,10", b = "B 90,70", c = "C 40,150", d = "D 200,120";
    const QStringList placed{a, b, c, d};
    // B and C are selected and each moves one place towards the start of the list: A, B, C, D
    // becomes B, C, A, D. Undo restores the old order.
    QTest::newRow("send backward")
        << int(BCommand::LayoutBackward) << QStringList{b, c, a, d} << placed;
    // C has the smallest left edge of the selection, 40, so B moves from 90 to 40 and C stays. A
    // lies further left at 10 but is not selected, so it does not count.
    QTest::newRow("align left") << int(BCommand::AlignLeft) << QStringList{a, "B 40,70", c, d}
                                << placed;
    // Undo brings B and C back at the end of the list, not at their old places between A and D.
    QTest::newRow("delete") << int(BCommand::EditDelete) << QStringList{a, d}
                            << QStringList{a, d, b, c};
    QTest::newRow("cut") << int(BCommand::EditCut) << QStringList{a, d} << QStringList{a, d, b, c};
}

// Without a view, showing another panel leaves the first one's selection as
// it was: the command still works on what the user sees only.
void tst_BCommand::commandsTakeTheShownPanelsSelectionOnly()
{
    QFETCH(int, id);
    QFETCH(QStringList, after);
    QFETCH(QStringList, undone);
    TwoPanels canvas;
    // D is selected on the panel about to be hidden. Had the command gathered selections from both
    // panels, D would move or vanish and firstBefore would no longer match.
    canvas.first->findByName(QStringLiteral("D"))->setSelected(1);
    QVERIFY(canvas.model.setPageIndex(1));
    for (const char *name : {"B", "C"})
        canvas.second->findByName(QLatin1String(name))->setSelected(1);
    const QStringList firstBefore = TwoPanels::layout(canvas.first);

    BCommand *command = BCommandFactory::instance()->create(id);
    QVERIFY(command);
    command->setModel(&canvas.model);
    // The context has to be taken before activate, while the second panel is shown, because undo
    // returns to the panel captured here.
    command->captureContext();
    command->activate(0);
    BCommandProcessor *processor = BCommandProcessor::instance();
    // One entry proves that activate passed the command on to the processor and that it was filed
    // there.
    QCOMPARE(processor->undoCount(), 1);
    QCOMPARE(TwoPanels::layout(canvas.second), after);
    QCOMPARE(TwoPanels::layout(canvas.first), firstBefore);

    processor->undo();
    QCOMPARE(canvas.model.currentPanel(), canvas.second);
    QCOMPARE(TwoPanels::layout(canvas.second), undone);
    QCOMPARE(TwoPanels::layout(canvas.first), firstBefore);
}

QTEST_MAIN(tst_BCommand)
#include "tst_BCommand.moc"
