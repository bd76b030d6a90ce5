// Tools > Layout... in the running application: links that follow a rename,
// OK and Cancel, and the dialog's picture.
#include <QtTest>

#include "BCommandProcessor.h"
#include "BEditPropCommand.h"
#include "CComposite.h"
#include "DPanelSetupDialog.h"
#include "DTitleDialog.h"
#include "KTreeController.h"
#include "MModel.h"
#include "MProject.h"
#include "UMessageBox.h"
#include "VModel.h"
#include "VQmlFrame.h"
#include "WPanelLink.h"
#include "WPropertyId.h"

#include "support/LayoutDialogDriver.h"
#include "support/StartedApp.h"

#include <QLineEdit>
#include <QQuickItem>

namespace {

using namespace LayoutDialogDriver;

// The path starts from the executable's folder, so the tests find the template whatever the
// working directory is.
QString blankTemplate()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/templates/Blank Panel.tpl");
}

// Reads a control template onto a panel and answers the new control.
CControl *loadControl(MModel *model, CComposite *panel, const QString &path)
{
    // A loaded control is appended, so the count before the load is its index afterwards: on a
    // panel with 2 controls the new one is at(2).
    const int before = panel->count();
    // The count is compared as well as the result, because a template that adds no control, or
    // more than one, would leave at(before) missing or ambiguous.
    if (!panel->loadXml(model->rootNode(), nullptr, path, QString())
        || panel->count() != before + 1)
        return nullptr;
    panel->setModel(model);
    return panel->at(before);
}

} // namespace

// The tests here drive a modal dialog: each arms a handler with whenModal first and triggers the
// menu action second. The trigger returns only when the dialog has closed, so a handler armed
// after it would come too late, and results are checked after it.
class tst_LayoutFromToolsMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void layoutFromToolsMenuRenamesLinkTargets();
    void cancelKeepsCanvasChangesDropsSiteNameAndExitAsks();
    void siteNameWaitsForOk_data();
    void siteNameWaitsForOk();
    void grabShowsTreeWithBothScenesAndPanels();
};

void tst_LayoutFromToolsMenu::init()
{
    // Qt Test calls init before every test function and every data row, so a quit request left by
    // one case does not reach the next.
    clearQuitRequest();
}

// A panel link and a region on the start-up panel both point at a second
// panel, which is renamed through Tools > Layout....
void tst_LayoutFromToolsMenu::layoutFromToolsMenuRenamesLinkTargets()
{
    // Declared before the application and therefore destroyed after it, so the hook is still in
    // place during the shutdown.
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
    // The region gets its path directly, without a command. The link is set through one below, so
    // the history count of 1 belongs to the link alone.
    region->setPropertyValue(PropertyIds::TargetPanelPath,
                             QStringLiteral("..\\COLLECTION1\\Target"));
    // Set as a property edit, so the history holds one entry.
    auto *edit = new BEditPropCommand(BCommand::Record);
    edit->setWidget(link);
    edit->setPropertyId(PropertyIds::TargetPanelPath);
    edit->setNewValue(QStringLiteral("..\\COLLECTION1\\Target"));
    // Activating with Record carries out the edit and enters it in the history, which the next
    // line relies on.
    edit->activate(BCommand::Record);
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 1);

    QAction *layout = app.action(ActionPanelSetup);
    // Both start values are ones the checks below reject, so the test fails if the dialog never
    // opens and the handler never runs.
    int historyWhileOpen = -1;
    bool layoutEnabledWhileOpen = true;
    whenModal<DPanelSetupDialog>(app.window(), [&](DPanelSetupDialog *dialog) {
        historyWhileOpen = BCommandProcessor::instance()->undoCount();
        layoutEnabledWhileOpen = layout->isEnabled();
        // The title dialog is modal too and opens inside the click on m_pEditTitle, so its handler
        // has to be armed before that click.
        whenModal<DTitleDialog>(dialog, [](DTitleDialog *title) {
            title->lineEdit()->setText(QStringLiteral("Stage"));
            title->accept();
        });
        // The title button works on the selected tree item, so the target panel is selected first.
        clickItem(dialog, target);
        button(dialog, "m_pEditTitle")->click();
        dialog->accept();
    });
    layout->trigger();

    // The history held 1 entry before the dialog and holds 0 inside it: opening Layout drops the
    // undo steps, which could refer to panels that the dialog renames or deletes.
    QCOMPARE(historyWhileOpen, 0);
    QVERIFY(!layoutEnabledWhileOpen);
    QVERIFY(layout->isEnabled());
    QCOMPARE(target->name(), QStringLiteral("Stage"));
    // Only the last part of the path follows the rename; the part naming the scene stays
    // COLLECTION1.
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
    // The tap has to start from the panel that holds the link, so the test goes there first
    // instead of relying on whichever panel the dialog left current.
    QVERIFY(model->jumpToPanel(model->scenes()->pathOf(home)));
    QCOMPARE(model->currentPanel(), home);
    VQmlFrame *frame = model->qmlFrame();
    // The point is taken 10 units inside the link's own item and mapped to the scene, so it
    // follows the earlier move by 50 and the current view scale.
    const QPoint at =
        qobject_cast<QQuickItem *>(link->rootItem())->mapToScene(QPointF(10, 10)).toPoint();
    QTest::mouseClick(frame, Qt::LeftButton, {}, at);
    // The jump may finish only after further events, so the check retries instead of comparing at
    // once.
    QTRY_COMPARE(model->currentPanel(), target);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_LayoutFromToolsMenu::cancelKeepsCanvasChangesDropsSiteNameAndExitAsks()
{
    UMessageBox::TestHook boxes;
    StartedApp app;
    MModel *model = app.model.get();
    model->project()->setFacilityName(QStringLiteral("Old Site"));
    // Setting the site name may count as a change. Clearing the flag here means that a modified
    // model at the end is due to the dialog.
    model->setModified(false);
    auto *scene = static_cast<CComposite *>(model->scenes()->at(0));
    whenModal<DPanelSetupDialog>(app.window(), [&](DPanelSetupDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("m_pHeaderEdit"))
            ->setText(QStringLiteral("New"));
        clickItem(dialog, scene);
        // The chooser opens inside the click on m_pAddPanel, so its answer is prepared beforehand,
        // once for each click.
        answerChooser(dialog, true);
        button(dialog, "m_pAddPanel")->click();
        answerChooser(dialog, true);
        button(dialog, "m_pAddPanel")->click();
        // Deleting acts on the selection. The scene's first panel is the start-up one, so the two
        // panels just added are what remains.
        clickItem(dialog, scene->at(0));
        button(dialog, "m_pDeletePanel")->click();
        dialog->reject();
    });
    app.action(ActionPanelSetup)->trigger();

    // Cancel does not undo work on the canvas: one panel plus two added minus one deleted leaves
    // two. Only the site name, held back until OK, is dropped.
    QCOMPARE(namesOf(scene), QStringList({"Blank Panel", "Blank Panel1"}));
    QCOMPARE(model->project()->facilityName(), QStringLiteral("Old Site"));
    QVERIFY(model->isModified());
    // The answer is queued before exit() because the question is asked inside that call. Cancel
    // keeps the application running for the checks that follow.
    boxes.answer(QMessageBox::Cancel);
    app.main->exit();
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().title, QStringLiteral("Exit"));
}

void tst_LayoutFromToolsMenu::siteNameWaitsForOk_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void tst_LayoutFromToolsMenu::siteNameWaitsForOk()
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
    // SITE NAME is the name a fresh project starts with, so the Cancel row expects it unchanged.
    const QString site = accept ? QStringLiteral("Grand Hall") : QStringLiteral("SITE NAME");
    QCOMPARE(model->project()->facilityName(), site);
    // The stored name and the title on screen are separate, so the QML text is checked as well.
    QObject *header =
        model->qmlFrame()->rootObject()->findChild<QObject *>(QStringLiteral("facilityTitle"));
    QVERIFY(header);
    QCOMPARE(header->property("text").toString(), site);
    // OK marks the file modified even without a canvas change; Cancel
    // without one leaves it as it was.
    QCOMPARE(model->isModified(), accept);
}

void tst_LayoutFromToolsMenu::grabShowsTreeWithBothScenesAndPanels()
{
    StartedApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    MModel *model = app.model.get();
    model->currentPanel()->setTitle(QStringLiteral("Lobby"));
    CComposite *second = model->addScene();
    for (const char *name : {"Foyer", "Bar"})
        model->createPanel(blankTemplate(), second, nullptr)->setTitle(QLatin1String(name));
    // These are filled while the dialog is open and examined after it has closed, so they live
    // outside the handler.
    QImage shot;
    QList<QRect> rows;
    QRect below;
    whenModal<DPanelSetupDialog>(app.window(), [&](DPanelSetupDialog *dialog) {
        // A failing QVERIFY in here leaves only the handler, not the test. The checks on the
        // picture and the row count after the trigger notice a handler that stopped early.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTreeView *view = dialog->treeView();
        const QStringList expected{"COLLECTION1", "Lobby", "COLLECTION2", "Foyer", "Bar"};
        for (const QString &text : expected) {
            QStandardItem *item = findRecursive(dialog->treeModel(), text);
            QVERIFY2(item, qPrintable(text));
            const QRect rect = view->visualRect(item->index());
            // A row under a collapsed parent has an empty rectangle and a scrolled one lies
            // outside the viewport. Both fail here, before the picture is examined.
            QVERIFY2(view->viewport()->rect().contains(rect), qPrintable(text));
            // visualRect counts from the viewport's corner but the picture from the dialog's, so
            // the corner is mapped across.
            rows << QRect(view->viewport()->mapTo(dialog, rect.topLeft()), rect.size());
        }
        // A strip two row heights below the last row, where nothing should be drawn: with rows 20
        // high and the last at y 100, it starts at y 140.
        below = rows.last().translated(0, rows.last().height() * 2);
        shot = dialog->grab().toImage();
        dialog->accept();
    });
    app.action(ActionPanelSetup)->trigger();
    QVERIFY(!shot.isNull());
    QCOMPARE(rows.size(), 5);
    // The picture is stored in device pixels while the rectangles are in logical ones. At a ratio
    // of 2 the point (10, 30) is read at (20, 60).
    const qreal dpr = shot.devicePixelRatio();
    auto inkIn = [&](const QRect &rect) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                // qGray runs from 0 for black to 255 for white, so only clearly dark pixels, such
                // as text, are counted.
                if (qGray(shot.pixel(qRound(x * dpr), qRound(y * dpr))) < 110)
                    ++n;
            }
        }
        return n;
    };
    for (const QRect &row : rows)
        QVERIFY(inkIn(row) > 20);
    // The empty strip is the counter-check: if the background itself counted as ink, the rows
    // would pass without any text.
    QCOMPARE(inkIn(below), 0);
}
QTEST_MAIN(tst_LayoutFromToolsMenu)
#include "tst_LayoutFromToolsMenu.moc"
