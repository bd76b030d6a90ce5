/*
 * Tests the selection tool: how clicks with modifiers build a selection, what follows from it on
 * screen and in the properties tab, and how the tool routes gestures to a pending command.
 * Selection is kept in two places, as a state on each control and as the tool's own group, and the
 * tests compare both because they can part ways. Clicks go through the window, while drags,
 * resizes and keys are sent straight to the QML interface with phases 1, 2 and 3 for press, update
 * and release. A fixture made anew in each test supplies the labels A and B.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "BToolSelectCommand.h"
#include "CComposite.h"
#include "HBlock.h"
#include "HRoot.h"
#include "KPropertiesController.h"
#include "MQmlInterface.h"
#include "VQmlFrame.h"
#include "WWidget.h"
#include "support/CanvasFixture.h"
#include "support/RecordedCommand.h"
#include "support/RunningApp.h"

#include <QLabel>
#include <QQuickItem>

using LabelCanvas = CanvasFixture;

class tst_BToolSelectCommand : public QObject
{
    Q_OBJECT
private slots:
    void clicksSelectByModifiers_data();
    void clicksSelectByModifiers();
    void plainClickOnOtherControlNotifiesTwice();
    void selectionFrameShowsOnSelectedOnly();
    void oneSelectedControlTitlesPropertiesTab();
    void editModeOffDeselectsAndNotifies();
    void resetForgetsGroupButKeepsSelectionState();
    void deletedControlLeavesTheGroup();
    void gesturesWithoutSelectionRecordNothing();
    void pendingCommandTakesEveryGestureUntilRelease_data();
    void pendingCommandTakesEveryGestureUntilRelease();

private:
    QString fixture() const { return QFINDTESTDATA("data/two-labels.tpl"); }
};

void tst_BToolSelectCommand::clicksSelectByModifiers_data()
{
    QTest::addColumn<QStringList>("clicks"); // control name, "+" prefix for Shift, "^" for Ctrl
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("plain replaces") << QStringList{"A", "B"} << QStringList{"B"};
    QTest::newRow("shift adds") << QStringList{"A", "+B"} << QStringList{"A", "B"};
    // A plain click on a selected control must not reduce the selection, or a group could not be
    // dragged by one of its members.
    QTest::newRow("click on a member keeps all")
        << QStringList{"A", "+B", "A"} << QStringList{"A", "B"};
    QTest::newRow("shift on a member keeps all")
        << QStringList{"A", "+B", "+B"} << QStringList{"A", "B"};
    QTest::newRow("ctrl replaces") << QStringList{"A", "^B"} << QStringList{"B"};
    // With both modifiers held Ctrl decides, so B replaces A although Shift alone would add it.
    QTest::newRow("shift+ctrl replaces") << QStringList{"A", "+^B"} << QStringList{"B"};
}

void tst_BToolSelectCommand::clicksSelectByModifiers()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, selected);
    LabelCanvas app(fixture());
    QVERIFY(app.loaded);
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    // The name is taken by value because the loop below strips its prefixes in place.
    for (QString name : clicks) {
        Qt::KeyboardModifiers modifiers;
        // Prefixes can be combined in any order: "+^B" sets Shift, then Control, and leaves "B" as
        // the control's name.
        for (; name.startsWith(QLatin1Char('+')) || name.startsWith(QLatin1Char('^'));
             name.remove(0, 1))
            modifiers |=
                name.startsWith(QLatin1Char('+')) ? Qt::ShiftModifier : Qt::ControlModifier;
        app.click(name, modifiers);
    }
    QCOMPARE(app.selected(), selected);
    QCOMPARE(app.grouped(), selected);
}

void tst_BToolSelectCommand::plainClickOnOtherControlNotifiesTwice()
{
    LabelCanvas app(fixture());
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    app.click(QStringLiteral("A"));
    // Forgets what the first click reported, so that the exact list below covers the click on B
    // alone.
    app.recorder->codes.clear();
    app.click(QStringLiteral("B"));
    // Once for the deselection, once for the commit; the release of the
    // press ends a drag that went nowhere.
    QCOMPARE(app.recorder->codes, (QList<NotifyCode>{NotifySelectionChanged, NotifySelectionChanged,
                                                     NotifySelectionGeometry}));
    QCOMPARE(app.selected(), QStringList{"B"});
    // A drag that went nowhere is not recorded.
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 0);
    QCOMPARE(app.tool()->pendingCommand(), nullptr);
}

void tst_BToolSelectCommand::selectionFrameShowsOnSelectedOnly()
{
    LabelCanvas app(fixture());
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    app.click(QStringLiteral("A"));
    // A was selected first and then replaced, so its frame has to disappear again and not merely
    // never have been drawn.
    app.click(QStringLiteral("B"));
    const QImage shot = app.model->qmlFrame()->grabWindow();
    const QColor edit(app.model->qmlInterface()->property("editColor").toString());
    auto frameAt = [&](const QString &name) {
        QQuickItem *item = app.overlay(name);
        // The grabbed image is in device pixels and the scene in logical ones. At a ratio of 2,
        // scene x 101 is read at pixel 202.
        const qreal dpr = shot.devicePixelRatio();
        // Inside the 2-pixel border, half-way down the left and the top edges.
        const QPointF left = item->mapToScene(QPointF(1, item->height() / 2)) * dpr;
        const QPointF top = item->mapToScene(QPointF(item->width() / 2, 1)) * dpr;
        // Both edges must match for a frame to count as shown.
        return shot.pixelColor(left.toPoint()) == edit && shot.pixelColor(top.toPoint()) == edit;
    };
    QVERIFY(frameAt(QStringLiteral("B")));
    QVERIFY(!frameAt(QStringLiteral("A")));
    // A frame, not a fill: the middle of B is not drawn in the edit colour.
    QQuickItem *b = app.overlay(QStringLiteral("B"));
    const QPointF middle =
        b->mapToScene(QPointF(b->width() / 2, b->height() / 2)) * shot.devicePixelRatio();
    QVERIFY(shot.pixelColor(middle.toPoint()) != edit);
}

void tst_BToolSelectCommand::oneSelectedControlTitlesPropertiesTab()
{
    LabelCanvas app(fixture());
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    auto *block = new HBlock;
    block->setLabel(QStringLiteral("Lobby"));
    app.model->rootNode()->setLabel(QStringLiteral("Site"));
    app.model->rootNode()->addChild(block);
    // The block hangs under the root and is tied to B's first widget before the click, because the
    // title is read right after it. The title then joins the control's kind, the root's label and
    // the block's label.
    app.control(QStringLiteral("B"))->widgets().first()->setNode(block);
    auto *properties =
        static_cast<KPropertiesController *>(app.model->findController(ControllerProperties));

    app.click(QStringLiteral("B"));
    QCOMPARE(properties->titleLabel()->text(), QStringLiteral("Label : Site : Lobby"));
    app.click(QStringLiteral("A"), Qt::ShiftModifier);
    // With two controls selected no single name fits, so the title is empty.
    QCOMPARE(properties->titleLabel()->text(), QString());
}

void tst_BToolSelectCommand::editModeOffDeselectsAndNotifies()
{
    LabelCanvas app(fixture());
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    app.click(QStringLiteral("A"));
    app.click(QStringLiteral("B"), Qt::ShiftModifier);
    app.recorder->codes.clear();
    app.action(ActionEditMode)->trigger();
    // The action toggles, so this also proves that edit mode was on before the trigger.
    QVERIFY(!app.action(ActionEditMode)->isChecked());
    QVERIFY(app.selected().isEmpty());
    QVERIFY(app.grouped().isEmpty());
    // Other codes may come along with it, so the list is searched and not compared as a whole.
    QVERIFY(app.recorder->codes.contains(NotifySelectionChanged));
}

void tst_BToolSelectCommand::resetForgetsGroupButKeepsSelectionState()
{
    LabelCanvas app(fixture());
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    app.click(QStringLiteral("A"));
    // The reset empties the group without visiting its members, so A keeps its selected state.
    app.tool()->reset();
    QVERIFY(app.grouped().isEmpty());
    QCOMPARE(app.selected(), QStringList{"A"});
    // A no longer belongs to the tool, so replacing the selection leaves it alone.
    app.click(QStringLiteral("B"));
    QCOMPARE(app.selected(), (QStringList{"A", "B"}));
    QCOMPARE(app.grouped(), QStringList{"B"});
}

void tst_BToolSelectCommand::deletedControlLeavesTheGroup()
{
    LabelCanvas app(fixture());
    QVERIFY(QTest::qWaitForWindowExposed(app.model->qmlFrame()));
    app.click(QStringLiteral("A"));
    app.click(QStringLiteral("B"), Qt::ShiftModifier);
    // The guarded pointer turns null when the control is destroyed. That may happen after
    // removeChild returns, hence the wait below.
    QPointer<CControl> a = app.control(QStringLiteral("A"));
    app.model->currentPanel()->removeChild(a, true);
    QTRY_VERIFY(!a);
    QCOMPARE(app.grouped(), QStringList{"B"});
    // Deselecting works on what is left in the group. A deleted control still listed there would
    // be reached through a dangling pointer.
    app.tool()->activate(1);
    QVERIFY(app.selected().isEmpty());
}

void tst_BToolSelectCommand::gesturesWithoutSelectionRecordNothing()
{
    LabelCanvas app(fixture());
    BCommandProcessor::instance()->clear();
    MQmlInterface *intrf = app.model->qmlInterface();
    // The spy is attached after the clear, so a signal sent by the clear itself is not counted.
    QSignalSpy undo(BCommandProcessor::instance(), &BCommandProcessor::undoAvailable);
    intrf->moveControl(0, 0, 1);
    intrf->moveControl(12, 3, 2);
    // A press creates a pending command even with nothing selected. Whether there is anything to
    // record is settled at the release.
    QVERIFY(app.tool()->pendingCommand());
    intrf->moveControl(12, 3, 3);
    QCOMPARE(app.tool()->pendingCommand(), nullptr);
    intrf->resizeControl(5, 0, 4, 1);
    intrf->resizeControl(5, 0, 4, 3);
    intrf->keyEvent(Qt::Key_Left, 0, false, 1);
    intrf->keyEvent(Qt::Key_Left, 0, false, 3);
    QCOMPARE(app.tool()->pendingCommand(), nullptr);
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 0);
    // The signal is sent even though nothing was recorded, and its last value has to say that no
    // undo is available.
    QVERIFY(!undo.isEmpty());
    QVERIFY(!undo.last().first().toBool());
}

void tst_BToolSelectCommand::pendingCommandTakesEveryGestureUntilRelease_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("other key released") << "key" << int(Qt::Key_A) << false << 3 << false;
    // Home lies just below the arrow keys in Qt's key values, so a key range that starts too low
    // would show here.
    QTest::newRow("home released") << "key" << int(Qt::Key_Home) << false << 3 << false;
    QTest::newRow("arrow pressed") << "key" << int(Qt::Key_Left) << false << 1 << false;
    // Holding a key down can produce repeated releases. Such a release must not end the gesture,
    // as the key is still down.
    QTest::newRow("arrow auto-repeat release") << "key" << int(Qt::Key_Up) << true << 3 << false;
    QTest::newRow("arrow released") << "key" << int(Qt::Key_Right) << false << 3 << true;
    // The key column is unused for moves and resizes and stays 0.
    QTest::newRow("move updated") << "move" << 0 << false << 2 << false;
    QTest::newRow("move released") << "move" << 0 << false << 3 << true;
    QTest::newRow("resize released") << "resize" << 0 << false << 3 << true;
}

void tst_BToolSelectCommand::pendingCommandTakesEveryGestureUntilRelease()
{
    QFETCH(QString, gesture);
    QFETCH(int, key);
    QFETCH(bool, repeat);
    QFETCH(int, phase);
    QFETCH(bool, handedOver);
    LabelCanvas app(fixture());
    auto *recorded = new RecordedCommand(QStringLiteral("Drag"));
    // Run first, so that the pending undo command has an entry to undo. The pointer is kept to
    // read how often that happened.
    BCommandProcessor::instance()->execute(recorded);
    // Any command the factory makes can stand pending; the undo command
    // shows when it reaches the processor.
    app.tool()->startSubCommand(BCommand::EditUndo);
    QVERIFY(app.tool()->pendingCommand());

    MQmlInterface *intrf = app.model->qmlInterface();
    if (gesture == QLatin1String("key"))
        intrf->keyEvent(key, 0, repeat, uint(phase));
    else if (gesture == QLatin1String("move"))
        intrf->moveControl(3, 4, uint(phase));
    else
        intrf->resizeControl(3, 0, 4, uint(phase));
    // A gesture that ends the command must both clear it from the tool and run it once. Any other
    // must leave it pending and the recorded command untouched.
    QCOMPARE(app.tool()->pendingCommand() == nullptr, handedOver);
    QCOMPARE(recorded->undos, handedOver ? 1 : 0);
}

QTEST_MAIN(tst_BToolSelectCommand)
#include "tst_BToolSelectCommand.moc"
