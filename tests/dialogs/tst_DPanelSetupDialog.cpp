// The Layout dialog: button states, adding, deleting, moving and renaming
// scenes and panels on a model, and the user's path through Tools > Layout...
// with links that follow a rename, OK and Cancel, and the dialog's picture.
#include <QtTest>

#include "BCommandProcessor.h"
#include "BEditPropCommand.h"
#include "CComposite.h"
#include "DPanelSetupDialog.h"
#include "DTemplateDialog.h"
#include "DTitleDialog.h"
#include "KTreeController.h"
#include "MModel.h"
#include "MProject.h"
#include "UMessageBox.h"
#include "VModel.h"
#include "VQmlFrame.h"
#include "WPanelLink.h"
#include "WPropertyId.h"

#include "support/ModalDriver.h"
#include "support/SceneFixture.h"
#include "support/StartedApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

const char *const kButtons[] = {"m_pAddScene", "m_pDeleteScene", "m_pAddPanel", "m_pDeletePanel",
                                "m_pMoveUp",   "m_pMoveDown",    "m_pEditTitle"};

// Runs the action once a modal dialog of that class is the active one;
// nested dialogs of another class are answered by their own driver. The
// wait ends with the context, so a dialog that never came leaves nothing
// behind to answer a later test's dialog.
template<typename T>
void whenModal(QObject *context, std::function<void(T *)> action)
{
    QTimer::singleShot(0, context, [context, action] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            whenModal<T>(context, action);
            return;
        }
        QPointer<T> guard(dialog);
        action(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
}

// Answers the next template chooser; true accepts its first entry.
void answerChooser(QObject *context, bool accept, bool *opened = nullptr)
{
    whenModal<DTemplateDialog>(context, [accept, opened](DTemplateDialog *chooser) {
        if (opened)
            *opened = true;
        if (accept)
            chooser->accept();
    });
}

QPushButton *button(QDialog *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// The enabled state of the seven buttons, in form order, as "1" and "0".
QString buttonStates(QDialog *dialog)
{
    QString states;
    for (const char *name : kButtons)
        states += button(dialog, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

void clickItem(DPanelSetupDialog *dialog, CControl *control)
{
    auto *composite = qobject_cast<CComposite *>(control);
    QVERIFY(composite);
    QTreeView *view = dialog->treeView();
    const QRect rect = view->visualRect(composite->treeIndex());
    QVERIFY(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

CComposite *child(CComposite *parent, const QString &name)
{
    for (CControl *c : parent->children()) {
        if (c->name() == name)
            return qobject_cast<CComposite *>(c);
    }
    return nullptr;
}

QStringList namesOf(const CComposite *composite)
{
    QStringList names;
    for (const CControl *c : composite->children())
        names << c->name();
    return names;
}

// Texts of the rows below a tree item.
QStringList rowsBelow(const QStandardItem *item)
{
    QStringList texts;
    for (int i = 0; item && i < item->rowCount(); ++i)
        texts << item->child(i)->text();
    return texts;
}

QStandardItem *findRecursive(const QStandardItemModel *model, const QString &text)
{
    const QList<QStandardItem *> found =
        model->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QString blankTemplate()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/templates/Blank Panel.tpl");
}

// A model with scenes named in order, each with its panel count.
struct Canvas
{
    MModel model;

    explicit Canvas(const QList<QPair<QString, int>> &scenes)
    {
        model.initialize();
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
        DPanelSetupDialog dialog;
        dialog.setModel(&model);
        ModalDriver::whenOpen(&dialog, [&] {
            steps(&dialog);
            if (accept)
                dialog.accept();
        });
        const bool answer = dialog.doModal();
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

// Reads a control template onto a panel and answers the new control.
CControl *loadControl(MModel *model, CComposite *panel, const QString &path)
{
    const int before = panel->count();
    if (!panel->loadXml(model->rootNode(), nullptr, path, QString())
        || panel->count() != before + 1)
        return nullptr;
    panel->setModel(model);
    return panel->at(before);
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
    void moveReordersCanvasAndTreeAndStopsAtEnds_data();
    void moveReordersCanvasAndTreeAndStopsAtEnds();
    void editTitleRenamesOrRefusesDuplicate_data();
    void editTitleRenamesOrRefusesDuplicate();
    void collapsedItemsStayCollapsedNextTime();

    void layoutFromToolsMenuRenamesLinkTargets();
    void cancelKeepsCanvasChangesDropsSiteNameAndExitAsks();
    void siteNameWaitsForOk_data();
    void siteNameWaitsForOk();
    void grabShowsTreeWithBothScenesAndPanels();
};

void tst_DPanelSetupDialog::init()
{
    // Exit asks the application to quit even when no loop runs, and every
    // dialog loop after it would end at once; one run of the application's
    // own loop clears that request.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void tst_DPanelSetupDialog::formAndOpeningState()
{
    Canvas canvas({{"A", 2}});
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
        QCOMPARE(buttonStates(&dialog), QStringLiteral("0000000"));
        QVERIFY(!dialog.selection());
        // Root, scene and both panels, all open.
        const QStandardItem *root = dialog.treeModel()->item(0);
        QCOMPARE(rowsBelow(root), QStringList{"A"});
        QCOMPARE(rowsBelow(root->child(0)), QStringList({"A1", "A2"}));
        QVERIFY(dialog.treeView()->isExpanded(root->child(0)->index()));
        QCOMPARE(root->child(0)->data(PaletteNodeRole).toULongLong(),
                 quint64(quintptr(canvas.scene("A"))));
    });
    QVERIFY(!dialog.doModal());
    QCOMPARE(dialog.status(), qint32(DModalDialog::StatusFailed));
}

void tst_DPanelSetupDialog::buttonsFollowSelection_data()
{
    QTest::addColumn<QList<int>>("panels"); // panel count of each scene A, B, ...
    QTest::addColumn<QString>("select");    // "" nothing, ".." the canvas root
    QTest::addColumn<bool>("deleteSelected");
    QTest::addColumn<QString>("states"); // the seven buttons in form order
    QTest::newRow("canvas root") << QList<int>{2, 1} << ".." << false << "0000000";
    QTest::newRow("scene") << QList<int>{2, 1} << "A" << false << "1110111";
    QTest::newRow("panel") << QList<int>{2, 1} << "A1" << false << "0011111";
    QTest::newRow("six scenes, a scene")
        << QList<int>{1, 1, 1, 1, 1, 1} << "C" << false << "0110111";
    QTest::newRow("six panels, their scene") << QList<int>{6} << "A" << false << "1100111";
    QTest::newRow("six panels, one of them") << QList<int>{6} << "A3" << false << "0001111";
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
    canvas.panel(QStringLiteral("A1"))->setTitle(QStringLiteral("Blank Panel"));
    canvas.run([&](DPanelSetupDialog *dialog) {
        clickItem(dialog, canvas.scene(QStringLiteral("A")));
        for (int i = 0; i < 2; ++i) {
            bool opened = false;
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
        answerChooser(dialog, false, &opened);
        button(dialog, "m_pDeletePanel")->click();
        QCOMPARE(dialog->selection(), canvas.scene(QStringLiteral("B"))->at(0));
    });
    QVERIFY(opened);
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
    QTest::newRow("at index 2") << "C"
                                << "B3";
    QTest::newRow("the first") << "A"
                               << "B3";
}

void tst_DPanelSetupDialog::deletingSceneSelectsNeighboursCurrentPanel()
{
    QFETCH(QString, scene);
    QFETCH(QString, selected);
    Canvas canvas({{"A", 2}, {"B", 3}, {"C", 1}});
    canvas.scene(QStringLiteral("B"))->setCurrentIndex(2);
    canvas.run([&](DPanelSetupDialog *dialog) {
        clickItem(dialog, canvas.scene(scene));
        button(dialog, "m_pDeleteScene")->click();
        QCOMPARE(dialog->selection(), canvas.panel(selected));
        QCOMPARE(dialog->treeView()->currentIndex(), canvas.panel(selected)->treeIndex());
    });
    QVERIFY(!canvas.scene(scene));
    QCOMPARE(canvas.currentPanel(), selected);
    QCOMPARE(SceneFixture::shownPanels(canvas.model), QStringList{selected});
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
        QCOMPARE(rowsBelow(root->child(scenes.indexOf(QStringLiteral("A")))), panelsOfA);
        QCOMPARE(dialog->selection(), item);
        QVERIFY(button(dialog, "m_pMoveUp")->isEnabled());
        QVERIFY(button(dialog, "m_pMoveDown")->isEnabled());
    });
    QCOMPARE(namesOf(canvas.root()), scenes);
    QCOMPARE(namesOf(canvas.scene(QStringLiteral("A"))), panelsOfA);
    const bool moved =
        scenes != QStringList({"A", "B"}) || panelsOfA != QStringList({"A1", "A2", "A3"});
    QCOMPARE(canvas.changed, moved);
    if (item->kind() == QLatin1String("Panel")) {
        // The moved panel stays the one shown.
        QCOMPARE(canvas.currentPanel(), select);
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
    QTest::newRow("unchanged") << "A2" << false << "A2"
                               << "A2"
                               << "";
    QTest::newRow("case differs") << "A2" << false << "a1"
                                  << "a1"
                                  << "";
    QTest::newRow("name of another scene's panel") << "A2" << false << "B1"
                                                   << "B1"
                                                   << "";
    QTest::newRow("sibling's name") << "A2" << false << "A1"
                                    << "A2"
                                    << "Error: A1 is a duplicate title.";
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
        QVERIFY(findRecursive(dialog->treeModel(), name));
    });
    QCOMPARE(offered, select);
    QCOMPARE(item->name(), name);
    QCOMPARE(canvas.changed, name != select);
    QStringList texts;
    for (const UMessageBox::Shown &box : boxes.shown())
        texts << box.text;
    QCOMPARE(texts, warning.isEmpty() ? QStringList() : QStringList{warning});
}

void tst_DPanelSetupDialog::collapsedItemsStayCollapsedNextTime()
{
    Canvas canvas({{"A", 1}, {"B", 1}});
    canvas.run([&](DPanelSetupDialog *dialog) {
        dialog->treeView()->collapse(canvas.scene(QStringLiteral("A"))->treeIndex());
    });
    QVERIFY(!canvas.scene(QStringLiteral("A"))->isExpanded());
    canvas.run([&](DPanelSetupDialog *dialog) {
        QTreeView *view = dialog->treeView();
        QVERIFY(!view->isExpanded(canvas.scene(QStringLiteral("A"))->treeIndex()));
        QVERIFY(view->isExpanded(canvas.scene(QStringLiteral("B"))->treeIndex()));
        view->expand(canvas.scene(QStringLiteral("A"))->treeIndex());
    });
    QVERIFY(canvas.scene(QStringLiteral("A"))->isExpanded());
}

// A panel link and a region on the start-up panel both point at a second
// panel, which is renamed through Tools > Layout....
void tst_DPanelSetupDialog::layoutFromToolsMenuRenamesLinkTargets()
{
    UMessageBox::TestHook boxes;
    StartedApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    MModel *model = app.model.get();
    auto *scene = static_cast<CComposite *>(model->scenes()->at(0));
    CComposite *home = model->currentPanel();
    QVERIFY(scene && home);
    CComposite *target = model->createPanel(blankTemplate(), scene, nullptr);
    target->setTitle(QStringLiteral("Target"));
    CControl *linkControl = loadControl(model, home, QStringLiteral(":/data/Meridyn/Link.xml"));
    CControl *regionControl =
        loadControl(model, home, QStringLiteral(":/data/Graphics/Region.xml"));
    QVERIFY(linkControl && regionControl);
    auto *link = qobject_cast<WPanelLink *>(linkControl->findWidget(QStringLiteral("panellink")));
    WWidget *region = regionControl->findWidget(QStringLiteral("region"));
    QVERIFY(link && region);
    linkControl->moveBy(QPointF(50, 50));
    region->setPropertyValue(PropertyIds::TargetPanelPath,
                             QStringLiteral("..\\COLLECTION1\\Target"));
    // Set as a property edit, so the history holds one entry.
    auto *edit = new BEditPropCommand(BCommand::Record);
    edit->setWidget(link);
    edit->setPropertyId(PropertyIds::TargetPanelPath);
    edit->setNewValue(QStringLiteral("..\\COLLECTION1\\Target"));
    edit->activate(BCommand::Record);
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 1);

    QAction *layout = app.action(ActionPanelSetup);
    int historyWhileOpen = -1;
    bool layoutEnabledWhileOpen = true;
    whenModal<DPanelSetupDialog>(app.window(), [&](DPanelSetupDialog *dialog) {
        historyWhileOpen = BCommandProcessor::instance()->undoCount();
        layoutEnabledWhileOpen = layout->isEnabled();
        whenModal<DTitleDialog>(dialog, [](DTitleDialog *title) {
            title->lineEdit()->setText(QStringLiteral("Stage"));
            title->accept();
        });
        clickItem(dialog, target);
        button(dialog, "m_pEditTitle")->click();
        dialog->accept();
    });
    layout->trigger();

    QCOMPARE(historyWhileOpen, 0);
    QVERIFY(!layoutEnabledWhileOpen);
    QVERIFY(layout->isEnabled());
    QCOMPARE(target->name(), QStringLiteral("Stage"));
    QCOMPARE(link->targetPath(), QStringLiteral("..\\COLLECTION1\\Stage"));
    QCOMPARE(region->propertyValue(PropertyIds::TargetPanelPath).toString(),
             QStringLiteral("..\\COLLECTION1\\Stage"));
    // The project tree's "Links" group was rebuilt with the new name.
    auto *tree = static_cast<KTreeController *>(model->findController(ControllerTree));
    QStandardItem *links = findRecursive(tree->itemModel(), QStringLiteral("Links"));
    QVERIFY(links);
    bool listed = false;
    for (int i = 0; i < links->rowCount(); ++i)
        listed = listed || rowsBelow(links->child(i)).contains(QStringLiteral("Stage"));
    QVERIFY(listed);

    // Outside edit mode a tap on the link still reaches the renamed panel.
    model->setEditMode(false);
    QVERIFY(model->jumpToPanel(model->scenes()->pathOf(home)));
    QCOMPARE(model->currentPanel(), home);
    VQmlFrame *frame = model->qmlFrame();
    const QPoint at =
        qobject_cast<QQuickItem *>(link->rootItem())->mapToScene(QPointF(10, 10)).toPoint();
    QTest::mouseClick(frame, Qt::LeftButton, {}, at);
    QTRY_COMPARE(model->currentPanel(), target);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_DPanelSetupDialog::cancelKeepsCanvasChangesDropsSiteNameAndExitAsks()
{
    UMessageBox::TestHook boxes;
    StartedApp app;
    MModel *model = app.model.get();
    model->project()->setFacilityName(QStringLiteral("Old Site"));
    model->setModified(false);
    auto *scene = static_cast<CComposite *>(model->scenes()->at(0));
    whenModal<DPanelSetupDialog>(app.window(), [&](DPanelSetupDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("m_pHeaderEdit"))
            ->setText(QStringLiteral("New"));
        clickItem(dialog, scene);
        answerChooser(dialog, true);
        button(dialog, "m_pAddPanel")->click();
        answerChooser(dialog, true);
        button(dialog, "m_pAddPanel")->click();
        clickItem(dialog, scene->at(0));
        button(dialog, "m_pDeletePanel")->click();
        dialog->reject();
    });
    app.action(ActionPanelSetup)->trigger();

    QCOMPARE(namesOf(scene), QStringList({"Blank Panel", "Blank Panel1"}));
    QCOMPARE(model->project()->facilityName(), QStringLiteral("Old Site"));
    QVERIFY(model->isModified());
    boxes.answer(QMessageBox::Cancel);
    app.main->exit();
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().title, QStringLiteral("Exit"));
}

void tst_DPanelSetupDialog::siteNameWaitsForOk_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void tst_DPanelSetupDialog::siteNameWaitsForOk()
{
    QFETCH(bool, accept);
    StartedApp app;
    MModel *model = app.model.get();
    model->setModified(false);
    whenModal<DPanelSetupDialog>(app.window(), [accept](DPanelSetupDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("m_pHeaderEdit"))
            ->setText(QStringLiteral("Grand Hall"));
        if (accept)
            dialog->accept();
    });
    app.action(ActionPanelSetup)->trigger();
    const QString site = accept ? QStringLiteral("Grand Hall") : QStringLiteral("SITE NAME");
    QCOMPARE(model->project()->facilityName(), site);
    QObject *header =
        model->qmlFrame()->rootObject()->findChild<QObject *>(QStringLiteral("facilityTitle"));
    QVERIFY(header);
    QCOMPARE(header->property("text").toString(), site);
    // OK marks the file modified even without a canvas change; Cancel
    // without one leaves it as it was.
    QCOMPARE(model->isModified(), accept);
}

void tst_DPanelSetupDialog::grabShowsTreeWithBothScenesAndPanels()
{
    StartedApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    MModel *model = app.model.get();
    model->currentPanel()->setTitle(QStringLiteral("Lobby"));
    CComposite *second = model->addScene();
    for (const char *name : {"Foyer", "Bar"})
        model->createPanel(blankTemplate(), second, nullptr)->setTitle(QLatin1String(name));
    QImage shot;
    QList<QRect> rows;
    QRect below;
    whenModal<DPanelSetupDialog>(app.window(), [&](DPanelSetupDialog *dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTreeView *view = dialog->treeView();
        const QStringList expected{"COLLECTION1", "Lobby", "COLLECTION2", "Foyer", "Bar"};
        for (const QString &text : expected) {
            QStandardItem *item = findRecursive(dialog->treeModel(), text);
            QVERIFY2(item, qPrintable(text));
            const QRect rect = view->visualRect(item->index());
            QVERIFY2(view->viewport()->rect().contains(rect), qPrintable(text));
            rows << QRect(view->viewport()->mapTo(dialog, rect.topLeft()), rect.size());
        }
        below = rows.last().translated(0, rows.last().height() * 2);
        shot = dialog->grab().toImage();
        dialog->accept();
    });
    app.action(ActionPanelSetup)->trigger();
    QVERIFY(!shot.isNull());
    QCOMPARE(rows.size(), 5);
    const qreal dpr = shot.devicePixelRatio();
    auto inkIn = [&](const QRect &rect) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (qGray(shot.pixel(qRound(x * dpr), qRound(y * dpr))) < 110)
                    ++n;
            }
        }
        return n;
    };
    for (const QRect &row : rows)
        QVERIFY(inkIn(row) > 20);
    QCOMPARE(inkIn(below), 0);
}

QTEST_MAIN(tst_DPanelSetupDialog)
#include "tst_DPanelSetupDialog.moc"
