/*
 * Pins down the table behind BCommandFactory: which class each id gives, and the display name and
 * undo mode a new command starts with. One data row stands for one class, and the test creates the
 * command by id and compares every column. A second table holds ids that must give null. No
 * command is run here, so the values are those set on creation, and some of them change once a
 * command is in use.
 */
#include <QtTest>

#include "BAlignBottomCommand.h"
#include "BAlignHCenterCommand.h"
#include "BAlignLeftCommand.h"
#include "BAlignRightCommand.h"
#include "BAlignTopCommand.h"
#include "BAlignVCenterCommand.h"
#include "BCommand.h"
#include "BCommandFactory.h"
#include "BDropControlCommand.h"
#include "BDropLinkCommand.h"
#include "BDropPanelCommand.h"
#include "BDropSiteCommand.h"
#include "BEditCopyCommand.h"
#include "BEditCutCommand.h"
#include "BEditDeleteCommand.h"
#include "BEditPasteCommand.h"
#include "BEditPropCommand.h"
#include "BEditRedoCommand.h"
#include "BEditUndoCommand.h"
#include "BLayoutBackCommand.h"
#include "BLayoutBackwardCommand.h"
#include "BLayoutForwardCommand.h"
#include "BLayoutFrontCommand.h"
#include "BLayoutSpaceAcrossCommand.h"
#include "BLayoutSpaceDownCommand.h"
#include "BToolDeleteVertexCommand.h"
#include "BToolDragCommand.h"
#include "BToolInsertVertexCommand.h"
#include "BToolNudgeCommand.h"
#include "BToolReshapeCommand.h"
#include "BToolResizeCommand.h"
#include "BToolSelectCommand.h"

#include <memory>
#include <typeinfo>

// Each class the factory makes is one row here; a class built later adds its row.
class tst_BCommandFactory : public QObject
{
    Q_OBJECT
private slots:
    void makesEachClassOfTheTable_data();
    void makesEachClassOfTheTable();
    void answersNullOutsideTheTable_data();
    void answersNullOutsideTheTable();
};

// Ids are written as plain numbers, so the test holds the values themselves rather than whatever a
// constant currently says. They come in blocks: 0x20xx for the tools, 0x21xx for editing, 0x22xx
// for drops and 0x23xx for layout and alignment. An undo mode of 0 means the processor deletes the
// command after running it, and 1 means it goes on the undo list.
void tst_BCommandFactory::makesEachClassOfTheTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("undoMode");
    // The tool commands all start at mode 0. The processor reads the mode after the run, so a
    // command that starts here can still be recorded if it raises its mode in time.
    QTest::newRow("select") << 0x2000 << QByteArray(typeid(BToolSelectCommand).name()) << "Select"
                            << 0;
    QTest::newRow("drag") << 0x2001 << QByteArray(typeid(BToolDragCommand).name()) << "Drag" << 0;
    QTest::newRow("resize") << 0x2002 << QByteArray(typeid(BToolResizeCommand).name()) << "Resize"
                            << 0;
    QTest::newRow("reshape") << 0x2003 << QByteArray(typeid(BToolReshapeCommand).name())
                             << "Reshape" << 0;
    QTest::newRow("delete vertex")
        << 0x2004 << QByteArray(typeid(BToolDeleteVertexCommand).name()) << "Delete Vertex" << 0;
    QTest::newRow("insert vertex")
        << 0x2005 << QByteArray(typeid(BToolInsertVertexCommand).name()) << "Insert Vertex" << 0;
    QTest::newRow("nudge") << 0x2006 << QByteArray(typeid(BToolNudgeCommand).name()) << "Nudge"
                           << 0;
    // Mode 0 matters for Undo and Redo. Recording a command empties the redo list, so an Undo
    // filed like any other would throw away the entry it had just put there.
    QTest::newRow("undo") << 0x2100 << QByteArray(typeid(BEditUndoCommand).name()) << "Undo" << 0;
    QTest::newRow("redo") << 0x2101 << QByteArray(typeid(BEditRedoCommand).name()) << "Redo" << 0;
    QTest::newRow("cut") << 0x2102 << QByteArray(typeid(BEditCutCommand).name()) << "Cut" << 1;
    QTest::newRow("copy") << 0x2103 << QByteArray(typeid(BEditCopyCommand).name()) << "Copy" << 0;
    QTest::newRow("paste") << 0x2104 << QByteArray(typeid(BEditPasteCommand).name()) << "Paste"
                           << 1;
    // Delete starts at 0 where Cut starts at 1, yet tst_BCommand finds one undo entry after
    // activating it. Its mode is therefore raised between creation and filing, and this row must
    // keep the starting value.
    QTest::newRow("delete") << 0x2105 << QByteArray(typeid(BEditDeleteCommand).name()) << "Delete"
                            << 0;
    QTest::newRow("drop control") << 0x2200 << QByteArray(typeid(BDropControlCommand).name())
                                  << "Drop Control" << 1;
    QTest::newRow("drop panel") << 0x2201 << QByteArray(typeid(BDropPanelCommand).name())
                                << "Drop Panel" << 1;
    QTest::newRow("drop site") << 0x2202 << QByteArray(typeid(BDropSiteCommand).name())
                               << "Drop Site" << 1;
    QTest::newRow("drop link") << 0x2203 << QByteArray(typeid(BDropLinkCommand).name())
                               << "Drop Link" << 1;
    QTest::newRow("front") << 0x2300 << QByteArray(typeid(BLayoutFrontCommand).name())
                           << "Send To Front" << 1;
    QTest::newRow("forward") << 0x2301 << QByteArray(typeid(BLayoutForwardCommand).name())
                             << "Send Forward" << 1;
    QTest::newRow("back") << 0x2302 << QByteArray(typeid(BLayoutBackCommand).name())
                          << "Send To Back" << 1;
    QTest::newRow("backward") << 0x2303 << QByteArray(typeid(BLayoutBackwardCommand).name())
                              << "Send Backward" << 1;
    QTest::newRow("left") << 0x2304 << QByteArray(typeid(BAlignLeftCommand).name()) << "Align Left"
                          << 1;
    QTest::newRow("right") << 0x2305 << QByteArray(typeid(BAlignRightCommand).name())
                           << "Align Right" << 1;
    QTest::newRow("top") << 0x2306 << QByteArray(typeid(BAlignTopCommand).name()) << "Align Top"
                         << 1;
    QTest::newRow("bottom") << 0x2307 << QByteArray(typeid(BAlignBottomCommand).name())
                            << "Align Bottom" << 1;
    QTest::newRow("h centre") << 0x2308 << QByteArray(typeid(BAlignHCenterCommand).name())
                              << "Align Horizontal Center" << 1;
    QTest::newRow("v centre") << 0x2309 << QByteArray(typeid(BAlignVCenterCommand).name())
                              << "Align Vertical Center" << 1;
    QTest::newRow("across") << 0x230A << QByteArray(typeid(BLayoutSpaceAcrossCommand).name())
                            << "Distribute Horizontally" << 1;
    // This id follows a gap, since 0x2106 belongs to no command.
    QTest::newRow("edit") << 0x2107 << QByteArray(typeid(BEditPropCommand).name()) << "Edit" << 1;
    QTest::newRow("down") << 0x230B << QByteArray(typeid(BLayoutSpaceDownCommand).name())
                          << "Distribute Vertically" << 1;
}

void tst_BCommandFactory::makesEachClassOfTheTable()
{
    QFETCH(int, id);
    QFETCH(QByteArray, type);
    QFETCH(QString, name);
    QFETCH(int, undoMode);
    // The caller owns what create returns. These commands never reach the processor, so the
    // unique_ptr has to delete them, also when a comparison fails and leaves the test early.
    std::unique_ptr<BCommand> command(BCommandFactory::instance()->create(id));
    QVERIFY(command);
    const BCommand &made = *command;
    // Applied to a reference to a polymorphic class, typeid gives the type of the actual object;
    // applied to the pointer it would only give the pointer type. The text of name() depends on
    // the compiler, so the expected value is taken from typeid as well instead of being written
    // out.
    QCOMPARE(QByteArray(typeid(made).name()), type);
    QCOMPARE(command->commandId(), id);
    QCOMPARE(command->name(), name);
    QCOMPARE(command->undoMode(), undoMode);
    // Without an own description the undo list shows the display name.
    if (id != BCommand::EditProperty)
        QCOMPARE(command->description(), name);
}

// Ids without a class must give null rather than some default command. The rows cover zero, a hole
// inside a used block, a value beyond all blocks and a negative number.
void tst_BCommandFactory::answersNullOutsideTheTable_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("no command") << 0;
    QTest::newRow("gap in the edit ids") << 0x2106;
    QTest::newRow("unknown") << 0x9999;
    QTest::newRow("negative") << -1;
}

void tst_BCommandFactory::answersNullOutsideTheTable()
{
    QFETCH(int, id);
    QCOMPARE(BCommandFactory::instance()->create(id), nullptr);
}

// Only a QCoreApplication exists in this test, so creating any command must work without a GUI
// application, and so without the clipboard.
QTEST_GUILESS_MAIN(tst_BCommandFactory)
#include "tst_BCommandFactory.moc"
