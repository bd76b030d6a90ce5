// A control selected on one panel, another panel shown and two controls
// added to the selection there: showing the other panel let go of the first
// selection, the menu command works on the shown panel's controls only, the
// hidden panel is neither reordered, moved nor emptied, and Undo gives back
// both panels.
#include <QtTest>

#include "BCommandProcessor.h"
#include "KMainController.h"
#include "support/CanvasFixture.h"

#include <QAction>

namespace {

// Apart, so that a click on a control's middle reaches that control only.
const QList<QRectF> kPlaces = {
    {10, 10, 60, 40}, {90, 70, 40, 30}, {40, 150, 80, 20}, {200, 120, 30, 50}};

// The panel's controls in list order, with where each stands.
QStringList layout(const CComposite *panel)
{
    QStringList lines;
    for (const CControl *c : panel->children()) {
        const QRectF r = c->bounds();
        lines << QStringLiteral("%1 %2,%3 %4x%5")
                     .arg(c->name())
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height());
    }
    return lines;
}

bool drawn(const CControl *control)
{
    return control->widgets().first()->rootItem()->property("visible").toBool();
}

struct TwoPanels : CanvasFixture
{
    explicit TwoPanels(const QString &path)
        : CanvasFixture(path)
    {
    }
    // A press on one of the status bar's arrows, as the user steps to a panel.
    void step(const char *arrow) const
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = laidOut(arrow)) != nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(model->qmlFrame(), Qt::LeftButton, {}, centre.toPoint());
    }
    QQuickItem *laidOut(const char *name) const
    {
        QQuickItem *root = model->qmlFrame()->rootObject();
        for (QQuickItem *item : root->findChildren<QQuickItem *>(QLatin1String(name))) {
            if (item->width() > 0 && item->height() > 0)
                return item;
        }
        return nullptr;
    }
    // The Edit or Layout menu item of that text.
    QAction *menuItem(const QString &text) const
    {
        QList<QAction *> items = main->layoutActions();
        items << action(ActionCut) << action(ActionDelete);
        for (QAction *item : items) {
            if (item->text().remove(QLatin1Char('&')) == text)
                return item;
        }
        return nullptr;
    }
};

} // namespace

class tst_CommandsOnShownPanel : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { BCommandProcessor::instance()->clear(); }
    void selectionLeftOnHiddenPanelIsNotTouched_data();
    void selectionLeftOnHiddenPanelIsNotTouched();
};

void tst_CommandsOnShownPanel::selectionLeftOnHiddenPanelIsNotTouched_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("after");  // the shown panel once the command ran
    QTest::addColumn<QStringList>("undone"); // and once it was undone
    const QString a = "A 10,10 60x40", b = "B 90,70 40x30", c = "C 40,150 80x20",
                  d = "D 200,120 30x50";
    const QStringList placed{a, b, c, d};
    QTest::newRow("send backward") << "Send Backward" << QStringList{b, c, a, d} << placed;
    QTest::newRow("align left") << "Align Left" << QStringList{a, "B 40,70 40x30", c, d} << placed;
    // Put back, they come on top of the others.
    QTest::newRow("delete") << "Delete" << QStringList{a, d} << QStringList{a, d, b, c};
    QTest::newRow("cut") << "Cut" << QStringList{a, d} << QStringList{a, d, b, c};
}

void tst_CommandsOnShownPanel::selectionLeftOnHiddenPanelIsNotTouched()
{
    QFETCH(QString, item);
    QFETCH(QStringList, after);
    QFETCH(QStringList, undone);
    const QString frames = QFINDTESTDATA("data/four-frames.tpl");
    TwoPanels app(frames);
    QVERIFY(app.loaded);
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    CComposite *first = app.panel();
    CComposite *second = app.model->createPanel(frames, first->parentComposite(), nullptr);
    QVERIFY(second);
    second->setVisible(false);
    // In edit mode with both panels, as a set of two panels opens.
    app.model->setEditMode(true);
    auto placeAll = [](CComposite *panel) {
        for (int i = 0; i < kPlaces.size(); ++i)
            panel->at(i)->setRect(kPlaces.at(i));
    };
    placeAll(first);
    BCommandProcessor::instance()->clear();

    app.click("D");
    QCOMPARE(app.selected(), QStringList{"D"});
    app.step("rightArrowArea");
    QCOMPARE(app.panel(), second);
    // Placed once shown: showing a panel lays it out on the canvas.
    placeAll(second);
    app.click("B", Qt::ShiftModifier);
    app.click("C", Qt::ShiftModifier);
    QCOMPARE(app.selected(), (QStringList{"B", "C"}));
    // Hiding the first panel's controls let go of its selection.
    QCOMPARE(first->findByName("D")->selection(), 0);
    const QStringList firstBefore = layout(first);
    QCOMPARE(layout(second),
             (QStringList{"A 10,10 60x40", "B 90,70 40x30", "C 40,150 80x20", "D 200,120 30x50"}));

    QAction *action = app.menuItem(item);
    QVERIFY(action && action->isEnabled());
    action->trigger();
    QCOMPARE(app.panel(), second);
    QCOMPARE(layout(second), after);
    QCOMPARE(layout(first), firstBefore);
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 1);

    app.action(ActionUndo)->trigger();
    QCOMPARE(app.panel(), second);
    QCOMPARE(layout(second), undone);
    QCOMPARE(layout(first), firstBefore);
    // Back on the first panel, every control of it is drawn again.
    app.step("leftArrowArea");
    QCOMPARE(app.panel(), first);
    for (const CControl *control : first->children())
        QVERIFY2(drawn(control), qPrintable(control->name()));
}

QTEST_MAIN(tst_CommandsOnShownPanel)
#include "tst_CommandsOnShownPanel.moc"
