// Panels of the tree's "Links" dropped onto the canvas as panel links.
#include <QtTest>

#include "BDropLinkCommand.h"
#include "UMessageBox.h"
#include "WPanelLink.h"
#include "support/DropFixture.h"

// Drops entries from the tree's Links onto the canvas and checks the control, the history entry
// and the message box that follow. Before a test runs, init() opens the design, adds a second,
// hidden panel named Other to the same scene and clears the history, so undo counts start at zero.
// The tests find Other by position, as the second child of the first entry under Links, so the
// order in which panels are created matters. One test follows a working link through undo, redo
// and a jump; the other drops into a scene that has no panel.
class tst_BDropLinkCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linkShowsItsPanelOutsideEditMode();
    void emptySceneGetsNoLink();

private:
    std::unique_ptr<UMessageBox::TestHook> m_boxes;
    std::unique_ptr<DropApp> m_app;
    CComposite *m_pOther = nullptr;
};

void tst_BDropLinkCommand::init()
{
    m_boxes = std::make_unique<UMessageBox::TestHook>();
    m_app = std::make_unique<DropApp>();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->window()));
    QVERIFY(m_app->openDesign(QFINDTESTDATA("data/drop-design.tkw")));
    CComposite *scene = m_app->panel()->parentComposite();
    m_pOther =
        m_app->model->createPanel(QFINDTESTDATA("templates/Blank Panel.tpl"), scene, nullptr);
    m_pOther->setName(QStringLiteral("Other"));
    m_pOther->setVisible(false);
    // Other was added straight through the model, so the controllers are told here before a test
    // looks for it under Links.
    m_app->model->notifyControllers(NotifyScenesChanged);
    m_app->history()->clear();
}

void tst_BDropLinkCommand::cleanup()
{
    // The application goes first, so the message box hook still stands while it shuts down.
    m_app.reset();
    m_boxes.reset();
}

void tst_BDropLinkCommand::linkShowsItsPanelOutsideEditMode()
{
    DropApp &app = *m_app;
    CComposite *home = app.panel();
    QStandardItem *target = app.entry("Links")->child(0)->child(1);
    QCOMPARE(target->text(), QStringLiteral("Other"));
    app.dropLink(target, 60, 90);
    QCOMPARE(app.history()->undoCount(), 1);
    QCOMPARE(app.history()->undoCommandAt(0)->name(), QStringLiteral("Drop Link"));
    // The dropped control is expected at the end of the panel's children.
    CControl *control = home->at(home->count() - 1);
    QCOMPARE(control->type(), QStringLiteral("PanelLink"));
    auto *link = qobject_cast<WPanelLink *>(control->findWidget(QStringLiteral("panellink")));
    QVERIFY(link);
    QCOMPARE(link->text(), QStringLiteral("Other"));
    QVERIFY(app.model->jumpToPanel(link->targetPath()) && app.panel() == m_pOther);
    app.model->setCurrentPanel(home);

    // Undo takes it off, redo puts it back on its panel.
    app.action(ActionUndo)->trigger();
    QVERIFY(!home->contains(control));
    app.action(ActionRedo)->trigger();
    QVERIFY(home->contains(control));

    app.action(ActionEditMode)->trigger();
    QVERIFY(!app.model->qmlInterface()->property("editModeEnable").toBool());
    link->selectPanel();
    // Polls, because the panel change need not be done when selectPanel() returns.
    QTRY_COMPARE(app.panel(), m_pOther);
}

void tst_BDropLinkCommand::emptySceneGetsNoLink()
{
    DropApp &app = *m_app;
    auto *empty = new CComposite;
    empty->setType(QStringLiteral("Scene"));
    empty->setName(QStringLiteral("Empty"));
    app.model->scenes()->addChild(empty);
    app.model->showScene(QStringLiteral("Empty"));
    QCOMPARE(app.panel(), nullptr);
    // The dragged entry still comes from the first scene, so the link has a valid target and only
    // the destination lacks a panel.
    app.dropLink(app.entry("Links")->child(0)->child(1), 60, 90);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().first().text,
             QStringLiteral("There are no panels in this collection."));
    QCOMPARE(empty->count(), 0);
    QCOMPARE(app.history()->undoCount(), 0);
}

QTEST_MAIN(tst_BDropLinkCommand)
#include "tst_BDropLinkCommand.moc"
