// Parameter-set entries dropped onto the drop sites of a template panel, as
// the site's drop area hands them on: kind checks, the overwrite question,
// the parameter-set dialog, undo and redo, the drop test, save and reopen.
#include <QtTest>

#include "BDropSiteCommand.h"
#include "UMessageBox.h"
#include "WDropSite.h"
#include "support/DropFixture.h"
#include "support/ModalDriver.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

// Checks how a drop site on a template panel accepts, refuses, replaces and restores the control
// it holds. init() opens the design, adds a panel with the sites Sets, Lists and Lower, makes it
// current and clears the history. Most tests pass a tree entry through dropOn(), which hands the
// dragged data straight to the interface, then compare the site's child, the panel's contents, the
// boxes and the undo count. The last test instead releases a drag over the site in the window.
// Since site() looks in m_pPanel, that pointer has to be found again after a file is reopened.
class tst_BDropSiteCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entryOfTheSitesKindFillsIt();
    void otherKindIsRefused_data();
    void otherKindIsRefused();
    void filledSiteAsksAndUndoPutsTheOldControlBack();
    void parameterListRunsTheDialog_data();
    void parameterListRunsTheDialog();
    void dragTestAnswersOnlyTheSitesKind_data();
    void dragTestAnswersOnlyTheSitesKind();
    void filledSiteComesBackFilledFromTheFile();
    void siteTakesADragReleasedOverIt();

private:
    // Finds the control by name and then its dropsite widget. Gives null when there is no panel,
    // no such control, or no widget of that type, so callers can test the result in one step.
    WDropSite *site(const QString &control) const
    {
        CControl *c = m_pPanel ? m_pPanel->findByName(control) : nullptr;
        return c ? qobject_cast<WDropSite *>(c->findWidget(QStringLiteral("dropsite"))) : nullptr;
    }
    // What the site's drop area does with an entry of the tree's parameter sets.
    CControl *dropOn(WDropSite *target, const QString &entry)
    {
        const auto data = m_app->drag(m_app->entry(QStringLiteral("ParameterSets"), entry));
        m_app->intrf()->dropSite(data->text(), DropApp::payload(*data, "application/dropsite"),
                                 target);
        // Returns what the site holds afterwards, not whether the drop worked. A refused drop
        // gives null on an empty site but the old control on a filled one.
        return target->child();
    }

    std::unique_ptr<UMessageBox::TestHook> m_boxes;
    std::unique_ptr<DropApp> m_app;
    // The template panel under test, set by init() and looked up again after a reopen. The test
    // does not delete it.
    CComposite *m_pPanel = nullptr;
};

void tst_BDropSiteCommand::init()
{
    m_boxes = std::make_unique<UMessageBox::TestHook>();
    m_app = std::make_unique<DropApp>();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->window()));
    QVERIFY(m_app->openDesign(QFINDTESTDATA("data/drop-design.tkw")));
    CComposite *scene = m_app->panel()->parentComposite();
    m_pPanel = m_app->model->createPanel(QFINDTESTDATA("data/drop-sites.tpl"), scene, nullptr);
    m_app->model->setCurrentPanel(m_pPanel);
    QCOMPARE(m_pPanel->panelKindName(), QStringLiteral("template"));
    // Stops here if the template lacks one of the sites, since the tests use the result of site()
    // without checking it.
    QVERIFY(site("Sets") && site("Lists") && site("Lower"));
    // Cleared last, so that nothing done during setup counts as an undo step.
    m_app->history()->clear();
}

void tst_BDropSiteCommand::cleanup()
{
    // Destroyed before the hook, so a box raised during shutdown would still meet it.
    m_app.reset();
    m_boxes.reset();
}

void tst_BDropSiteCommand::entryOfTheSitesKindFillsIt()
{
    // The tree offers every control entry to the site, not to the canvas.
    const auto data =
        m_app->drag(m_app->entry(QStringLiteral("ParameterSets"), QStringLiteral("Lecture")));
    QVERIFY(data->hasFormat(QStringLiteral("application/dropsite")));
    QVERIFY(!data->hasFormat(QStringLiteral("application/control")));

    WDropSite *sets = site("Sets");
    CControl *child = dropOn(sets, QStringLiteral("Lecture"));
    QVERIFY(child);
    QVERIFY(m_boxes->shown().isEmpty());
    QCOMPARE(child->node()->label(), QStringLiteral("Lecture"));
    QVERIFY(m_pPanel->contains(child));
    // The new control is a child of the panel, while its host is the control that carries the
    // site.
    QCOMPARE(child->host(), m_pPanel->findByName(QStringLiteral("Sets")));
    // The site refers to its control by id as well; the undo test expects this id to follow the
    // control and to be 0 when the site is empty.
    QCOMPARE(sets->widgetId(), child->id());
    // A filled site turns its drop area off. This test calls dropSite() directly, so the flag does
    // not block later drops made through dropOn().
    QCOMPARE(sets->rootProperty("enableDrop").toBool(), false);
    // The label next to the site shows the control's name, which is a different value from the
    // node label checked above.
    QCOMPARE(
        m_pPanel->findByName(QStringLiteral("Sets"))->findWidget(QStringLiteral("label"))->text(),
        child->name());
    QCOMPARE(m_app->history()->undoCount(), 1);
    QCOMPARE(m_app->history()->undoCommandAt(0)->name(), QStringLiteral("Drop Site"));
}

// The message names the entry's kind first and the site's kind second. The last row shows that
// kinds are compared with case: ParameterSet does not match parameterset.
void tst_BDropSiteCommand::otherKindIsRefused_data()
{
    QTest::addColumn<QString>("siteName");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("list on a set site") << "Sets"
                                        << "ParameterList"
                                        << "Cannot drop a DropList on a ParameterSet site.";
    QTest::newRow("set on a list site") << "Lists"
                                        << "Concert"
                                        << "Cannot drop a ParameterSet on a DropList site.";
    QTest::newRow("kind differing in case") << "Lower"
                                            << "Lecture"
                                            << "Cannot drop a ParameterSet on a parameterset site.";
}

void tst_BDropSiteCommand::otherKindIsRefused()
{
    QFETCH(QString, siteName);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    // Taken before the drop to show that a refused control is not left behind in the panel.
    const int before = m_pPanel->count();
    QCOMPARE(dropOn(site(siteName), entry), nullptr);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().first().icon, QMessageBox::Warning);
    QCOMPARE(m_boxes->shown().first().title, QStringLiteral("Warning"));
    QCOMPARE(m_boxes->shown().first().text, message);
    QCOMPARE(m_pPanel->count(), before);
    QCOMPARE(site(siteName)->rootProperty("enableDrop").toBool(), true);
    QCOMPARE(m_app->history()->undoCount(), 0);
}

void tst_BDropSiteCommand::filledSiteAsksAndUndoPutsTheOldControlBack()
{
    WDropSite *sets = site("Sets");
    CControl *first = dropOn(sets, QStringLiteral("Lecture"));
    QVERIFY(first);
    // Includes the first control, so it is the baseline for the rest: replacing keeps this count,
    // and undoing both drops gives one less.
    const int filled = m_pPanel->count();

    m_boxes->answer(QMessageBox::No);
    // After No the site keeps its control, so dropOn() returns the first one and the undo count
    // stays at 1.
    QCOMPARE(dropOn(sets, QStringLiteral("Concert")), first);
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(
        m_boxes->shown().first().text,
        QStringLiteral("There is already a control in this location.\nDo you want to overwrite?"));
    QCOMPARE(m_boxes->shown().first().buttons, QStringList({"Yes", "No"}));
    QCOMPARE(m_app->history()->undoCount(), 1);

    m_boxes->answer(QMessageBox::Yes);
    CControl *second = dropOn(sets, QStringLiteral("Concert"));
    QVERIFY(second && second != first);
    QCOMPARE(second->node()->label(), QStringLiteral("Concert"));
    QVERIFY(!m_pPanel->contains(first));
    QVERIFY(m_pPanel->contains(second));
    // One control left and one came in, so the total is unchanged.
    QCOMPARE(m_pPanel->count(), filled);
    // The replaced control is detached from its host but not deleted; undo needs the same object
    // again.
    QCOMPARE(first->host(), nullptr);
    QCOMPARE(m_app->history()->undoCount(), 2);

    m_app->action(ActionUndo)->trigger();
    // A single undo reverses the whole replacement: the new control goes out and the old one
    // returns with its host and id.
    QCOMPARE(sets->child(), first);
    QVERIFY(m_pPanel->contains(first));
    QVERIFY(!m_pPanel->contains(second));
    QCOMPARE(first->host(), m_pPanel->findByName(QStringLiteral("Sets")));
    QCOMPARE(sets->widgetId(), first->id());

    m_app->action(ActionRedo)->trigger();
    QCOMPARE(sets->child(), second);
    QVERIFY(!m_pPanel->contains(first));
    QVERIFY(m_pPanel->contains(second));

    // Both undone: the site is empty again.
    m_app->action(ActionUndo)->trigger();
    // The second undo reverses the very first drop, which had no earlier control to restore.
    m_app->action(ActionUndo)->trigger();
    QCOMPARE(sets->child(), nullptr);
    QCOMPARE(sets->widgetId(), 0u);
    QCOMPARE(sets->rootProperty("enableDrop").toBool(), true);
    QCOMPARE(m_pPanel->count(), filled - 1);
}

void tst_BDropSiteCommand::parameterListRunsTheDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

void tst_BDropSiteCommand::parameterListRunsTheDialog()
{
    QFETCH(bool, accept);
    // Shows that the dialog really appeared. Without it, the checks inside the callback could be
    // skipped unnoticed.
    bool opened = false;
    // Registered before the drop, because the dialog opens and closes within dropOn(). Capturing
    // by reference works since these locals outlive that call.
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        opened = true;
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("m_pList"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        // A failed check returns from the callback, not from the test, and then no button is
        // clicked.
        QVERIFY(list && buttons && list->count() == 2);
        // Ticks the second of the two entries in both rows, so the outcome depends on the button
        // alone.
        list->item(1)->setCheckState(Qt::Checked);
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    CControl *child = dropOn(site("Lists"), QStringLiteral("ParameterList"));
    QVERIFY(opened);
    // Cancelling must leave the site empty and, as checked next, record nothing in the history.
    QCOMPARE(child != nullptr, accept);
    QCOMPARE(m_app->history()->undoCount(), accept ? 1 : 0);
    if (accept)
        QCOMPARE(child->type(), QStringLiteral("DropList"));
}

// Empty strings select special cases: an empty entry drags the Level control of Lectern Gain,
// which is no parameter set, and an empty site name aims at a label widget, which is no drop site.
void tst_BDropSiteCommand::dragTestAnswersOnlyTheSitesKind_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("siteName");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("set on set site") << "Lecture"
                                     << "Sets" << true;
    QTest::newRow("list on list site") << "ParameterList"
                                       << "Lists" << true;
    QTest::newRow("list on set site") << "ParameterList"
                                      << "Sets" << false;
    QTest::newRow("case differs") << "Concert"
                                  << "Lower" << false;
    QTest::newRow("not a set") << ""
                               << "Sets" << false;
    QTest::newRow("not a site") << "Lecture"
                                << "" << false;
}

void tst_BDropSiteCommand::dragTestAnswersOnlyTheSitesKind()
{
    QFETCH(QString, entry);
    QFETCH(QString, siteName);
    QFETCH(bool, accepted);
    QStandardItem *item =
        entry.isEmpty() ? m_app->entry(QStringLiteral("Lectern Gain"), QStringLiteral("Level"))
                        : m_app->entry(QStringLiteral("ParameterSets"), entry);
    const auto data = m_app->drag(item);
    WWidget *target =
        siteName.isEmpty()
            ? m_pPanel->findByName(QStringLiteral("Sets"))->findWidget(QStringLiteral("label"))
            : site(siteName);
    // Asks only whether the drag would be taken. Even a refusal must stay silent here, with no box
    // and no history entry, unlike an actual drop of the wrong kind.
    QCOMPARE(m_app->intrf()->dragEvent(data->text(),
                                       DropApp::payload(*data, "application/dropsite"), target),
             accepted);
    QVERIFY(m_boxes->shown().isEmpty());
    QCOMPARE(m_app->history()->undoCount(), 0);
}

void tst_BDropSiteCommand::filledSiteComesBackFilledFromTheFile()
{
    CControl *child = dropOn(site("Sets"), QStringLiteral("Lecture"));
    QVERIFY(child);
    // Id and name are copied now, because opening the file below replaces the design and the child
    // pointer is not used after that.
    const quint32 id = child->id();
    const QString name = child->name();
    const QString path = m_app->dir.filePath(QStringLiteral("sites.cpz"));
    QVERIFY(m_app->model->savePanelFile(path));
    QVERIFY(m_app->model->openPanelFile(path));
    // Reset so that a failed search ends at the check below instead of going on with the panel
    // from before the reopen.
    m_pPanel = nullptr;
    for (CControl *scene : m_app->model->scenes()->children()) {
        for (CControl *panel : static_cast<CComposite *>(scene)->children()) {
            // The panel is recognised by its Sets control, searched for in each scene, so the test
            // does not depend on where the panel ends up.
            if (panel->findByName(QStringLiteral("Sets")))
                m_pPanel = static_cast<CComposite *>(panel);
        }
    }
    QVERIFY(m_pPanel);
    WDropSite *sets = site("Sets");
    QVERIFY(sets->child());
    // The id must survive the file, as the site refers to its control by it.
    QCOMPARE(sets->child()->id(), id);
    QCOMPARE(sets->child()->name(), name);
    QCOMPARE(sets->child()->node()->label(), QStringLiteral("Lecture"));
    QCOMPARE(sets->rootProperty("enableDrop").toBool(), false);
    // A site that was empty when saved must not pick up a control on loading.
    QCOMPARE(site("Lists")->child(), nullptr);
}

void tst_BDropSiteCommand::siteTakesADragReleasedOverIt()
{
    WDropSite *sets = site("Sets");
    QQuickWindow *window = m_app->model->qmlFrame();
    // The window has to be on screen before positions in it are used for the drag.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *root = qobject_cast<QQuickItem *>(sets->rootItem());
    QVERIFY(root->isVisible());
    // The centre of the site, converted to the coordinates of the QML view. For a site 100 wide
    // and 40 high, the point (50, 20) inside it is what gets mapped.
    const QPointF over = root->mapToItem(qobject_cast<QQuickItem *>(m_app->model->qmlView()),
                                         QPointF(root->width() / 2, root->height() / 2));
    QVERIFY(m_app->releaseDrag(
        m_app->entry(QStringLiteral("ParameterSets"), QStringLiteral("Lecture")), over));
    QVERIFY(sets->child());
    QCOMPARE(sets->child()->node()->label(), QStringLiteral("Lecture"));
    // The whole drag must end in one drop and so in one undo step.
    QCOMPARE(m_app->history()->undoCount(), 1);
}

QTEST_MAIN(tst_BDropSiteCommand)
#include "tst_BDropSiteCommand.moc"
