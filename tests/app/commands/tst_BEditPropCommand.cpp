/*
 * Submits property changes the way a property panel does and checks what the undo list makes of
 * them. A value equal to the present one must leave no entry and no signal, whatever type it comes
 * in. A real change becomes one entry whose text shows the value that undoing or redoing it would
 * write. Undo must also select the changed control again and restore its geometry with the
 * fractions that the text leaves out.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "BEditPropCommand.h"
#include "WPropertyId.h"
#include "support/CanvasFixture.h"

namespace {

// What a property panel does for one change.
void submit(CanvasFixture &app, const QString &name, PropertyId id, const QVariant &value)
{
    // The change is fully described before captureContext() and activate(). No pointer is kept
    // afterwards; the tests reach a recorded command through the processor.
    auto *command = new BEditPropCommand(BCommand::Record);
    command->setPropertyId(int(id));
    command->setNewValue(value);
    command->setWidget(app.widget(name));
    command->captureContext();
    command->activate(0);
}

} // namespace

class tst_BEditPropCommand : public QObject
{
    Q_OBJECT
private slots:
    void unchangedValueRecordsNothing_data();
    void unchangedValueRecordsNothing();
    void undoWritesOldValueAndReselects();
    void undoKeepsFractionsOfGeometry_data();
    void undoKeepsFractionsOfGeometry();
};

void tst_BEditPropCommand::unchangedValueRecordsNothing_data()
{
    QTest::addColumn<QVariant>("value");
    // The width is 40 in all three rows. A comparison that minds the type would take the text or
    // the real number for a change.
    QTest::newRow("number") << QVariant(40);
    QTest::newRow("text") << QVariant(QStringLiteral("40"));
    QTest::newRow("real") << QVariant(40.0);
}

void tst_BEditPropCommand::unchangedValueRecordsNothing()
{
    QFETCH(QVariant, value);
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    app.place("A", QRectF(10, 20, 40, 30));
    // Watches the signal as well as the count, since an entry added and removed again would still
    // leave a count of zero.
    QSignalSpy history(BCommandProcessor::instance(), &BCommandProcessor::undoAvailable);
    submit(app, "A", PropertyIds::Width, value);
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 0);
    QCOMPARE(history.size(), 0);
    QVERIFY(!app.action(ActionUndo)->isEnabled());
}

void tst_BEditPropCommand::undoWritesOldValueAndReselects()
{
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    app.place("A", QRectF(10, 20, 40, 30));
    submit(app, "A", PropertyIds::Width, QStringLiteral("60"));
    BCommandProcessor *processor = BCommandProcessor::instance();
    QCOMPARE(processor->undoCount(), 1);
    QCOMPARE(app.control("A")->bounds().width(), 60.0);
    // On the undo side the text names the old value, 40; once undone, the same command names 60 on
    // the redo side.
    QCOMPARE(processor->undoCommandAt(0)->description(), QStringLiteral("Edit: 40"));

    // Moves the selection away from A, so that finding A selected later proves the undo did it.
    app.select({"B"});
    // Forgets the notice caused by selecting B; the one looked for below must come from the undo.
    app.recorder->codes.clear();
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.control("A")->bounds().width(), 40.0);
    QCOMPARE(app.selected(), QStringList{"A"});
    QVERIFY(app.recorder->codes.contains(NotifySelectionChanged));
    QCOMPARE(processor->redoCommandAt(0)->description(), QStringLiteral("Edit: 60"));
    app.action(ActionRedo)->trigger();
    QCOMPARE(app.control("A")->bounds().width(), 60.0);
}

void tst_BEditPropCommand::undoKeepsFractionsOfGeometry_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("shown"); // what the undo list offers to restore
    // The expected texts are cut, not rounded: 40.75 shows as 40 and 30.625 as 30.
    QTest::newRow("x") << int(PropertyIds::X) << "Edit: 10";
    QTest::newRow("y") << int(PropertyIds::Y) << "Edit: 20";
    QTest::newRow("width") << int(PropertyIds::Width) << "Edit: 40";
    QTest::newRow("height") << int(PropertyIds::Height) << "Edit: 30";
}

// The panel reads whole pixels; undo puts the control back where it was.
void tst_BEditPropCommand::undoKeepsFractionsOfGeometry()
{
    QFETCH(int, id);
    QFETCH(QString, shown);
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    // A double holds these fractions exactly, so any difference after the undo comes from the
    // command and not from storing the numbers.
    const QRectF placed(10.25, 20.5, 40.75, 30.625);
    app.place("A", placed);
    submit(app, "A", PropertyId(id), QStringLiteral("60"));
    BCommandProcessor *processor = BCommandProcessor::instance();
    QCOMPARE(processor->undoCount(), 1);
    QCOMPARE(processor->undoCommandAt(0)->description(), shown);
    // Makes sure the edit took effect; otherwise the comparison after the undo would hold without
    // any undo.
    QVERIFY(app.control("A")->bounds() != placed);
    app.action(ActionUndo)->trigger();
    const QRectF back = app.control("A")->bounds();
    QVERIFY2(back == placed, qPrintable(QStringLiteral("%1,%2 %3x%4")
                                            .arg(back.x())
                                            .arg(back.y())
                                            .arg(back.width())
                                            .arg(back.height())));
    // Having restored the exact old place, the command must still be able to apply the new value
    // again.
    app.action(ActionRedo)->trigger();
    QVERIFY(app.control("A")->bounds() != placed);
}

QTEST_MAIN(tst_BEditPropCommand)
#include "tst_BEditPropCommand.moc"
