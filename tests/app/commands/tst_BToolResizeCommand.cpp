/*
 * Tests resizing a selection of labels through the QML interface's resizeControl, from press to
 * release. Dragging an edge of the first control sizes that control on the grid, and the second
 * takes over the same width or height while keeping its other dimension and its position. The
 * finished gesture also stores a size under "Layout/Label" and makes one undo entry for both
 * controls. Expected values are worked out from the view scale the fixture reports, so the tests
 * do not depend on a particular zoom.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "MQmlInterface.h"
#include "USettingsStores.h"
#include "support/CanvasFixture.h"
#include "support/QmlWarnings.h"

namespace {
// Sizes pass through the items' single-precision geometry.
bool near(QSizeF a, QSizeF b)
{
    // Single-precision values near 200 lie about 0.000015 apart, so the tolerance hides rounding
    // but not a wrong grid step.
    return qAbs(a.width() - b.width()) < 1e-3 && qAbs(a.height() - b.height()) < 1e-3;
}
} // namespace

// A macro rather than a function, so that a failure names the calling line and leaves the test
// itself. The arguments are used several times and must have no side effects. The parentheses
// around expected matter because callers pass a conditional expression.
#define COMPARE_SIZE(actual, expected) \
    QVERIFY2(near(actual, expected), qPrintable(QStringLiteral("%1x%2, expected %3x%4") \
                                                    .arg((actual).width()) \
                                                    .arg((actual).height()) \
                                                    .arg((expected).width()) \
                                                    .arg((expected).height())))

// Resizing the selection by a handle of the first control's overlay, through
// the overlay's calls: offsets from the press, in scene pixels.
class tst_BToolResizeCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyControlTakesTheFirstSize_data();
    void everyControlTakesTheFirstSize();
    void keepsTheMinimumSize();

private:
    QString fixture() const { return QFINDTESTDATA("data/two-labels.tpl"); }
};

void tst_BToolResizeCommand::init()
{
    QmlWarnings::install();
    QmlWarnings::recorded().clear();
    BCommandProcessor::instance()->clear();
    // The stored size outlives a data row. Without the removal, a value left by an earlier resize
    // could satisfy the check on the setting.
    USettingsStores::mainStore()->remove(QStringLiteral("Layout/Label"));
}

void tst_BToolResizeCommand::cleanup()
{
    QVERIFY2(QmlWarnings::recorded().isEmpty(), qPrintable(QmlWarnings::recorded().join('\n')));
}

void tst_BToolResizeCommand::everyControlTakesTheFirstSize_data()
{
    // 4 is the right edge and 8 the bottom edge, the values of Qt::RightEdge and Qt::BottomEdge.
    QTest::addColumn<int>("edge");
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<QSizeF>("sizeA");
    QTest::addColumn<QSizeF>("sizeB");
    QTest::addColumn<QSizeF>("grown"); // the first control's growth at view scale 1
    // The drag is given at view scale 1 and scaled to the view, as the grid is.
    QTest::newRow("right edge 40 and 80 by 22")
        << 4 << QPointF(22, 7) << QSizeF(40, 30) << QSizeF(80, 30) << QSizeF(20, 0);
    QTest::newRow("bottom edge 30 and 50 by 12")
        << 8 << QPointF(3, 12) << QSizeF(40, 30) << QSizeF(40, 50) << QSizeF(0, 10);
    // A shrinks from 200 to 190 at scale 1, the 13 pixels being cut to 10. B grows from 80 to 190,
    // because it takes A's width and not A's change.
    QTest::newRow("right edge narrower")
        << 4 << QPointF(-13, 0) << QSizeF(200, 30) << QSizeF(80, 30) << QSizeF(-10, 0);
}

void tst_BToolResizeCommand::everyControlTakesTheFirstSize()
{
    QFETCH(int, edge);
    QFETCH(QPointF, drag);
    QFETCH(QSizeF, sizeA);
    QFETCH(QSizeF, sizeB);
    QFETCH(QSizeF, grown);
    CanvasFixture app(fixture());
    QVERIFY(app.showSelected({{QStringLiteral("A"), QRectF(QPointF(100, 100), sizeA)},
                              {QStringLiteral("B"), QRectF(QPointF(100, 160), sizeB)}}));
    const qreal scale = app.model->scale();
    drag *= scale;
    // Only the growth is scaled, since sizeA is already in view pixels. At scale 2 the first row
    // drags by 44 and A goes from 40 to 80 wide.
    const QSizeF resized = sizeA + grown * scale;
    MQmlInterface *intrf = app.model->qmlInterface();
    // The movement across the dragged direction is dropped here, so the 7 in the first row never
    // reaches the overlay.
    const float dx = edge == 4 ? float(drag.x()) : 0.0f;
    const float dy = edge == 8 ? float(drag.y()) : 0.0f;

    intrf->resizeControl(0, 0, uint(edge), 1);
    intrf->resizeControl(dx / 2, dy / 2, uint(edge), 2);
    intrf->resizeControl(dx, dy, uint(edge), 2);
    intrf->resizeControl(dx, dy, uint(edge), 3);
    QCOMPARE(app.rect(QStringLiteral("A")).topLeft(), QPointF(100, 100));
    COMPARE_SIZE(app.rect(QStringLiteral("A")).size(), resized);
    // In the first row at scale 1, B goes from 80x30 to 60x30.
    COMPARE_SIZE(app.rect(QStringLiteral("B")).size(),
                 edge == 4 ? QSizeF(resized.width(), sizeB.height())
                           : QSizeF(sizeB.width(), resized.height()));
    QCOMPARE(app.rect(QStringLiteral("B")).topLeft(), QPointF(100, 160));
    // The size new controls of the kind take.
    QCOMPARE(USettingsStores::mainStore()->value(QStringLiteral("Layout/Label")).toString(),
             QStringLiteral("%1x%2")
                 .arg(int(resized.width() / scale))
                 .arg(int(resized.height() / scale)));
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 1);
    QCOMPARE(BCommandProcessor::instance()->undoCommandAt(0)->description(),
             QStringLiteral("Resize"));

    // Each control gets its own size back.
    app.action(ActionUndo)->trigger();
    COMPARE_SIZE(app.rect(QStringLiteral("A")).size(), sizeA);
    COMPARE_SIZE(app.rect(QStringLiteral("B")).size(), sizeB);
    QCOMPARE(app.rect(QStringLiteral("B")).topLeft(), QPointF(100, 160));
    app.action(ActionRedo)->trigger();
    COMPARE_SIZE(app.rect(QStringLiteral("A")).size(), resized);
    COMPARE_SIZE(app.rect(QStringLiteral("B")).size(),
                 edge == 4 ? QSizeF(resized.width(), sizeB.height())
                           : QSizeF(sizeB.width(), resized.height()));
}

void tst_BToolResizeCommand::keepsTheMinimumSize()
{
    CanvasFixture app(fixture());
    QVERIFY(app.showSelected({{QStringLiteral("A"), QRectF(100, 100, 40, 30)}}));
    MQmlInterface *intrf = app.model->qmlInterface();
    intrf->resizeControl(0, 0, 4, 1);
    // The release carries the whole offset without a move before it, so the limit has to hold on
    // the release too. At 40 wide, 100 to the left would give a negative width.
    intrf->resizeControl(-100, 0, 4, 3);
    QCOMPARE(app.rect(QStringLiteral("A")).width(),
             qreal(app.control(QStringLiteral("A"))->minimumWidth()));
    // Even a resize back to where it was is an entry of its own.
    intrf->resizeControl(0, 0, 8, 1);
    intrf->resizeControl(0, 0, 8, 3);
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 2);
}

QTEST_MAIN(tst_BToolResizeCommand)
#include "tst_BToolResizeCommand.moc"
