/*
 * Runs cut and delete from their menu actions and follows the removed controls through undo, redo
 * and the end of the history. While a command is done, its controls are off the panel but still
 * alive in the command's group; clearing the history then destroys them. Once undone, they belong
 * to the panel again and survive the clearing. All tests share the one command processor.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "BEditCutCommand.h"
#include "BEditDeleteCommand.h"
#include "BEditPasteCommand.h"
#include "HBlock.h"
#include "HRoot.h"
#include "support/CanvasFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace {

// Looks at the first widget only, so the control must have at least one with a root item.
bool shown(const CControl *control)
{
    return control->widgets().first()->rootItem()->property("visible").toBool();
}

// QML items on the canvas that belong to a control's widget.
int widgetItems(const CanvasFixture &app)
{
    auto *view = qobject_cast<QQuickItem *>(app.model->qmlView());
    int count = 0;
    for (QQuickItem *item : view->childItems()) {
        // The search by object name goes through all descendants; other items of the canvas have
        // no such object and are not counted.
        if (item->findChild<QObject *>(QStringLiteral("widget")))
            ++count;
    }
    return count;
}

} // namespace

class tst_BEditDeleteCommand : public QObject
{
    Q_OBJECT
private slots:
    void takesOffAndPutsBack_data();
    void takesOffAndPutsBack();
    void destroyedWhileDoneDeletesItsControls_data();
    void destroyedWhileDoneDeletesItsControls();
    void historyOverItsCapLeaksNothing();
};

void tst_BEditDeleteCommand::takesOffAndPutsBack_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("entry");
    QTest::newRow("cut") << int(ActionCut) << "Cut";
    QTest::newRow("delete") << int(ActionDelete) << "Delete";
}

void tst_BEditDeleteCommand::takesOffAndPutsBack()
{
    QFETCH(int, action);
    QFETCH(QString, entry);
    CanvasFixture app(QFINDTESTDATA("data/four-frames.tpl"));
    QVERIFY(app.loaded);
    QList<HNode *> nodes;
    // B and C each get a block marked as used, so that the removal has to release the blocks and
    // the undo has to claim them again.
    for (const char *name : {"B", "C"}) {
        auto *node = new HBlock;
        node->setLabel(name);
        app.model->rootNode()->addChild(node);
        node->setUsed(true);
        app.control(name)->setNode(node);
        nodes << node;
    }
    CControl *b = app.control("B");
    CControl *c = app.control("C");
    app.select({"B", "C"});

    // The flag is cleared before each trigger, so do, undo and redo must each mark the document as
    // modified on their own.
    auto step = [&](QAction *a) {
        app.model->setModified(false);
        QVERIFY(a->isEnabled());
        a->trigger();
        QVERIFY(app.model->isModified());
    };
    step(app.action(ActionId(action)));
    QCOMPARE(app.order(), (QStringList{"A", "D"}));
    QVERIFY(!shown(b) && !shown(c));
    QVERIFY(!nodes[0]->isUsed() && !nodes[1]->isUsed());
    QCOMPARE(BCommandProcessor::instance()->undoCommandAt(0)->description(), entry);

    step(app.action(ActionUndo));
    // Undo appends the controls at the end instead of restoring their old places: A, B, C, D
    // becomes A, D, B, C.
    QCOMPARE(app.order(), (QStringList{"A", "D", "B", "C"}));
    QCOMPARE(b->parentComposite(), app.panel());
    QVERIFY(shown(b) && shown(c));
    QVERIFY(nodes[0]->isUsed() && nodes[1]->isUsed());

    step(app.action(ActionRedo));
    QCOMPARE(app.order(), (QStringList{"A", "D"}));
    QVERIFY(!shown(b) && !shown(c));
}

void tst_BEditDeleteCommand::destroyedWhileDoneDeletesItsControls_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("cut") << int(ActionCut);
    QTest::newRow("delete") << int(ActionDelete);
}

void tst_BEditDeleteCommand::destroyedWhileDoneDeletesItsControls()
{
    QFETCH(int, action);
    CanvasFixture app(QFINDTESTDATA("data/four-frames.tpl"));
    QPointer<CControl> b = app.control("B");
    QPointer<CControl> c = app.control("C");
    app.select({"B", "C"});
    app.action(ActionId(action))->trigger();
    // Off the panel but not deleted: the recorded command still needs both controls for an undo.
    QVERIFY(b && c);
    // Dropping the command is what deletes them; the QPointers turn null when that happens.
    BCommandProcessor::instance()->clear();
    QVERIFY(!b && !c);
    // Of the four frames A and D are left. The count is polled because the QML items may go only
    // after the event loop has run.
    QTRY_COMPARE(widgetItems(app), 2);

    // Undone, the controls are the canvas's again and stay.
    QPointer<CControl> a = app.control("A");
    app.select({"A"});
    app.action(ActionId(action))->trigger();
    app.action(ActionUndo)->trigger();
    BCommandProcessor::instance()->clear();
    QVERIFY(a);
    QCOMPARE(app.order(), (QStringList{"D", "A"}));
}

void tst_BEditDeleteCommand::historyOverItsCapLeaksNothing()
{
    CanvasFixture app(QFINDTESTDATA("data/twenty-labels.tpl"));
    QCOMPARE(app.panel()->count(), 20);
    // From the second round on the panel is already empty at the cut, since the delete ended the
    // round before. The cut then has nothing selected, and the paste must still yield the twenty
    // labels that the first cut put on the clipboard.
    for (int cycle = 0; cycle < 150; ++cycle) {
        app.select(app.order());
        app.action(ActionCut)->trigger();
        QCOMPARE(app.panel()->count(), 0);
        app.action(ActionPaste)->trigger();
        QCOMPARE(app.panel()->count(), 20);
        QVERIFY(shown(app.panel()->at(19)));
        app.select(app.order());
        app.action(ActionDelete)->trigger();
        QCOMPARE(app.panel()->count(), 0);
    }
    BCommandProcessor *processor = BCommandProcessor::instance();
    // The rounds record far more than a hundred commands, so the oldest have been dropped by now.
    QCOMPARE(processor->undoCount(), 100);
    // Every control the history still knows of; none is on the canvas any more.
    QList<QPointer<CControl>> held;
    for (int i = 0; i < processor->undoCount(); ++i) {
        BCommand *command = processor->undoCommandAt(i);
        // Cut, paste and delete each expose their own group; a command of another kind would leave
        // this null and fail the check below.
        const CComposite *group = nullptr;
        if (auto *cut = dynamic_cast<BEditCutCommand *>(command))
            group = &cut->group();
        else if (auto *paste = dynamic_cast<BEditPasteCommand *>(command))
            group = &paste->group();
        else if (auto *del = dynamic_cast<BEditDeleteCommand *>(command))
            group = &del->group();
        QVERIFY(group);
        for (CControl *control : group->children())
            held << control;
    }
    // This counts places in groups, not distinct controls: a label that was pasted and then
    // deleted can stand in the groups of both commands.
    QCOMPARE(held.size(), 100 * 20);
    processor->clear();
    // Each pointer must have turned null, including those of controls that two commands knew.
    QCOMPARE(held.count(nullptr), held.size());
    QTRY_COMPARE(widgetItems(app), 0);
}

QTEST_MAIN(tst_BEditDeleteCommand)
#include "tst_BEditDeleteCommand.moc"
