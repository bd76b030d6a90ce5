/*
 * Checks how VGrid pulls a point onto its grid and which offset it answers for an arrow key. Each
 * test takes its rows from the slot of the same name ending in _data and builds a new VGrid from
 * the row's scale, so nothing carries over between rows.
 */
#include <QtTest>

#include "VGrid.h"

class tst_VGrid : public QObject
{
    Q_OBJECT
private slots:
    void snapsTowardsZero_data();
    void snapsTowardsZero();
    void arrowOffsets_data();
    void arrowOffsets();
};

void tst_VGrid::snapsTowardsZero_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("snapped");
    // The step is 5 times the scale, and each coordinate is cut to a multiple of it: at step 5,
    // 12.7 becomes 10 and 9.9 becomes 5.
    QTest::newRow("scale 1") << 1.0f << QPointF(12.7, 9.9) << QPointF(10, 5);
    QTest::newRow("scale 2") << 2.0f << QPointF(12.7, 9.9) << QPointF(10, 0);
    // Rounding down would give -10 here; cutting towards zero gives -5.
    QTest::newRow("negative moves up") << 1.0f << QPointF(-7, 3) << QPointF(-5, 0);
    QTest::newRow("on the grid") << 1.0f << QPointF(15, -20) << QPointF(15, -20);
    QTest::newRow("scale 1.5") << 1.5f << QPointF(16, 7.4) << QPointF(15, 0);
    // Scale 0 makes the step 0, which has no multiples, so the point must come back unchanged.
    QTest::newRow("no view yet") << 0.0f << QPointF(12.7, -3) << QPointF(12.7, -3);
}

void tst_VGrid::snapsTowardsZero()
{
    QFETCH(float, scale);
    QFETCH(QPointF, point);
    QFETCH(QPointF, snapped);
    const VGrid grid(scale);
    QCOMPARE(grid.step(), 5.0f * scale);
    grid.snap(point);
    QCOMPARE(point, snapped);
}

void tst_VGrid::arrowOffsets_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("useStep");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("up, pixel") << 1.0f << int(Qt::Key_Up) << false << QPointF(0, -1);
    QTest::newRow("up, step 1.5") << 1.5f << int(Qt::Key_Up) << true << QPointF(0, -7.5);
    QTest::newRow("left, step") << 1.0f << int(Qt::Key_Left) << true << QPointF(-5, 0);
    // Without useStep the offset is one unit whatever the scale; only step moves grow with it.
    QTest::newRow("right, pixel") << 2.0f << int(Qt::Key_Right) << false << QPointF(1, 0);
    QTest::newRow("down, step 2") << 2.0f << int(Qt::Key_Down) << true << QPointF(0, 10);
    QTest::newRow("home") << 1.0f << int(Qt::Key_Home) << true << QPointF(0, 0);
}

void tst_VGrid::arrowOffsets()
{
    QFETCH(float, scale);
    QFETCH(int, key);
    QFETCH(bool, useStep);
    QFETCH(QPointF, offset);
    QCOMPARE(VGrid(scale).arrowOffset(key, useStep), offset);
}

QTEST_APPLESS_MAIN(tst_VGrid)
#include "tst_VGrid.moc"
