/*
 * Runs the whole application inside the test process and checks its menus, actions, window layout,
 * file commands and shutdown. The earlier tests start it through Started, the file and help tests
 * through StartedApp; both then trigger real actions and read the outcome from the model, the main
 * store, the window or the disk. Many commands block in a modal dialog, so whatever answers the
 * dialog (a hook's queued answer or a ModalDriver callback) must be set up before the trigger. The
 * main store and the clipboard are shared by the tests, and init() empties both before each one.
 */
#include <QtTest>

#include "KComposite.h"
#include "KMainController.h"
#include "KQmlController.h"
#include "KTabController.h"
#include "KTreeController.h"
#include "MModel.h"
#include "MainWindow.h"
#include "BCommandProcessor.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VQmlFrame.h"
#include "VTabBar.h"
#include "CControl.h"
#include "DPanelSetupDialog.h"
#include "DTemplateDialog.h"
#include "DTKWReloadWarningDialog.h"
#include "HRoot.h"
#include "KTreeController.h"
#include "MProject.h"
#include "UArchive.h"
#include "UDesktopServices.h"
#include "UFileDialog.h"
#include "VModel.h"
#include "WWidget.h"

#include "support/ModalDriver.h"
#include "support/StartedApp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QQuickItem>
#include <QTreeView>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QMimeData>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {

// Start-up exactly as main does it.
struct Started
{
    std::unique_ptr<MModel> model = std::make_unique<MModel>();
    // Not owned here: the model deletes its controllers when it goes, so this pointer dangles once
    // model has been reset.
    KMainController *main = nullptr;

    Started()
    {
        main = new KMainController();
        main->setModel(model.get());
        main->setApplication(qApp);
        // Comes last because adding a controller runs its init, which must find the model and the
        // application already set. After this one call the model lists all five controllers.
        model->addController(main);
    }
    MainWindow *window() const { return main->mainWindow(); }
    QWidget *tabColumn() const
    {
        // The cast is unchecked and the lookup result is not tested, so this holds only after
        // start-up and only while ControllerTab is the id of a KTabController. The same goes for
        // the ControllerQml cast below.
        return static_cast<KTabController *>(model->findController(ControllerTab))->tabWidget();
    }
    QSplitter *canvasView() const
    {
        return static_cast<KQmlController *>(model->findController(ControllerQml))->splitter();
    }
};

// Entries of a menu or tool bar: texts, "|" for a separator.
QStringList entriesOf(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *a : actions)
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
}

// Finds an action by its exact text, ampersand and dots included, among the direct children of the
// main controller. The first match wins, and null means that no action has this text.
QAction *actionByText(const KMainController *main, const QString &text)
{
    for (QAction *a : main->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// Reads the settings file itself and not the values held in memory, so a test sees what has really
// reached the disk. A file that does not exist yet gives an empty string.
QString mainStoreText()
{
    QFile file(USettingsStores::mainStore()->fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<unsigned> typesOf(const KComposite *composite)
{
    QList<unsigned> types;
    for (KController *c : composite->children())
        types << c->typeId();
    return types;
}

// Stands in for the system's viewer: Qt hands it the URLs of its scheme.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt calls this slot by its name, passed as a string to setUrlHandler, so it must stay a slot
    // called "open" that takes one QUrl. A rename would still compile, but no URL would arrive.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// QtTest runs the private slots in the order of their declaration. A slot whose name ends in _data
// fills the table for the test of the same name, which then runs once for each row; init() is run
// before each of these runs.
class tst_KMainController : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startupListsControllersInOrder();
    void menusAndToolBarListItemsInOrder();
    void actionsHaveTextShortcutIconAndCheckState_data();
    void actionsHaveTextShortcutIconAndCheckState();
    void actionLookupById_data();
    void actionLookupById();
    void styleChecksFollowMainStore_data();
    void styleChecksFollowMainStore();
    void triggeredStyleChoiceWritesMainStore_data();
    void triggeredStyleChoiceWritesMainStore();
    void pasteFollowsClipboardWhenHistoryChanges();
    void goOnlineLeavesEditModeAndBackStaysOff();
    void editModeWhileOnlineGoesOfflineFirst();
    void layoutSetupDisablesItselfWhileRunning();
    void canvasSetupMarksModifiedEvenWhenCancelled();
    void grabShowsMenuBarAndToolBar();
    void startupShowsOneTitledWindowWithBars();
    void startupStateOfActions();
    void layoutPlacesTabColumnAndCanvasView();
    void windowSizeRule();
    void titleNamesFileAfterSlash_data();
    void titleNamesFileAfterSlash();
    void closeWithoutChangesEndsEventLoopWithZero();
    void closeWithChangesAndCancelKeepsRunning();
    void exitAnsweredNoGoesOffline();
    void grabShowsColumnAndCanvasRegions();
    void shutdownDeletesEachControllerOnceViewsFirst();

    // File and Help menus
    void designPanelSetSavedNewAndReopenedAsItWas();
    void saveWithKnownNameWritesWithoutDialog();
    void openOfUnreadableFileForgetsItsName();
    void saveAsCpfKeepsArchiveInTitle();
    void newWithBlankTemplateAsksForNameOnSave();
    void newWithUnreadableChoiceKeepsCanvas();
    void exitWithChangesAndNoNameOpensSaveAs_data();
    void exitWithChangesAndNoNameOpensSaveAs();
    void openTkwWarningFollowsSetting();
    void openTkwCancelledLeavesNothingWatched();
    void openTkwFailedLoadStillMarksModified();
    void changedDesignOnDiskPromptsOnceAndReloads();
    void renamedDesignAsksToReload();
    void aboutAndHelpTopics();
    void helpTopicsGoesToTheSystemViewer();
};

void tst_KMainController::startupListsControllersInOrder()
{
    Started app;
    // Start-up code adds only the main controller by hand, yet it stands last: a controller joins
    // the list after its own init, so those added during that init come before it.
    QCOMPARE(typesOf(app.model->controllers()),
             (QList<unsigned>{ControllerQml, ControllerTree, ControllerProperties, ControllerTab,
                              ControllerMain}));
    QCOMPARE(app.main->findController(ControllerBase),
             static_cast<KController *>(app.model->controllers()));
    QCOMPARE(app.main->findController(ControllerType(0x1001)), nullptr);
    QCOMPARE(app.model->findController(ControllerType(4103)), nullptr);
    // The decimal ids are the same numbers as the hexadecimal ones used elsewhere: 4099 is 0x1003,
    // the Qml controller, and 4103 is 0x1007, which no controller has.
    QCOMPARE(app.model->findController(ControllerType(4099))->typeId(), ControllerQml);
}

void tst_KMainController::startupShowsOneTitledWindowWithBars()
{
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    QWidgetList visible;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // topLevelWidgets() also returns hidden windows such as closed menus, so only those on
        // screen count. A helper widget shown by mistake without a parent would turn up here as a
        // second window.
        if (w->isVisible())
            visible << w;
    }
    QCOMPARE(visible, QWidgetList{app.window()});
    QCOMPARE(app.window()->windowTitle(), QStringLiteral("Meridyn Remote builder"));

    QStringList menus;
    for (QAction *a : app.window()->findMenuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Layout", "&Tools", "&Help"}));
    QToolBar *bar = app.window()->findToolBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->actions().contains(app.main->action(ActionEditMode)));
    // Looks for a child instead of calling QMainWindow::statusBar(), because that call creates a
    // status bar when there is none and the check would then spoil its own result.
    QVERIFY(!app.window()->findChild<QStatusBar *>());
}

void tst_KMainController::startupStateOfActions()
{
    Started app;
    QAction *editMode = app.main->action(ActionEditMode);
    QVERIFY(editMode->isCheckable());
    QVERIFY(editMode->isChecked());
    QVERIFY(app.main->action(ActionGoOnline)->isCheckable());
    // These depend on a selection, a history, a clipboard entry or a connection, and a fresh start
    // has none of them. The id in hex is the failure message, as the loop hides which action was
    // at fault.
    for (ActionId id : {ActionGoOnline, ActionSendToMobile, ActionCut, ActionCopy, ActionDelete,
                        ActionUndo, ActionRedo, ActionUndoList, ActionPaste})
        QVERIFY2(!app.main->action(id)->isEnabled(), qPrintable(QString::number(id, 16)));
    // Index 2 is the Layout menu, after File and Edit. Separators are actions too and are skipped,
    // since their enabled state means nothing here.
    for (QAction *a : app.main->menus().at(2)->actions()) {
        if (!a->isSeparator())
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    }
    QVERIFY(app.main->action(ActionExit)->isEnabled());
    QCOMPARE(app.main->action(ActionId(0x300D)), nullptr);
    QCOMPARE(app.main->action(ActionId(0x300E)), nullptr);

    // Selection state drives Delete and the Layout menu, Cut and Copy separately.
    emit app.model->selectState(true);
    QVERIFY(app.main->action(ActionDelete)->isEnabled());
    QVERIFY(app.main->menus().at(2)->actions().first()->isEnabled());
    // Delete is on by now, but Cut has to wait for ccpState: being selected does not by itself
    // mean that a control can be cut.
    QVERIFY(!app.main->action(ActionCut)->isEnabled());
    for (QAction *a : app.main->layoutActions())
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    emit app.model->ccpState(true);
    QVERIFY(app.main->action(ActionCut)->isEnabled());
    QVERIFY(app.main->action(ActionCopy)->isEnabled());

    emit app.model->selectState(false);
    QVERIFY(!app.main->action(ActionDelete)->isEnabled());
    for (QAction *a : app.main->layoutActions())
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    // Cut is still on although nothing is selected any more, because only ccpState switches it.
    // Whoever drops the selection has to emit both signals.
    QVERIFY(app.main->action(ActionCut)->isEnabled());

    // Go Online and Send to Mobile Device follow this one signal together. Emitting it on the
    // model tests the connection to the main controller as well as the actions.
    emit app.model->enableConnection(true);
    QVERIFY(app.main->action(ActionGoOnline)->isEnabled());
    QVERIFY(app.main->action(ActionSendToMobile)->isEnabled());
    // Everything else is never disabled.
    for (ActionId id : {ActionOpenTKW, ActionNew, ActionOpen, ActionSave, ActionSaveAs,
                        ActionEditMode, ActionPanelSetup, ActionCanvasSetup,
                        ActionUpdateIPAddresses, ActionAbout, ActionHelpTopics})
        QVERIFY2(app.main->action(id)->isEnabled(), qPrintable(QString::number(id, 16)));
    QVERIFY(app.main->exitPinAction()->isEnabled());
}

// Brings the state that outlives a single test back to a known start. Without it a style stored by
// one row, or a control left on the clipboard, would change the start-up state that the next run
// expects.
void tst_KMainController::init()
{
    USettingsStores::mainStore()->clear();
    QGuiApplication::clipboard()->clear();
    // Exit asks the application to quit even when no loop runs, and every
    // dialog loop after it would end at once; one run of the application's
    // own loop clears that request.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void tst_KMainController::menusAndToolBarListItemsInOrder()
{
    Started app;
    // The order of the menu bar gives the indexes used below: 0 File, 1 Edit, 2 Layout, 3 Tools, 4
    // Help.
    QList<QMenu *> top;
    for (QAction *a : app.window()->findMenuBar()->actions())
        top << a->menu();
    QCOMPARE(top.size(), 5);
    QCOMPARE(entriesOf(top[0]->actions()),
             (QStringList{"&Open TKW File...", "|", "&New Remote app File...",
                          "&Open Remote app File...", "&Save Remote app File...",
                          "S&ave Remote app File As...", "&Update Remote app IP Addresses...", "|",
                          "E&xit"}));
    QCOMPARE(entriesOf(top[1]->actions()), (QStringList{"&Undo", "&Redo", "Undo &List...", "|",
                                                        "Cu&t", "&Copy", "&Paste", "&Delete"}));
    QCOMPARE(entriesOf(top[2]->actions()),
             (QStringList{"Bring To &Front", "Bring For&ward", "Send To &Back", "Send Bac&kward",
                          "|", "Align &Left", "Align &Right", "Align &Top", "Align &Bottom",
                          "Align &Horizontal Center", "Align &Vertical Center", "|",
                          "Distribute H&orizontally", "Distribute V&ertically"}));
    QCOMPARE(entriesOf(top[3]->actions()),
             (QStringList{"&Layout...", "&Canvas...", "Set E&xit PIN Code...", "|", "&Go Online...",
                          "|", "&Send to Mobile Device...", "|", "Level", "|", "Meter"}));
    QCOMPARE(entriesOf(top[4]->actions()),
             (QStringList{"&Help Topics...", "|", "&About Meridyn Remote builder..."}));

    // Separators count as entries. In the Tools list above, Layout, Canvas and the PIN entry are 0
    // to 2, Go Online is 4 and Send is 6, which puts Level at 8 and Meter at 10. An entry added
    // before them shifts both indexes.
    QMenu *level = top[3]->actions().at(8)->menu();
    QMenu *meter = top[3]->actions().at(10)->menu();
    QVERIFY(level && meter);
    QVERIFY(!level->icon().isNull());
    QVERIFY(!meter->icon().isNull());
    QCOMPARE(entriesOf(level->actions()), (QStringList{"&Slider", "&Button"}));
    QCOMPARE(entriesOf(meter->actions()), (QStringList{"&Meter Bar", "&Icon"}));

    // Edit Mode is on the tool bar only.
    for (QMenu *menu : app.main->menus())
        QVERIFY(!menu->actions().contains(app.main->action(ActionEditMode)));
    QCOMPARE(entriesOf(app.window()->findToolBar()->actions()),
             (QStringList{"&Open TKW File...",
                          "|",
                          "&New Remote app File...",
                          "&Open Remote app File...",
                          "&Save Remote app File...",
                          "|",
                          "Cu&t",
                          "&Copy",
                          "&Paste",
                          "&Delete",
                          "|",
                          "&Undo",
                          "&Redo",
                          "Undo &List...",
                          "|",
                          "&Edit Mode",
                          "|",
                          "&Layout...",
                          "&Canvas...",
                          "|",
                          "&Go Online...",
                          "|",
                          "&Send to Mobile Device..."}));
}

void tst_KMainController::actionsHaveTextShortcutIconAndCheckState_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("checkable");
    // The action's text serves both as the row's name and as the key to find the action, so it
    // must be unique. The defaults describe a plain command with an icon; Exit is the only row
    // without one, and just the two mode switches and the four style choices are checkable.
    auto row = [](const char *text, const char *shortcut, bool icon = true,
                  bool checkable = false) {
        QTest::newRow(text) << QString::fromLatin1(text) << QString::fromLatin1(shortcut) << icon
                            << checkable;
    };
    // An empty second value means that the action must have no shortcut at all, not that the
    // shortcut is left unchecked.
    row("&Open TKW File...", "");
    row("&New Remote app File...", "Ctrl+N");
    row("&Open Remote app File...", "Ctrl+O");
    row("&Save Remote app File...", "Ctrl+S");
    row("S&ave Remote app File As...", "");
    row("E&xit", "Ctrl+Q", false);
    row("&Undo", "Ctrl+Z");
    row("&Redo", "Ctrl+Y");
    row("Undo &List...", "");
    row("Cu&t", "Ctrl+X");
    row("&Copy", "Ctrl+C");
    row("&Paste", "Ctrl+V");
    row("&Delete", "Del");
    row("&Edit Mode", "", true, true);
    row("Bring To &Front", "Ctrl+F");
    row("Bring For&ward", "Ctrl+Shift+F");
    row("Send To &Back", "Ctrl+B");
    row("Send Bac&kward", "Ctrl+Shift+B");
    row("Align &Left", "Ctrl+Left");
    row("Align &Right", "Ctrl+Right");
    row("Align &Top", "Ctrl+Up");
    row("Align &Bottom", "Ctrl+Down");
    row("Align &Horizontal Center", "Ctrl+Home");
    row("Align &Vertical Center", "Ctrl+End");
    row("Distribute H&orizontally", "Alt+Right");
    row("Distribute V&ertically", "Alt+Down");
    row("&Go Online...", "", true, true);
    row("&Send to Mobile Device...", "");
    row("&Canvas...", "");
    row("&Update Remote app IP Addresses...", "");
    row("&Layout...", "");
    row("&About Meridyn Remote builder...", "");
    row("&Help Topics...", "");
    row("&Slider", "", true, true);
    row("&Button", "", true, true);
    row("&Meter Bar", "", true, true);
    row("&Icon", "", true, true);
    row("Set E&xit PIN Code...", "");
}

void tst_KMainController::actionsHaveTextShortcutIconAndCheckState()
{
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, icon);
    QFETCH(bool, checkable);
    Started app;
    // Finding the action by its text is also the check of the text: a changed caption gives null
    // and fails on the next line.
    QAction *a = actionByText(app.main, text);
    QVERIFY(a);
    // The portable form is the same on each platform and in each language. The native form would
    // show symbols on macOS and translated key names elsewhere.
    QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(!a->icon().isNull(), icon);
    // An icon named after a missing file is not null, but draws nothing.
    if (icon)
        QVERIFY(!a->icon().pixmap(QSize(16, 16)).isNull());
    QCOMPARE(a->isCheckable(), checkable);
    QCOMPARE(a->statusTip(), QString());
}

void tst_KMainController::actionLookupById_data()
{
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<QString>("text");
    // The ids are written as plain numbers on purpose of the check: a renumbered enum would still
    // compile everywhere, but would fail here.
    const QList<QPair<unsigned, const char *>> known = {
        {0x3001, "&Open TKW File..."},
        {0x3002, "&Open Remote app File..."},
        {0x3003, "&Save Remote app File..."},
        {0x3004, "S&ave Remote app File As..."},
        {0x3005, "&New Remote app File..."},
        {0x3006, "E&xit"},
        {0x3007, "&Undo"},
        {0x3008, "&Redo"},
        {0x3009, "&Go Online..."},
        {0x300A, "&Send to Mobile Device..."},
        {0x300B, "&Layout..."},
        {0x300C, "&Canvas..."},
        {0x300F, "&About Meridyn Remote builder..."},
        {0x3010, "&Help Topics..."},
        {0x3011, "&Edit Mode"},
        {0x3012, "Cu&t"},
        {0x3013, "&Copy"},
        {0x3014, "&Paste"},
        {0x3015, "&Delete"},
        {0x3016, "Undo &List..."},
        {0x3017, "&Update Remote app IP Addresses..."},
    };
    for (const auto &k : known)
        QTest::newRow(qPrintable(QString::number(k.first, 16)))
            << k.first << QString::fromLatin1(k.second);
    // The misses cover the edges of the table: 0x3000 lies just below the first id, 0x3018 just
    // above the last, 0x300D and 0x300E form the gap between Canvas and About, and 0 is no id at
    // all.
    for (unsigned unknown : {0x3000u, 0x300Du, 0x300Eu, 0x3018u, 0u})
        QTest::newRow(qPrintable(QStringLiteral("unknown ") + QString::number(unknown, 16)))
            << unknown << QString();
}

void tst_KMainController::actionLookupById()
{
    QFETCH(unsigned, id);
    QFETCH(QString, text);
    Started app;
    QAction *a = app.main->action(ActionId(id));
    // An empty text marks a row whose id has no action. The lookup must then give null, and there
    // is nothing left to disable.
    if (text.isEmpty()) {
        QCOMPARE(a, nullptr);
        return;
    }
    QVERIFY(a);
    QCOMPARE(a->text(), text);
    // Other parts reach the actions through the controller lookup.
    app.main->enableAction(ActionId(id), false);
    QVERIFY(!a->isEnabled());
}

void tst_KMainController::styleChecksFollowMainStore_data()
{
    QTest::addColumn<QVariant>("level");
    QTest::addColumn<QVariant>("meter");
    QTest::addColumn<bool>("slider");
    QTest::addColumn<bool>("bar");
    // An invalid QVariant means that the key is not written at all, so this row checks the
    // defaults: slider and bar.
    QTest::newRow("empty store") << QVariant() << QVariant() << true << true;
    QTest::newRow("button and image") << QVariant("button") << QVariant("image") << false << false;
    QTest::newRow("slider and bar") << QVariant("slider") << QVariant("bar") << true << true;
    // The comparison is exact. "Slider" is not "slider", so the button gets the check mark, just
    // as it does for an unknown word like "knob" or for a number.
    QTest::newRow("other case") << QVariant("Slider") << QVariant("Bar") << false << false;
    QTest::newRow("unexpected") << QVariant("knob") << QVariant(42) << false << false;
}

void tst_KMainController::styleChecksFollowMainStore()
{
    QFETCH(QVariant, level);
    QFETCH(QVariant, meter);
    QFETCH(bool, slider);
    QFETCH(bool, bar);
    {
        // The block lets go of this handle before the application starts and reads the same
        // settings through its own.
        const auto store = USettingsStores::mainStore();
        if (level.isValid())
            store->setValue(QStringLiteral("Level"), level);
        if (meter.isValid())
            store->setValue(QStringLiteral("Meter"), meter);
    }
    Started app;
    QCOMPARE(app.main->volumeSliderAction()->isChecked(), slider);
    // Exactly one of each pair is checked, whatever the store holds, so the second check mark is
    // the opposite of the first.
    QCOMPARE(app.main->volumeButtonAction()->isChecked(), !slider);
    QCOMPARE(app.main->meterBarAction()->isChecked(), bar);
    QCOMPARE(app.main->meterIconAction()->isChecked(), !bar);
    // Reading never corrects the stored value.
    QCOMPARE(USettingsStores::mainStore()->value(QStringLiteral("Level")), level);
}

void tst_KMainController::triggeredStyleChoiceWritesMainStore_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("other");
    QTest::newRow("icon") << "&Icon"
                          << "Meter=image"
                          << "&Meter Bar";
    // This choice is already checked at start-up because the store is empty. Picking it must still
    // write it, so the command has to react to the trigger and not to a change of the check mark.
    QTest::newRow("meter bar again") << "&Meter Bar"
                                     << "Meter=bar"
                                     << "&Icon";
    QTest::newRow("button") << "&Button"
                            << "Level=button"
                            << "&Slider";
    QTest::newRow("slider again") << "&Slider"
                                  << "Level=slider"
                                  << "&Button";
}

void tst_KMainController::triggeredStyleChoiceWritesMainStore()
{
    QFETCH(QString, choice);
    QFETCH(QString, line);
    QFETCH(QString, other);
    Started app;
    // The store was emptied before the start, so a line found here would mean that start-up writes
    // the defaults, and the check after the trigger would prove nothing.
    QVERIFY(!mainStoreText().contains(line));
    QAction *a = actionByText(app.main, choice);
    a->trigger();
    // An exclusive group keeps a checked choice checked when it is triggered again.
    QVERIFY(a->isChecked());
    QVERIFY(!actionByText(app.main, other)->isChecked());
    // The line is looked for in the file right after the trigger, so the choice has to be written
    // out at once and not only when the application ends.
    QVERIFY2(mainStoreText().contains(line), qPrintable(mainStoreText()));
}

void tst_KMainController::pasteFollowsClipboardWhenHistoryChanges()
{
    Started app;
    QAction *paste = app.main->action(ActionPaste);
    QVERIFY(!paste->isEnabled());
    auto *data = new QMimeData;
    data->setData(QStringLiteral("application/control"), QByteArray("1"));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    // Clearing the history is what makes the main controller look at the clipboard again; that is
    // why a clear follows each clipboard change in this test. Undo stays off, as the history is
    // empty.
    BCommandProcessor::instance()->clear();
    QVERIFY(paste->isEnabled());
    QVERIFY(!app.main->action(ActionUndo)->isEnabled());

    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    BCommandProcessor::instance()->clear();
    // Plain text lacks the application/control format, so Paste goes off again although the
    // clipboard is not empty.
    QVERIFY(!paste->isEnabled());
}

void tst_KMainController::goOnlineLeavesEditModeAndBackStaysOff()
{
    Started app;
    QAction *online = app.main->action(ActionGoOnline);
    QAction *edit = app.main->action(ActionEditMode);
    QVERIFY(edit->isChecked());
    // Go Online is disabled after a start without a design, and trigger() does nothing on a
    // disabled action.
    online->setEnabled(true);

    // Triggering a checkable action flips its check mark first and then runs the command, so the
    // mark and the model's online state have to agree afterwards.
    online->trigger();
    QVERIFY(app.model->isOnline());
    QVERIFY(online->isChecked());
    QVERIFY(!edit->isChecked());
    QVERIFY(app.model->pollingTimer().isActive());

    online->trigger();
    QVERIFY(!app.model->isOnline());
    QVERIFY(!online->isChecked());
    // Going offline does not bring edit mode back. The user has to switch it on again, so both
    // marks are off at this point.
    QVERIFY(!edit->isChecked());
    QVERIFY(!app.model->pollingTimer().isActive());
}

void tst_KMainController::editModeWhileOnlineGoesOfflineFirst()
{
    Started app;
    QAction *online = app.main->action(ActionGoOnline);
    QAction *edit = app.main->action(ActionEditMode);
    online->setEnabled(true);
    online->trigger();
    QVERIFY(app.model->isOnline());

    // Edit mode and online mode exclude each other. Going online left Edit Mode unchecked, so this
    // trigger switches it on, and the command has to end the polling before it does so.
    edit->trigger();
    QVERIFY(!app.model->isOnline());
    QVERIFY(!app.model->pollingTimer().isActive());
    QVERIFY(!online->isChecked());
    QVERIFY(edit->isChecked());
    // The canvas reads this property, so it must follow the action's check mark; otherwise the
    // button and the canvas would disagree about the mode.
    QCOMPARE(app.model->qmlProperty("editModeEnable").toBool(), true);
}

void tst_KMainController::layoutSetupDisablesItselfWhileRunning()
{
    Started app;
    QAction *layout = app.main->action(ActionPanelSetup);
    QList<bool> states;
    connect(layout, &QAction::enabledChanged, [&states](bool on) { states << on; });
    // The online state and the check mark are set separately, without the command that normally
    // moves both. The layout command then has something to undo, and both must be cleared at the
    // end.
    app.model->setOnline(true);
    app.main->action(ActionGoOnline)->setChecked(true);

    QDialog *second = nullptr;
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        // A trigger while the dialog runs opens no second one.
        layout->trigger();
        // If the trigger above had opened another dialog, that one would now be the active modal
        // widget instead of the first.
        second = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(second == dialog);
        dialog->reject();
    });
    layout->trigger();
    QVERIFY(second);
    // One pair only: off before the dialog opens and on again after it closes. A second run from
    // the nested trigger would have added more entries.
    QCOMPARE(states, (QList<bool>{false, true}));
    QVERIFY(!app.model->isOnline());
    QVERIFY(!app.main->action(ActionGoOnline)->isChecked());
}

void tst_KMainController::canvasSetupMarksModifiedEvenWhenCancelled()
{
    Started app;
    app.model->setOnline(true);
    // The model has to be unmodified here, or the mark checked after the command could stem from
    // the start-up.
    QVERIFY(!app.model->isModified());
    bool cancelled = false;
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        dialog->reject();
        // Shows that the callback ran. Without this flag a command that opened no dialog at all
        // could pass unnoticed.
        cancelled = true;
    });
    app.main->action(ActionCanvasSetup)->trigger();
    QVERIFY(cancelled);
    QVERIFY(app.model->isModified());
    QVERIFY(!app.model->isOnline());
}

void tst_KMainController::grabShowsMenuBarAndToolBar()
{
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    const QImage shot = app.window()->grab().toImage();
    // The picture is in device pixels while widget geometry is in logical ones. On a screen with a
    // ratio of 2 the point (10, 5) is found at pixel (20, 10).
    const qreal dpr = shot.devicePixelRatio();

    // Counts the pixels of a region of the window near a colour.
    auto count = [&](const QRect &region, auto near) {
        int n = 0;
        for (int y = region.top(); y <= region.bottom(); ++y) {
            for (int x = region.left(); x <= region.right(); ++x) {
                // Takes one sample per logical pixel, so the counts compared below do not grow
                // with the resolution of the screen.
                if (near(shot.pixelColor(QPoint(qRound(x * dpr), qRound(y * dpr)))))
                    ++n;
            }
        }
        return n;
    };
    // Allows a difference of up to 39 in each channel, for smoothing at the edges. That is narrow
    // enough to tell the two icon colours apart: the green of the yellow folder is 0xc2 (194),
    // that of the orange pencil 0x8a (138), and 56 lies outside the range.
    auto close = [](const QColor &c, const QColor &want) {
        return qAbs(c.red() - want.red()) < 40 && qAbs(c.green() - want.green()) < 40
               && qAbs(c.blue() - want.blue()) < 40;
    };

    // The menu bar shows its titles: dark text on the bar's background.
    QMenuBar *menuBar = app.window()->findMenuBar();
    // actionGeometry() is relative to the menu bar, whereas the picture starts at the corner of
    // the window, so the rectangle has to be moved before it is used.
    const QRect titles = menuBar->actionGeometry(menuBar->actions().first())
                             .translated(menuBar->mapTo(app.window(), QPoint(0, 0)));
    QVERIFY(!titles.isEmpty());
    const QColor text = menuBar->palette().color(QPalette::ButtonText);
    // A few hits are enough: smoothed letters have few pixels in the full text colour, and the
    // plain background has none near it.
    QVERIFY(count(titles, [&](const QColor &c) { return close(c, text); }) > 3);

    // The tool bar shows the icons: the yellow folder of Open TKW File and the
    // orange pencil of Edit Mode, each inside its own button.
    QToolBar *toolBar = app.window()->findToolBar();
    auto buttonRect = [&](ActionId id) {
        QWidget *button = toolBar->widgetForAction(app.main->action(id));
        // widgetForAction() gives null for an action that is not on this tool bar. The empty
        // rectangle returned then fails the isEmpty() check below instead of crashing here.
        return button ? button->geometry().translated(toolBar->mapTo(app.window(), QPoint(0, 0)))
                      : QRect();
    };
    const QRect open = buttonRect(ActionOpenTKW);
    const QRect edit = buttonRect(ActionEditMode);
    QVERIFY(!open.isEmpty() && !edit.isEmpty());
    QVERIFY(open.top() >= menuBar->geometry().bottom());
    QVERIFY(count(open, [&](const QColor &c) { return close(c, QColor(0xf2, 0xc2, 0x30)); }) > 10);
    QVERIFY(count(edit, [&](const QColor &c) { return close(c, QColor(0xef, 0x8a, 0x1e)); }) > 5);
    // No folder yellow may appear in the Edit Mode button. This catches icons that are swapped or
    // a rectangle that covers more than its own button.
    QCOMPARE(count(edit, [&](const QColor &c) { return close(c, QColor(0xf2, 0xc2, 0x30)); }), 0);
}

void tst_KMainController::layoutPlacesTabColumnAndCanvasView()
{
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    // The height of both bars is taken off the window's height in the layout, so an error here
    // would move the bottom of the column and the window size alike.
    const int bars = app.main->barsHeight();
    QCOMPARE(bars, app.window()->findMenuBar()->height() + app.window()->findToolBar()->height());

    // The column keeps a margin of 2 and is 248 wide, so it ends at 250; a gap of 8 then puts the
    // canvas view at 258. The comparison is retried because the window may still be resizing when
    // it is first exposed.
    QTRY_COMPARE(app.tabColumn()->geometry(), QRect(2, 2, 248, app.window()->height() - bars - 8));
    QCOMPARE(app.canvasView()->geometry(),
             QRect(258, 2, app.main->canvas()->width(), app.main->canvas()->height()));
    // The positions above are relative to the parent, so they mean what they say only while both
    // views sit directly in the central widget.
    QCOMPARE(app.tabColumn()->parentWidget(), app.window()->centralWidget());
    QCOMPARE(app.canvasView()->parentWidget(), app.window()->centralWidget());
}

void tst_KMainController::windowSizeRule()
{
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    // Column with its left margin (250), a margin of 2 on two sides and the gap of 8 make 262 plus
    // the canvas width. A canvas of 280, for example, would need 542, which is below the least
    // width of 555.
    const int computed = app.main->canvas()->width() + 250 + 2 * 2 + 8;
    QVERIFY(computed <= 554); // the default canvas is narrow
    const int height = app.main->canvas()->height() + 2 * 2 + app.main->barsHeight();
    QCOMPARE(app.window()->size(), QSize(555, height));

    // Same size again still resizes, one pixel wider, so the layout runs again.
    app.main->adjustWindowSize();
    QCOMPARE(app.window()->size(), QSize(556, height));
    // The window is now 556 wide, which differs from the wanted 555, so the plain size applies
    // again. Repeated calls therefore swing between the two widths and the window does not creep
    // wider.
    app.main->adjustWindowSize();
    QCOMPARE(app.window()->size(), QSize(555, height));
}

void tst_KMainController::titleNamesFileAfterSlash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty") << QString() << "Meridyn Remote builder";
    QTest::newRow("file") << "/t/Blank Panel.tpl"
                          << "Meridyn Remote builder - Blank Panel.tpl";
    // The name is what follows the last slash. Without a slash no name is found, and the title
    // stays bare even though the text looks like a file name.
    QTest::newRow("no slash") << "Blank Panel.tpl"
                              << "Meridyn Remote builder";
    // A path that ends in a slash leaves an empty name, and then the dash is left out as well.
    QTest::newRow("folder only") << "/t/"
                                 << "Meridyn Remote builder";
}

void tst_KMainController::titleNamesFileAfterSlash()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    Started app;
    app.main->updateWindowTitle(path);
    QCOMPARE(app.window()->windowTitle(), title);
}

void tst_KMainController::closeWithoutChangesEndsEventLoopWithZero()
{
    // Declared before the application, so it is destroyed after it and would still catch a message
    // box raised during shutdown.
    UMessageBox::TestHook hook;
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    QVERIFY(!app.model->isModified());
    app.model->setOnline(true);

    // The close has to happen inside the loop started below, so it is queued with a zero timer.
    // Called directly, it would ask the application to quit before there was a loop whose return
    // code could be checked.
    QTimer::singleShot(0, app.window(), [&] { app.window()->close(); });
    QTimer guard; // ends a loop that would otherwise hang, with a code the test rejects
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    const int code = QApplication::exec();
    // Zero comes from the application's own quit, 99 from the guard, so the code tells a normal
    // end from a loop that never stopped.
    QCOMPARE(code, 0);
    QVERIFY(!app.window()->isVisible());
    QVERIFY(!app.model->isOnline());
    QCOMPARE(hook.shown().size(), 0);
}

void tst_KMainController::closeWithChangesAndCancelKeepsRunning()
{
    UMessageBox::TestHook hook;
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    app.model->setModified(true);
    app.model->setOnline(true);
    // Qt quits when the last window closes. A refused close must not raise this signal, or the
    // application would end in spite of Cancel.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    hook.answer(QMessageBox::Cancel);
    // close() returns false when the window's close event is ignored, which is how Cancel keeps
    // the window open.
    QVERIFY(!app.window()->close());
    QVERIFY(app.window()->isVisible());
    // The question has to come before anything is shut down: after Cancel the user goes on working
    // with the connection still up.
    QVERIFY(app.model->isOnline());
    QCOMPARE(lastClosed.size(), 0);
    QCOMPARE(hook.shown().size(), 1);
    QCOMPARE(hook.shown().first().title, QStringLiteral("Exit"));
    QCOMPARE(hook.shown().first().text,
             QStringLiteral("There are unsaved changes. Would you like to save?"));
    QCOMPARE(hook.shown().first().icon, QMessageBox::Warning);
    QCOMPARE(hook.shown().first().buttons, (QStringList{"Yes", "No", "Cancel"}));
}

void tst_KMainController::exitAnsweredNoGoesOffline()
{
    UMessageBox::TestHook hook;
    Started app;
    app.model->setModified(true);
    app.model->setOnline(true);
    app.main->action(ActionGoOnline)->setChecked(true);

    hook.answer(QMessageBox::No);
    // Called with no event loop running, this leaves a quit request behind in the application. The
    // next test does not suffer from it, because init() runs the main loop once.
    app.main->exit();
    QVERIFY(!app.model->isOnline());
    QVERIFY(!app.main->action(ActionGoOnline)->isChecked());
    QCOMPARE(hook.shown().size(), 1);
}

void tst_KMainController::grabShowsColumnAndCanvasRegions()
{
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    QWidget *central = app.window()->centralWidget();
    const QImage shot = app.window()->grab().toImage();
    const QPoint origin = central->mapTo(app.window(), QPoint(0, 0));
    const qreal dpr = shot.devicePixelRatio();
    // Takes a point in the central widget's coordinates, the same ones the layout uses, and turns
    // it into a pixel of the whole window's picture: first the shift by the bars, then the device
    // pixel ratio.
    auto pixel = [&](int x, int y) {
        return shot.pixelColor(
            QPoint(qRound((origin.x() + x) * dpr), qRound((origin.y() + y) * dpr)));
    };
    const QColor background = central->palette().color(QPalette::Window);
    const QColor treeBase =
        app.tabColumn()->findChild<QTreeView *>()->palette().color(QPalette::Base);
    // If a style gave both the same colour, the checks below would pass wherever the views were
    // placed.
    QVERIFY(background != treeBase);

    // The gap between the column and the canvas view shows the window background,
    // the project tree inside the column its base colour.
    QCOMPARE(pixel(253, 100), background);
    QCOMPARE(pixel(100, 100), treeBase);
    // Left of the column the margin is background too.
    QCOMPARE(pixel(0, 100), background);
    // Below the column's bottom edge the background shows again.
    const int columnBottom = app.tabColumn()->geometry().bottom();
    // QRect::bottom() is the last row still inside the rectangle, so adding 2 lands one row clear
    // of the edge.
    QCOMPARE(pixel(100, columnBottom + 2), background);

    // The canvas is a window of its own inside the container: grab it directly.
    VQmlFrame *frame =
        static_cast<KQmlController *>(app.model->findController(ControllerQml))->frame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    const QImage canvas = frame->grabWindow();
    // The grabbed picture is in device pixels and is divided by its ratio to compare it with the
    // canvas size, which is in logical ones.
    QCOMPARE(canvas.size() / canvas.devicePixelRatio(),
             QSize(app.main->canvas()->width(), app.main->canvas()->height()));
    QCOMPARE(canvas.pixelColor(canvas.width() / 2, canvas.height() / 2), frame->color());
}

void tst_KMainController::shutdownDeletesEachControllerOnceViewsFirst()
{
    // Held by pointer so that the model can be reset while the rest of the struct, and the log
    // that the connections write to, are still there.
    auto app = std::make_unique<Started>();
    QStringList log;
    auto watch = [&](QObject *object, const QString &name) {
        QVERIFY(object);
        // The name is copied into the connection because the parameter is gone when the signal
        // comes. The log is held by reference, which is fine as long as it outlives the watched
        // objects; the reset below sees to that.
        connect(object, &QObject::destroyed, [&log, name] { log << name; });
    };
    // These names go with the children by position, so they must follow the start-up order of the
    // controllers.
    const QStringList names{"qml", "tree", "properties", "tab", "main"};
    const auto children = app->model->controllers()->children();
    for (int i = 0; i < children.size(); ++i)
        watch(children[i], names[i]);
    watch(app->canvasView(), QStringLiteral("canvas view"));
    watch(app->tabColumn(), QStringLiteral("tab column"));
    watch(app->window(), QStringLiteral("main window"));

    app->model.reset();
    // QObject emits destroyed() from its base destructor, after the destructors of the derived
    // classes. A view that its controller deletes in its own destructor is therefore logged just
    // before the controller, as with "tab column" and "tab". Deleted later, as an ordinary QObject
    // child, it would be logged after it.
    QCOMPARE(log, (QStringList{"canvas view", "qml", "tree", "properties", "tab column", "tab",
                               "main window", "main"}));
}

namespace {

// Puts a fixture into the temporary folder, where a test may change or rename it without touching
// the source tree. Whatever the fixture, the copy is called design/plan.tkw, and its full path is
// returned.
QString designCopy(const QTemporaryDir &dir, const char *fixture = "data/two-chassis-palette.tkw")
{
    const QString target = dir.filePath(QStringLiteral("design/plan.tkw"));
    QDir().mkpath(dir.filePath(QStringLiteral("design")));
    // QFile::copy() does not overwrite, so an earlier copy has to go first or the old content
    // would stay.
    QFile::remove(target);
    QFile::copy(QFINDTESTDATA(fixture), target);
    // The copy inherits the fixture's permissions, which may be read-only in a source tree, but
    // some tests append to the file.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

QStringList topRows(const StartedApp &app)
{
    auto *tree = static_cast<KTreeController *>(app.model->findController(ControllerTree));
    QStringList texts;
    for (int i = 0; i < tree->itemModel()->rowCount(); ++i)
        texts << tree->itemModel()->item(i)->text();
    return texts;
}

// Answers the template chooser the New command runs, once it is up.
void whenChooserOpen(std::function<void(DTemplateDialog *)> action)
{
    // Each zero timer fires once inside the modal loop of the command. If the chooser is not up or
    // its list is still empty, the function arms itself again, so the callback sees a filled list.
    // The callback is copied, since the caller's argument is gone by then.
    QTimer::singleShot(0, [action] {
        auto *chooser = qobject_cast<DTemplateDialog *>(QApplication::activeModalWidget());
        if (!chooser || chooser->fileList()->count() == 0) {
            whenChooserOpen(action);
            return;
        }
        action(chooser);
        // Closes a chooser that the callback left open; otherwise the command's modal loop, and
        // the test with it, would never end.
        if (chooser->isVisible())
            chooser->reject();
    });
}

void chooseFirstTemplate()
{
    // Accepts without choosing, which takes the entry the chooser starts on. The callers expect
    // that to be "Blank Panel".
    whenChooserOpen([](DTemplateDialog *chooser) { chooser->accept(); });
}

// The one file dialog shown since the hook was last cleared.
void checkOneDialog(const UFileDialog::TestHook &files, UFileDialog::Kind kind,
                    const QString &caption, const QString &filter)
{
    // The size is checked first because a failed QCOMPARE returns at once, so first() is not
    // reached on an empty list. It returns from this helper only; the calling test carries on.
    QCOMPARE(files.shown().size(), 1);
    QCOMPARE(files.shown().first().kind, kind);
    QCOMPARE(files.shown().first().caption, caption);
    QCOMPARE(files.shown().first().filter, filter);
}

// Clicks a control of the Layout dialog's tree.
void clickLayoutItem(DPanelSetupDialog *dialog, CComposite *composite)
{
    QTreeView *view = dialog->treeView();
    // visualRect() is in viewport coordinates, which is why the click goes to the viewport and not
    // to the view. The rectangle is invalid for a row that is hidden, for example under a
    // collapsed parent.
    const QRect rect = view->visualRect(composite->treeIndex());
    QVERIFY(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Gives null when the control has no widget named "label" or when that widget's root is not a
// QQuickItem, and centreOf() then returns the point (0, 0).
QQuickItem *labelItem(CControl *control)
{
    WWidget *label = control->findWidget(QStringLiteral("label"));
    return label ? qobject_cast<QQuickItem *>(label->rootItem()) : nullptr;
}

QPoint centreOf(CControl *control)
{
    QQuickItem *item = labelItem(control);
    // Scene coordinates are those of the window that shows the scene, so the result can be used
    // directly for mouse events sent to the frame.
    return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint()
                : QPoint();
}

QString documentsSetting(const char *key)
{
    // A key that has not been stored gives an empty string, which a test can use to show that
    // nothing was remembered.
    return USettingsStores::mainStore()->value(QLatin1String(key)).toString();
}

} // namespace

void tst_KMainController::designPanelSetSavedNewAndReopenedAsItWas()
{
    QTemporaryDir dir;
    // Set before the application starts, so archives are unpacked below the temporary folder. The
    // path check after the reopen relies on it.
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           dir.filePath(QStringLiteral("extract")));
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    MModel *model = app.model.get();
    const QString design = designCopy(dir);

    // File > Open TKW File...
    files.answer(design);
    app.action(ActionOpenTKW)->trigger();
    checkOneDialog(files, UFileDialog::Open, QStringLiteral("Open Meridyn Designer File"),
                   QStringLiteral("QVX Files (*.tkw)"));
    QCOMPARE(model->designFilePath(), design);
    QCOMPARE(documentsSetting(USettingsStores::PathDesigns),
             dir.filePath(QStringLiteral("design/")));
    // Opening a design also puts it under watch, by the very path that was chosen.
    QCOMPARE(app.main->watchedFiles(), QStringList{design});
    QCOMPARE(topRows(app).mid(0, 2), QStringList({"Stage", "Hall"}));
    QVERIFY(model->isModified());

    // Tools > Layout... > Add Panel, choosing the fixture template whose two
    // labels name blocks of the design; OK shows the new panel.
    auto *scene = qobject_cast<CComposite *>(model->scenes()->current(QStringLiteral("Scenes")));
    QVERIFY(scene);
    bool chosen = false;
    ModalDriver::whenAnyOpen([&](QDialog *open) {
        auto *layout = qobject_cast<DPanelSetupDialog *>(open);
        QVERIFY(layout);
        // The scene has to be selected first, as it is the place where Add Panel puts the new
        // panel.
        clickLayoutItem(layout, scene);
        ModalDriver::whenAnyOpen([&](QDialog *next) {
            auto *chooser = qobject_cast<DTemplateDialog *>(next);
            QVERIFY(chooser);
            QListWidget *list = chooser->fileList();
            const QList<QListWidgetItem *> found =
                list->findItems(QStringLiteral("two-block-labels"), Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.first()).center());
            chosen = true;
            chooser->accept();
        });
        // This click blocks in the chooser's own loop until the callback armed above has accepted
        // it. Only then does the next line close the Layout dialog, so the two dialogs end in the
        // right order.
        layout->findChild<QPushButton *>(QStringLiteral("m_pAddPanel"))->click();
        layout->accept();
    });
    app.action(ActionPanelSetup)->trigger();
    // A failed check inside a callback leaves only that callback, so the flag shows that it got as
    // far as choosing the template.
    QVERIFY(chosen);
    CComposite *panel = model->currentPanel();
    QVERIFY(panel);
    QCOMPARE(panel->name(), QStringLiteral("two-block-labels"));
    QCOMPARE(scene->count(), 2);
    // Remembered because a reopened set starts on its first panel, not on the one that was showing
    // when it was saved.
    const QString firstPanel = scene->at(0)->name();
    CControl *lectern = panel->findByName(QStringLiteral("Lectern"));
    CControl *hall = panel->findByName(QStringLiteral("Hall"));
    QVERIFY(lectern && hall);
    // The labels of the template are bound to blocks of the open design, here "Lectern" to
    // "Lectern Gain". The saved text is searched for this binding further down.
    QCOMPARE(lectern->blockName(), QStringLiteral("Lectern Gain"));
    QCOMPARE(hall->blockName(), QStringLiteral("Hall Gain"));

    // The Lectern label dragged 20 pixels to the right with the mouse.
    const qreal scale = model->scale();
    // Measured from the Hall label, which is not dragged, so a shift of the whole panel would
    // cancel out and only the drag counts.
    const QPointF before = lectern->bounds().topLeft() - hall->bounds().topLeft();
    VQmlFrame *frame = model->qmlFrame();
    const QPoint from = centreOf(lectern);
    // A pixel past the step, so rounding the pointer never falls short of it.
    const QPoint to = from + QPoint(qCeil(20 * scale) + 1, 0);
    QTest::mousePress(frame, Qt::LeftButton, {}, from);
    QTest::mouseMove(frame, (from + to) / 2);
    QTest::mouseMove(frame, to);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, to);
    // The widgets keep their geometry in floats.
    const QPointF moved = lectern->bounds().topLeft() - hall->bounds().topLeft() - before;
    // With a scale of 0.5 the pointer travels 11 pixels, yet the label must have moved by 10: the
    // extra pixel does not reach the next step. The small tolerance allows for the float geometry.
    QVERIFY2(qAbs(moved.x() - 20 * scale) < 0.01 && qAbs(moved.y()) < 0.01,
             qPrintable(QStringLiteral("moved by %1, %2").arg(moved.x()).arg(moved.y())));
    QVERIFY(model->isModified());
    // Edit mode off, so the picture shows no selection, as after the reopen.
    app.action(ActionEditMode)->trigger();
    QVERIFY(!model->isEditMode());
    QCOMPARE(lectern->selection(), 0);
    // Tools > Layout... and OK lay the canvas out as an open does (scale and
    // centring): the scale stays as it was.
    ModalDriver::whenAnyOpen([](QDialog *open) { open->accept(); });
    app.action(ActionPanelSetup)->trigger();
    QCOMPARE(model->scale(), scale);
    model->project()->setCustomer(QStringLiteral("Cy"), QStringLiteral("1 Road"), QString(),
                                  QString());
    model->setModified(true);
    // This dump and the picture below are taken right before the save, and the reopened set is
    // compared with both. A change to the model between here and the save would break those
    // comparisons.
    const QString saved = app.dump();
    QVERIFY(saved.contains(QStringLiteral("<block>Lectern Gain</block>")));
    const QImage shownBefore = app.grabCanvas();
    // File > Save Remote app File... asks for a name, as none is known yet.
    const QString cpz = dir.filePath(QStringLiteral("a.cpz"));
    files.clear();
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    checkOneDialog(files, UFileDialog::Save, QStringLiteral("Save Control Panel File"),
                   QStringLiteral("Control Panel Files (*.cpz *.cpf)"));
    QVERIFY(QFile::exists(cpz));
    // The panel file goes into the archive, and no loose copy of it may be left beside it.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.cpf"))));
    QVERIFY(app.window()->windowTitle().endsWith(QStringLiteral(" - a.cpz")));
    QVERIFY(!model->isModified());
    QCOMPARE(documentsSetting(USettingsStores::PathPanels), dir.path() + QLatin1Char('/'));

    // File > New Remote app File... with "Blank Panel".
    chooseFirstTemplate();
    app.action(ActionNew)->trigger();
    QVERIFY(model->designFilePath().isEmpty());
    // New drops the design from the model but goes on watching its file, so the model's path and
    // the watch list can differ.
    QCOMPARE(app.main->watchedFiles(), QStringList{design});
    QVERIFY(app.window()->windowTitle().endsWith(QStringLiteral(" - Blank Panel.tpl")));
    QCOMPARE(model->scenes()->name(), QStringLiteral("Blank Panel"));
    QVERIFY(!topRows(app).contains(QStringLiteral("Stage")));

    // File > Open Remote app File... with a.cpz: the packed design comes back.
    files.clear();
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    checkOneDialog(files, UFileDialog::Open, QStringLiteral("Open Control Panel File"),
                   QStringLiteral("Control Panel Files (*.cpz *.cpf)"));
    QCOMPARE(files.shown().first().folder, dir.path() + QLatin1Char('/'));
    // The design now comes from the copy unpacked out of the archive and not from the file opened
    // at the start, so the set can be opened without the original.
    QVERIFY(model->designFilePath().endsWith(QStringLiteral("/project/plan.tkw")));
    QVERIFY(model->designFilePath().startsWith(dir.filePath(QStringLiteral("extract/"))));
    QCOMPARE(topRows(app).mid(0, 2), QStringList({"Stage", "Hall"}));
    // The root takes its name from the panel file inside the archive, while the window title names
    // the archive itself.
    QCOMPARE(model->scenes()->name(), QStringLiteral("a.cpf"));
    QVERIFY(app.window()->windowTitle().endsWith(QStringLiteral(" - a.cpz")));
    QVERIFY(!model->isModified());
    // The archive object is shared by the whole process, so an entry left over from this open
    // could end up in a later save.
    QCOMPARE(UArchive::instance()->count(), 0);
    QCOMPARE(app.dump(), saved);
    QCOMPARE(boxes.shown().size(), 0);
    // The set opens on its first panel; the status bar's arrow brings up the bound one.
    QCOMPARE(model->currentPanel()->name(), firstPanel);
    app.clickQmlItem("rightArrowArea");
    QTRY_COMPARE(model->currentPanel()->name(), QStringLiteral("two-block-labels"));
    const QImage shownAfter = app.grabCanvas();
    // Compares the pictures pixel by pixel, which works only because scale, panel and edit mode
    // are the same as when the first one was taken.
    QCOMPARE(shownAfter, shownBefore);
}

void tst_KMainController::saveWithKnownNameWritesWithoutDialog()
{
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    files.answer(dir.filePath(QStringLiteral("k.cpz")));
    // The first save gives the panel a file name, and that is what lets the later Save do without
    // a dialog.
    QVERIFY(app.main->saveAsVC());
    const QString title = app.window()->windowTitle();
    QFile archive(dir.filePath(QStringLiteral("k.cpz")));
    QVERIFY(archive.open(QIODevice::ReadOnly));
    const QByteArray first = archive.readAll();
    // Closed before the application writes the archive again, as some systems refuse to replace a
    // file that is open.
    archive.close();
    app.model->project()->setFacilityName(QStringLiteral("Changed Hall"));
    app.model->setModified(true);
    files.clear();
    app.action(ActionSave)->trigger();
    QCOMPARE(files.shown().size(), 0);
    QVERIFY(!app.model->isModified());
    QCOMPARE(app.window()->windowTitle(), title);
    QVERIFY(archive.open(QIODevice::ReadOnly));
    // The bytes have to differ because the facility name was changed in between. Equal bytes would
    // mean that Save cleared the modified mark without writing.
    QVERIFY(archive.readAll() != first);
}

void tst_KMainController::openOfUnreadableFileForgetsItsName()
{
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    const QString broken = dir.filePath(QStringLiteral("broken.cpf"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The elements are never closed, so the parser meets the end of the file too early and reports
    // a line and column.
    file.write("<QVX><Scenes><Scene name=\"S\">");
    file.close();
    files.answer(broken);
    app.action(ActionOpen)->trigger();
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.shown().first().text.contains(QStringLiteral("line 1, column")));
    // The failed open has already thrown away the former canvas, so the model is left empty and
    // not as it was before.
    QCOMPARE(app.model->scenes()->count(), 0);
    QVERIFY(!app.model->isModified());
    QCOMPARE(app.window()->windowTitle(), QStringLiteral("Meridyn Remote builder"));
    // Save asks for a name rather than writing over the file it could not read.
    files.clear();
    app.action(ActionSave)->trigger();
    QCOMPARE(files.shown().size(), 1);
    QCOMPARE(files.shown().first().kind, UFileDialog::Save);
    QFile again(broken);
    QVERIFY(again.open(QIODevice::ReadOnly));
    // The broken file must be unchanged byte for byte, so the user can still repair it by hand.
    QCOMPARE(again.readAll(), QByteArray("<QVX><Scenes><Scene name=\"S\">"));
}

void tst_KMainController::saveAsCpfKeepsArchiveInTitle()
{
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    files.answer(dir.filePath(QStringLiteral("x.cpf")));
    app.action(ActionSaveAs)->trigger();
    // The name chosen was x.cpf, but what remains on disk is the archive x.cpz. Title and current
    // path therefore have to name the archive, or the next Save would refer to a file that does
    // not exist.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("x.cpz"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.cpf"))));
    QVERIFY(app.window()->windowTitle().endsWith(QStringLiteral(" - x.cpz")));
    QCOMPARE(app.main->currentFilePath(), dir.filePath(QStringLiteral("x.cpz")));
    // Save as well as Send go on with the file that exists.
    QCOMPARE(app.model->filePath(), dir.filePath(QStringLiteral("x.cpz")));
}

void tst_KMainController::newWithBlankTemplateAsksForNameOnSave()
{
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    files.answer(dir.filePath(QStringLiteral("n.cpz")));
    QVERIFY(app.main->saveAsVC());
    // The exit PIN is static and not tied to one project object, so New has to reset it itself or
    // the new panel would inherit it.
    MProject::setExitPin(QStringLiteral("11"));
    chooseFirstTemplate();
    app.action(ActionNew)->trigger();
    QCOMPARE(app.model->scenes()->name(), QStringLiteral("Blank Panel"));
    QCOMPARE(app.model->scenes()->current(QStringLiteral("Scenes"))->name(),
             QStringLiteral("COLLECTION1"));
    QVERIFY(app.window()->windowTitle().endsWith(QStringLiteral(" - Blank Panel.tpl")));
    // The title shows the template's name, but the current path is empty. Save goes by the path,
    // so it asks for a name and does not write over the template or the earlier n.cpz.
    QVERIFY(app.main->currentFilePath().isEmpty());
    QCOMPARE(MProject::exitPin(), QString());
    files.clear();
    app.action(ActionSave)->trigger();
    QCOMPARE(files.shown().size(), 1);
    QCOMPARE(files.shown().first().kind, UFileDialog::Save);
}

void tst_KMainController::newWithUnreadableChoiceKeepsCanvas()
{
    UMessageBox::TestHook boxes;
    StartedApp app;
    CControl *before = app.model->scenes()->current(QStringLiteral("Scenes"));
    QVERIFY(before);
    app.model->setModified(false);
    whenChooserOpen([](DTemplateDialog *chooser) {
        // An entry of the folder that is no template file.
        chooser->setPath(QStringLiteral("/nonexistent-folder/"));
        chooser->accept();
    });
    app.action(ActionNew)->trigger();
    // The very same object is expected: the template must be read before the old canvas is
    // dropped, so a failed read costs the user nothing.
    QCOMPARE(app.model->scenes()->current(QStringLiteral("Scenes")), before);
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(
        boxes.shown().first().text.contains(QStringLiteral("/nonexistent-folder/Blank Panel.tpl")));
}

void tst_KMainController::exitWithChangesAndNoNameOpensSaveAs_data()
{
    QTest::addColumn<QString>("target"); // empty: the dialog is cancelled
    QTest::newRow("save as cancelled") << "";
    // "plain" is created below as an ordinary file, so no file can be made inside it, whatever
    // rights the user has.
    QTest::newRow("save into a folder that cannot be written") << "plain/a.cpz";
}

void tst_KMainController::exitWithChangesAndNoNameOpensSaveAs()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    app.model->setModified(true);
    app.model->setOnline(true);
    // Answers the question about unsaved changes with Yes, which leads to Save As because the
    // panel has no name yet.
    boxes.answer(QMessageBox::Yes);
    if (target.isEmpty())
        files.cancel();
    else
        files.answer(dir.filePath(target));
    app.action(ActionExit)->trigger();
    QCOMPARE(files.shown().size(), 1);
    QCOMPARE(files.shown().first().kind, UFileDialog::Save);
    // The exit stopped before going offline and leaving.
    QVERIFY(app.model->isOnline());
    QVERIFY(app.model->isModified());
    // A cancelled dialog leaves just the question about saving. A failed write adds a second box
    // with the error, which names a.cpf, the panel file, although a.cpz was chosen.
    QCOMPARE(boxes.shown().size(), target.isEmpty() ? 1 : 2);
    if (!target.isEmpty())
        QVERIFY(boxes.shown().last().text.contains(dir.filePath(QStringLiteral("plain/a.cpf"))));
}

void tst_KMainController::openTkwWarningFollowsSetting()
{
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    const QString design = designCopy(dir);
    files.answer(design);
    // No design is loaded at this point, so the command goes straight to the file dialog. The
    // warning appears only when a design would be replaced.
    app.action(ActionOpenTKW)->trigger();
    QCOMPARE(app.main->watchedFiles(), QStringList{design});

    // No: nothing changes, the watcher included.
    int warnings = 0;
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        QVERIFY(qobject_cast<DTKWReloadWarningDialog *>(dialog));
        ++warnings;
        // The box is ticked and the dialog then refused. The tick counts only together with Yes,
        // so the setting must still be true afterwards.
        dialog->findChild<QCheckBox *>()->click();
        dialog->reject();
    });
    files.clear();
    app.action(ActionOpenTKW)->trigger();
    QCOMPARE(warnings, 1);
    QCOMPARE(files.shown().size(), 0);
    QCOMPARE(app.main->watchedFiles(), QStringList{design});
    // The default passed here is true, so the check also holds when the key has not been written.
    QVERIFY(USettingsStores::mainStore()
                ->value(QLatin1String(USettingsStores::ShowTKWReloadWarning), true)
                .toBool());

    // Yes with "Do not show again": stored, and no warning next time.
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        ++warnings;
        dialog->findChild<QCheckBox *>()->click();
        dialog->accept();
    });
    files.answer(design);
    app.action(ActionOpenTKW)->trigger();
    QCOMPARE(warnings, 2);
    QCOMPARE(files.shown().size(), 1);
    QVERIFY(!USettingsStores::mainStore()
                 ->value(QLatin1String(USettingsStores::ShowTKWReloadWarning), true)
                 .toBool());
    files.answer(design);
    app.action(ActionOpenTKW)->trigger();
    // The counter stays at 2 while the number of file dialogs goes up, so the command ran again
    // and left out just the warning.
    QCOMPARE(warnings, 2);
    QCOMPARE(files.shown().size(), 2);
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::ShowTKWReloadWarning));
}

void tst_KMainController::openTkwCancelledLeavesNothingWatched()
{
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    files.answer(designCopy(dir));
    app.action(ActionOpenTKW)->trigger();
    const QString design = app.model->designFilePath();
    app.model->clearHistory();
    app.model->setModified(false);
    // Switches the warning off so that the command reaches the file dialog, which is then
    // cancelled.
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::ShowTKWReloadWarning),
                                           false);
    files.cancel();
    app.action(ActionOpenTKW)->trigger();
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::ShowTKWReloadWarning));
    QCOMPARE(app.model->designFilePath(), design);
    // The watch is given up before the file dialog opens and is not taken up again after a cancel,
    // although the design stays loaded. A No in the warning comes earlier and keeps the watch.
    QVERIFY(app.main->watchedFiles().isEmpty());
    QVERIFY(!app.model->isModified());
}

void tst_KMainController::openTkwFailedLoadStillMarksModified()
{
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    app.model->setModified(false);
    const QString broken = designCopy(dir, "../files/data/malformed.tkw");
    files.answer(broken);
    app.action(ActionOpenTKW)->trigger();
    QVERIFY(app.model->designFilePath().isEmpty());
    // The folder is remembered only after a design has loaded, so the failed attempt leaves the
    // setting empty.
    QVERIFY(documentsSetting(USettingsStores::PathDesigns).isEmpty());
    // Kept as it always was: the command marks the model either way, and
    // watches the file for a fixed version.
    QVERIFY(app.model->isModified());
    QCOMPARE(app.main->watchedFiles(), QStringList{broken});
}

void tst_KMainController::changedDesignOnDiskPromptsOnceAndReloads()
{
    QTemporaryDir dir;
    UFileDialog::TestHook files;
    StartedApp app;
    const QString design = designCopy(dir);
    {
        // The hook lives only for the first open. It has to be gone before the file changes,
        // because the reload prompt below is meant to be a real dialog that ModalDriver can find.
        UMessageBox::TestHook boxes;
        files.answer(design);
        app.action(ActionOpenTKW)->trigger();
    }
    // Kept to compare addresses later: a reload must fill the existing nodes, so pointers to them
    // held elsewhere stay valid.
    HNode *stage = app.model->rootNode()->childAt(0);
    QCOMPARE(stage->label(), QStringLiteral("Stage"));
    app.model->setModified(false);

    // The real prompt: a second change while it is open raises no other.
    int prompts = 0;
    QString text;
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        ++prompts;
        text = box->text();
        // Stands for a second change report while the prompt is open. The call has to return
        // without opening a box, so the active dialog is still the same one.
        app.main->loadModel(design);
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == QLatin1String("Yes"))
                b->click();
        }
    });
    QFile file(design);
    QVERIFY(file.open(QIODevice::Append));
    // A line break at the end changes the file for the watcher but not what the design contains,
    // so the reload gives the same tree.
    file.write("\n");
    file.close();
    // The file watcher reports through the event loop and with some delay, so the checks are
    // retried while events are processed.
    QTRY_COMPARE(prompts, 1);
    QCOMPARE(text,
             QStringLiteral("Content of the .tkw file is changed. Do you wish to reload it?"));
    QTRY_VERIFY(app.model->isModified());
    QVERIFY(!app.main->isReloadPromptOpen());
    // Reloaded into the same nodes.
    QCOMPARE(app.model->rootNode()->childAt(0), stage);
    QCOMPARE(app.model->designFilePath(), design);
    QCOMPARE(topRows(app).mid(0, 2), QStringList({"Stage", "Hall"}));
}

void tst_KMainController::renamedDesignAsksToReload()
{
    QTemporaryDir dir;
    UFileDialog::TestHook files;
    UMessageBox::TestHook boxes;
    StartedApp app;
    const QString design = designCopy(dir);
    files.answer(design);
    app.action(ActionOpenTKW)->trigger();
    // Forgets any box recorded while the design was opened, so the count below covers the rename
    // alone.
    boxes.clear();
    // For the watcher the path is simply gone. There is nothing to reload from, so this box
    // informs with a single Ok and does not ask.
    QVERIFY(QFile::rename(design, design + QStringLiteral(".old")));
    QTRY_COMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text,
             QStringLiteral("File has been renamed. Please reload the file"));
    QCOMPARE(boxes.shown().first().buttons, QStringList{"Ok"});
    QCOMPARE(boxes.shown().first().icon, QMessageBox::Information);
}

void tst_KMainController::aboutAndHelpTopics()
{
    UMessageBox::TestHook boxes;
    UDesktopServices::TestHook desktop;
    StartedApp app;
    app.action(ActionAbout)->trigger();
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().title, QStringLiteral("About"));
    QVERIFY(boxes.shown().first().text.startsWith(QStringLiteral("Version 3.1.18.0\n\n")));
    QVERIFY(boxes.shown().first().text.contains(QStringLiteral("Meridyn")));

    app.action(ActionHelpTopics)->trigger();
    // The hook records the URL that would have been opened, so no viewer is started on the machine
    // that runs the test.
    QCOMPARE(desktop.opened().size(), 1);
    QCOMPARE(desktop.opened().first(),
             QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                 + QStringLiteral("/Help/MKBBuilder_Help.chm")));
    // The file ships next to the executable.
    QVERIFY(QFile::exists(desktop.opened().first().toLocalFile()));
}

// Without the test hook the help file goes to the desktop services.
void tst_KMainController::helpTopicsGoesToTheSystemViewer()
{
    UrlCatcher viewer;
    // Qt keeps only a pointer to the handler, so the viewer has to live until the handler is
    // unset. Registering the "file" scheme catches local files such as the help file.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    {
        StartedApp app;
        app.action(ActionHelpTopics)->trigger();
    }
    // The handler applies to the whole process, so it is taken off before the viewer goes out of
    // scope and before a check that can leave the function.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(viewer.urls,
             QList<QUrl>{QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                             + QStringLiteral("/Help/MKBBuilder_Help.chm"))});
}

// Creates the QApplication that Started passes on as qApp. The include after it is needed because
// classes with Q_OBJECT are declared in a .cpp file, whose moc code nothing else would compile.
QTEST_MAIN(tst_KMainController)
#include "tst_KMainController.moc"
