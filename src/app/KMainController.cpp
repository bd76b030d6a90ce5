#include "KMainController.h"

#include "AppLogging.h"
#include "BCommandProcessor.h"
#include "CComposite.h"
#include "KQmlController.h"
#include "KTabController.h"
#include "MModel.h"
#include "MainWindow.h"
#include "UMessageBox.h"
#include "VModeManager.h"
#include "WDelegate.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

KMainController::KMainController()
    : KController()
    , m_tabColumnWidth(TabColumnWidth)
    , m_gap(Gap)
    , m_margin(Margin)
{
    m_pMainWindow = new MainWindow();
}

KMainController::~KMainController()
{
    qDeleteAll(m_actions);
    m_actions.clear();
    m_actionsById.clear();
    m_layoutActions.clear();
    for (const QPointer<QMenu> &menu : std::as_const(m_menus))
        delete menu.data();
    m_menus.clear();
    delete m_pSettings;
    m_pSettings = nullptr;
    delete m_pMainWindow.data();
}

QString KMainController::settingsOrganization()
{
    return QStringLiteral("Meridyn");
}

QString KMainController::settingsApplication()
{
    return QStringLiteral("Remote Builder 3.1");
}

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
    m_pMainWindow->show();
    if (m_pModel)
        m_pModel->setEditMode(true);
    checkAction(ActionEditMode, true);
    updateWindowTitle(QString());
    if (m_pModel)
        m_pModel->notifyControllers(NotifyModelLoaded);
}

ControllerType KMainController::typeId() const
{
    return ControllerMain;
}

QAction *KMainController::action(ActionId id) const
{
    return m_actionsById.value(id, nullptr);
}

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
    delete m_pSettings;
    m_pSettings = new QSettings(settingsOrganization(), settingsApplication());
}

QAction *KMainController::makeAction(const QString &text, const QString &shortcut,
                                     const char *comment, const QString &icon, bool checkable)
{
    auto *a = new QAction(text, this);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(tr(shortcut.toLatin1().constData(), comment),
                                    QKeySequence::PortableText));
    if (!icon.isEmpty())
        a->setIcon(QIcon(icon));
    a->setCheckable(checkable);
    m_actions << a;
    return a;
}

void KMainController::createActions()
{
    struct Row
    {
        unsigned id;   // 0: no action id
        const char *text;
        const char *shortcut;
        const char *comment;
        const char *icon;
        bool checkable;
        bool layout;
    };
    static const Row rows[] = {
        {ActionOpenTKW, QT_TR_NOOP("&Open TKW File..."), "", "", ":/images/OpenQVX.png", false, false},
        {ActionNew, QT_TR_NOOP("&New Remote app File..."), "Ctrl+N", "New", ":/images/NewRemoteAppFile.png", false, false},
        {ActionOpen, QT_TR_NOOP("&Open Remote app File..."), "Ctrl+O", "Open", ":/images/OpenRemoteAppFile.png", false, false},
        {ActionSave, QT_TR_NOOP("&Save Remote app File..."), "Ctrl+S", "Save", ":/images/SaveFile.png", false, false},
        {ActionSaveAs, QT_TR_NOOP("S&ave Remote app File As..."), "", "", ":/images/SaveRemoteFileApp.png", false, false},
        {ActionExit, QT_TR_NOOP("E&xit"), "Ctrl+Q", "Exit", "", false, false},
        {ActionUndo, QT_TR_NOOP("&Undo"), "Ctrl+Z", "Undo", ":/images/Undo.png", false, false},
        {ActionRedo, QT_TR_NOOP("&Redo"), "Ctrl+Y", "Redo", ":/images/Redo.png", false, false},
        {ActionUndoList, QT_TR_NOOP("Undo &List..."), "", "", ":/images/UndoList.png", false, false},
        {ActionCut, QT_TR_NOOP("Cu&t"), "Ctrl+X", "Cut", ":/images/Cut.png", false, false},
        {ActionCopy, QT_TR_NOOP("&Copy"), "Ctrl+C", "Copy", ":/images/Copy.png", false, false},
        {ActionPaste, QT_TR_NOOP("&Paste"), "Ctrl+V", "Paste", ":/images/Paste.png", false, false},
        {ActionDelete, QT_TR_NOOP("&Delete"), "Del", "Delete", ":/images/Delete.png", false, false},
        {ActionEditMode, QT_TR_NOOP("&Edit Mode"), "", "", ":/images/EditMode.png", true, false},
        {0, QT_TR_NOOP("Bring To &Front"), "Ctrl+F", "Bring To Front", ":/images/movefront.png", false, true},
        {0, QT_TR_NOOP("Bring For&ward"), "Ctrl+Shift+F", "Bring Forward", ":/images/moveforwards.png", false, true},
        {0, QT_TR_NOOP("Send To &Back"), "Ctrl+B", "Send To Back", ":/images/moveback.png", false, true},
        {0, QT_TR_NOOP("Send Bac&kward"), "Ctrl+Shift+B", "Send Backward", ":/images/movebackwards.png", false, true},
        {0, QT_TR_NOOP("Align &Left"), "Ctrl+Left", "Align Left", ":/images/alignleft.png", false, true},
        {0, QT_TR_NOOP("Align &Right"), "Ctrl+Right", "Align Right", ":/images/alignright.png", false, true},
        {0, QT_TR_NOOP("Align &Top"), "Ctrl+Up", "Align Top", ":/images/aligntop.png", false, true},
        {0, QT_TR_NOOP("Align &Bottom"), "Ctrl+Down", "Align Bottom", ":/images/alignbottom.png", false, true},
        {0, QT_TR_NOOP("Align &Horizontal Center"), "Ctrl+Home", "Align Horizontal Center", ":/images/alignhcenter.png", false, true},
        {0, QT_TR_NOOP("Align &Vertical Center"), "Ctrl+End", "Align Vertical Center", ":/images/alignvcenter.png", false, true},
        {0, QT_TR_NOOP("Distribute H&orizontally"), "Alt+Right", "Distribute Horizontally", ":/images/spaceacross.png", false, true},
        {0, QT_TR_NOOP("Distribute V&ertically"), "Alt+Down", "Distribute Vertically", ":/images/spacedown.png", false, true},
        {ActionGoOnline, QT_TR_NOOP("&Go Online..."), "", "", ":/images/GoOnline.png", true, false},
        {ActionSendToMobile, QT_TR_NOOP("&Send to Mobile Device..."), "", "", ":/images/SendToDevice.png", false, false},
        {ActionCanvasSetup, QT_TR_NOOP("&Canvas..."), "", "", ":/images/CanvasSetup.png", false, false},
        {ActionUpdateIPAddresses, QT_TR_NOOP("&Update Remote app IP Addresses..."), "", "", ":/images/IP.png", false, false},
        {ActionPanelSetup, QT_TR_NOOP("&Layout..."), "", "", ":/images/PanelSetup.png", false, false},
        {ActionAbout, QT_TR_NOOP("&About Meridyn Remote builder..."), "", "", ":/images/about.png", false, false},
        {ActionHelpTopics, QT_TR_NOOP("&Help Topics..."), "", "", ":/images/help.png", false, false},
    };
    for (const Row &row : rows) {
        QAction *a = makeAction(tr(row.text), QString::fromLatin1(row.shortcut), row.comment,
                                QString::fromLatin1(row.icon), row.checkable);
        if (row.id)
            m_actionsById.insert(row.id, a);
        if (row.layout)
            m_layoutActions << a;
    }
    connect(action(ActionExit), &QAction::triggered, this, &KMainController::exit);
    connect(action(ActionEditMode), &QAction::triggered, this, &KMainController::editMode);

    BCommandProcessor::instance()->setMainController(this);
}

void KMainController::createMenus()
{
    if (!m_pMainWindow)
        return;
    QMenuBar *bar = m_pMainWindow->findMenuBar();
    if (!bar)
        return;
    auto addMenu = [&](const QString &title, const QList<QAction *> &entries) {
        QMenu *menu = bar->addMenu(title);
        for (QAction *a : entries) {
            if (a)
                menu->addAction(a);
            else
                menu->addSeparator();
        }
        m_menus << menu;
        return menu;
    };
    addMenu(tr("&File"), {action(ActionOpenTKW), nullptr, action(ActionNew), action(ActionOpen),
                          action(ActionSave), action(ActionSaveAs), action(ActionUpdateIPAddresses),
                          nullptr, action(ActionExit)});
    addMenu(tr("&Edit"), {action(ActionUndo), action(ActionRedo), action(ActionUndoList), nullptr,
                          action(ActionCut), action(ActionCopy), action(ActionPaste),
                          action(ActionDelete)});
    QList<QAction *> layout = m_layoutActions.mid(0, 4);
    layout << nullptr << m_layoutActions.mid(4, 6) << nullptr << m_layoutActions.mid(10, 2);
    addMenu(tr("&Layout"), layout);
    addMenu(tr("&Tools"), {action(ActionPanelSetup), action(ActionCanvasSetup), nullptr,
                           action(ActionGoOnline), nullptr, action(ActionSendToMobile)});
    addMenu(tr("&Help"), {action(ActionHelpTopics), nullptr, action(ActionAbout)});
}

void KMainController::createToolBar()
{
    if (!m_pMainWindow)
        return;
    QToolBar *bar = m_pMainWindow->findToolBar();
    if (!bar)
        return;
    const QList<QAction *> entries = {
        action(ActionOpenTKW), nullptr, action(ActionNew), action(ActionOpen), action(ActionSave),
        nullptr, action(ActionCut), action(ActionCopy), action(ActionPaste), action(ActionDelete),
        nullptr, action(ActionUndo), action(ActionRedo), action(ActionUndoList), nullptr,
        action(ActionEditMode), nullptr, action(ActionPanelSetup), action(ActionCanvasSetup),
        nullptr, action(ActionGoOnline), nullptr, action(ActionSendToMobile)};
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
    if (auto *status = m_pMainWindow->findChild<QStatusBar *>(QStringLiteral("statusBar")))
        connect(m_pModel, &MModel::displayMessage, status, [status](const QString &msg) {
            status->showMessage(msg);
        });
}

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

void KMainController::connectModelSignals()
{
    if (!m_pModel)
        return;
    for (ActionId id : {ActionGoOnline, ActionSendToMobile})
        connect(m_pModel, SIGNAL(enableConnection(bool)), action(id), SLOT(setEnabled(bool)));
    for (ActionId id : {ActionCut, ActionCopy})
        connect(m_pModel, SIGNAL(ccpState(bool)), action(id), SLOT(setEnabled(bool)));
    connect(m_pModel, SIGNAL(selectState(bool)), action(ActionDelete), SLOT(setEnabled(bool)));
    for (QAction *a : std::as_const(m_layoutActions))
        connect(m_pModel, SIGNAL(selectState(bool)), a, SLOT(setEnabled(bool)));
    connect(m_pModel, SIGNAL(resetQMLFocus()), this, SLOT(resetQMLFocus()));

    m_pModel->initialize();
    m_pModel->setQmlRootProperty("rightClickEnable", false);
    WDelegate::instance()->setMainWindow(m_pMainWindow);
}

void KMainController::loadBlankPanel()
{
    m_canvas.reset();
    if (m_pModel) {
        const QString path = QCoreApplication::applicationDirPath() + QLatin1String("/templates/")
                             + QLatin1String("Blank Panel.tpl");
        m_pModel->newFromTemplate(path);
        if (CControl *panel = m_pModel->currentItem(QStringLiteral("Panels")))
            panel->setName(tr("Home"));
    }
    adjustWindowSize();
    m_currentFilePath.clear();
}

void KMainController::setGeometry(const QRect &rect)
{
    int columnWidth = rect.width();
    if (KController *tab = findController(ControllerTab)) {
        const int bars = barsHeight();
        tab->setGeometry(QRect(QPoint(m_margin, m_margin),
                               QPoint(m_tabColumnWidth - 1, (rect.height() - 1) - bars - 6)));
        columnWidth = m_tabColumnWidth;
    }
    if (KController *qml = findController(ControllerQml))
        qml->setGeometry(QRect(columnWidth + m_gap, m_margin, m_canvas.width(), m_canvas.height()));
}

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
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString fileName = slash < 0 ? QString() : path.mid(slash + 1);
    if (!fileName.isEmpty())
        title += QLatin1String(" - ") + fileName;
    if (m_pMainWindow)
        m_pMainWindow->setWindowTitle(title);
}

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
        if (m_currentFilePath.isEmpty())
            return saveAsVC();
        saveVC();
        return true;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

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

bool KMainController::saveVC()
{
    // Writing panel files arrives with the document operations; until then
    // nothing is saved and the caller is told so.
    qCWarning(lcApp) << "Saving a panel file is not available in this build";
    return false;
}

bool KMainController::saveAsVC()
{
    return saveVC();
}

void KMainController::exit()
{
    if (!maybeSave(tr("Exit")))
        return;
    goOffline();
    QCoreApplication::exit(0);
}

void KMainController::editMode()
{
    if (!m_pModel)
        return;
    goOffline();
    m_pModel->toggleEditMode();
}
