// The QML shell on its own: the desktop canvas, its rows and menus, loaded
// from the resources with a recording stand-in for the interface object.
#include <QtTest>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QElapsedTimer>

#include "MeterGaugeLocalization.h"
#include "support/TestTicks.h"

namespace {

// Records every call the shell makes into the interface object.
class ShellInterface : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // One entry per recorded call, in call order, with arguments joined by colons. Tests clear it
    // midway to count just what a later step causes.
    QStringList calls;
    // Holds the latest object registered under a name. Unregistering stores a null pointer rather
    // than removing the key, and value() gives null for an unknown name as well.
    QHash<QString, QObject *> objects;
    bool dashboard = false;

    // Compares whole entries, so the arguments must be spelled out: "post:scene:Lobby" matches,
    // "post:scene" alone does not.
    int count(const QString &call) const { return int(calls.count(call)); }

    Q_INVOKABLE void setObject(const QString &name, QObject *object)
    {
        calls << QStringLiteral("setObject:%1:%2")
                     .arg(name, object ? QStringLiteral("obj") : QStringLiteral("null"));
        objects.insert(name, object);
    }
    Q_INVOKABLE void canvasResize() { calls << QStringLiteral("canvasResize"); }
    Q_INVOKABLE bool shouldDisplayDeviceStatusDashboardIcon() { return dashboard; }
    Q_INVOKABLE void onDeviceStatusDashboardOpen() { calls << QStringLiteral("dashboard"); }
    Q_INVOKABLE QString getVersionText() { return QStringLiteral("Version 3.1.18.0\n\nnotice"); }
    Q_INVOKABLE QString getProjectInfoString() { return QStringLiteral("project info"); }
    Q_INVOKABLE QString getNetworkStatusString() { return QStringLiteral("network status"); }
    Q_INVOKABLE QString getDesktopOrMobile() { return QStringLiteral("desktop"); }
    Q_INVOKABLE bool loadFullScreenState() { return true; }
    Q_INVOKABLE void saveFullScreenState(bool) {}
    Q_INVOKABLE QString getQrmPcIp() { return QString(); }
    Q_INVOKABLE void setQrmPcIp(const QString &ip) { calls << QStringLiteral("setQrmPcIp:") + ip; }
    Q_INVOKABLE bool isQrmPcIpValid(const QString &ip) { return !ip.isEmpty(); }
    Q_INVOKABLE void clearQrmPcIp() { calls << QStringLiteral("clearQrmPcIp"); }
    Q_INVOKABLE QString getProxyInfoMsg() { return QString(); }
    Q_INVOKABLE QString getProxyType() { return QString(); }
    Q_INVOKABLE bool isBuilder() { return true; }
    Q_INVOKABLE bool postCommand(const QString &cmd, const QString &msg)
    {
        // A command "event" with the message "leftarrow" is logged as "post:event:leftarrow".
        calls << QStringLiteral("post:%1:%2").arg(cmd, msg);
        return false;
    }
    Q_INVOKABLE void panelSetup() { calls << QStringLiteral("panelSetup"); }
    Q_INVOKABLE void cancelEdit() { calls << QStringLiteral("cancelEdit"); }
    Q_INVOKABLE void dropPanel(const QString &, const QString &) {}
    Q_INVOKABLE void dropControl(const QString &, const QString &, int, int) {}
    Q_INVOKABLE void dropLink(const QString &, const QString &, int, int) {}

signals:
    void showReceiveDialog();
    void closeReceiveDialog();
    void receiveDialogCanceled();
    void closeSignal();
};

// Stands in for the message box controller: init() exposes it to QML as MsgBoxController, and a
// box is kept as "title|text" instead of being shown.
class MessageBoxRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList shown;
    Q_INVOKABLE void showMessageBox(const QString &title, const QString &text)
    {
        shown << title + QLatin1Char('|') + text;
    }
};

// When a popup opened and closed, from its own signals, and when a timer of
// its started; the test starts the clock before the click that opens it.
class PopupTimeline : public QObject
{
    Q_OBJECT
public:
    // The popup and the timer are known here just as QObjects, so the connections go by signal
    // name. Neither object is owned, and both must outlive this one.
    PopupTimeline(QObject *pPopup, QObject *pTimer)
        : m_pTimer(pTimer)
    {
        connect(pPopup, SIGNAL(opened()), this, SLOT(onOpened()));
        connect(pPopup, SIGNAL(closed()), this, SLOT(onClosed()));
        connect(pTimer, SIGNAL(runningChanged()), this, SLOT(onRunningChanged()));
    }
    // Must run before the popup can open, because record() reads this clock and its elapsed time
    // means nothing until it has been started.
    void start() { m_clock.start(); }

    // Runs parallel to atMs: the entry at an index happened at the time stored under the same
    // index.
    QStringList events;
    QList<qint64> atMs;
    // From the timer's start to the closing, in ticks of a timer of ours: a
    // stall only loses ticks, where the animations' clock the QML timer runs
    // on would count it whole.
    int openForTicks = -1;
    // Lets a test turn a limit in milliseconds into ticks. At 25 ms a tick, 3000 ms becomes 120
    // ticks.
    int tickMs() const { return m_ticks.ms(); }

private slots:
    void onOpened() { record(QStringLiteral("opened")); }
    void onClosed()
    {
        record(QStringLiteral("closed"));
        // Read before the ticks are stopped. The value stays -1 if the popup closed without its
        // timer having started, which the test tells apart from a short opening.
        openForTicks = m_ticks.isActive() ? m_ticks.count() : -1;
        m_ticks.stop();
    }
    void onRunningChanged()
    {
        // runningChanged() comes on stopping as well as on starting; just the start is an event
        // here.
        if (!m_pTimer->property("running").toBool())
            return;
        record(QStringLiteral("timer started"));
        m_ticks.start();
    }

private:
    void record(const QString &event)
    {
        events << event;
        atMs << m_clock.elapsed();
    }

    QObject *m_pTimer;
    TestTicks m_ticks;
    QElapsedTimer m_clock;
};

// The one QML timer right under an object, or null.
QObject *soleQmlTimerOf(QObject *pParent)
{
    // Gives null for a null parent, for no timer and for more than one, so a caller never measures
    // an arbitrary one of several.
    QObject *found = nullptr;
    const QList<QObject *> children =
        pParent ? pParent->findChildren<QObject *>(Qt::FindDirectChildrenOnly) : QList<QObject *>();
    for (QObject *child : children) {
        // The timer's class is private to Qt Quick, hence the comparison by class name. It is an
        // exact match: a Timer that declares properties of its own in QML gets a generated class
        // name and is passed over.
        if (qstrcmp(child->metaObject()->className(), "QQmlTimer") != 0)
            continue;
        if (found)
            return nullptr;
        found = child;
    }
    return found;
}

} // namespace

// QtTest runs initTestCase() once, then init() and cleanup() around each test and each data row,
// so every run has its own view, engine and interface object. A test may change context properties
// or interface values before it calls loadDesktop().
class tst_QmlDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsRowsAndRegistersObjects();
    void rowHeightsFollowRatios();
    void refusesRowsNotCompiledIn_data();
    void refusesRowsNotCompiledIn();
    void missingCompiledRowLeavesSlotEmpty();
    void questionMarkLoadsNothing();
    void minimumToolBarLoadsTopRowTwice();
    void statusBarArrowsPostEvents();
    void rightClickMenuFollowsSwitch();
    void rightClickMenuClosesByItself();
    void setupMenuHandlesItsEntries();
    void singleSceneMenuIsDisabled();
    void sceneMenuPostsSceneAndUnregisters();
    void cancelClosesOpenMenu();
    void zeroSizedCanvasNeverAsksForResize();
    void outsideTextsArePlain();
    void popupListReportsChoiceAndCancel();
    void messageBoxQuitsEngineOnButton();
    void screenshotShowsShell();

private:
    void loadDesktop(const QString &top = QString(), const QString &bottom = QString());
    // Null until loadDesktop() has set the source, so the helpers built on it, find(), topObject()
    // and botObject(), must not be used earlier.
    QQuickItem *root() const { return m_pView->rootObject(); }
    QQuickItem *find(const char *name) const;
    QObject *topObject() const { return root()->property("topObject").value<QObject *>(); }
    QObject *botObject() const { return root()->property("botObject").value<QObject *>(); }
    // Scene coordinates are the window's coordinates in a QQuickView, so the result can go
    // straight to QTest::mouseClick().
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Owns the three objects below as their QObject parent; deleting the view in cleanup() deletes
    // them too, and init() makes new ones.
    QQuickView *m_pView = nullptr;
    ShellInterface *m_pInterface = nullptr;
    MessageBoxRecorder *m_pMessages = nullptr;
    MeterGaugeLocalization *m_pGauge = nullptr;
    // Warnings the engine reports through its signal. Those that reach the message log are
    // collected separately in s_loggedWarnings, and cleanup() wants both lists empty.
    QList<QQmlError> m_warnings;
};

// A message handler is a plain function without an object, so its list has to live outside the
// test class.
static QStringList s_loggedWarnings;
static QtMessageHandler s_previousHandler = nullptr;

static void recordWarnings(QtMsgType type, const QMessageLogContext &context,
                           const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        s_loggedWarnings << message;
    // Passing the message on keeps QtTest's own handling at work, including ignoreMessage(). An
    // ignored warning has been recorded above all the same, so a test that expects one must clear
    // the list itself.
    s_previousHandler(type, context, message);
}

void tst_QmlDesktop::initTestCase()
{
    // Must come before the first init(): QmlInterface.qml takes its type from this module, and the
    // cast to ShellInterface there depends on it.
    qmlRegisterType<ShellInterface>("mqmlinterface", 1, 0, "MQmlInterface");
    s_previousHandler = qInstallMessageHandler(recordWarnings);
}

void tst_QmlDesktop::init()
{
    s_loggedWarnings.clear();
    m_warnings.clear();
    m_pView = new QQuickView;
    m_pView->engine()->setOutputWarningsToStandardError(true);
    connect(m_pView->engine(), &QQmlEngine::warnings, this,
            [this](const QList<QQmlError> &w) { m_warnings << w; });

    // The interface object is built from the real QML file on top of the recording class, so the
    // properties that file declares can be set by name in the tests.
    QQmlComponent component(m_pView->engine(), QUrl(QStringLiteral("qrc:/qml/QmlInterface.qml")));
    QObject *object = component.create();
    QVERIFY2(object, qPrintable(component.errorString()));
    m_pInterface = qobject_cast<ShellInterface *>(object);
    QVERIFY(m_pInterface);
    // An object from create() belongs to the caller, so the view is made its parent here.
    m_pInterface->setParent(m_pView);
    m_pMessages = new MessageBoxRecorder;
    m_pMessages->setParent(m_pView);
    m_pGauge = new MeterGaugeLocalization(m_pView);

    // These names are looked up by the shell's QML, so they are set here, before loadDesktop()
    // loads it.
    QQmlContext *context = m_pView->engine()->rootContext();
    context->setContextProperty(QStringLiteral("intrf"), m_pInterface);
    context->setContextProperty(QStringLiteral("MsgBoxController"), m_pMessages);
    context->setContextProperty(QStringLiteral("MeterGaugeLocalValue"), m_pGauge);
    // The position in this list is the index that entryClicked receives: 0 for About, 1 for the
    // project information, 2 for the network status.
    context->setContextProperty(QStringLiteral("setupMenuData"),
                                QStringList{QStringLiteral("About Meridyn Remote..."),
                                            QStringLiteral("Project Information..."),
                                            QStringLiteral("Network Status...")});
    // A single scene leaves the scene menu disabled. A test that needs it enabled replaces this
    // list before loading.
    context->setContextProperty(QStringLiteral("sceneMenuData"),
                                QStringList{QStringLiteral("COLLECTION1")});
}

void tst_QmlDesktop::cleanup()
{
    // Goes first so that warnings raised while the QML tree is torn down are still logged and fail
    // the test below.
    delete m_pView;
    m_pView = nullptr;
    QStringList engineWarnings;
    for (const QQmlError &error : std::as_const(m_warnings))
        engineWarnings << error.toString();
    QVERIFY2(engineWarnings.isEmpty(), qPrintable(engineWarnings.join(QLatin1Char('\n'))));
    QVERIFY2(s_loggedWarnings.isEmpty(), qPrintable(s_loggedWarnings.join(QLatin1Char('\n'))));
}

void tst_QmlDesktop::loadDesktop(const QString &top, const QString &bottom)
{
    // A null argument keeps the row the interface already has, while an empty string that is not
    // null is written. The rows go in before the source is set, so the first load already builds
    // them.
    if (!top.isNull())
        m_pInterface->setProperty("topRow", top);
    if (!bottom.isNull())
        m_pInterface->setProperty("bottomRow", bottom);
    m_pView->setSource(QUrl(QStringLiteral("qrc:/qml/QmlDesktop.qml")));
    QCOMPARE(m_pView->status(), QQuickView::Ready);
    // The height tests compute from this size: of 700, the tool bar takes 8.5 percent and the
    // status bar 8 percent.
    m_pView->resize(400, 700);
    m_pView->show();
    // Mouse events and the grabbed picture need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_pView));
    // The frame sizes the root to the window; here the test does it.
    root()->setSize(QSizeF(400, 700));
}

QQuickItem *tst_QmlDesktop::find(const char *name) const
{
    // Searches the whole object tree below the root by objectName; gives null if nothing has that
    // name or the match is no QQuickItem.
    return root()->findChild<QQuickItem *>(QString::fromLatin1(name));
}

void tst_QmlDesktop::loadsRowsAndRegistersObjects()
{
    loadDesktop();
    QVERIFY(root()->property("topLoad").toBool());
    QVERIFY(root()->property("botLoad").toBool());
    QCOMPARE(topObject()->objectName(), QStringLiteral("toolBar"));
    QCOMPARE(botObject()->objectName(), QStringLiteral("statusBar"));
    // Compares pointers: the interface must have been handed the very items that are on display.
    QCOMPARE(m_pInterface->objects.value(QStringLiteral("QmlCanvas")), root());
    QCOMPARE(m_pInterface->objects.value(QStringLiteral("QmlView")), find("qmlView"));
    QCOMPARE(m_pInterface->objects.value(QStringLiteral("Connected")), find("connectionIndicator"));
    QCOMPARE(root()->property("topRow").toString(),
             QStringLiteral("qrc:/qml/objects/QmlToolBarObject.qml"));
    QCOMPARE(root()->property("bottomRow").toString(),
             QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml"));
}

void tst_QmlDesktop::rowHeightsFollowRatios()
{
    loadDesktop();
    auto *top = qobject_cast<QQuickItem *>(topObject());
    auto *bottom = qobject_cast<QQuickItem *>(botObject());
    // Waits for the layout to settle at 59.5; the values after it are then compared at once.
    QTRY_COMPARE(top->height(), 700 * 0.085);
    QCOMPARE(bottom->height(), 700 * 0.08);
    // The bar's y is relative to its slot, so the slot's y is added to get the window position:
    // 700 - 56 = 644.
    QCOMPARE(bottom->y() + bottom->parentItem()->y(), 700 - 700 * 0.08);
    // The shell writes the sizes that the rows and menus read.
    QCOMPARE(m_pInterface->property("toolBarImageSize").toInt(), int(700 * 0.085 * 0.4375));
    // The fraction is cut off, not rounded: 56 * 0.3125 = 17.5 gives 17, and the tool bar image
    // size above, 26.03, gives 26.
    QCOMPARE(m_pInterface->property("statusBarTextSize").toInt(), int(700 * 0.08 * 0.3125));
    auto *view = find("qmlView");
    // The canvas gets what the two rows leave: 700 - 59.5 - 56 = 584.5, from which the menu text
    // size follows as about 21.9.
    QCOMPARE(view->height(), 700 - 700 * 0.085 - 700 * 0.08);
    QCOMPARE(m_pInterface->property("menuTextSize").toReal(), view->height() * 0.0375);
}

void tst_QmlDesktop::refusesRowsNotCompiledIn_data()
{
    QTest::addColumn<QString>("row");
    QTest::newRow("local file") << QStringLiteral("file:///tmp/QmlToolBarObject.qml");
    QTest::newRow("network") << QStringLiteral("http://127.0.0.1:8080/QmlToolBarObject.qml");
    QTest::newRow("plain path") << QStringLiteral("/tmp/QmlToolBarObject.qml");
    // Starts with the accepted folder but resolves to qrc:/tmp/x.qml, so comparing the beginning
    // of the address would not be enough to refuse it.
    QTest::newRow("climbs out of qml") << QStringLiteral("qrc:/qml/../tmp/x.qml");
    QTest::newRow("empty") << QString::fromLatin1("");
}

void tst_QmlDesktop::refusesRowsNotCompiledIn()
{
    QFETCH(QString, row);
    // Must precede the load. It also makes the test fail if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Refusing to load a row")));
    loadDesktop(row, QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml"));
    QVERIFY(!root()->property("topLoad").toBool());
    QVERIFY(!topObject());
    // A refused row takes no space: the canvas is 700 - 56 = 644 high.
    QCOMPARE(find("qmlView")->height(), 700 - 700 * 0.08);
    // The expected warning was recorded although QtTest ignored it; left in the list it would fail
    // cleanup().
    s_loggedWarnings.clear();
}

void tst_QmlDesktop::missingCompiledRowLeavesSlotEmpty()
{
    // The address passes the check on rows, but there is no such file. This is a debug message,
    // which recordWarnings() does not collect, so nothing needs clearing at the end.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral(
                             "^Error creating component at: qrc:/qml/objects/QmlNoSuchBar.qml")));
    loadDesktop(QStringLiteral("qrc:/qml/objects/QmlNoSuchBar.qml"));
    QVERIFY(!root()->property("topLoad").toBool());
    QCOMPARE(find("qmlView")->y(), 0.0);
}

void tst_QmlDesktop::questionMarkLoadsNothing()
{
    // With both rows absent the canvas fills the whole 700 of the window.
    loadDesktop(QStringLiteral("?"), QStringLiteral("?"));
    QVERIFY(!root()->property("topLoad").toBool());
    QVERIFY(!root()->property("botLoad").toBool());
    QCOMPARE(find("qmlView")->height(), 700.0);
}

void tst_QmlDesktop::minimumToolBarLoadsTopRowTwice()
{
    loadDesktop(QStringLiteral("qrc:/qml/objects/QmlMinToolBarObject.qml"));
    QCOMPARE(topObject()->objectName(), QStringLiteral("minToolBar"));
    // The small bar has 0.625 of the normal height: 59.5 * 0.625 = 37.1875.
    QCOMPARE(qobject_cast<QQuickItem *>(topObject())->height(), 700 * 0.085 * 0.625);
    m_pInterface->calls.clear();
    QMetaObject::invokeMethod(root(), "reloadCanvas");
    // Each creation of the bar registers its connection indicator, so the number of these calls
    // tells how often the bar was created.
    QCOMPARE(m_pInterface->count(QStringLiteral("setObject:Connected:obj")), 2);

    // A standard tool bar with a status bar is created once per reload.
    root()->setProperty("topRow", QStringLiteral("qrc:/qml/objects/QmlToolBarObject.qml"));
    m_pInterface->calls.clear();
    QMetaObject::invokeMethod(root(), "reloadCanvas");
    QCOMPARE(m_pInterface->count(QStringLiteral("setObject:Connected:obj")), 1);
    QCOMPARE(topObject()->objectName(), QStringLiteral("toolBar"));

    // resetCanvas copies the interface's rows back without reloading.
    QMetaObject::invokeMethod(root(), "resetCanvas");
    // The row was changed on the root alone, so the interface still holds the small bar. The
    // property goes back to it, while the bar on display stays the standard one until a reload.
    QCOMPARE(root()->property("topRow").toString(),
             QStringLiteral("qrc:/qml/objects/QmlMinToolBarObject.qml"));
    QCOMPARE(topObject()->objectName(), QStringLiteral("toolBar"));
}

void tst_QmlDesktop::statusBarArrowsPostEvents()
{
    loadDesktop();
    QTest::mouseClick(m_pView, Qt::LeftButton, {}, centreOf(find("leftArrowArea")));
    QTest::mouseClick(m_pView, Qt::LeftButton, {}, centreOf(find("rightArrowArea")));
    QCOMPARE(m_pInterface->count(QStringLiteral("post:event:leftarrow")), 1);
    QCOMPARE(m_pInterface->count(QStringLiteral("post:event:rightarrow")), 1);
}

void tst_QmlDesktop::rightClickMenuFollowsSwitch()
{
    loadDesktop();
    auto *menu = root()->findChild<QObject *>(QStringLiteral("layoutMenu"));
    QVERIFY(menu);
    // Open for 2 s only: its signal is kept, however late the test looks.
    QSignalSpy opened(menu, SIGNAL(opened()));
    const QPoint at = centreOf(find("qmlView"));

    m_pInterface->setProperty("rightClickEnable", false);
    QTest::mouseClick(m_pView, Qt::RightButton, {}, at);
    QTest::qWait(50); // nothing signals that a menu did not open
    QVERIFY(!menu->property("visible").toBool());
    QCOMPARE(opened.count(), 0);

    m_pInterface->setProperty("rightClickEnable", true);
    QTest::mouseClick(m_pView, Qt::RightButton, {}, at);
    QTRY_COMPARE(opened.count(), 1);
}

void tst_QmlDesktop::rightClickMenuClosesByItself()
{
    loadDesktop();
    auto *menu = root()->findChild<QObject *>(QStringLiteral("layoutMenu"));
    QVERIFY(menu);
    const QPoint at = centreOf(find("qmlView"));
    // The menu's closing timer, which it starts as it opens.
    QObject *closeTimer = soleQmlTimerOf(menu->parent());
    QVERIFY(closeTimer);
    PopupTimeline timeline(menu, closeTimer);
    // Before the click, the cause of it all.
    timeline.start();
    QTest::mouseClick(m_pView, Qt::RightButton, {}, at);
    // Waits for the recorded closing rather than for the visible state, which is also false before
    // the menu opens. The long limit matters just on failure.
    QTRY_VERIFY_WITH_TIMEOUT(timeline.events.contains(QStringLiteral("closed")), 30000);
    // The timer's start may come before or after "opened", so it is taken out of the order check
    // and counted on its own.
    QStringList shown = timeline.events;
    shown.removeAll(QStringLiteral("timer started"));
    QCOMPARE(shown, (QStringList{"opened", "closed"}));
    QCOMPARE(timeline.events.count(QStringLiteral("timer started")), 1);
    // Stopping the timer is not recorded, so the closing is the last event. This clock also counts
    // the opening and any stall, which can only make the value larger; it therefore serves as a
    // lower bound and the ticks as the upper one.
    const qint64 closedAt = timeline.atMs.last();
    QVERIFY2(closedAt >= 1500, qPrintable(QString::number(closedAt)));
    // Open 2000 ms from the timer's start, 80 ticks; with a doubled timer
    // 4000 ms, 160: halfway.
    QVERIFY2(timeline.openForTicks >= 0 && timeline.openForTicks < 3000 / timeline.tickMs(),
             qPrintable(QStringLiteral("%1 ticks").arg(timeline.openForTicks)));
    // Closing by itself must not act like choosing the entry.
    QCOMPARE(m_pInterface->count(QStringLiteral("panelSetup")), 0);
}

void tst_QmlDesktop::setupMenuHandlesItsEntries()
{
    loadDesktop();
    auto *setupMenu = root()->findChild<QQuickItem *>(QStringLiteral("setupMenu"));
    QVERIFY(setupMenu);
    QVERIFY(setupMenu->isEnabled());
    QCOMPARE(setupMenu->parentItem(), root());

    QTest::mouseClick(m_pView, Qt::LeftButton, {}, centreOf(find("setupButtonArea")));
    QTRY_VERIFY(setupMenu->isVisible());
    QCOMPARE(m_pInterface->objects.value(QStringLiteral("ModalObject")), setupMenu);

    // Invoked directly with the index and the text, as if the entry had been clicked. Untyped QML
    // parameters are passed as QVariant.
    QMetaObject::invokeMethod(setupMenu, "entryClicked", Q_ARG(QVariant, 1),
                              Q_ARG(QVariant, QStringLiteral("Project Information...")));
    QMetaObject::invokeMethod(setupMenu, "entryClicked", Q_ARG(QVariant, 2),
                              Q_ARG(QVariant, QStringLiteral("Network Status...")));
    QCOMPARE(m_pMessages->shown, (QStringList{QStringLiteral("Project Information...|project info"),
                                              QStringLiteral("Network Status...|network status")}));
    // The two information entries leave the menu open behind their message; it closes with the
    // about box further down.
    QVERIFY(setupMenu->isVisible());

    auto *about = root()->findChild<QObject *>(QStringLiteral("aboutBox"));
    QMetaObject::invokeMethod(setupMenu, "entryClicked", Q_ARG(QVariant, 0),
                              Q_ARG(QVariant, QStringLiteral("About Meridyn Remote...")));
    QTRY_VERIFY(about->property("opened").toBool());
    QCOMPARE(about->property("title").toString(), QStringLiteral("About Meridyn Remote..."));
    QVERIFY(
        about->property("versionText").toString().startsWith(QStringLiteral("Version 3.1.18.0")));
    QMetaObject::invokeMethod(about, "close");
    QTRY_VERIFY(!setupMenu->isVisible());
    // The key was present while the menu was open, so a null here shows that the menu took its
    // registration back.
    QVERIFY(!m_pInterface->objects.value(QStringLiteral("ModalObject")));

    for (const QString &call : std::as_const(m_pInterface->calls))
        QVERIFY2(!call.startsWith(QStringLiteral("post:system")), qPrintable(call));
}

void tst_QmlDesktop::singleSceneMenuIsDisabled()
{
    loadDesktop();
    auto *sceneMenu = root()->findChild<QQuickItem *>(QStringLiteral("sceneMenu"));
    QVERIFY(!sceneMenu->isEnabled());
    QTest::mouseClick(m_pView, Qt::LeftButton, {}, centreOf(find("sceneTitle")));
    QTest::qWait(50); // nothing signals that a menu did not open
    QVERIFY(!sceneMenu->isVisible());
}

void tst_QmlDesktop::sceneMenuPostsSceneAndUnregisters()
{
    // Replaces the one-scene list from init(), before the shell is loaded and reads it.
    m_pView->engine()->rootContext()->setContextProperty(
        QStringLiteral("sceneMenuData"),
        QStringList{QStringLiteral("COLLECTION1"), QStringLiteral("Lobby")});
    loadDesktop();
    auto *sceneMenu = root()->findChild<QQuickItem *>(QStringLiteral("sceneMenu"));
    QVERIFY(sceneMenu->isEnabled());
    QTest::mouseClick(m_pView, Qt::LeftButton, {}, centreOf(find("sceneTitle")));
    QTRY_VERIFY(sceneMenu->isVisible());
    QMetaObject::invokeMethod(sceneMenu, "entryClicked", Q_ARG(QVariant, 1),
                              Q_ARG(QVariant, QStringLiteral("Lobby")));
    QVERIFY(!sceneMenu->isVisible());
    QCOMPARE(m_pInterface->count(QStringLiteral("post:scene:Lobby")), 1);
    // Picks the entry before the last. The menu must unregister before the scene is posted, as in
    // a log ending with "setObject:ModalObject:null", "post:scene:Lobby".
    QCOMPARE(m_pInterface->calls.mid(m_pInterface->calls.size() - 2, 1),
             QStringList{QStringLiteral("setObject:ModalObject:null")});
}

void tst_QmlDesktop::cancelClosesOpenMenu()
{
    loadDesktop();
    auto *setupMenu = root()->findChild<QQuickItem *>(QStringLiteral("setupMenu"));
    QMetaObject::invokeMethod(setupMenu, "popup");
    QVERIFY(setupMenu->isVisible());
    // Setting the property is enough to close the menu at once, hence the checks without waiting.
    setupMenu->setProperty("cancel", true);
    QVERIFY(!setupMenu->isVisible());
    QVERIFY(!m_pInterface->objects.value(QStringLiteral("ModalObject")));
    // Opening again clears the cancel flag.
    QMetaObject::invokeMethod(setupMenu, "popup");
    QVERIFY(!setupMenu->property("cancel").toBool());
    QVERIFY(setupMenu->isVisible());
}

void tst_QmlDesktop::zeroSizedCanvasNeverAsksForResize()
{
    loadDesktop();
    // Drops the resize requests made while loading.
    m_pInterface->calls.clear();
    root()->setSize(QSizeF(0, 0));
    // One side of zero is still no usable size, so this must stay as quiet as 0 by 0.
    root()->setSize(QSizeF(300, 0));
    QCOMPARE(m_pInterface->count(QStringLiteral("canvasResize")), 0);
    root()->setSize(QSizeF(300, 500));
    // How many requests one change of size makes is left open; at least one must come.
    QVERIFY(m_pInterface->count(QStringLiteral("canvasResize")) > 0);
}

void tst_QmlDesktop::outsideTextsArePlain()
{
    m_pInterface->setProperty("headerTitle", QStringLiteral("<b>Site</b> & <i>Hall</i>"));
    // Read as rich text, this would make the text item fetch a picture instead of showing the
    // characters.
    m_pInterface->setProperty("sceneTitle", QStringLiteral("<img src=\"http://127.0.0.1/x.png\">"));
    loadDesktop();
    for (const char *name : {"facilityTitle", "sceneTitle"}) {
        QQuickItem *text = find(name);
        QVERIFY(text);
        QCOMPARE(text->property("textFormat").toInt(), 0 /* Text.PlainText */);
    }
    QCOMPARE(find("facilityTitle")->property("text").toString(),
             QStringLiteral("<b>Site</b> & <i>Hall</i>"));
}

void tst_QmlDesktop::popupListReportsChoiceAndCancel()
{
    loadDesktop();
    QQmlComponent component(m_pView->engine(),
                            QUrl(QStringLiteral("qrc:/qml/objects/QmlPopupList.qml")));
    auto *list = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(list, qPrintable(component.errorString()));
    // Sets the visual parent, which does not own the item; that is why the test deletes the list
    // at its end.
    list->setParentItem(root());
    list->setProperty("model", QStringList{QStringLiteral("One"), QStringLiteral("Two")});
    QSignalSpy clicks(list, SIGNAL(listClick(int)));

    // Outside the body: cancelled.
    QTest::mouseClick(m_pView, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicks.count(), 1);
    // Taking the entry out empties the spy, so the next count of 1 is a new signal. The index -1
    // stands for no choice.
    QCOMPARE(clicks.takeFirst().at(0).toInt(), -1);

    list->setProperty("cancel", true);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.takeFirst().at(0).toInt(), -1);
    // Showing the list again resets the cancel flag, so the same list can be used more than once.
    list->setVisible(false);
    list->setVisible(true);
    QVERIFY(!list->property("cancel").toBool());
    delete list;
}

void tst_QmlDesktop::messageBoxQuitsEngineOnButton()
{
    loadDesktop();
    QQmlComponent component(m_pView->engine(),
                            QUrl(QStringLiteral("qrc:/qml/objects/QmlMessageDialog.qml")));
    auto *box = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(box, qPrintable(component.errorString()));
    box->setParentItem(root());
    box->setProperty("title", QStringLiteral("Title"));
    box->setProperty("text", QStringLiteral("Some <b>text</b>"));
    // Qt.quit() in QML arrives as this signal. Nothing here connects it to the application, so the
    // test runs on and can count it.
    QSignalSpy quit(m_pView->engine(), &QQmlEngine::quit);

    // A click outside the box is swallowed.
    QTest::mouseClick(m_pView, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(quit.count(), 0);

    auto *button = box->findChild<QQuickItem *>(QStringLiteral("messageButton"));
    QTest::mouseClick(m_pView, Qt::LeftButton, {}, centreOf(button));
    QCOMPARE(quit.count(), 1);
    box->setProperty("cancel", true);
    // The count is cumulative: one from the button, one from the cancel flag.
    QCOMPARE(quit.count(), 2);
    delete box;
}

void tst_QmlDesktop::screenshotShowsShell()
{
    loadDesktop();
    const QImage shot = m_pView->grabWindow();
    QVERIFY(!shot.isNull());
    // The picture is in device pixels. On a screen with a ratio of 2 it is 800 wide, so the point
    // 150,10 is read at 300,20.
    const qreal scale = shot.width() / 400.0;
    auto pixel = [&](int x, int y) { return shot.pixelColor(int(x * scale), int(y * scale)); };

    // Tool bar background, status bar background, canvas in between.
    QCOMPARE(pixel(150, 10).name(), QStringLiteral("#f6f6f6"));
    QCOMPARE(pixel(150, 300).name(), QStringLiteral("#ffffff"));
    // The status bar starts at 644, so 690 lies inside it, near the left edge.
    QCOMPARE(pixel(3, 690).name(), QStringLiteral("#f3f3f3"));

    // Somewhere in the tool bar the red connection indicator shows.
    auto *indicator = find("connectionIndicator");
    const QRectF r =
        indicator->mapRectToScene(QRectF(0, 0, indicator->width(), indicator->height()));
    bool red = false;
    // Walks along the middle line of the indicator and stops at the first red pixel; one is
    // enough.
    for (int x = int(r.left()); x < int(r.right()) && !red; ++x) {
        const QColor c = pixel(x, int(r.center().y()));
        // Limits instead of an exact colour leave room for shading and smoothed edges.
        red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
    }
    QVERIFY(red);
}

// Supplies main() with a GUI application. The include after it is needed because the Q_OBJECT
// classes are defined in this source file.
QTEST_MAIN(tst_QmlDesktop)
#include "tst_QmlDesktop.moc"
