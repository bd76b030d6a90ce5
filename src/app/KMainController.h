#pragma once
#include "BCommand.h"
#include "CCanvas.h"
#include "KController.h"
#include "MainWindow.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QAction;
class QActionGroup;
class QApplication;
class QMenu;
class QSettings;

// The main controller: owns the main window, its actions, menus and tool bar,
// the canvas settings and the main settings store, and runs start-up.
class KMainController : public KController
{
    Q_OBJECT
public:
    static constexpr int TabColumnWidth = 250;
    static constexpr int Gap = 8;
    static constexpr int Margin = 2;
    static constexpr int MinimumWindowWidth = 555;

    KMainController();
    ~KMainController() override;

    void init() override;
    void setGeometry(const QRect &rect) override;
    ControllerType typeId() const override;
    QAction *action(ActionId id) const override;

    void setApplication(QApplication *application) { m_pApplication = application; }
    QApplication *application() const { return m_pApplication; }
    MainWindow *mainWindow() const { return m_pMainWindow; }
    CCanvas *canvas() { return &m_canvas; }
    QSettings *settings() const { return m_pSettings.get(); }
    QString currentFilePath() const { return m_currentFilePath; }
    // File, Edit, Layout, the Level and Meter submenus, Tools, Help: the order of deletion.
    QList<QMenu *> menus() const;

    void createSettings();
    void createActions();
    void createMenus();
    void createToolBar();
    void connectStatusBar();
    void createQmlController();
    void createTabController();
    void connectModelSignals();
    void loadBlankPanel();
    void adjustWindowSize();
    int barsHeight() const;
    void updateWindowTitle(const QString &path);
    bool maybeSave(const QString &title);
    void goOffline();
    // Offline, editing reset, edit mode off, design closed, a fresh QML view.
    void resetForNewFile();
    QStringList watchedFiles() const { return m_watcher.files(); }
    bool isReloadPromptOpen() const { return m_reloadPromptOpen; }
    // Makes the editing command by its id and lets it gather the selection
    // and go to the command processor; an id the factory does not make does nothing.
    void executeCommand(BCommand::CommandId commandId);
    // Lets the command processor's history drive Undo, Redo, Undo List and Paste.
    void connectCommandProcessor();

    // The actions without an id, for the Tools menu and its tests.
    QAction *volumeSliderAction() const { return m_pVolumeSlider; }
    QAction *volumeButtonAction() const { return m_pVolumeButton; }
    QAction *meterBarAction() const { return m_pMeterBar; }
    QAction *meterIconAction() const { return m_pMeterIcon; }
    QAction *exitPinAction() const { return m_pExitPin; }
    QList<QAction *> layoutActions() const { return m_layoutActions; }

public slots:
    void resetQMLFocus();
    void loadModel(const QString &path);
    void openTKW();
    void newVC();
    void openVC();
    bool saveVC();
    bool saveAsVC();
    void sendVC();
    void exit();
    void undo();
    void redo();
    void undoList();
    // Opens the undo list for the processor that asked for it.
    void runUndoListDialog();
    void cut();
    void copy();
    void paste();
    void del();
    void editMode();
    void bringToFront();
    void bringForward();
    void sendToBack();
    void sendBackward();
    void alignLeft();
    void alignRight();
    void alignTop();
    void alignBottom();
    void alignHCenter();
    void alignVCenter();
    void spaceAcross();
    void spaceDown();
    void toggleConnection();
    void connectionToggled(bool checked);
    void panelSetup();
    void canvasSetup();
    void updateIPAddress();
    void setExitPIN();
    void aboutVC();
    void helpTopics();
    void volumeSlider();
    void volumeButton();
    void meterBar();
    void meterIcon();

private:
    QAction *makeAction(const QString &text, const QString &shortcut, const char *comment,
                        const QString &icon, bool checkable = false);
    void readStylePreferences();
    void writeStylePreference(QAction *action, const char *key, const char *value);

    int m_tabColumnWidth;
    int m_gap;
    int m_margin;
    QApplication *m_pApplication = nullptr;
    CCanvas m_canvas;
    QString m_currentFilePath;
    std::unique_ptr<QSettings> m_pSettings;
    QPointer<MainWindow> m_pMainWindow;
    QFileSystemWatcher m_watcher;
    bool m_reloadPromptOpen = false;

    QHash<unsigned, QAction *> m_actionsById;
    QList<QAction *> m_actions;
    QList<QAction *> m_layoutActions;
    QAction *m_pVolumeSlider = nullptr;
    QAction *m_pVolumeButton = nullptr;
    QAction *m_pMeterBar = nullptr;
    QAction *m_pMeterIcon = nullptr;
    QAction *m_pExitPin = nullptr;
    QPointer<QActionGroup> m_pLevelGroup;
    QPointer<QActionGroup> m_pMeterGroup;
    QList<QPointer<QMenu>> m_menus;
};
