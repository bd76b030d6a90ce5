// The Layout dialog: button states, adding, deleting, moving and renaming
// scenes and panels on a document.
#include <QtTest>

#include "CComposite.h"
#include "DPanelSetupDialog.h"
#include "DTitleDialog.h"
#include "MProject.h"
#include "UMessageBox.h"

#include "support/FakeDocument.h"
#include "support/LayoutDialogDriver.h"
#include "support/ModalDriver.h"
#include "support/SceneFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

using namespace LayoutDialogDriver;

// The index here is the digit's position in buttonStates and the caption's position in
// formAndOpeningState, so a new order needs new expected values in both. In 1110111, for example,
// the 0 is m_pDeletePanel.
const char *const kButtons[] = {"m_pAddScene", "m_pDeleteScene", "m_pAddPanel", "m_pDeletePanel",
                                "m_pMoveUp",   "m_pMoveDown",    "m_pEditTitle"};

// The enabled state of the seven buttons, in form order, as "1" and "0".
QString buttonStates(QDialog *dialog)
{
    QString states;
    for (const char *name : kButtons)
        states += button(dialog, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

// Looks only at direct children and takes the first whose name matches exactly, case included. The
// result is null when no child matches or the match is not a CComposite;
// deletingSceneSelectsNeighboursCurrentPanel uses that null to show that a scene is gone.
CComposite *child(CComposite *parent, const QString &name)
{
    for (CControl *c : parent->children()) {
        if (c->name() == name)
            return qobject_cast<CComposite *>(c);
    }
    return nullptr;
}

// A model with scenes named in order, each with its panel count.
struct Canvas
{
    FakeDocument model;

    explicit Canvas(const QList<QPair<QString, int>> &scenes)
    {
        SceneFixture::build(model, scenes);
        model.setPageIndex(0);
    }
    CComposite *root() const { return model.scenes(); }
    CComposite *scene(const QString &name) const { return child(root(), name); }
    CComposite *panel(const QString &name) { return SceneFixture::panel(model, name); }
    QString currentScene() const
    {
        CControl *scene = model.currentItem(QStringLiteral("Scenes"));
        return scene ? scene->name() : QString();
    }
    QString currentPanel() const
    {
        return model.currentPanel() ? model.currentPanel()->name() : QString();
    }

    // Runs the dialog on the model; the steps run inside its loop, then OK.
    bool run(std::function<void(DPanelSetupDialog *)> steps, bool accept = true)
    {
        // Each run gets a new dialog, so what one run leaves for the next must be kept in the
        // model.
        DPanelSetupDialog dialog;
        dialog.setModel(&model);
        // Registered before doModal, which does not return until the dialog has closed; the
        // references to locals stay valid for that time.
        ModalDriver::whenOpen(&dialog, [&] {
            // A QCOMPARE that fails in steps returns from steps alone, so accept still follows and
            // the test goes on to its checks after the run.
            steps(&dialog);
            if (accept)
                dialog.accept();
        });
        const bool answer = dialog.doModal();
        // Copied before the dialog goes out of scope. It describes the latest run only, as the
        // next run overwrites it.
        changed = dialog.changedCanvas();
        return answer;
    }
    bool changed = false;
};

QList<QPair<QString, int>> scenesOf(const QStringList &names, int panels)
{
    QList<QPair<QString, int>> scenes;
    for (const QString &name : names)
        scenes.append({name, panels});
    return scenes;
}

} // namespace

class tst_DPanelSetupDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void formAndOpeningState();
    void buttonsFollowSelection_data();
    void buttonsFollowSelection();
    void addCollectionTakesFreeNameAndShowsIt_data();
    void addCollectionTakesFreeNameAndShowsIt();
    void addPanelNumbersTemplateName();
    void addPanelWithCancelledChooserChangesNothing();
    void deletingOnlyPanelRefillsFromBlankTemplate();
    void deletingOnlySceneLeavesOneCollectionWithPanel();
    void deletingSceneSelectsNeighboursCurrentPanel_data();
    void deletingSceneSelectsNeighboursCurrentPanel();
    void deletingPanelSelectsTheOneBefore_data();
    void deletingPanelSelectsTheOneBefore();
    void moveReordersCanvasAndTreeAndStopsAtEnds_data();
    void moveReordersCanvasAndTreeAndStopsAtEnds();
    void editTitleRenamesOrRefusesDuplicate_data();
    void editTitleRenamesOrRefusesDuplicate();
    void collapsedItemsStayCollapsedNextTime();
};

void tst_DPanelSetupDialog::init()
{
    // Qt Test calls init before every test function and every data row, so a quit request does not
    // carry over from one to the next.
    clearQuitRequest();
}

void tst_DPanelSetupDialog::formAndOpeningState()
{
    Canvas canvas({{"A", 2}});
    // The markup must reach the edit field as plain characters, tags included.
    canvas.model.project()->setFacilityName(QStringLiteral("<b>Site</b>"));
    DPanelSetupDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.minimumSize(), QSize(330, 330));
    QCOMPARE(dialog.maximumSize(), QSize(330, 330));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QStringList texts;
    for (const char *name : kButtons)
        texts << button(&dialog, name)->text();
    QCOMPARE(texts, QStringList({"Add Collection", "Delete Collection", "Add Panel", "Delete Panel",
                                 "Move Up", "Move Down", "Edit Title..."}));
    QVERIFY(dialog.treeView()->isHeaderHidden());
    QVERIFY(!dialog.treeView()->expandsOnDoubleClick());

    dialog.setModel(&canvas.model);
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("m_pHeaderEdit"));
    ModalDriver::whenOpen(&dialog, [&] {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Layout"));
        QCOMPARE(edit->text(), QStringLiteral("<b>Site</b>"));
        QCOMPARE(edit->selectedText(), edit->text());
        // Without a selection all seven buttons are off, adding a collection included.
        QCOMPARE(buttonStates(&dialog), QStringLiteral("0000000"));
        QVERIFY(!dialog.selection());
        // Root, scene and both panels, all open.
        const QStandardItem *root = dialog.treeModel()->item(0);
        QCOMPARE(rowsBelow(root), QStringList{"A"});
        QCOMPARE(rowsBelow(root->child(0)), QStringList({"A1", "A2"}));
        QVERIFY(dialog.treeView()->isExpanded(root->child(0)->index()));
        // The tree item carries the address of its scene as an integer, and this ties the row to
        // the very object rather than to an equal name.
        QCOMPARE(root->child(0)->data(PaletteNodeRole).toULongLong(),
                 quint64(quintptr(canvas.scene("A"))));
    });
    // The steps neither accept nor reject, and the answer must still be false, with StatusFailed.
    QVERIFY(!dialog.doModal());
    QCOMPARE(dialog.status(), qint32(DModalDialog::StatusFailed));
}

void tst_DPanelSetupDialog::buttonsFollowSelection_data()
{
    QTest::addColumn<QList<int>>("panels"); // panel count of each scene A, B, ...
    QTest::addColumn<QString>("select");    // "" nothing, ".." the canvas root
    QTest::addColumn<bool>("deleteSelected");
    QTest::addColumn<QString>("states"); // the seven buttons in form order
    // The digits stand for add and delete scene, add and delete panel, move up, move down and edit
    // title. The root can be selected but offers none of them.
    QTest::newRow("canvas root") << QList<int>{2, 1} << ".." << false << "0000000";
    // A scene allows everything except deleting a panel: with A selected, only the fourth digit is
    // 0.
    QTest::newRow("scene") << QList<int>{2, 1} << "A" << false << "1110111";
    QTest::newRow("panel") << QList<int>{2, 1} << "A1" << false << "0011111";
    // Six scenes are the limit, so adding one is off; deleting one stays on.
    QTest::newRow("six scenes, a scene")
        << QList<int>{1, 1, 1, 1, 1, 1} << "C" << false << "0110111";
    // The limit of six panels counts within one scene: the row above has six panels in all and may
    // still add one. Here the third digit is 0, whether the scene or one of its panels is
    // selected.
    QTest::newRow("six panels, their scene") << QList<int>{6} << "A" << false << "1100111";
    QTest::newRow("six panels, one of them") << QList<int>{6} << "A3" << false << "0001111";
    // Deleting A3 leaves five panels, so adding is on again, and the neighbour that takes over the
    // selection keeps the panel buttons on.
    QTest::newRow("six panels, one deleted") << QList<int>{6} << "A3" << true << "0011111";
}

void tst_DPanelSetupDialog::buttonsFollowSelection()
{
    QFETCH(QList<int>, panels);
    QFETCH(QString, select);
    QFETCH(bool, deleteSelected);
    QFETCH(QString, states);
    QList<QPair<QString, int>> scenes;
    for (int i = 0; i < panels.size(); ++i)
        scenes.append({QString(QChar('A' + i)), panels.at(i)});
    Canvas canvas(scenes);
    canvas.run([&](DPanelSetupDialog *dialog) {
        // The mark for the root has two characters and must be tested first, or it would be looked
        // up as a panel.
        CControl *item = select == QLatin1String("..") ? canvas.root()
                         : select.size() == 1          ? canvas.scene(select)
                                                       : canvas.panel(select);
        clickItem(dialog, item);
        if (deleteSelected)
            button(dialog, "m_pDeletePanel")->click();
        QCOMPARE(buttonStates(dialog), states);
    });
    if (deleteSelected)
        QCOMPARE(namesOf(canvas.scene("A")), QStringList({"A1", "A2", "A4", "A5", "A6"}));
}

void tst_DPanelSetupDialog::addCollectionTakesFreeNameAndShowsIt_data()
{
    QTest::addColumn<QStringList>("scenes");
    QTest::addColumn<bool>("deleteFirst");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("three scenes") << QStringList{"COLLECTION1", "COLLECTION2", "COLLECTION3"}
                                  << false
                                  << QStringList{"COLLECTION1", "COLLECTION2", "COLLECTION3",
                                                 "COLLECTION4"};
    // One scene is left after the delete, COLLECTION2. Its count plus one would give COLLECTION2
    // again, so the first free number, 1, is expected, and the new scene goes to the end.
    QTest::newRow("first of two deleted") << QStringList{"COLLECTION1", "COLLECTION2"} << true
                                          << QStringList{"COLLECTION2", "COLLECTION1"};
}

void tst_DPanelSetupDialog::addCollectionTakesFreeNameAndShowsIt()
{
    QFETCH(QStringList, scenes);
    QFETCH(bool, deleteFirst);
    QFETCH(QStringList, names);
    Canvas canvas(scenesOf(scenes, 1));
    canvas.run([&](DPanelSetupDialog *dialog) {
        if (deleteFirst) {
            clickItem(dialog, canvas.root()->at(0));
            button(dialog, "m_pDeleteScene")->click();
        }
        // Deleting moves the selection to a panel, where Add Collection is off, so a scene is
        // clicked again; at(0) is then COLLECTION2.
        clickItem(dialog, canvas.root()->at(0));
        button(dialog, "m_pAddScene")->click();
        QCOMPARE(dialog->selection()->name(), names.last());
        QCOMPARE(canvas.currentScene(), names.last());
        QCOMPARE(rowsBelow(dialog->treeModel()->item(0)), names);
    });
    QCOMPARE(namesOf(canvas.root()), names);
    QVERIFY(canvas.changed);
}

void tst_DPanelSetupDialog::addPanelNumbersTemplateName()
{
    Canvas canvas({{"A", 1}, {"B", 1}});
    // A1 takes the name that the added panels start from, so they must be numbered: Blank Panel1,
    // then Blank Panel2.
    canvas.panel(QStringLiteral("A1"))->setTitle(QStringLiteral("Blank Panel"));
    canvas.run([&](DPanelSetupDialog *dialog) {
        clickItem(dialog, canvas.scene(QStringLiteral("A")));
        // The second round starts from the selection the first one left and must still add to
        // scene A.
        for (int i = 0; i < 2; ++i) {
            bool opened = false;
            // Set up anew before each click, because the click does not return until the chooser
            // has been answered.
            answerChooser(dialog, true, &opened);
            button(dialog, "m_pAddPanel")->click();
            QVERIFY(opened);
        }
        QCOMPARE(dialog->selection()->name(), QStringLiteral("Blank Panel2"));
        QCOMPARE(dialog->treeView()->currentIndex(), dialog->selection()->treeIndex());
    });
    QCOMPARE(namesOf(canvas.scene(QStringLiteral("A"))),
             QStringList({"Blank Panel", "Blank Panel1", "Blank Panel2"}));
    QCOMPARE(canvas.currentPanel(), QStringLiteral("Blank Panel2"));
    QVERIFY(canvas.changed);
}

void tst_DPanelSetupDialog::addPanelWithCancelledChooserChangesNothing()
{
    Canvas canvas({{"A", 2}});
    canvas.run([&](DPanelSetupDialog *dialog) {
        clickItem(dialog, canvas.panel(QStringLiteral("A2")));
        bool opened = false;
        answerChooser(dialog, false, &opened);
        button(dialog, "m_pAddPanel")->click();
        QVERIFY(opened);
        QCOMPARE(dialog->selection(), canvas.panel(QStringLiteral("A2")));
    });
    QCOMPARE(namesOf(canvas.scene(QStringLiteral("A"))), QStringList({"A1", "A2"}));
    QVERIFY(!canvas.changed);
}

void tst_DPanelSetupDialog::deletingOnlyPanelRefillsFromBlankTemplate()
{
    Canvas canvas({{"A", 1}, {"B", 1}});
    bool opened = false;
    canvas.run([&](DPanelSetupDialog *dialog) {
        clickItem(dialog, canvas.panel(QStringLiteral("B1")));
        // The chooser is cancelled here, yet the scene must not stay empty: it gets a Blank Panel
        // all the same.
        answerChooser(dialog, false, &opened);
        button(dialog, "m_pDeletePanel")->click();
        QCOMPARE(dialog->selection(), canvas.scene(QStringLiteral("B"))->at(0));
    });
    QVERIFY(opened);
    // No number is added, since the scene holds no other panel of that name.
    QCOMPARE(namesOf(canvas.scene(QStringLiteral("B"))), QStringList{"Blank Panel"});
    QCOMPARE(canvas.currentScene(), QStringLiteral("B"));
    QCOMPARE(canvas.currentPanel(), QStringLiteral("Blank Panel"));
}

void tst_DPanelSetupDialog::deletingOnlySceneLeavesOneCollectionWithPanel()
{
    Canvas canvas({{"A", 2}});
    canvas.run([&](DPanelSetupDialog *dialog) {
        clickItem(dialog, canvas.scene(QStringLiteral("A")));
        answerChooser(dialog, true);
        button(dialog, "m_pDeleteScene")->click();
        // Unlike deleting one of several scenes, this leaves nothing selected, so all buttons go
        // off although a scene and a panel exist.
        QVERIFY(!dialog->selection());
        QCOMPARE(buttonStates(dialog), QStringLiteral("0000000"));
    });
    QCOMPARE(namesOf(canvas.root()), QStringList{"COLLECTION1"});
    QCOMPARE(namesOf(canvas.scene(QStringLiteral("COLLECTION1"))), QStringList{"Blank Panel"});
    QCOMPARE(canvas.currentPanel(), QStringLiteral("Blank Panel"));
}

void tst_DPanelSetupDialog::deletingSceneSelectsNeighboursCurrentPanel_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("selected");
    // C at index 2 gives way to the scene before it, B, whose current panel is B3.
    QTest::newRow("at index 2") << "C"
                                << "B3";
    // No scene comes before A, so B, the new first one, takes over; again B3.
    QTest::newRow("the first") << "A"
                               << "B3";
}

void tst_DPanelSetupDialog::deletingSceneSelectsNeighboursCurrentPanel()
{
    QFETCH(QString, scene);
    QFETCH(QString, selected);
    Canvas canvas({{"A", 2}, {"B", 3}, {"C", 1}});
    // Index 2 is the third panel, B3. Any other choice than the scene's own current panel, such as
    // its first, would then show up as a failure.
    canvas.scene(QStringLiteral("B"))->setCurrentIndex(2);
    canvas.run([&](DPanelSetupDialog *dialog) {
        clickItem(dialog, canvas.scene(scene));
        button(dialog, "m_pDeleteScene")->click();
        QCOMPARE(dialog->selection(), canvas.panel(selected));
        // The tree's current row must follow the dialog's selection, as they are read from two
        // places.
        QCOMPARE(dialog->treeView()->currentIndex(), canvas.panel(selected)->treeIndex());
    });
    QVERIFY(!canvas.scene(scene));
    QCOMPARE(canvas.currentPanel(), selected);
    QCOMPARE(SceneFixture::shownPanels(canvas.model), QStringList{selected});
}

void tst_DPanelSetupDialog::deletingPanelSelectsTheOneBefore_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("selected");
    QTest::newRow("in the middle") << "A3"
                                   << "A2";
    QTest::newRow("the last") << "A4"
                              << "A3";
    // A1 has nothing before it, so the selection goes to A2, which now comes first.
    QTest::newRow("the first") << "A1"
                               << "A2";
}

void tst_DPanelSetupDialog::deletingPanelSelectsTheOneBefore()
{
    QFETCH(QString, panel);
    QFETCH(QString, selected);
    Canvas canvas({{"A", 4}});
    canvas.run([&](DPanelSetupDialog *dialog) {
        clickItem(dialog, canvas.panel(panel));
        button(dialog, "m_pDeletePanel")->click();
        QCOMPARE(dialog->selection(), canvas.panel(selected));
        QCOMPARE(dialog->treeView()->currentIndex(), canvas.panel(selected)->treeIndex());
    });
    QVERIFY(!canvas.panel(panel));
}

void tst_DPanelSetupDialog::moveReordersCanvasAndTreeAndStopsAtEnds_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QStringList>("scenes");
    QTest::addColumn<QStringList>("panelsOfA");
    QTest::newRow("panel down") << "A1" << true << QStringList{"A", "B"}
                                << QStringList{"A2", "A1", "A3"};
    QTest::newRow("last panel up")
        << "A3" << false << QStringList{"A", "B"} << QStringList{"A1", "A3", "A2"};
    // A move at either end changes nothing: no wrap to the other side, and a panel stays in its
    // scene.
    QTest::newRow("first panel up")
        << "A1" << false << QStringList{"A", "B"} << QStringList{"A1", "A2", "A3"};
    QTest::newRow("last panel down")
        << "A3" << true << QStringList{"A", "B"} << QStringList{"A1", "A2", "A3"};
    QTest::newRow("scene up") << "B" << false << QStringList{"B", "A"}
                              << QStringList{"A1", "A2", "A3"};
    QTest::newRow("last scene down")
        << "B" << true << QStringList{"A", "B"} << QStringList{"A1", "A2", "A3"};
}

void tst_DPanelSetupDialog::moveReordersCanvasAndTreeAndStopsAtEnds()
{
    QFETCH(QString, select);
    QFETCH(bool, down);
    QFETCH(QStringList, scenes);
    QFETCH(QStringList, panelsOfA);
    Canvas canvas({{"A", 3}, {"B", 1}});
    CControl *item =
        select.size() == 1 ? static_cast<CControl *>(canvas.scene(select)) : canvas.panel(select);
    canvas.run([&](DPanelSetupDialog *dialog) {
        clickItem(dialog, item);
        button(dialog, down ? "m_pMoveDown" : "m_pMoveUp")->click();
        const QStandardItem *root = dialog->treeModel()->item(0);
        QCOMPARE(rowsBelow(root), scenes);
        // Scene A is row 1 once B has moved up and row 0 otherwise, so its row is looked up.
        QCOMPARE(rowsBelow(root->child(scenes.indexOf(QStringLiteral("A")))), panelsOfA);
        QCOMPARE(dialog->selection(), item);
        // Both buttons stay on at the ends too, so it is the move itself that has to stop there.
        QVERIFY(button(dialog, "m_pMoveUp")->isEnabled());
        QVERIFY(button(dialog, "m_pMoveDown")->isEnabled());
    });
    QCOMPARE(namesOf(canvas.root()), scenes);
    QCOMPARE(namesOf(canvas.scene(QStringLiteral("A"))), panelsOfA);
    // The canvas starts as A, B with A1, A2, A3 in A. The rows that expect this order again are
    // the moves past an end, and they must not report a change.
    const bool moved =
        scenes != QStringList({"A", "B"}) || panelsOfA != QStringList({"A1", "A2", "A3"});
    QCOMPARE(canvas.changed, moved);
    if (item->kind() == QLatin1String("Panel")) {
        // The moved panel stays the one shown.
        QCOMPARE(canvas.currentPanel(), select);
        // After A1 moves down the order is A2, A1, A3, so the scene's current index must be 1 to
        // keep A1 shown.
        QCOMPARE(canvas.scene(QStringLiteral("A"))->currentIndex(), panelsOfA.indexOf(select));
    }
}

void tst_DPanelSetupDialog::editTitleRenamesOrRefusesDuplicate_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    QTest::newRow("panel") << "A2" << false << "Lobby"
                           << "Lobby"
                           << "";
    QTest::newRow("scene by double-click") << "B" << true << "Hall"
                                           << "Hall"
                                           << "";
    // Accepting the title dialog without a change is no rename and must leave changed false.
    QTest::newRow("unchanged") << "A2" << false << "A2"
                               << "A2"
                               << "";
    // Titles are compared with case, so a1 may stand beside A1.
    QTest::newRow("case differs") << "A2" << false << "a1"
                                  << "a1"
                                  << "";
    // Names must differ only among siblings: B1 belongs to scene B, so A2 may take it.
    QTest::newRow("name of another scene's panel") << "A2" << false << "B1"
                                                   << "B1"
                                                   << "";
    // Refused: the item keeps A2, and one box tells why.
    QTest::newRow("sibling's name") << "A2" << false << "A1"
                                    << "A2"
                                    << "Error: A1 is a duplicate title.";
    // The typed tags belong to the name, so it differs from A and is kept as typed.
    QTest::newRow("sibling's name, markup") << "B" << true << "<b>A</b>"
                                            << "<b>A</b>"
                                            << "";
}

void tst_DPanelSetupDialog::editTitleRenamesOrRefusesDuplicate()
{
    QFETCH(QString, select);
    QFETCH(bool, doubleClick);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, warning);
    UMessageBox::TestHook boxes;
    Canvas canvas({{"A", 2}, {"B", 1}});
    // Kept as a pointer, because a lookup by the old name finds nothing after the rename.
    CControl *item =
        select.size() == 1 ? static_cast<CControl *>(canvas.scene(select)) : canvas.panel(select);
    QString offered;
    canvas.run([&](DPanelSetupDialog *dialog) {
        whenModal<DTitleDialog>(dialog, [&](DTitleDialog *title) {
            offered = title->lineEdit()->text();
            title->lineEdit()->setText(typed);
            title->accept();
        });
        if (doubleClick) {
            QTreeView *view = dialog->treeView();
            const QPoint at =
                view->visualRect(static_cast<CComposite *>(item)->treeIndex()).center();
            // A double-click begins with the press of a first click.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            clickItem(dialog, item);
            button(dialog, "m_pEditTitle")->click();
        }
        // After a refusal name is still the old title, so this shows that the tree kept it.
        QVERIFY(findRecursive(dialog->treeModel(), name));
    });
    QCOMPARE(offered, select);
    QCOMPARE(item->name(), name);
    // True only for a real rename: a refused or unchanged title leaves name equal to select.
    QCOMPARE(canvas.changed, name != select);
    QStringList texts;
    for (const UMessageBox::Shown &box : boxes.shown())
        texts << box.text;
    // An empty warning means that no box may have appeared, not a box without text.
    QCOMPARE(texts, warning.isEmpty() ? QStringList() : QStringList{warning});
}

void tst_DPanelSetupDialog::collapsedItemsStayCollapsedNextTime()
{
    Canvas canvas({{"A", 1}, {"B", 1}});
    canvas.run([&](DPanelSetupDialog *dialog) {
        // Collapses A in the view only; the scene has to learn of it by the time the run ends.
        dialog->treeView()->collapse(canvas.scene(QStringLiteral("A"))->treeIndex());
    });
    QVERIFY(!canvas.scene(QStringLiteral("A"))->isExpanded());
    canvas.run([&](DPanelSetupDialog *dialog) {
        QTreeView *view = dialog->treeView();
        // A new dialog has to read the state back from the scenes: A was collapsed, B was never
        // touched.
        QVERIFY(!view->isExpanded(canvas.scene(QStringLiteral("A"))->treeIndex()));
        QVERIFY(view->isExpanded(canvas.scene(QStringLiteral("B"))->treeIndex()));
        view->expand(canvas.scene(QStringLiteral("A"))->treeIndex());
    });
    QVERIFY(canvas.scene(QStringLiteral("A"))->isExpanded());
}

QTEST_MAIN(tst_DPanelSetupDialog)
#include "tst_DPanelSetupDialog.moc"
