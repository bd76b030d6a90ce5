// Regions: the jump to their panel outside edit mode, pressed through the
// real mouse zone where the picture matters, and the warning for a region
// that links nowhere.
#include <QtTest>

#include "support/CanvasTestEnv.h"
#include "support/ViewSettled.h"
#include "BCommand.h"
#include "UMessageBox.h"
#include "WRegion.h"

using WidgetTest::Canvas;

// Drives a region in two ways: by calling outputPressed with item coordinates, or by sending mouse
// events to the window that shows the canvas. A hit starts the region's jump timer, and the jump
// shows later as a change of the model's current panel. Tests therefore check the state right
// after the press first and then let the event loop run. A new canvas is built for each test.
class tst_WRegion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pressOnLShapeJumpsLater_data();
    void pressOnLShapeJumpsLater();
    void twoQuickPressesJumpOnce();
    void emptyPathWarnsAndStays();
    void zonePressesFollowDrawnShape_data();
    void zonePressesFollowDrawnShape();
    void editModePressDoesNotJump();
    void pathTravelsThroughFileAndProperty();

private:
    // Puts the control in m_pControl and returns its region with the target path set through the
    // property. The result is null when the load fails or the widget is no WRegion, so callers
    // check it before use.
    WRegion *loadRegion(const QString &path)
    {
        m_pControl = m_pCanvas->load(QStringLiteral(":/data/Graphics/Region.xml"));
        auto *region =
            m_pControl ? qobject_cast<WRegion *>(m_pControl->findWidget(QStringLiteral("region")))
                       : nullptr;
        if (region)
            region->setPropertyValue(PropertyIds::TargetPanelPath, path);
        return region;
    }

    Canvas *m_pCanvas = nullptr;
    // Set by loadRegion; meaningful only once that has run in the same test.
    CControl *m_pControl = nullptr;
};

void tst_WRegion::init()
{
    // Without this, a warning left from an earlier test would fail this one in cleanup.
    WidgetTest::qmlWarnings().clear();
    m_pCanvas = new Canvas;
}

void tst_WRegion::cleanup()
{
    // The canvas goes before the check, so warnings raised during its destruction count too. The
    // pointer is reset first because a failing QVERIFY2 returns at once.
    delete m_pCanvas;
    m_pCanvas = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WRegion::pressOnLShapeJumpsLater_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<bool>("hit");
    // This point lies inside the shape's bounding box but outside the L, so a plain rectangle test
    // would wrongly accept it.
    QTest::newRow("cut-out corner") << QPointF(90, 90) << false;
    QTest::newRow("upper arm") << QPointF(30, 30) << true;
    QTest::newRow("lower arm") << QPointF(30, 110) << true;
    QTest::newRow("right of the upper arm") << QPointF(135, 30) << false;
}

void tst_WRegion::pressOnLShapeJumpsLater()
{
    QFETCH(QPointF, press);
    QFETCH(bool, hit);
    WRegion *region = loadRegion(QStringLiteral("..\\Main\\Other"));
    QVERIFY(region);
    // The return value tells whether the point lies in the shape; the jump itself is left to the
    // timer.
    QCOMPARE(region->outputPressed(float(press.x()), float(press.y())), hit);
    // Nothing happens within the press itself.
    QCOMPARE(m_pCanvas->model.currentPanel(), m_pCanvas->home);
    QCOMPARE(region->jumpTimer().isActive(), hit);
    // A miss started no timer, so there is nothing to wait for.
    if (!hit)
        return;
    QCOMPARE(region->jumpTimer().interval(), 5);
    QTRY_COMPARE(m_pCanvas->model.currentPanel(), m_pCanvas->other);
}

void tst_WRegion::twoQuickPressesJumpOnce()
{
    WRegion *region = loadRegion(QStringLiteral("..\\Main\\Other"));
    QVERIFY(region);
    // Counts reloads from here on, so whatever loading the region caused is left out.
    QSignalSpy jumps(&m_pCanvas->model, &MModel::reloadCanvas);
    // No event loop runs between the two presses, so the second one arrives while the first jump
    // is still waiting.
    QVERIFY(region->outputPressed(30, 30));
    QVERIFY(region->outputPressed(40, 30));
    QTRY_COMPARE(jumps.count(), 1);
    // The single-shot timer is idle: no second jump can follow.
    QVERIFY(!region->jumpTimer().isActive());
    QCOMPARE(m_pCanvas->model.currentPanel(), m_pCanvas->other);
}

void tst_WRegion::emptyPathWarnsAndStays()
{
    // Has to exist before the press, since it records the boxes raised while it lives.
    UMessageBox::TestHook boxes;
    WRegion *region = loadRegion(QString());
    QVERIFY(region);
    // An empty path does not change the hit: the press is still accepted, and the warning follows
    // once events are processed.
    QVERIFY(region->outputPressed(30, 30));
    QTRY_COMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("Warning"));
    QCOMPARE(boxes.shown().at(0).text,
             QStringLiteral("Error - No link has been defined for this region.\n\n"
                            "Please set a link using the properties panel."));
    QCOMPARE(m_pCanvas->model.currentPanel(), m_pCanvas->home);
}

void tst_WRegion::zonePressesFollowDrawnShape_data()
{
    QTest::addColumn<QPointF>("point"); // in the frame of the drawn shape
    QTest::addColumn<bool>("hit");
    // Subtracting the 3 pixel offset, (118, 58) becomes (115, 55) in the item's own coordinates.
    QTest::newRow("just inside the lower-right edge") << QPointF(118, 58) << true;
    QTest::newRow("just inside the bottom edge") << QPointF(30, 118) << true;
    QTest::newRow("outside the upper-left edge") << QPointF(-4, -4) << false;
    QTest::newRow("outside the left edge") << QPointF(-4, 30) << false;
    QTest::newRow("in the cut-out corner") << QPointF(64, 64) << false;
}

void tst_WRegion::zonePressesFollowDrawnShape()
{
    QFETCH(QPointF, point);
    QFETCH(bool, hit);
    WRegion *region = loadRegion(QStringLiteral("..\\Main\\Other"));
    QVERIFY(region);
    // Leaves room at the upper left, since the rows at -4 become -7 in the item and must still
    // fall inside the window.
    m_pControl->moveBy(QPointF(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    // The scene position and the grabbed picture below agree only once the moved control has been
    // laid out and drawn.
    QVERIFY(viewSettled(&m_pCanvas->model));
    auto *root = qobject_cast<QQuickItem *>(region->rootItem());
    // The shape is drawn 3 pixels beyond the item.
    const QPoint at = root->mapToScene(point - QPointF(3, 3)).toPoint();

    // The pixel under the press is the region's fill exactly when it hits.
    const QImage shot = m_pCanvas->env.frame.grabWindow();
    // The grabbed image counts device pixels while the press counts window coordinates. With a
    // ratio of 2, a press at x 97 is read from image column 194.
    const qreal ratio = shot.width() / qreal(m_pCanvas->env.frame.width());
    const QColor under = shot.pixelColor(int(at.x() * ratio), int(at.y() * ratio));
    // (27, 27) in the item is (30, 30) in the drawn shape, a point of the upper arm that serves as
    // the sample of the fill.
    const QColor inside = shot.pixelColor(int(root->mapToScene(QPointF(27, 27)).x() * ratio),
                                          int(root->mapToScene(QPointF(27, 27)).y() * ratio));
    QCOMPARE(under == inside, hit);

    // Created before the press, because the jump may already happen while the press is being
    // processed.
    QSignalSpy jumps(&m_pCanvas->model, &MModel::reloadCanvas);
    QTest::mousePress(&m_pCanvas->env.frame, Qt::LeftButton, {}, at);
    // The jump follows the press by 5 ms: on a loaded machine the press's own
    // event processing may already have made it.
    QCOMPARE(region->jumpTimer().isActive() || !jumps.isEmpty(), hit);
    QTest::mouseRelease(&m_pCanvas->env.frame, Qt::LeftButton, {}, at);
    if (hit)
        QTRY_COMPARE(m_pCanvas->model.currentPanel(), m_pCanvas->other);
}

void tst_WRegion::editModePressDoesNotJump()
{
    WRegion *region = loadRegion(QStringLiteral("..\\Main\\Other"));
    QVERIFY(region);
    m_pControl->moveBy(QPointF(100, 100));
    m_pCanvas->setEditMode(true);
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    QVERIFY(viewSettled(&m_pCanvas->model));
    auto *root = qobject_cast<QQuickItem *>(region->rootItem());
    // The sample point of the fill, which hits outside edit mode; a missing jump is therefore due
    // to the mode and not to the position.
    const QPoint at = root->mapToScene(QPointF(27, 27)).toPoint();
    QTest::mousePress(&m_pCanvas->env.frame, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&m_pCanvas->env.frame, Qt::LeftButton, {}, at);
    QVERIFY(!region->jumpTimer().isActive());
    QCOMPARE(m_pCanvas->model.currentPanel(), m_pCanvas->home);
    // The press went to the editing tool, for this control.
    QCOMPARE(m_pCanvas->model.toolCommand()->control(), m_pControl);
}

void tst_WRegion::pathTravelsThroughFileAndProperty()
{
    WRegion *region = loadRegion(QStringLiteral("..\\Main\\Other"));
    QVERIFY(region);
    QCOMPARE(region->propertyValue(PropertyIds::TargetPanelPath).toString(),
             QStringLiteral("..\\Main\\Other"));
    // A list with one entry also shows that the path is written exactly once.
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(region), "path"),
             QStringList{"..\\Main\\Other"});
    // The route of an element read from a file; true means the name was recognised.
    QVERIFY(region->processAttribute(QStringLiteral("path"), QStringLiteral("..\\Main\\Home")));
    QCOMPARE(region->targetPath(), QStringLiteral("..\\Main\\Home"));
    region->setPropertyValue(PropertyIds::FillColor, QColor(Qt::red));
    QCOMPARE(region->propertyValue(PropertyIds::FillColor).value<QColor>(), QColor(Qt::red));
}

QTEST_MAIN(tst_WRegion)
#include "tst_WRegion.moc"
