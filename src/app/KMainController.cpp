/*
 * Runs the application's main window. It builds one QAction per command from a table, shares those
 * actions between menus, tool bar and enabling signals, and turns each trigger into calls on the
 * model, the canvas or the command processor. init() fixes the build order, because menus, tool
 * bar and signal connections look up actions that must already exist. New, Open and Exit pass
 * through maybeSave() before they give up the current document, and an empty m_currentFilePath
 * means that Save has to ask for a name. Edit and layout commands go through executeCommand(),
 * while undo and redo go straight to BCommandProcessor. A file watcher calls back into loadModel()
 * when the opened design changes on disk.
 */
#include "KMainController.h"

#include "AppLogging.h"
#include "BCommandFactory.h"
#include "BCommandProcessor.h"
#include "CComposite.h"
#include "DUndoListDialog.h"
#include "DTKWReloadWarningDialog.h"
#include "HRoot.h"
#include "DTemplateDialog.h"
#include "KQmlController.h"
#include "KTabController.h"
#include "MModel.h"
#include "MProject.h"
#include "MainWindow.h"
#include "UArchive.h"
#include "UDesktopServices.h"
#include "UFileDialog.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VModeManager.h"
#include "WDelegate.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace {

// Keys of the Tools menu's own choices, which no other part looks up.
enum ToolsChoice : unsigned {
    // These values share one hash with the action ids and the layout command ids in
    // createActions(), so none of them may equal an id used by another row there.
    ChoiceVolumeSlider = 0x3101,
    ChoiceVolumeButton = 0x3102,
    ChoiceMeterBar = 0x3103,
    ChoiceMeterIcon = 0x3104,
    ChoiceExitPin = 0x3105,
};

} // namespace

// Only the window and the watcher connection are made here; everything that needs the model, the
// actions or the settings waits for init(). The watcher passes the changed file's path straight to
// loadModel().
KMainController::KMainController()
    : KController()
    , m_tabColumnWidth(TabColumnWidth)
    , m_gap(Gap)
    , m_margin(Margin)
{
    m_pMainWindow = new MainWindow();
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &KMainController::loadModel);
}

// Tears down by hand in a fixed order: actions, action groups, menus, settings, then the window
// that holds the bars. Groups, menus and window are held by guarded pointers, so one that Qt has
// already destroyed along with its parent reads as null, and deleting null does nothing.
KMainController::~KMainController()
{
    // The actions are children of this controller, yet they go first: a QAction being destroyed
    // takes itself out of the menus, bars and groups that show it. The raw pointers kept in the
    // other containers and members dangle from here on, hence the clearing that follows.
    qDeleteAll(m_actions);
    m_actions.clear();
    m_actionsById.clear();
    m_layoutActions.clear();
    m_pVolumeSlider = m_pVolumeButton = m_pMeterBar = m_pMeterIcon = m_pExitPin = nullptr;
    delete m_pLevelGroup.data();
    delete m_pMeterGroup.data();
    // File, Edit, Layout, Level, Meter, Tools, Help: submenus before their parent.
    for (const QPointer<QMenu> &menu : std::as_const(m_menus))
        delete menu.data();
    // Cleared before the window goes, so no list of dead menus is left behind.
    m_menus.clear();
    m_pSettings.reset();
    delete m_pMainWindow.data();
}

// The order matters. Settings and actions come before the menus and the tool bar, which only
// arrange existing actions. The model gets its window and canvas before the two controllers are
// built, and the blank panel is loaded only after the model has been initialized in
// connectModelSignals().
void KMainController::init()
{
    m_pMainWindow->setController(this);
    createSettings();
    createActions();
    createMenus();
    createToolBar();
    connectStatusBar();
    if (m_pModel) {
        m_pModel->setMainWindow(m_pMainWindow);
        m_pModel->setCanvas(&m_canvas);
    }
    createQmlController();
    createTabController();
    connectModelSignals();
    loadBlankPanel();
    // Shown only after loadBlankPanel() has sized the window, so it appears at its final size.
    m_pMainWindow->show();
    if (m_pModel)
        m_pModel->setEditMode(true);
    // The model was switched to edit mode directly, not by a click, so the check mark has to be
    // brought into line separately.
    checkAction(ActionEditMode, true);
    updateWindowTitle(QString());
    // Sent last, when the panel, the edit mode and the title are all in place for the controllers
    // that react to it.
    if (m_pModel)
        m_pModel->notifyControllers(NotifyModelLoaded);
}

ControllerType KMainController::typeId() const
{
    return ControllerMain;
}

// Returns null for an id that was not registered in createActions(). The menu and tool bar
// builders read null as a separator, so an unregistered id shows up there as a stray separator and
// not as an error.
QAction *KMainController::action(ActionId id) const
{
    return m_actionsById.value(id, nullptr);
}

// Menus already destroyed elsewhere are left out, so callers never receive a null entry. The order
// is that of m_menus, with the Level and Meter submenus ahead of Tools.
QList<QMenu *> KMainController::menus() const
{
    QList<QMenu *> result;
    for (const QPointer<QMenu> &menu : m_menus) {
        if (menu)
            result << menu.data();
    }
    return result;
}

void KMainController::createSettings()
{
    // Kept for the file folders and the reload warning; the level and meter preferences fetch the
    // store afresh on each use.
    m_pSettings = USettingsStores::mainStore();
}

// Makes an action owned by this controller and records it in m_actions for the destructor. An
// empty shortcut or icon leaves that property unset.
QAction *KMainController::makeAction(const QString &text, const QString &shortcut,
                                     const char *comment, const QString &icon, bool checkable)
{
    auto *a = new QAction(text, this);
    // The shortcut text itself is run through tr(), with the command's name as disambiguation, so
    // a translation can assign other keys. The result is parsed as portable text, which means that
    // translations must also use names such as "Ctrl" and "Del".
    if (!shortcut.isEmpty())
        a->setShortcut(
            QKeySequence(tr(shortcut.toLatin1().constData(), comment), QKeySequence::PortableText));
    if (!icon.isEmpty())
        a->setIcon(QIcon(icon));
    a->setCheckable(checkable);
    m_actions << a;
    return a;
}

// Creates every action from one table, files each under the ways it is looked up later, and
// connects its slot. It ends by setting the initial checks and enabled states, which need the
// finished actions.
void KMainController::createActions()
{
    using Slot = void (KMainController::*)();
    // One command per row. The strings stay plain literals so that the table can be static; they
    // are converted and translated when the loop runs.
    struct Row
    {
        unsigned id; // an action id, a Tools choice, or a Layout row's command id
        // Marked for translation with QT_TR_NOOP but stored in the source language; tr() is
        // applied when the action is made.
        const char *text;
        // An empty string means no shortcut.
        const char *shortcut;
        const char *comment; // the command's name, disambiguating the shortcut
        const char *icon;
        // A checkable action flips its own mark on a click before its triggered signal is sent, so
        // the slot sees the new mark.
        bool checkable;
        Slot slot; // null: connected below
    };
    // Row order matters for the layout commands: m_layoutActions keeps it, and createMenus() cuts
    // that list at fixed positions. The rows must stay as four stacking commands, six alignments
    // and two distributions unless those cuts change too.
    static const Row rows[] = {
        {ActionOpenTKW, QT_TR_NOOP("&Open TKW File..."), "", "", ":/images/OpenQVX.png", false,
         &KMainController::openTKW},
        {ActionNew, QT_TR_NOOP("&New Remote app File..."), "Ctrl+N", "New",
         ":/images/NewRemoteAppFile.png", false, &KMainController::newVC},
        {ActionOpen, QT_TR_NOOP("&Open Remote app File..."), "Ctrl+O", "Open",
         ":/images/OpenRemoteAppFile.png", false, &KMainController::openVC},
        {ActionSave, QT_TR_NOOP("&Save Remote app File..."), "Ctrl+S", "Save",
         ":/images/SaveFile.png", false, nullptr},
        {ActionSaveAs, QT_TR_NOOP("S&ave Remote app File As..."), "", "",
         ":/images/SaveRemoteFileApp.png", false, nullptr},
        {ActionExit, QT_TR_NOOP("E&xit"), "Ctrl+Q", "Exit", "", false, &KMainController::exit},
        {ActionUndo, QT_TR_NOOP("&Undo"), "Ctrl+Z", "Undo", ":/images/Undo.png", false,
         &KMainController::undo},
        {ActionRedo, QT_TR_NOOP("&Redo"), "Ctrl+Y", "Redo", ":/images/Redo.png", false,
         &KMainController::redo},
        {ActionUndoList, QT_TR_NOOP("Undo &List..."), "", "", ":/images/UndoList.png", false,
         &KMainController::undoList},
        {ActionCut, QT_TR_NOOP("Cu&t"), "Ctrl+X", "Cut", ":/images/Cut.png", false,
         &KMainController::cut},
        {ActionCopy, QT_TR_NOOP("&Copy"), "Ctrl+C", "Copy", ":/images/Copy.png", false,
         &KMainController::copy},
        {ActionPaste, QT_TR_NOOP("&Paste"), "Ctrl+V", "Paste", ":/images/Paste.png", false,
         &KMainController::paste},
        {ActionDelete, QT_TR_NOOP("&Delete"), "Del", "Delete", ":/images/Delete.png", false,
         &KMainController::del},
        {ActionEditMode, QT_TR_NOOP("&Edit Mode"), "", "", ":/images/EditMode.png", true,
         &KMainController::editMode},
        {BCommand::LayoutFront, QT_TR_NOOP("Bring To &Front"), "Ctrl+F", "Bring To Front",
         ":/images/movefront.png", false, &KMainController::bringToFront},
        {BCommand::LayoutForward, QT_TR_NOOP("Bring For&ward"), "Ctrl+Shift+F", "Bring Forward",
         ":/images/moveforwards.png", false, &KMainController::bringForward},
        {BCommand::LayoutBack, QT_TR_NOOP("Send To &Back"), "Ctrl+B", "Send To Back",
         ":/images/moveback.png", false, &KMainController::sendToBack},
        {BCommand::LayoutBackward, QT_TR_NOOP("Send Bac&kward"), "Ctrl+Shift+B", "Send Backward",
         ":/images/movebackwards.png", false, &KMainController::sendBackward},
        {BCommand::AlignLeft, QT_TR_NOOP("Align &Left"), "Ctrl+Left", "Align Left",
         ":/images/alignleft.png", false, &KMainController::alignLeft},
        {BCommand::AlignRight, QT_TR_NOOP("Align &Right"), "Ctrl+Right", "Align Right",
         ":/images/alignright.png", false, &KMainController::alignRight},
        {BCommand::AlignTop, QT_TR_NOOP("Align &Top"), "Ctrl+Up", "Align Top",
         ":/images/aligntop.png", false, &KMainController::alignTop},
        {BCommand::AlignBottom, QT_TR_NOOP("Align &Bottom"), "Ctrl+Down", "Align Bottom",
         ":/images/alignbottom.png", false, &KMainController::alignBottom},
        {BCommand::AlignHCenter, QT_TR_NOOP("Align &Horizontal Center"), "Ctrl+Home",
         "Align Horizontal Center", ":/images/alignhcenter.png", false,
         &KMainController::alignHCenter},
        {BCommand::AlignVCenter, QT_TR_NOOP("Align &Vertical Center"), "Ctrl+End",
         "Align Vertical Center", ":/images/alignvcenter.png", false,
         &KMainController::alignVCenter},
        {BCommand::LayoutSpaceAcross, QT_TR_NOOP("Distribute H&orizontally"), "Alt+Right",
         "Distribute Horizontally", ":/images/spaceacross.png", false,
         &KMainController::spaceAcross},
        {BCommand::LayoutSpaceDown, QT_TR_NOOP("Distribute V&ertically"), "Alt+Down",
         "Distribute Vertically", ":/images/spacedown.png", false, &KMainController::spaceDown},
        {ActionGoOnline, QT_TR_NOOP("&Go Online..."), "", "", ":/images/GoOnline.png", true,
         &KMainController::toggleConnection},
        {ActionSendToMobile, QT_TR_NOOP("&Send to Mobile Device..."), "", "",
         ":/images/SendToDevice.png", false, &KMainController::sendVC},
        {ActionCanvasSetup, QT_TR_NOOP("&Canvas..."), "", "", ":/images/CanvasSetup.png", false,
         &KMainController::canvasSetup},
        {ActionUpdateIPAddresses, QT_TR_NOOP("&Update Remote app IP Addresses..."), "", "",
         ":/images/IP.png", false, &KMainController::updateIPAddress},
        {ActionPanelSetup, QT_TR_NOOP("&Layout..."), "", "", ":/images/PanelSetup.png", false,
         &KMainController::panelSetup},
        {ActionAbout, QT_TR_NOOP("&About Meridyn Remote builder..."), "", "", ":/images/about.png",
         false, &KMainController::aboutVC},
        {ActionHelpTopics, QT_TR_NOOP("&Help Topics..."), "", "", ":/images/help.png", false,
         &KMainController::helpTopics},
        {ChoiceVolumeSlider, QT_TR_NOOP("&Slider"), "", "", ":/images/SliderIcon.png", true,
         &KMainController::volumeSlider},
        {ChoiceVolumeButton, QT_TR_NOOP("&Button"), "", "", ":/images/ButtonIcon.png", true,
         &KMainController::volumeButton},
        {ChoiceMeterBar, QT_TR_NOOP("&Meter Bar"), "", "", ":/images/meterBlack.png", true,
         &KMainController::meterBar},
        {ChoiceMeterIcon, QT_TR_NOOP("&Icon"), "", "", ":/images/AddImage.png", true,
         &KMainController::meterIcon},
        {ChoiceExitPin, QT_TR_NOOP("Set E&xit PIN Code..."), "", "", ":/images/ic_backspace.png",
         false, &KMainController::setExitPIN},
    };
    // Indexes all rows for the length of this method, so that the Tools choices can be picked out
    // into members below. A repeated id would replace the earlier entry.
    QHash<unsigned, QAction *> made;
    for (const Row &row : rows) {
        QAction *a = makeAction(tr(row.text), QString::fromLatin1(row.shortcut), row.comment,
                                QString::fromLatin1(row.icon), row.checkable);
        made.insert(row.id, a);
        // action() finds only ids inside this range. A new action id has to lie between these two
        // ends, or the menus, the tool bar and the signal connections get null for it.
        if (row.id >= ActionOpenTKW && row.id <= ActionUpdateIPAddresses)
            m_actionsById.insert(row.id, a);
        if (row.slot)
            connect(a, &QAction::triggered, this, row.slot);
        // Selects the layout rows by command id, so the ids of all the stacking, alignment and
        // distribution commands must fall between these two.
        if (row.id >= BCommand::LayoutFront && row.id <= BCommand::LayoutSpaceDown)
            m_layoutActions << a;
    }
    m_pVolumeSlider = made.value(ChoiceVolumeSlider);
    m_pVolumeButton = made.value(ChoiceVolumeButton);
    m_pMeterBar = made.value(ChoiceMeterBar);
    m_pMeterIcon = made.value(ChoiceMeterIcon);
    m_pExitPin = made.value(ChoiceExitPin);
    // Save and Save As return bool, which does not fit the table's void slot type, so their rows
    // hold null and they are connected here. connect() ignores the returned value, while
    // maybeSave() uses it.
    connect(action(ActionSave), &QAction::triggered, this, &KMainController::saveVC);
    connect(action(ActionSaveAs), &QAction::triggered, this, &KMainController::saveAsVC);
    // Go Online has two slots. On a click, toggled comes first and connectionToggled() puts the
    // mark back to the model's state; then triggered runs toggleConnection(), which changes the
    // state and sets the mark to match.
    connect(action(ActionGoOnline), &QAction::toggled, this, &KMainController::connectionToggled);

    // Needs the four choice members set just above. It runs before the exclusive groups exist, and
    // each group then takes over the choice that is already checked.
    readStylePreferences();

    connectCommandProcessor();
}

// Needs the four actions to exist. The unique connections make a repeated call harmless: a signal
// never reaches the same slot twice.
void KMainController::connectCommandProcessor()
{
    // Undo, Redo, Undo List and Paste follow the command history from here on.
    BCommandProcessor *processor = BCommandProcessor::instance();
    connect(processor, &BCommandProcessor::undoAvailable, action(ActionUndo), &QAction::setEnabled,
            Qt::UniqueConnection);
    connect(processor, &BCommandProcessor::redoAvailable, action(ActionRedo), &QAction::setEnabled,
            Qt::UniqueConnection);
    connect(processor, &BCommandProcessor::undoListAvailable, action(ActionUndoList),
            &QAction::setEnabled, Qt::UniqueConnection);
    connect(processor, &BCommandProcessor::pasteAvailable, action(ActionPaste),
            &QAction::setEnabled, Qt::UniqueConnection);
    // This is the second half of undoList(): the processor asks for the dialog through a signal,
    // and the dialog itself is opened here in the controller.
    connect(processor, &BCommandProcessor::undoListRequested, this,
            &KMainController::runUndoListDialog, Qt::UniqueConnection);
    // Called after the connections, so that whatever states it sends out reach the actions.
    processor->updateActions();
}

// Checks one choice of each pair from the stored preferences. Setting a mark in code emits toggled
// but not triggered, so nothing is written back to the store while reading.
void KMainController::readStylePreferences()
{
    const auto store = USettingsStores::mainStore();
    const QString level =
        store->value(tr(USettingsStores::Level), tr(USettingsStores::LevelSlider)).toString();
    // Only the exact slider text picks the slider; any other stored value picks the button, so one
    // of the two ends up checked in every case. The meter pair below works the same way.
    if (level == QLatin1String(USettingsStores::LevelSlider))
        m_pVolumeSlider->setChecked(true);
    else
        m_pVolumeButton->setChecked(true);
    const QString meter =
        store->value(tr(USettingsStores::Meter), tr(USettingsStores::MeterBar)).toString();
    if (meter == QLatin1String(USettingsStores::MeterBar))
        m_pMeterBar->setChecked(true);
    else
        m_pMeterIcon->setChecked(true);
}

// Shared by the four choice slots. Clicking the choice that is already checked in its exclusive
// group triggers it again, which merely stores the same value once more.
void KMainController::writeStylePreference(QAction *choice, const char *key, const char *value)
{
    // A choice left unchecked by its trigger stores nothing.
    if (!choice || !choice->isChecked())
        return;
    USettingsStores::mainStore()->setValue(tr(key), tr(value));
}

// Arranges the actions from createActions() into menus on the window's menu bar. Without a window
// or a menu bar it leaves m_menus empty and the level and meter groups unmade.
void KMainController::createMenus()
{
    if (!m_pMainWindow)
        return;
    QMenuBar *bar = m_pMainWindow->findMenuBar();
    if (!bar)
        return;
    // A null entry stands for a separator, here and in the tool bar's list.
    auto fill = [](QMenu *menu, const QList<QAction *> &entries) {
        for (QAction *a : entries) {
            if (a)
                menu->addAction(a);
            else
                menu->addSeparator();
        }
    };
    // The menu belongs to the menu bar, which created it; the caller only gets a pointer to keep
    // in m_menus.
    auto addMenu = [&](const QString &title, const QList<QAction *> &entries) {
        QMenu *menu = bar->addMenu(title);
        fill(menu, entries);
        return menu;
    };
    m_menus << addMenu(tr("&File"), {action(ActionOpenTKW), nullptr, action(ActionNew),
                                     action(ActionOpen), action(ActionSave), action(ActionSaveAs),
                                     action(ActionUpdateIPAddresses), nullptr, action(ActionExit)});
    m_menus << addMenu(tr("&Edit"), {action(ActionUndo), action(ActionRedo), action(ActionUndoList),
                                     nullptr, action(ActionCut), action(ActionCopy),
                                     action(ActionPaste), action(ActionDelete)});
    // Cuts the twelve layout actions into three blocks: positions 0 to 3 are stacking, 4 to 9
    // alignment, 10 and 11 distribution. A row added to the first block would push the last
    // stacking command in among the alignments.
    QList<QAction *> layout = m_layoutActions.mid(0, 4);
    layout << nullptr << m_layoutActions.mid(4, 6) << nullptr << m_layoutActions.mid(10, 2);
    m_menus << addMenu(tr("&Layout"), layout);

    // The closing null gives a separator between Send and the Level submenu that is appended next.
    QMenu *tools = addMenu(tr("&Tools"), {action(ActionPanelSetup), action(ActionCanvasSetup),
                                          m_pExitPin, nullptr, action(ActionGoOnline), nullptr,
                                          action(ActionSendToMobile), nullptr});
    QMenu *level = tools->addMenu(QIcon(QStringLiteral(":/images/SliderIcon.png")), tr("Level"));
    // The group is a child of its submenu, so it may vanish together with the menu; that is why
    // the destructor reaches it through a guarded pointer.
    m_pLevelGroup = new QActionGroup(level);
    m_pLevelGroup->setExclusive(true);
    for (QAction *a : {m_pVolumeSlider, m_pVolumeButton}) {
        m_pLevelGroup->addAction(a);
        level->addAction(a);
    }
    tools->addSeparator();
    QMenu *meter = tools->addMenu(QIcon(QStringLiteral(":/images/meterBlack.png")), tr("Meter"));
    m_pMeterGroup = new QActionGroup(meter);
    m_pMeterGroup->setExclusive(true);
    for (QAction *a : {m_pMeterBar, m_pMeterIcon}) {
        m_pMeterGroup->addAction(a);
        meter->addAction(a);
    }
    m_menus << level << meter << tools;
    m_menus << addMenu(tr("&Help"), {action(ActionHelpTopics), nullptr, action(ActionAbout)});
}

// Uses the same QAction objects as the menus, so enabled state, check mark and icon stay equal in
// both places without further code.
void KMainController::createToolBar()
{
    if (!m_pMainWindow)
        return;
    QToolBar *bar = m_pMainWindow->findToolBar();
    if (!bar)
        return;
    const QList<QAction *> entries = {action(ActionOpenTKW),
                                      nullptr,
                                      action(ActionNew),
                                      action(ActionOpen),
                                      action(ActionSave),
                                      nullptr,
                                      action(ActionCut),
                                      action(ActionCopy),
                                      action(ActionPaste),
                                      action(ActionDelete),
                                      nullptr,
                                      action(ActionUndo),
                                      action(ActionRedo),
                                      action(ActionUndoList),
                                      nullptr,
                                      action(ActionEditMode),
                                      nullptr,
                                      action(ActionPanelSetup),
                                      action(ActionCanvasSetup),
                                      nullptr,
                                      action(ActionGoOnline),
                                      nullptr,
                                      action(ActionSendToMobile)};
    for (QAction *a : entries) {
        if (a)
            bar->addAction(a);
        else
            bar->addSeparator();
    }
}

void KMainController::connectStatusBar()
{
    // The form has no status bar, so the model's messages go nowhere.
    if (!m_pModel || !m_pMainWindow)
        return;
    // The status bar is also the context object of the connection, so the connection ends when the
    // bar is destroyed and the captured pointer is not used after that.
    if (auto *status = m_pMainWindow->findChild<QStatusBar *>(QStringLiteral("statusBar")))
        connect(m_pModel, &MModel::displayMessage, status,
                [status](const QString &msg) { status->showMessage(msg); });
}

// No pointer to the new controller is kept here; later code looks for one of type ControllerQml
// through findController() and copes with finding none.
void KMainController::createQmlController()
{
    if (!m_pModel || !m_pMainWindow)
        return;
    m_pModel->addController(new KQmlController(m_pMainWindow->centralWidget(), m_pModel));
}

void KMainController::createTabController()
{
    if (!m_pModel || !m_pMainWindow)
        return;
    m_pModel->addController(new KTabController(m_pMainWindow->centralWidget(), m_pModel));
}

// Lets the model enable and disable actions. Cut and Copy follow ccpState, Delete and all layout
// commands follow selectState, while Paste is absent because it follows the command processor
// instead.
void KMainController::connectModelSignals()
{
    if (!m_pModel)
        return;
    for (ActionId id : {ActionGoOnline, ActionSendToMobile})
        connect(m_pModel, &MModel::enableConnection, action(id), &QAction::setEnabled);
    for (ActionId id : {ActionCut, ActionCopy})
        connect(m_pModel, &MModel::ccpState, action(id), &QAction::setEnabled);
    connect(m_pModel, &MModel::selectState, action(ActionDelete), &QAction::setEnabled);
    for (QAction *a : std::as_const(m_layoutActions))
        connect(m_pModel, &MModel::selectState, a, &QAction::setEnabled);
    connect(m_pModel, &MModel::resetQMLFocus, this, &KMainController::resetQMLFocus);

    // Initialization comes after the connections, so state signals sent during it already reach
    // the actions.
    m_pModel->initialize();
    m_pModel->setQmlRootProperty("rightClickEnable", false);
    WDelegate::instance()->setMainWindow(m_pMainWindow);
}

// Gives the application an untitled document to start with, made from the blank template. The
// canvas is reset first, and the window is fitted afterwards to the size that the template leaves
// it with.
void KMainController::loadBlankPanel()
{
    m_canvas.reset();
    if (m_pModel) {
        const QString path = QCoreApplication::applicationDirPath() + QLatin1String("/templates/")
                             + QLatin1String("Blank Panel.tpl");
        m_pModel->newFromTemplate(path);
        // The lookup is by item name and may find nothing, in which case the panel keeps the name
        // it has.
        if (CControl *panel = m_pModel->currentItem(QStringLiteral("Panels")))
            panel->setName(tr("Home"));
    }
    adjustWindowSize();
    // With no path recorded, the first Save asks for a name and does not write to the template.
    m_currentFilePath.clear();
}

// Places the tab column at the left and the canvas view beside it. The view takes the canvas's own
// size and not the space left in the rectangle; adjustWindowSize() is what makes the window large
// enough.
void KMainController::setGeometry(const QRect &rect)
{
    int columnWidth = rect.width();
    if (KController *tab = findController(ControllerTab)) {
        const int bars = barsHeight();
        // This QRect is built from two corner points, both inclusive. With a margin of 10, a tab
        // column of 200, a height of 600 and bars of 60, the corners are (10, 10) and (199, 533),
        // which makes it 190 wide and 524 high.
        tab->setGeometry(QRect(QPoint(m_margin, m_margin),
                               QPoint(m_tabColumnWidth - 1, (rect.height() - 1) - bars - 6)));
        // Without a tab controller the column width stays at the full width of the rectangle.
        columnWidth = m_tabColumnWidth;
    }
    if (KController *qml = findController(ControllerQml))
        qml->setGeometry(QRect(columnWidth + m_gap, m_margin, m_canvas.width(), m_canvas.height()));
}

// Fits the window around the canvas, so it has to be called whenever the canvas may have changed
// size. With a canvas of 320 by 480, a tab column of 200, margins of 10, a gap of 5 and bars of 60
// together, the result is 545 by 560, before the minimum width is applied.
void KMainController::adjustWindowSize()
{
    if (!m_pMainWindow)
        return;
    int width = m_canvas.width() + m_tabColumnWidth + 2 * m_margin + m_gap;
    int height = m_canvas.height() + 2 * m_margin;
    QMenuBar *menuBar = m_pMainWindow->findMenuBar();
    QToolBar *toolBar = m_pMainWindow->findToolBar();
    if (!menuBar || !toolBar)
        return;
    // Before the window is first shown the bars still have their form sizes;
    // lay them out so the canvas view is not cut off at the bottom.
    if (!m_pMainWindow->isVisible() && m_pMainWindow->layout())
        m_pMainWindow->layout()->activate();
    height += menuBar->height() + toolBar->height();
    if (width < MinimumWindowWidth)
        width = MinimumWindowWidth;
    // Same size again would not resize, and the layout must run anyway.
    if (m_pMainWindow->width() == width && m_pMainWindow->height() == height)
        ++width;
    m_pMainWindow->resize(width, height);
}

// Adds up the bars that exist, so a missing one counts as zero. setGeometry() takes this off the
// height to keep the tab column clear of them.
int KMainController::barsHeight() const
{
    if (!m_pMainWindow)
        return 0;
    int height = 0;
    if (QMenuBar *menuBar = m_pMainWindow->findMenuBar())
        height += menuBar->height();
    if (QToolBar *toolBar = m_pMainWindow->findToolBar())
        height += toolBar->height();
    if (auto *status = m_pMainWindow->findChild<QStatusBar *>(QStringLiteral("statusBar")))
        height += status->height();
    return height;
}

void KMainController::updateWindowTitle(const QString &path)
{
    QString title = QStringLiteral("Meridyn Remote builder");
    // For "/home/panels/Lobby.cpz" the last slash is at 12, so the title ends in " - Lobby.cpz". A
    // path without a forward slash, or an empty one, gives the bare title.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString fileName = slash < 0 ? QString() : path.mid(slash + 1);
    if (!fileName.isEmpty())
        title += QLatin1String(" - ") + fileName;
    if (m_pMainWindow)
        m_pMainWindow->setWindowTitle(title);
}

// Returns true when the caller may go on to discard the document: nothing was modified, the save
// succeeded, or the user chose No. Callers must stop on false.
bool KMainController::maybeSave(const QString &title)
{
    VModeManager::instance()->cancel();
    if (!m_pModel || !m_pModel->isModified())
        return true;
    const auto answer = UMessageBox::warning(
        nullptr, title, tr("There are unsaved changes. Would you like to save?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    switch (answer) {
    case QMessageBox::Yes:
        // A failed save keeps the work: the command that asked stops.
        return saveVC();
    case QMessageBox::No:
        return true;
    // Cancel lands here, and so does any other answer, so an unexpected result keeps the document.
    default:
        return false;
    }
}

// Leaves the model alone when it is already offline, but clears the Go Online mark in either case.
// Commands that edit, send or replace the panel call this first.
void KMainController::goOffline()
{
    if (m_pModel && m_pModel->isOnline())
        m_pModel->setOnline(false);
    checkAction(ActionGoOnline, false);
}

void KMainController::resetQMLFocus()
{
    m_canvas.refresh();
}

// Returns whether the document really reached the disk; maybeSave() depends on that to decide if
// the work may be dropped. An untitled document is passed on to saveAsVC().
bool KMainController::saveVC()
{
    if (m_currentFilePath.isEmpty())
        return saveAsVC();
    if (!m_pModel || !m_pModel->savePanelFile(m_currentFilePath))
        return false;
    // A ".cpf" name leaves its archive: Save and Send go on with that.
    m_currentFilePath = m_pModel->filePath();
    return true;
}

// Returns false on a cancelled dialog or a failed write, and in both cases the recorded path and
// the title stay as they were.
bool KMainController::saveAsVC()
{
    if (!m_pMainWindow || !m_pModel || !m_pSettings)
        return false;
    VModeManager::instance()->cancel();
    // The dialog starts from the current file's full path if there is one, otherwise from the
    // folder last used for panels.
    const QString folder =
        m_currentFilePath.isEmpty()
            ? m_pSettings->value(QLatin1String(USettingsStores::PathPanels)).toString()
            : m_currentFilePath;
    const QString name =
        UFileDialog::getSaveFileName(m_pMainWindow, tr("Save Control Panel File"), folder,
                                     tr("Control Panel Files (*.cpz *.cpf)"));
    if (name.isEmpty())
        return false;
    // The folder is remembered as soon as a name is chosen, even if the write then fails.
    m_pSettings->setValue(QLatin1String(USettingsStores::PathPanels),
                          USettingsStores::folderOf(name));
    if (!m_pModel->savePanelFile(name))
        return false;
    // Read back from the model because the path it ends up with can differ from the name that was
    // typed.
    m_currentFilePath = m_pModel->filePath();
    updateWindowTitle(m_currentFilePath);
    return true;
}

// Does nothing more if the user backs out of the save prompt. The device status is closed and the
// connection dropped while the event loop still runs.
void KMainController::exit()
{
    if (!maybeSave(tr("Exit")))
        return;
    if (m_pModel)
        m_pModel->closeDeviceStatus();
    goOffline();
    // This only tells the event loop to end; control returns here, and objects are destroyed
    // later, once the loop has been left.
    QCoreApplication::exit(0);
}

// The click has already flipped the action's own mark, so only the model's mode is switched here.
// The connection is dropped first.
void KMainController::editMode()
{
    if (!m_pModel)
        return;
    goOffline();
    m_pModel->toggleEditMode();
}

// Common path of the clipboard, delete and layout slots. The command needs its model before it
// captures its context, and the context before it is activated. An id for which the factory makes
// nothing is ignored.
void KMainController::executeCommand(BCommand::CommandId commandId)
{
    BCommand *command = BCommandFactory::instance()->create(commandId);
    if (!command)
        return;
    command->setModel(m_pModel);
    command->captureContext();
    command->activate(false);
}

// Slot for the watcher's fileChanged signal; offers to reload the design that openTKW() put under
// watch.
void KMainController::loadModel(const QString &path)
{
    // A change while the prompt is up is answered by that prompt.
    if (m_reloadPromptOpen || !m_pModel)
        return;
    // The message boxes run their own event loop, in which the watcher can signal again; the flag
    // turns such nested calls away. There must be no return between here and the reset at the end,
    // or later changes would go unnoticed.
    m_reloadPromptOpen = true;
    // QFileSystemWatcher drops a file that was renamed or removed, so a path missing from its list
    // counts as renamed. That includes a file that was deleted and written anew under the same
    // name.
    if (m_watcher.files().contains(path) && QFileInfo::exists(path)) {
        const int answer = UMessageBox::custom(
            nullptr, QMessageBox::Information, QString(),
            QStringLiteral("Content of the .tkw file is changed. Do you wish to reload it?"),
            {{QStringLiteral("Yes"), QMessageBox::YesRole},
             {QStringLiteral("No"), QMessageBox::NoRole}});
        // The answer is the position of the button in the list above, so 0 means Yes. Reordering
        // the buttons would change the meaning.
        if (answer == 0) {
            VModeManager::instance()->cancel();
            // Done before the load, for the reason given in resetForNewFile(): the device objects
            // hang on the chassis that the load replaces.
            m_pModel->closeDeviceStatus();
            m_pModel->loadDesign(path);
            m_pModel->notifyControllers(NotifyModelLoaded);
            m_pModel->setModified(true);
            m_pModel->clearHistory();
            if (QObject *canvas = VModeManager::instance()->canvasObject())
                QMetaObject::invokeMethod(canvas, "reloadCanvas");
        }
    } else {
        UMessageBox::custom(nullptr, QMessageBox::Information, QString(),
                            QStringLiteral("File has been renamed. Please reload the file"),
                            {{QStringLiteral("Ok"), QMessageBox::YesRole}});
    }
    m_reloadPromptOpen = false;
}

// Loads a design into the current panel document. The panel itself is not replaced, so there is no
// save prompt, but the document is marked as modified.
void KMainController::openTKW()
{
    if (!m_pMainWindow || !m_pModel || !m_pSettings)
        return;
    // The warning appears only when a design is already loaded and the user has not switched it
    // off; a missing setting counts as on.
    if (!m_pModel->designFilePath().isEmpty()
        && m_pSettings->value(QLatin1String(USettingsStores::ShowTKWReloadWarning), true)
               .toBool()) {
        DTKWReloadWarningDialog warning(m_pMainWindow);
        warning.setWindowFlags(warning.windowFlags() & ~Qt::WindowContextHelpButtonHint);
        if (warning.exec() != QDialog::Accepted)
            return;
        // The dialog asks "do not show" while the setting stores "show", hence the negation. A
        // rejected dialog returns earlier and leaves the setting unchanged.
        m_pSettings->setValue(QLatin1String(USettingsStores::ShowTKWReloadWarning),
                              !warning.doNotShow());
    }
    VModeManager::instance()->cancel();
    const QString path = UFileDialog::getOpenFileName(
        m_pMainWindow, tr("Open Meridyn Designer File"),
        m_pSettings->value(QLatin1String(USettingsStores::PathDesigns)).toString(),
        tr("QVX Files (*.tkw)"));
    // The watcher follows the file chosen last, and nothing after a cancel.
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (path.isEmpty())
        return;
    m_watcher.addPath(path);
    m_pModel->closeDeviceStatus();
    // Only a design that loaded updates the remembered folder. The notification and the history
    // reset below run in either case, since closing the device status and trying the load may have
    // changed what is shown.
    if (m_pModel->loadDesign(path))
        m_pSettings->setValue(QLatin1String(USettingsStores::PathDesigns),
                              USettingsStores::folderOf(path));
    m_pModel->notifyControllers(NotifyModelLoaded);
    m_pModel->setModified(true);
    m_pModel->clearHistory();
    // The tool bar asks whether to show the dashboard button when its row is made.
    if (QObject *canvas = VModeManager::instance()->canvasObject())
        QMetaObject::invokeMethod(canvas, "reloadCanvas");
}

// Empties the editor for newVC() and openVC(), which must have settled the save prompt and the
// file choice beforehand, because nothing here can be taken back. The device status goes first,
// and the design is closed only after editing has been reset and the node marks cleared.
void KMainController::resetForNewFile()
{
    // The dashboard's device objects are children of the chassis about to go.
    if (m_pModel)
        m_pModel->closeDeviceStatus();
    goOffline();
    if (!m_pModel)
        return;
    m_pModel->resetEditing();
    m_pModel->setEditMode(false);
    checkAction(ActionEditMode, false);
    // The canvas is empty now, so no node is in use any more.
    if (m_pModel->rootNode())
        m_pModel->rootNode()->clearUsed();
    m_pModel->closeDesign();
    checkAction(ActionGoOnline, false);
    // The skin is applied only when a QML controller exists, and only after it has attached its
    // window again.
    if (KController *qml = findController(ControllerQml)) {
        qml->attachWindow();
        m_canvas.applySkin();
    }
}

// All questions come before resetForNewFile(): the save prompt, the chooser and the check of the
// template. Cancelling any of them leaves the current document untouched.
void KMainController::newVC()
{
    if (!m_pModel)
        return;
    if (!maybeSave(tr("New Control Panel")))
        return;
    DTemplateDialog chooser;
    chooser.setPath(QCoreApplication::applicationDirPath() + QLatin1String("/templates/"));
    chooser.setExtension(QStringLiteral(".tpl"));
    if (!chooser.doModal() || chooser.path().isEmpty())
        return;
    const QString path = chooser.path();
    // The chooser lists every entry of the folder; a name that is no
    // readable template must not cost the canvas.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        UMessageBox::warning(nullptr, tr("New Control Panel"),
                             tr("%1 is not a template that can be read.").arg(path));
        return;
    }
    resetForNewFile();
    m_pModel->newFromTemplate(path);
    updateWindowTitle(path);
    // The title shows the template's name, but no path is kept, so Save goes to saveAsVC() and the
    // template is not overwritten.
    m_currentFilePath.clear();
    adjustWindowSize();
    m_pModel->notifyControllers(NotifyModelLoaded);
    // The exit PIN is kept in MProject and not in this controller, so it is cleared explicitly to
    // keep the last panel's PIN out of the new one.
    MProject::setExitPin(QString());
}

// Replaces the document with a chosen panel file. As in newVC(), nothing is reset until the save
// prompt and the file dialog have both been answered.
void KMainController::openVC()
{
    if (!m_pMainWindow || !m_pModel || !m_pSettings)
        return;
    if (maybeSave(tr("Open Control Panel"))) {
        const QString path = UFileDialog::getOpenFileName(
            m_pMainWindow, tr("Open Control Panel File"),
            m_pSettings->value(QLatin1String(USettingsStores::PathPanels)).toString(),
            tr("Control Panel Files (*.cpz *.cpf)"));
        if (!path.isEmpty()) {
            resetForNewFile();
            // A file that could not be read is not the document: Save then
            // asks for a name instead of writing the empty canvas over it.
            const bool opened = m_pModel->openPanelFile(path);
            m_currentFilePath = opened ? path : QString();
            updateWindowTitle(m_currentFilePath);
            // Stored even when the file could not be opened, so the next dialog starts in the
            // folder the user last chose.
            m_pSettings->setValue(QLatin1String(USettingsStores::PathPanels),
                                  USettingsStores::folderOf(path));
            adjustWindowSize();
            m_pModel->notifyControllers(NotifyModelLoaded);
            UArchive::instance()->clear();
        }
    }
    // Runs on every path through the dialogs, including a cancel.
    m_pModel->centerControls();
}

// Ends any running mode and the connection before the panel is sent.
void KMainController::sendVC()
{
    if (!m_pModel)
        return;
    VModeManager::instance()->cancel();
    goOffline();
    m_pModel->sendPanelFile();
}

// Undo and redo are commands too, but they are handed to the processor directly, without the model
// and context that executeCommand() supplies.
void KMainController::undo()
{
    BCommandProcessor::instance()->execute(BCommandFactory::instance()->create(BCommand::EditUndo));
}

void KMainController::redo()
{
    BCommandProcessor::instance()->execute(BCommandFactory::instance()->create(BCommand::EditRedo));
}

// Opens no dialog itself; runUndoListDialog() does that when the processor emits
// undoListRequested.
void KMainController::undoList()
{
    BCommandProcessor::instance()->showUndoList();
}

void KMainController::runUndoListDialog()
{
    DUndoListDialog dialog(nullptr);
    dialog.setProcessor(BCommandProcessor::instance());
    // Closed, never accepted: it has no buttons, so the answer says nothing.
    dialog.doModal();
}

// The slots from here to spaceDown() differ only in their command id. They are separate methods
// because a table row in createActions() holds a plain slot pointer without arguments and so could
// not carry the id.
void KMainController::cut()
{
    executeCommand(BCommand::EditCut);
}
void KMainController::copy()
{
    executeCommand(BCommand::EditCopy);
}
void KMainController::paste()
{
    executeCommand(BCommand::EditPaste);
}
void KMainController::del()
{
    executeCommand(BCommand::EditDelete);
}
void KMainController::bringToFront()
{
    executeCommand(BCommand::LayoutFront);
}
void KMainController::bringForward()
{
    executeCommand(BCommand::LayoutForward);
}
void KMainController::sendToBack()
{
    executeCommand(BCommand::LayoutBack);
}
void KMainController::sendBackward()
{
    executeCommand(BCommand::LayoutBackward);
}
void KMainController::alignLeft()
{
    executeCommand(BCommand::AlignLeft);
}
void KMainController::alignRight()
{
    executeCommand(BCommand::AlignRight);
}
void KMainController::alignTop()
{
    executeCommand(BCommand::AlignTop);
}
void KMainController::alignBottom()
{
    executeCommand(BCommand::AlignBottom);
}
void KMainController::alignHCenter()
{
    executeCommand(BCommand::AlignHCenter);
}
void KMainController::alignVCenter()
{
    executeCommand(BCommand::AlignVCenter);
}
void KMainController::spaceAcross()
{
    executeCommand(BCommand::LayoutSpaceAcross);
}
void KMainController::spaceDown()
{
    executeCommand(BCommand::LayoutSpaceDown);
}

// The new state is the opposite of the model's, not a reading of the check mark, so the two cannot
// drift apart. Without a model the mark is simply cleared.
void KMainController::toggleConnection()
{
    bool online = false;
    if (m_pModel) {
        online = !m_pModel->isOnline();
        m_pModel->setOnline(online);
        m_pModel->updateInterfaces();
        if (online) {
            // The first poll comes at once, not a period later. Going online
            // leaves edit mode; going offline does not return to it.
            m_pModel->pollCurrentPanel();
            m_pModel->setEditMode(false);
            checkAction(ActionEditMode, false);
        }
    }
    checkAction(ActionGoOnline, online);
}

// Correcting the mark can emit toggled again and re-enter this slot. That ends at once, since
// QAction sends toggled only when the mark really changes.
void KMainController::connectionToggled(bool)
{
    // The check mark shows the model's state, not the click.
    checkAction(ActionGoOnline, m_pModel && m_pModel->isOnline());
}

// Offline first, then any running mode is cancelled and the select tool activated, so the dialog
// starts from a known editing state.
void KMainController::panelSetup()
{
    QAction *layout = action(ActionPanelSetup);
    if (!m_pModel || !layout)
        return;
    goOffline();
    VModeManager::instance()->cancel();
    // Not again while its dialog runs.
    layout->setEnabled(false);
    m_pModel->activateSelectTool();
    m_pModel->runPanelSetup();
    m_pModel->notifyControllers(NotifyScenesChanged);
    // Reached on every path after the action was disabled; an early return added in between would
    // leave the command greyed out.
    layout->setEnabled(true);
    m_canvas.refresh();
}

// Runs the canvas dialog, then brings everything that depends on the canvas size into line: the
// scale first, then the centred controls, and the window last.
void KMainController::canvasSetup()
{
    if (!m_pModel)
        return;
    goOffline();
    VModeManager::instance()->cancel();
    m_pModel->activateSelectTool();
    m_canvas.runSetupDialog();
    m_pModel->updateScale();
    m_pModel->centerControls();
    m_pModel->setModified(true);
    adjustWindowSize();
}

void KMainController::updateIPAddress()
{
    if (!m_pModel)
        return;
    m_pModel->updateIPAddresses();
}

void KMainController::setExitPIN()
{
    if (!m_pModel)
        return;
    m_pModel->setExitPin();
}

void KMainController::aboutVC()
{
    if (!m_pMainWindow || !m_pModel)
        return;
    VModeManager::instance()->cancel();
    UMessageBox::about(m_pMainWindow, tr("About"), m_pModel->aboutText());
}

// The help file is expected in the Help folder beside the executable. The path is turned into a
// file URL because the desktop service takes URLs, and fromLocalFile() copes with spaces in the
// installation path.
void KMainController::helpTopics()
{
    VModeManager::instance()->cancel();
    // The system's viewer for the help file; nothing is shown when it cannot open it.
    UDesktopServices::openUrl(
        QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QLatin1String("/Help/")
                            + QLatin1String("MKBBuilder_Help") + QLatin1String(".chm")));
}

// Each of these four slots passes its own action, so the value is stored only if that action holds
// the mark after the click. Both choices of a pair write to the same key, and the later one
// replaces the earlier.
void KMainController::volumeSlider()
{
    writeStylePreference(m_pVolumeSlider, USettingsStores::Level, USettingsStores::LevelSlider);
}

void KMainController::volumeButton()
{
    writeStylePreference(m_pVolumeButton, USettingsStores::Level, USettingsStores::LevelButton);
}

void KMainController::meterBar()
{
    writeStylePreference(m_pMeterBar, USettingsStores::Meter, USettingsStores::MeterBar);
}

// The stored value is read back in readStylePreferences(), where anything other than the bar's
// text selects the icon.
void KMainController::meterIcon()
{
    writeStylePreference(m_pMeterIcon, USettingsStores::Meter, USettingsStores::MeterImage);
}
