/*
 * Drives the alignment, centring and distribution items of the Layout menu through their actions
 * and compares the resulting rectangles. A helper application places the first controls of a
 * four-frame page, selects them and triggers an item by its menu index; undo and redo go through
 * the edit actions. The keyboard is replaced by a function that reads one shared variable, so a
 * test must set that variable before it triggers the item. Expected positions are worked out from
 * three fixed rectangles or from lists of centres.
 */
#include <QtTest>

#include "BAlignCommand.h"
#include "BCommandProcessor.h"
#include "KMainController.h"
#include "support/CanvasFixture.h"

#include <QAction>

namespace {

// The Layout menu in its order.
enum LayoutItem {
    // The values index both layoutActions() and the table of expected descriptions further down,
    // so inserting or moving an entry here shifts both.
    Front,
    Forward,
    Back,
    Backward,
    Left,
    Right,
    Top,
    Bottom,
    HCentre,
    VCentre,
    Across,
    Down
};

using Rects = QList<QRectF>;

// setModifierSource() is given a plain function, which can capture nothing, so the simulated keys
// live in this variable. init() resets it, otherwise a Shift set by one test would leak into the
// next.
Qt::KeyboardModifiers s_held = Qt::NoModifier;
Qt::KeyboardModifiers heldKeys()
{
    return s_held;
}

struct Arrange : CanvasFixture
{
    Arrange(const QString &path)
        : CanvasFixture(path)
    {
    }
    void placeAll(const Rects &rects) const
    {
        // Controls are found by name in order(), and rects() reads them by panel index. Comparing
        // the two lists relies on both orders agreeing. There must be at least as many names as
        // rectangles.
        const QStringList all = order();
        for (int i = 0; i < rects.size(); ++i)
            place(all.at(i), rects.at(i));
    }
    Rects rects(int count) const
    {
        Rects list;
        for (int i = 0; i < count; ++i)
            list << panel()->at(i)->bounds();
        return list;
    }
    void trigger(LayoutItem item) const { main->layoutActions().at(item)->trigger(); }
    float centre(const QString &name, bool horizontal) const
    {
        // Narrowed to float because the distribution test compares single-precision results.
        const QRectF b = control(name)->bounds();
        return float(horizontal ? b.center().x() : b.center().y());
    }
};

// Moves a rectangle to the given x (or y when vertical), keeping its size.
QRectF at(const QRectF &r, double x, double y)
{
    return QRectF(x, y, r.width(), r.height());
}

} // namespace

class tst_BAlignCommand : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        BAlignCommand::setModifierSource(&heldKeys);
        s_held = Qt::NoModifier;
    }
    void cleanup() { BAlignCommand::setModifierSource(nullptr); }

    void edgesAlignAndUndoRestores_data();
    void edgesAlignAndUndoRestores();
    void centresBlockOnCanvasWithShiftElseEachOnSelection_data();
    void centresBlockOnCanvasWithShiftElseEachOnSelection();
    void redoKeepsFirstRunShiftAndRecomputes();
    void distributesOnSinglePrecisionSteps_data();
    void distributesOnSinglePrecisionSteps();
    void layoutItemsNeedSelectionAndRecordOneEntry_data();
    void layoutItemsNeedSelectionAndRecordOneEntry();

private:
    QString fixture() const { return QFINDTESTDATA("data/four-frames.tpl"); }
};

// The left edges are 10, 40 and 25, the right edges 70, 70 and 75, the tops 5, 60 and 120, the
// bottoms 45, 80 and 150. The expected values below follow from these.
static const Rects kThree = {QRectF(10, 5, 60, 40), QRectF(40, 60, 30, 20),
                             QRectF(25, 120, 50, 30)};

void tst_BAlignCommand::edgesAlignAndUndoRestores_data()
{
    // The enum travels as an int column and is cast back when the test triggers the item.
    QTest::addColumn<int>("item");
    QTest::addColumn<Rects>("aligned");
    // The outermost edge of the selection wins. For Right that is 75, so the lefts become 75 - 60
    // = 15, 75 - 30 = 45 and 75 - 50 = 25; for Bottom it is 150, which gives tops of 110, 130 and
    // 120.
    QTest::newRow("left") << int(
        Left) << Rects{at(kThree[0], 10, 5), at(kThree[1], 10, 60), at(kThree[2], 10, 120)};
    QTest::newRow("right") << int(
        Right) << Rects{at(kThree[0], 15, 5), at(kThree[1], 45, 60), at(kThree[2], 25, 120)};
    QTest::newRow("top") << int(Top)
                         << Rects{at(kThree[0], 10, 5), at(kThree[1], 40, 5), at(kThree[2], 25, 5)};
    QTest::newRow("bottom") << int(
        Bottom) << Rects{at(kThree[0], 10, 110), at(kThree[1], 40, 130), at(kThree[2], 25, 120)};
}

void tst_BAlignCommand::edgesAlignAndUndoRestores()
{
    QFETCH(int, item);
    QFETCH(Rects, aligned);
    Arrange app(fixture());
    app.placeAll(kThree);
    app.select({"A", "B", "C"});
    app.trigger(LayoutItem(item));
    QCOMPARE(app.rects(3), aligned);
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.rects(3), kThree);
    app.action(ActionRedo)->trigger();
    QCOMPARE(app.rects(3), aligned);
}

void tst_BAlignCommand::centresBlockOnCanvasWithShiftElseEachOnSelection_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("shift");
    QTest::newRow("horizontal, shift") << true << true;
    QTest::newRow("vertical, shift") << false << true;
    QTest::newRow("horizontal") << true << false;
    QTest::newRow("vertical") << false << false;
}

void tst_BAlignCommand::centresBlockOnCanvasWithShiftElseEachOnSelection()
{
    QFETCH(bool, horizontal);
    QFETCH(bool, shift);
    Arrange app(fixture());
    // Shown, so that the canvas has its size.
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    app.placeAll(kThree);
    app.select({"A", "B", "C"});
    // Set before the trigger, because the first run of the command decides between the two ways of
    // centring.
    s_held = shift ? Qt::ShiftModifier : Qt::NoModifier;
    app.trigger(horizontal ? HCentre : VCentre);
    // The block spans 10 to 75 across and 5 to 150 down.
    const double middle = horizontal ? 42.5 : 77.5;
    if (shift) {
        // Its centre goes to the canvas's, distances kept.
        const double span =
            app.model->qmlView()->property(horizontal ? "width" : "height").toDouble();
        // Guards against a canvas not yet laid out, whose size would make the expected shift
        // meaningless.
        QVERIFY2(span > 200, qPrintable(QString::number(span)));
        // One shift serves all three rectangles. On a canvas 400 wide it is 200 - 42.5 = 157.5,
        // which takes the first from x 10 to 167.5.
        const QPointF by =
            horizontal ? QPointF(span / 2 - middle, 0) : QPointF(0, span / 2 - middle);
        QCOMPARE(app.rects(3), (Rects{kThree[0].translated(by), kThree[1].translated(by),
                                      kThree[2].translated(by)}));
        return;
    }
    // Every centre goes to the selection's; the other axis stays.
    for (int i = 0; i < 3; ++i) {
        const QRectF r = app.rects(3).at(i);
        // The first rectangle is 60 wide, so its left edge ends at 42.5 - 30 = 12.5.
        QCOMPARE(float(horizontal ? r.center().x() : r.center().y()), float(middle));
        QCOMPARE(horizontal ? r.y() : r.x(), horizontal ? kThree[i].y() : kThree[i].x());
    }
}

void tst_BAlignCommand::redoKeepsFirstRunShiftAndRecomputes()
{
    Arrange app(fixture());
    app.placeAll(kThree);
    app.select({"A", "B", "C"});
    s_held = Qt::ShiftModifier;
    app.trigger(HCentre);
    const Rects centred = app.rects(3);
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.rects(3), kThree);
    // Shift is released before the redo. A redo that asked for the keys again would centre each
    // control on the selection, and the comparison below would fail.
    s_held = Qt::NoModifier;
    // Moved in between: the redo starts from where the controls stand.
    app.control("A")->moveBy(QPointF(0, 7));
    app.action(ActionRedo)->trigger();
    // The first control keeps the 7 it was moved down, since horizontal centring changes x alone.
    QCOMPARE(app.rects(3), (Rects{centred[0].translated(0, 7), centred[1], centred[2]}));
    // Undo returns to the rectangles saved when the command was made.
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.rects(3), kThree);
}

void tst_BAlignCommand::distributesOnSinglePrecisionSteps_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QList<float>>("centres"); // in selection order
    QTest::addColumn<QList<float>>("expected");
    // Sorted, the centres are 10, 20 and 50. The outer two stay and the step is (50 - 10) / 2 =
    // 20, so the third selected control goes to 30.
    QTest::newRow("three") << true << QList<float>{10, 50, 20} << QList<float>{10, 50, 30};
    QTest::newRow("four") << true << QList<float>{0, 100, 40, 70}
                          << QList<float>{0, 100, 33.333332f, 66.666664f};
    // Of the two controls at 50, the one selected first takes the lower place.
    QTest::newRow("equal centres keep order")
        << true << QList<float>{0, 50, 50, 100} << QList<float>{0, 100.0f / 3, 200.0f / 3, 100};
    QTest::newRow("vertical") << false << QList<float>{10, 50, 20} << QList<float>{10, 50, 30};
    QTest::newRow("two move nothing") << true << QList<float>{10, 50} << QList<float>{10, 50};
}

void tst_BAlignCommand::distributesOnSinglePrecisionSteps()
{
    QFETCH(bool, horizontal);
    QFETCH(QList<float>, centres);
    QFETCH(QList<float>, expected);
    Arrange app(fixture());
    QStringList names;
    for (int i = 0; i < centres.size(); ++i) {
        names << app.order().at(i);
        // The squares are 20 wide, so the edge lies 10 before the wanted centre.
        const double c = double(centres.at(i)) - 10;
        app.place(names.last(), horizontal ? QRectF(c, 200, 20, 20) : QRectF(200, c, 20, 20));
    }
    app.select(names);
    app.trigger(horizontal ? Across : Down);
    // An entry is recorded even in the row where nothing moves.
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 1);
    // Exactly, not fuzzily: the steps are single-precision sums.
    auto exact = [](float v) { return QString::number(double(v), 'g', 9); };
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(exact(app.centre(names.at(i), horizontal)), exact(expected.at(i)));
}

void tst_BAlignCommand::layoutItemsNeedSelectionAndRecordOneEntry_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("name");
    // Listed in the order of LayoutItem, whose values index this table; the texts are also the
    // expected undo descriptions.
    const char *names[] = {"Send To Front",
                           "Send Forward",
                           "Send To Back",
                           "Send Backward",
                           "Align Left",
                           "Align Right",
                           "Align Top",
                           "Align Bottom",
                           "Align Horizontal Center",
                           "Align Vertical Center",
                           "Distribute Horizontally",
                           "Distribute Vertically"};
    for (int i = Front; i <= Down; ++i)
        QTest::newRow(names[i]) << i << QString::fromLatin1(names[i]);
}

void tst_BAlignCommand::layoutItemsNeedSelectionAndRecordOneEntry()
{
    QFETCH(int, item);
    QFETCH(QString, name);
    Arrange app(fixture());
    QAction *action = app.main->layoutActions().at(item);
    // Nothing is selected yet, so the item must be disabled; triggering a disabled action would do
    // nothing.
    QVERIFY(!action->isEnabled());
    app.select({"B", "D"});
    QVERIFY(action->isEnabled());
    action->trigger();
    BCommandProcessor *processor = BCommandProcessor::instance();
    // Two controls are changed, but the history gains a single entry.
    QCOMPARE(processor->undoCount(), 1);
    QCOMPARE(processor->undoCommandAt(0)->description(), name);
}

QTEST_MAIN(tst_BAlignCommand)
#include "tst_BAlignCommand.moc"
