/*
 * Drives a document's navigation, selection and editing and compares what it reports with what its
 * panels show. Most tests start from Navigated, which fills a fake document and opens the first
 * page; the naming test fills its own. Three views of the state have to agree after each
 * operation: the current panel, the panels shown, and the properties offered to QML. Every data
 * row builds a new document, so no row depends on an earlier one.
 */
#include <QtTest>

#include <QPointer>

#include "CComposite.h"
#include "support/FakeDocument.h"
#include "support/SceneFixture.h"

// The document's scenes, panels and selection, against a fake view: no window,
// no controllers.

namespace {

// A document with the scenes A (three panels) and B (two), showing A1.
struct Navigated
{
    FakeDocument model;

    Navigated()
    {
        // Panels are named after their scene and counted from 1, so scene A holds A1 to A3. The
        // page has to be set afterwards, when there are panels to show.
        SceneFixture::build(model, {{QStringLiteral("A"), 3}, {QStringLiteral("B"), 2}});
        model.setPageIndex(0);
    }
    QStringList shown() { return SceneFixture::shownPanels(model); }
    // An empty string stands for no current panel, which lets a data row expect that case.
    QString current() const
    {
        return model.currentPanel() ? model.currentPanel()->name() : QString();
    }
    // Read through the QML property, so the value QML receives is tested along with the
    // navigation.
    int pageIndex() const { return model.qmlProperty("pageIndex").toInt(); }
};

} // namespace

class tst_CDocument : public QObject
{
    Q_OBJECT
private slots:
    void stepPageWrapsAround_data();
    void stepPageWrapsAround();
    void pageIndexOutsideSceneChangesNothing();
    void setCurrentPanelStaysInShownScene_data();
    void setCurrentPanelStaysInShownScene();
    void showCurrentPanelAndDeselectAll();
    void addAndRemoveControlOnCurrentPanel();
    void addSceneTakesFreeCollectionName_data();
    void addSceneTakesFreeCollectionName();
    void deleteSceneKeepsCanvasShowingCurrentScene_data();
    void deleteSceneKeepsCanvasShowingCurrentScene();
};

// Scene A has the pages 0 to 2. From 2 one step forward gives 3, which wraps to 0; from 1 two back
// gives -1, which wraps to 2. A bare C++ remainder would leave -1 negative.
void tst_CDocument::stepPageWrapsAround_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("to");
    QTest::newRow("past the last") << 2 << 1 << 0;
    QTest::newRow("before the first") << 0 << -1 << 2;
    QTest::newRow("forward") << 0 << 1 << 1;
    QTest::newRow("two back") << 1 << -2 << 2;
}

void tst_CDocument::stepPageWrapsAround()
{
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(int, to);
    Navigated nav;
    QVERIFY(nav.model.setPageIndex(from));
    QVERIFY(nav.model.stepPage(step));
    // Pages count from 0 and panel names from 1, so page 2 is A3.
    const QString name = QStringLiteral("A") + QString::number(to + 1);
    QCOMPARE(nav.shown(), QStringList{name});
    QCOMPARE(nav.current(), name);
    QCOMPARE(nav.pageIndex(), to);
}

void tst_CDocument::pageIndexOutsideSceneChangesNothing()
{
    Navigated nav;
    // These are the nearest values outside 0 to 2. Unlike stepPage(), setPageIndex() refuses them
    // instead of wrapping.
    for (int index : {-1, 3}) {
        QVERIFY(!nav.model.setPageIndex(index));
        QCOMPARE(nav.shown(), QStringList{"A1"});
        QCOMPARE(nav.current(), QStringLiteral("A1"));
    }
    // Stepping back from page 0 reaches A3, which proves that the refused calls left the index
    // alone.
    QVERIFY(nav.model.stepPage(-1));
    QCOMPARE(nav.current(), QStringLiteral("A3"));
}

void tst_CDocument::setCurrentPanelStaysInShownScene_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("same scene") << "A3"
                                << "A3" << QStringList{"A3"};
    QTest::newRow("the shown one") << "A1"
                                   << "A1" << QStringList{"A1"};
    // A panel of another scene is not taken as current, and the shown panel is hidden as well.
    // Passing none also clears the current panel but leaves A1 on show.
    QTest::newRow("other scene") << "B1" << QString() << QStringList{};
    QTest::newRow("none") << QString() << QString() << QStringList{"A1"};
}

void tst_CDocument::setCurrentPanelStaysInShownScene()
{
    QFETCH(QString, panel);
    QFETCH(QString, current);
    QFETCH(QStringList, shown);
    Navigated nav;
    nav.model.setCurrentPanel(SceneFixture::panel(nav.model, panel));
    QCOMPARE(nav.current(), current);
    QCOMPARE(nav.shown(), shown);
    // Only this row moves to another page, so only here does the index have to follow.
    if (current == QLatin1String("A3"))
        QCOMPARE(nav.pageIndex(), 2);
}

void tst_CDocument::showCurrentPanelAndDeselectAll()
{
    Navigated nav;
    nav.model.showCurrentPanel(false);
    QVERIFY(nav.shown().isEmpty());
    nav.model.showCurrentPanel(true);
    QCOMPARE(nav.shown(), QStringList{"A1"});

    // One marker is in the shown scene and one in a hidden one, because deselectAll() has to reach
    // the whole canvas.
    CControl *a1 = SceneFixture::marker(nav.model, QStringLiteral("A1"));
    CControl *b2 = SceneFixture::marker(nav.model, QStringLiteral("B2"));
    a1->setSelected(1);
    b2->setSelected(1);
    nav.model.deselectAll();
    QCOMPARE(a1->selection(), 0);
    QCOMPARE(b2->selection(), 0);
    // The controls stay where they are.
    QCOMPARE(a1->parentComposite(), SceneFixture::panel(nav.model, QStringLiteral("A1")));
}

void tst_CDocument::addAndRemoveControlOnCurrentPanel()
{
    Navigated nav;
    QPointer<CControl> control = new SceneFixture::ShownControl;
    // The flag is cleared before each edit, so that a true value afterwards can only come from
    // that edit.
    nav.model.setModified(false);
    nav.model.addControl(control);
    QCOMPARE(control->parentComposite(), nav.model.currentPanel());
    // The fixture's marker is already on the panel, so the added control is the second.
    QCOMPARE(nav.model.currentPanel()->count(), 2);
    QVERIFY(nav.model.isModified());

    QSignalSpy connection(&nav.model, &CDocument::enableConnection);
    nav.model.setModified(false);
    nav.model.removeControl(control, false);
    QCOMPARE(nav.model.currentPanel()->count(), 1);
    QVERIFY(nav.model.isModified());
    // No control of the canvas is bound to a value.
    QCOMPARE(connection.size(), 1);
    QCOMPARE(connection.first().first().toBool(), false);
    // Removal without destroying leaves the control with the caller, so it can be added again. The
    // second removal passes true and may destroy it later, hence the wait.
    QVERIFY(control);
    nav.model.addControl(control);
    nav.model.removeControl(control, true);
    QTRY_VERIFY(!control);
}

// The first number tried is the scene count plus one: A and B give 3. If that name is taken, the
// lowest free number is used: COLLECTION2 alone would give 2 again, so the new scene gets 1, and
// with 1 and 3 present it gets 2.
void tst_CDocument::addSceneTakesFreeCollectionName_data()
{
    QTest::addColumn<QStringList>("scenes");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty canvas") << QStringList{} << "COLLECTION1";
    QTest::newRow("two scenes") << QStringList{"A", "B"} << "COLLECTION3";
    QTest::newRow("three collections")
        << QStringList{"COLLECTION1", "COLLECTION2", "COLLECTION3"} << "COLLECTION4";
    QTest::newRow("next number taken") << QStringList{"COLLECTION2"} << "COLLECTION1";
    QTest::newRow("lowest free number")
        << QStringList{"COLLECTION1", "COLLECTION3"} << "COLLECTION2";
}

void tst_CDocument::addSceneTakesFreeCollectionName()
{
    QFETCH(QStringList, scenes);
    QFETCH(QString, name);
    FakeDocument model;
    QList<QPair<QString, int>> panelsPerScene;
    for (const QString &scene : scenes)
        panelsPerScene.append({scene, 1});
    SceneFixture::build(model, panelsPerScene);
    CComposite *scene = model.addScene();
    QVERIFY(scene);
    QCOMPARE(scene->name(), name);
    QCOMPARE(scene->kind(), QStringLiteral("Scene"));
    QCOMPARE(scene->type(), QStringLiteral("Panels"));
    QCOMPARE(scene->count(), 0);
    // The new scene goes to the end, so its index equals the number of scenes there were before.
    QCOMPARE(model.scenes()->at(scenes.size()), scene);
}

// The scenes stand in the order A, B, C. Deleting the shown A moves on to B1. Deleting A while C
// is shown shifts C from index 1 lower than before, and the canvas must still show C1 and not
// whatever now has the old index.
void tst_CDocument::deleteSceneKeepsCanvasShowingCurrentScene_data()
{
    QTest::addColumn<QString>("shownScene");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<int>("removedIndex");
    QTest::addColumn<QString>("current");
    QTest::newRow("the shown scene") << "A"
                                     << "A" << 0 << "B1";
    QTest::newRow("a later scene") << "A"
                                   << "B" << 1 << "A1";
    QTest::newRow("an earlier scene") << "C"
                                      << "A" << 0 << "C1";
}

void tst_CDocument::deleteSceneKeepsCanvasShowingCurrentScene()
{
    QFETCH(QString, shownScene);
    QFETCH(QString, deleted);
    QFETCH(int, removedIndex);
    QFETCH(QString, current);
    Navigated nav;
    // A second build adds to the scenes already there, giving three.
    SceneFixture::build(nav.model, {{QStringLiteral("C"), 1}});
    QVERIFY(nav.model.showScene(shownScene));
    // Brings the title up to date first, so the later check sees whether the deletion keeps it
    // right.
    nav.model.updateSceneTitle();
    QPointer<CControl> scene;
    for (CControl *c : nav.model.scenes()->children()) {
        if (c->name() == deleted)
            scene = c;
    }
    nav.model.deleteScene(qobject_cast<CComposite *>(scene));
    QCOMPARE(nav.model.scenes()->removedIndex(), removedIndex);
    QCOMPARE(nav.model.scenes()->count(), 2);
    QCOMPARE(nav.current(), current);
    // A scene's name is the first letter of its panels' names, so B1 stands for scene B.
    QCOMPARE(nav.model.currentItem(QStringLiteral("Scenes"))->name(), current.left(1));
    QCOMPARE(nav.shown(), QStringList{current});
    QCOMPARE(nav.model.qmlProperty("sceneTitle").toString(), current.left(1));
    // The scene may be destroyed only once events run, and this wait runs them.
    QTRY_VERIFY(!scene);
}

QTEST_MAIN(tst_CDocument)
#include "tst_CDocument.moc"
