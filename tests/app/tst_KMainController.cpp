#include <QtTest>

#include "KComposite.h"
#include "KMainController.h"
#include "KQmlController.h"
#include "KTabController.h"
#include "KTreeController.h"
#include "MModel.h"
#include "MainWindow.h"
#include "UMessageBox.h"
#include "VQmlFrame.h"
#include "VTabBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <memory>

namespace {

// Start-up exactly as main does it.
struct Started
{
    std::unique_ptr<MModel> model = std::make_unique<MModel>();
    KMainController *main = nullptr;

    Started()
    {
        main = new KMainController();
        main->setModel(model.get());
        main->setApplication(qApp);
        model->addController(main);
    }
    MainWindow *window() const { return main->mainWindow(); }
    QWidget *tabColumn() const
    {
        return static_cast<KTabController *>(model->findController(ControllerTab))->tabWidget();
    }
    QSplitter *canvasView() const
    {
        return static_cast<KQmlController *>(model->findController(ControllerQml))->splitter();
    }
};

QList<unsigned> typesOf(const KComposite *composite)
{
    QList<unsigned> types;
    for (KController *c : composite->children())
        types << c->typeId();
    return types;
}

} // namespace

class tst_KMainController : public QObject
{
    Q_OBJECT
private slots:
    void startupListsControllersInOrder();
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
};

void tst_KMainController::startupListsControllersInOrder()
{
    Started app;
    QCOMPARE(typesOf(app.model->controllers()),
             (QList<unsigned>{ControllerQml, ControllerTree, ControllerProperties, ControllerTab,
                              ControllerMain}));
    QCOMPARE(app.main->findController(ControllerBase),
             static_cast<KController *>(app.model->controllers()));
    QCOMPARE(app.main->findController(ControllerType(0x1001)), nullptr);
    QCOMPARE(app.model->findController(ControllerType(4103)), nullptr);
    QCOMPARE(app.model->findController(ControllerType(4099))->typeId(), ControllerQml);
}

void tst_KMainController::startupShowsOneTitledWindowWithBars()
{
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    QWidgetList visible;
    for (QWidget *w : QApplication::topLevelWidgets()) {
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
    QVERIFY(!app.window()->findChild<QStatusBar *>());
}

void tst_KMainController::startupStateOfActions()
{
    Started app;
    QAction *editMode = app.main->action(ActionEditMode);
    QVERIFY(editMode->isCheckable());
    QVERIFY(editMode->isChecked());
    QVERIFY(app.main->action(ActionGoOnline)->isCheckable());
    for (ActionId id : {ActionGoOnline, ActionSendToMobile, ActionCut, ActionCopy, ActionDelete,
                        ActionUndo, ActionRedo, ActionUndoList})
        QVERIFY2(!app.main->action(id)->isEnabled(), qPrintable(QString::number(id, 16)));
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
    QVERIFY(!app.main->action(ActionCut)->isEnabled());
    emit app.model->ccpState(true);
    QVERIFY(app.main->action(ActionCut)->isEnabled());
    QVERIFY(app.main->action(ActionCopy)->isEnabled());
}

void tst_KMainController::layoutPlacesTabColumnAndCanvasView()
{
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    const int bars = app.main->barsHeight();
    QCOMPARE(bars, app.window()->findMenuBar()->height() + app.window()->findToolBar()->height());

    QTRY_COMPARE(app.tabColumn()->geometry(),
                 QRect(2, 2, 248, app.window()->height() - bars - 8));
    QCOMPARE(app.canvasView()->geometry(),
             QRect(258, 2, app.main->canvas()->width(), app.main->canvas()->height()));
    QCOMPARE(app.tabColumn()->parentWidget(), app.window()->centralWidget());
    QCOMPARE(app.canvasView()->parentWidget(), app.window()->centralWidget());
}

void tst_KMainController::windowSizeRule()
{
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    const int computed = app.main->canvas()->width() + 250 + 2 * 2 + 8;
    QVERIFY(computed <= 554);   // the default canvas is narrow
    const int height = app.main->canvas()->height() + 2 * 2 + app.main->barsHeight();
    QCOMPARE(app.window()->size(), QSize(555, height));

    // Same size again still resizes, one pixel wider, so the layout runs again.
    app.main->adjustWindowSize();
    QCOMPARE(app.window()->size(), QSize(556, height));
    app.main->adjustWindowSize();
    QCOMPARE(app.window()->size(), QSize(555, height));
}

void tst_KMainController::titleNamesFileAfterSlash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty") << QString() << "Meridyn Remote builder";
    QTest::newRow("file") << "/t/Blank Panel.tpl" << "Meridyn Remote builder - Blank Panel.tpl";
    QTest::newRow("no slash") << "Blank Panel.tpl" << "Meridyn Remote builder";
    QTest::newRow("folder only") << "/t/" << "Meridyn Remote builder";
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
    UMessageBox::TestHook hook;
    Started app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    QVERIFY(!app.model->isModified());
    app.model->setOnline(true);

    QTimer::singleShot(0, app.window(), [&] { app.window()->close(); });
    QTimer guard;   // ends a loop that would otherwise hang, with a code the test rejects
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    const int code = QApplication::exec();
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
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    hook.answer(QMessageBox::Cancel);
    QVERIFY(!app.window()->close());
    QVERIFY(app.window()->isVisible());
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
    auto pixel = [&](int x, int y) {
        return shot.pixelColor(QPoint(qRound((origin.x() + x) * dpr), qRound((origin.y() + y) * dpr)));
    };
    const QColor background = central->palette().color(QPalette::Window);
    const QColor treeBase = app.tabColumn()->findChild<QTreeView *>()->palette().color(QPalette::Base);
    QVERIFY(background != treeBase);

    // The gap between the column and the canvas view shows the window background,
    // the project tree inside the column its base colour.
    QCOMPARE(pixel(253, 100), background);
    QCOMPARE(pixel(100, 100), treeBase);
    // Left of the column the margin is background too.
    QCOMPARE(pixel(0, 100), background);
    // Below the column's bottom edge the background shows again.
    const int columnBottom = app.tabColumn()->geometry().bottom();
    QCOMPARE(pixel(100, columnBottom + 2), background);

    // The canvas is a window of its own inside the container: grab it directly.
    VQmlFrame *frame = static_cast<KQmlController *>(app.model->findController(ControllerQml))->frame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    const QImage canvas = frame->grabWindow();
    QCOMPARE(canvas.size() / canvas.devicePixelRatio(),
             QSize(app.main->canvas()->width(), app.main->canvas()->height()));
    QCOMPARE(canvas.pixelColor(canvas.width() / 2, canvas.height() / 2), frame->color());
}

void tst_KMainController::shutdownDeletesEachControllerOnceViewsFirst()
{
    auto app = std::make_unique<Started>();
    QStringList log;
    auto watch = [&](QObject *object, const QString &name) {
        QVERIFY(object);
        connect(object, &QObject::destroyed, [&log, name] { log << name; });
    };
    const QStringList names{"qml", "tree", "properties", "tab", "main"};
    const auto children = app->model->controllers()->children();
    for (int i = 0; i < children.size(); ++i)
        watch(children[i], names[i]);
    watch(app->canvasView(), QStringLiteral("canvas view"));
    watch(app->tabColumn(), QStringLiteral("tab column"));
    watch(app->window(), QStringLiteral("main window"));

    app->model.reset();
    QCOMPARE(log, (QStringList{"canvas view", "qml", "tree", "properties", "tab column", "tab",
                               "main window", "main"}));
}

QTEST_MAIN(tst_KMainController)
#include "tst_KMainController.moc"
