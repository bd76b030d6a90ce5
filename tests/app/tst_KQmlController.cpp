// The QML view controller inside the running application: the view it
// embeds, the context it publishes and the shell it shows.
#include <QtTest>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSplitter>

#include "KMainController.h"
#include "KQmlController.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include "support/QmlWarnings.h"

// Runs the real main controller against a fresh model for each test and looks at the results from
// outside: through the model's pointers, the QML root context, a grabbed image and simulated
// input. Tests that need the canvas call ensureDesktop() first; the others check the state just
// after start-up. A test passes only if cleanup() also finds no recorded QML warning.
class tst_KQmlController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpPublishesShellContext();
    void setGeometryPlacesSplitter();
    void screenshotShowsShellAroundBlankPanel();
    void rightClickMenuStaysShutAfterStartUp();
    void messageBoxClosesAndApplicationRuns();
    void attachWindowRebuildsView();

private:
    // Looked up by id on each call instead of being kept. The cast is unchecked, so whatever is
    // registered under ControllerQml must be a KQmlController; init() stops the test if the lookup
    // gives null.
    KQmlController *qmlController() const
    {
        return static_cast<KQmlController *>(m_pModel->findController(ControllerQml));
    }
    // Asked anew each time because attachWindow() replaces the frame, so a pointer kept across
    // that call would dangle.
    VQmlFrame *frame() const { return qmlController()->frame(); }
    // The canvas settings show the desktop canvas; where they did not (no
    // canvas model yet), the test shows it the same way.
    void ensureDesktop();

    // Owned here: made in init() and deleted in cleanup().
    MModel *m_pModel = nullptr;
};

void tst_KQmlController::initTestCase()
{
    QmlWarnings::install();
}

void tst_KQmlController::init()
{
    // Drops what an earlier test left behind, so that cleanup() blames only the test that has just
    // run.
    QmlWarnings::recorded().clear();
    m_pModel = new MModel;
    auto *controller = new KMainController;
    // Model and application are set before the controller is added. Nothing here adds the QML
    // controller itself, yet the lookup below must find it as soon as these calls are done.
    controller->setModel(m_pModel);
    controller->setApplication(qApp);
    m_pModel->addController(controller);
    QVERIFY(qmlController());
    QVERIFY(frame());
}

void tst_KQmlController::cleanup()
{
    // The model goes before the record is read, so warnings that come up during the teardown fail
    // the test too.
    delete m_pModel;
    m_pModel = nullptr;
    QVERIFY2(QmlWarnings::recorded().isEmpty(),
             qPrintable(QmlWarnings::recorded().join(QLatin1Char('\n'))));
}

void tst_KQmlController::ensureDesktop()
{
    if (!frame()->rootObject()) {
        frame()->setSource(QUrl(QStringLiteral("qrc:/qml/QmlDesktop.qml")));
        QCOMPARE(frame()->status(), QQuickView::Ready);
        // Binding the model again lets it reach the canvas functions.
        m_pModel->setQmlInterface(frame()->interface());
        emit m_pModel->reloadCanvas();
    }
    // The size is what the pixel positions in the screenshot test count on: a shell 400 wide and
    // 700 high.
    qmlController()->setGeometry(QRect(258, 2, 400, 700));
    QVERIFY(QTest::qWaitForWindowExposed(frame()));
    // The root item may take the new size only after some events have run, so the height is
    // polled. Once it fits, the width is compared without waiting.
    QTRY_COMPARE(frame()->rootObject()->height(), 700.0);
    QCOMPARE(frame()->rootObject()->width(), 400.0);
    m_pModel->onExtraRefreshTimerTimeout();
}

void tst_KQmlController::startUpPublishesShellContext()
{
    QCOMPARE(qmlController()->typeId(), ControllerType(0x1003));
    MQmlInterface *intrf = frame()->interface();
    QVERIFY(intrf);
    // Model, frame and interface must refer to one another, so each link is checked from both
    // ends.
    QCOMPARE(m_pModel->qmlInterface(), intrf);
    QCOMPARE(m_pModel->qmlFrame(), frame());
    QCOMPARE(intrf->frame(), frame());
    QCOMPARE(intrf->model(), m_pModel);

    QQmlContext *context = frame()->engine()->rootContext();
    // A property that is not set gives an invalid variant, which turns into a null pointer and
    // fails the comparison.
    QCOMPARE(context->contextProperty(QStringLiteral("intrf")).value<QObject *>(), intrf);
    QObject *gauge =
        context->contextProperty(QStringLiteral("MeterGaugeLocalValue")).value<QObject *>();
    QVERIFY(gauge);
    // Four numbers in one list: a failure reports the index that differs, so index 2 points at
    // alignerWidth.
    QCOMPARE(QList<float>({gauge->property("barWidth").toFloat(),
                           gauge->property("barHeightDif").toFloat(),
                           gauge->property("alignerWidth").toFloat(),
                           gauge->property("digitOffset").toFloat()}),
             QList<float>({15.0f, 10.0f, 66.0f, -8.0f}));
    QVERIFY(context->contextProperty(QStringLiteral("MsgBoxController")).value<QObject *>());
    QCOMPARE(context->contextProperty(QStringLiteral("setupMenuData")).toStringList(),
             (QStringList{QStringLiteral("About Meridyn Remote..."),
                          QStringLiteral("Project Information..."),
                          QStringLiteral("Network Status...")}));

    QString answer;
    // Called by name through the meta-object, as QML would. The call returns false if the method
    // cannot be invoked that way.
    QVERIFY(QMetaObject::invokeMethod(intrf, "getDesktopOrMobile", Q_RETURN_ARG(QString, answer)));
    QCOMPARE(answer, QStringLiteral("desktop"));
    QCOMPARE(intrf->property("rightClickEnable").toBool(), false);
    QCOMPARE(intrf->property("editModeEnable").toBool(), true);
}

void tst_KQmlController::setGeometryPlacesSplitter()
{
    // A QRect made from two points includes both corners: 557 - 258 + 1 gives the width 300, and
    // 501 - 2 + 1 the height 500.
    qmlController()->setGeometry(QRect(QPoint(258, 2), QPoint(557, 501)));
    QCOMPARE(qmlController()->splitter()->geometry(), QRect(258, 2, 300, 500));
    QCOMPARE(qmlController()->splitter()->parentWidget(),
             m_pModel->mainWindow()->findChild<QWidget *>(QStringLiteral("centralWidget")));
}

void tst_KQmlController::screenshotShowsShellAroundBlankPanel()
{
    ensureDesktop();
    QQuickItem *root = frame()->rootObject();
    auto *title = root->findChild<QQuickItem *>(QStringLiteral("facilityTitle"));
    auto *sceneTitle = root->findChild<QQuickItem *>(QStringLiteral("sceneTitle"));
    QVERIFY(title && sceneTitle);
    QCOMPARE(title->property("text").toString(), QStringLiteral("SITE NAME"));
    QCOMPARE(sceneTitle->property("text").toString(), QStringLiteral("COLLECTION1"));

    const QImage shot = frame()->grabWindow();
    QVERIFY(!shot.isNull());
    shot.save(QStringLiteral("shell.png"));
    // The grab is in device pixels while the positions below are in scene units. With a grab 800
    // wide the scale is 2, and pixel(200, 350) reads the image at (400, 700).
    const qreal scale = shot.width() / 400.0;
    auto pixel = [&](qreal x, qreal y) { return shot.pixelColor(int(x * scale), int(y * scale)); };

    // Tool bar over the blank white canvas over the status bar.
    QCOMPARE(pixel(250, 55).name(), QStringLiteral("#f6f6f6"));
    QCOMPARE(pixel(200, 350).name(), QStringLiteral("#ffffff"));
    QCOMPARE(pixel(200, 698).name(), QStringLiteral("#f3f3f3"));

    // The site name is drawn at the left of the tool bar.
    const QRectF t = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
    // Glyph positions depend on the font, so no single pixel is named. The scan runs along the
    // middle line of the title and stops at the first dark pixel within 100 units.
    bool ink = false;
    for (qreal x = t.left(); x < t.left() + 100 && !ink; ++x)
        ink = pixel(x, t.center().y()).lightness() < 100;
    QVERIFY(ink);

    // The red connection indicator.
    auto *indicator = root->findChild<QQuickItem *>(QStringLiteral("connectionIndicator"));
    // An item's own rectangle starts at 0, 0; mapping it to the scene adds the offsets of its
    // parents and gives positions that pixel() understands.
    const QRectF r =
        indicator->mapRectToScene(QRectF(0, 0, indicator->width(), indicator->height()));
    bool red = false;
    for (qreal x = r.left(); x < r.right() && !red; ++x) {
        const QColor c = pixel(x, r.center().y());
        // Limits instead of one exact colour leave room for blended edges: (200, 40, 40) counts as
        // red, while white fails on green and blue.
        red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
    }
    QVERIFY(red);

    // "COLLECTION1" is written in the status bar.
    const QRectF s =
        sceneTitle->mapRectToScene(QRectF(0, 0, sceneTitle->width(), sceneTitle->height()));
    bool text = false;
    for (qreal x = s.left(); x < s.right() && !text; ++x)
        text = pixel(x, s.center().y()).lightness() < 100;
    QVERIFY(text);
}

void tst_KQmlController::rightClickMenuStaysShutAfterStartUp()
{
    ensureDesktop();
    QObject *menu = frame()->rootObject()->findChild<QObject *>(QStringLiteral("layoutMenu"));
    QVERIFY(menu);
    // The point lies in the middle of the blank canvas, the same spot the screenshot test finds
    // white.
    QTest::mouseClick(frame(), Qt::RightButton, {}, QPoint(200, 350));
    QTest::qWait(50); // nothing signals that a menu did not open
    QVERIFY(!menu->property("visible").toBool());
}

void tst_KQmlController::messageBoxClosesAndApplicationRuns()
{
    ensureDesktop();
    auto *setupMenu = frame()->rootObject()->findChild<QQuickItem *>(QStringLiteral("setupMenu"));
    QVERIFY(setupMenu);
    QMetaObject::invokeMethod(setupMenu, "popup");
    // Opening the menu must register it as the modal object; the cancel() at the end relies on
    // that to dismiss it.
    QCOMPARE(VModeManager::instance()->modalObject(), setupMenu);

    QString seenTitle;
    // Queued before the entry is clicked, because that call returns only when the message box has
    // been answered. The timer fires in the event loop that runs while the box is open.
    QTimer::singleShot(0, this, [&seenTitle] {
        std::function<void()> answer = [&seenTitle, &answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, answer);
                return;
            }
            seenTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        };
        answer();
    });
    // The arguments are variants because that is how untyped QML parameters appear to C++. Index 1
    // is the second line of setupMenuData, counted from 0.
    QMetaObject::invokeMethod(setupMenu, "entryClicked", Q_ARG(QVariant, 1),
                              Q_ARG(QVariant, QStringLiteral("Project Information...")));
    QCOMPARE(seenTitle, QStringLiteral("Project Information..."));
    QVERIFY(!QApplication::activeModalWidget());
    // Still running: the view keeps answering and the menu is dismissed by a cancel.
    VModeManager::instance()->cancel();
    QTRY_VERIFY(!setupMenu->isVisible());
    QVERIFY(m_pModel->mainWindow()->isVisible());
}

void tst_KQmlController::attachWindowRebuildsView()
{
    // A QPointer turns null when its object is deleted. Comparing plain addresses would prove
    // less, since a new object may be given the old address.
    QPointer<VQmlFrame> oldFrame = frame();
    QPointer<MQmlInterface> oldInterface = frame()->interface();
    qmlController()->attachWindow();
    // Checked with no event loop in between, so the old view must be deleted within attachWindow()
    // itself; a deferred delete would fail here.
    QVERIFY(oldFrame.isNull());
    QVERIFY(oldInterface.isNull());
    QVERIFY(frame());
    QVERIFY(frame()->interface());
    QCOMPARE(m_pModel->qmlInterface(), frame()->interface());
    QCOMPARE(m_pModel->qmlFrame(), frame());
    // Context properties belong to an engine, so the new view has to get its own set; the three
    // menu lines stand for it.
    QCOMPARE(frame()
                 ->engine()
                 ->rootContext()
                 ->contextProperty(QStringLiteral("setupMenuData"))
                 .toStringList()
                 .size(),
             3);
}

// With widgets in use this main function creates a QApplication, the one init() passes on as qApp.
// The moc include after it is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_KQmlController)
#include "tst_KQmlController.moc"
