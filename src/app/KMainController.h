#pragma once
#include "CCanvas.h"
#include "KController.h"
#include "MainWindow.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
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
    QSettings *settings() const { return m_pSettings; }
    QString currentFilePath() const { return m_currentFilePath; }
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

    // Main store identifiers; the application name carries the version so
    // each version keeps its own preferences.
    static QString settingsOrganization();
    static QString settingsApplication();

public slots:
    void resetQMLFocus();
    bool saveVC();
    bool saveAsVC();
    void exit();
    void editMode();

private:
    QAction *makeAction(const QString &text, const QString &shortcut, const char *comment,
                        const QString &icon, bool checkable = false);

    int m_tabColumnWidth;
    int m_gap;
    int m_margin;
    QApplication *m_pApplication = nullptr;
    CCanvas m_canvas;
    QString m_currentFilePath;
    QSettings *m_pSettings = nullptr;
    QPointer<MainWindow> m_pMainWindow;
    QFileSystemWatcher m_watcher;

    QHash<unsigned, QAction *> m_actionsById;
    QList<QAction *> m_actions;
    QList<QAction *> m_layoutActions;
    QList<QPointer<QMenu>> m_menus;
};
