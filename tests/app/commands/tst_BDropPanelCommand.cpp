// Device blocks dropped as whole panels into the current scene: naming, the
// panel limit, undo, and the tone-EQ style question.
#include <QtTest>

#include "BDropPanelCommand.h"
#include "HNode.h"
#include "UMessageBox.h"
#include "WWidget.h"
#include "support/DropFixture.h"

namespace {
// Relative path, resolved by QFINDTESTDATA where it is used.
const QString kBlank = QStringLiteral("templates/Blank Panel.tpl");

// True when each widget of each control has a root item whose visible property is set. A panel
// without controls gives false, so an empty panel cannot pass as shown.
bool panelShown(const CComposite *panel)
{
    for (const CControl *control : panel->children()) {
        for (const WWidget *widget : control->widgets()) {
            if (!widget->rootItem() || !widget->rootItem()->property("visible").toBool())
                return false;
        }
    }
    return panel->count() > 0;
}

// Lists the types in child order, so comparing the whole list checks the order of the controls as
// well as their kinds.
QStringList typesOf(const CComposite *panel)
{
    QStringList types;
    for (const CControl *control : panel->children())
        types << control->type();
    return types;
}
} // namespace

// Each test gets a fresh application and design. fillSceneTo() sets up the number of panels a case
// needs, dropPanel() performs the drop, and the result is read from the current panel, its scene,
// the history and the recorded boxes.
class tst_BDropPanelCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void blockBecomesNamedPanelUpToTheLimit();
    void undoShowsTheScenesLastPanel();
    void toneEqAsksForItsControlType_data();
    void toneEqAsksForItsControlType();

private:
    // Derived from the current panel on each call, so a panel must be current; init() checks that
    // one is.
    CComposite *scene() const { return m_app->panel()->parentComposite(); }
    void fillSceneTo(int panels);

    std::unique_ptr<UMessageBox::TestHook> m_boxes;
    std::unique_ptr<DropApp> m_app;
};

void tst_BDropPanelCommand::init()
{
    m_boxes = std::make_unique<UMessageBox::TestHook>();
    m_app = std::make_unique<DropApp>();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->window()));
    QVERIFY(m_app->openDesign(QFINDTESTDATA("data/drop-design.tkw")));
    QVERIFY(m_app->panel());
    m_app->history()->clear();
}

void tst_BDropPanelCommand::cleanup()
{
    m_app.reset();
    m_boxes.reset();
}

// Adds hidden panels until the scene holds the given number; a scene already that full is left
// alone. The name uses the count after creation, so the panel that becomes third is called P3.
void tst_BDropPanelCommand::fillSceneTo(int panels)
{
    CComposite *s = scene();
    while (s->count() < panels) {
        CComposite *panel = m_app->model->createPanel(QFINDTESTDATA(kBlank), s, nullptr);
        panel->setName(QStringLiteral("P%1").arg(s->count()));
        panel->setVisible(false);
    }
}

void tst_BDropPanelCommand::blockBecomesNamedPanelUpToTheLimit()
{
    DropApp &app = *m_app;
    // Five panels leave room for exactly one more: the first drop reaches the limit of six and the
    // second must be refused.
    fillSceneTo(5);
    m_app->dropPanel("Lectern Gain");
    CComposite *dropped = app.panel();
    QCOMPARE(scene()->count(), 6);
    QCOMPARE(scene()->at(5), dropped);
    QCOMPARE(dropped->name(), QStringLiteral("Lectern Gain"));
    QCOMPARE(typesOf(dropped), QStringList({"Slider", "Button"}));
    // The block's name goes to the panel and also to the node label of its Level control.
    QCOMPARE(dropped->findByName(QStringLiteral("Level"))->node()->label(),
             QStringLiteral("Lectern Gain"));
    QVERIFY(panelShown(dropped));
    // The drop must hide the panel that was shown before, not just show the new one.
    QVERIFY(!panelShown(static_cast<CComposite *>(scene()->at(0))));
    QCOMPARE(app.history()->undoCount(), 1);
    QCOMPARE(app.history()->undoCommandAt(0)->name(), QStringLiteral("Drop Panel"));
    // The tree's links list the new panel.
    QCOMPARE(app.entry("Links")->child(0)->child(5)->text(), QStringLiteral("Lectern Gain"));
    QVERIFY(m_boxes->shown().isEmpty());

    // A seventh panel is refused with the limit box and records nothing.
    m_app->dropPanel("Plain Gain");
    QCOMPARE(scene()->count(), 6);
    QCOMPARE(app.panel(), dropped);
    QCOMPARE(app.history()->undoCount(), 1);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().first().icon, QMessageBox::Warning);
    QCOMPARE(m_boxes->shown().first().title, QStringLiteral("Warning"));
    QCOMPARE(m_boxes->shown().first().text,
             QStringLiteral("The maximum number of panels in a scene is: 6"));
}

void tst_BDropPanelCommand::undoShowsTheScenesLastPanel()
{
    DropApp &app = *m_app;
    fillSceneTo(3);
    // Makes the first panel current before the drop. Undo is then expected to show the panel at
    // index 2, which tells "last in the scene" apart from "the one shown before".
    app.model->setCurrentPanel(static_cast<CComposite *>(scene()->at(0)));
    m_app->dropPanel("Plain Gain");
    CComposite *dropped = app.panel();
    QCOMPARE(dropped->name(), QStringLiteral("Plain Gain"));
    QCOMPARE(scene()->count(), 4);

    app.action(ActionUndo)->trigger();
    QCOMPARE(scene()->count(), 3);
    // The undone panel leaves the scene but still exists: it is read again below, and redo must
    // bring back the same object.
    QVERIFY(!scene()->contains(dropped));
    QCOMPARE(app.panel(), scene()->at(2));
    QVERIFY(!panelShown(dropped));

    app.action(ActionRedo)->trigger();
    QCOMPARE(scene()->count(), 4);
    QCOMPARE(app.panel(), dropped);
    QVERIFY(panelShown(dropped));
}

// The answer is an index into the box's buttons: 0 picks Slider and 1 picks LevelButtons, whose
// controls have the type LevelButton, without the s.
void tst_BDropPanelCommand::toneEqAsksForItsControlType_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("levelType");
    QTest::newRow("Slider") << 0 << "Slider";
    QTest::newRow("LevelButtons") << 1 << "LevelButton";
}

void tst_BDropPanelCommand::toneEqAsksForItsControlType()
{
    QFETCH(int, answer);
    QFETCH(QString, levelType);
    DropApp &app = *m_app;
    // Set before the drop, because the question comes up while dropPanel() is running.
    m_boxes->answerIndex(answer);
    m_app->dropPanel("Hall Tone");
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().first().text, QStringLiteral("Choose one of the control type below"));
    QCOMPARE(m_boxes->shown().first().buttons, QStringList({"Slider", "LevelButtons"}));
    QCOMPARE(app.panel()->name(), QStringLiteral("Hall Tone"));
    QCOMPARE(typesOf(app.panel()).count(levelType), 3);
}

QTEST_MAIN(tst_BDropPanelCommand)
#include "tst_BDropPanelCommand.moc"
