/*
 * Tests the undo and redo history that BCommandProcessor keeps for the whole process. execute runs
 * a command, then reads its mode to record it, delete it or clear the history; undo and redo move
 * commands between two lists. Each RecordedCommand notes its runs and undos and enters its text in
 * m_deleted when destroyed, which lets the tests follow ownership. Signal spies show what the
 * processor tells the actions after each change. init and cleanup give every row its own
 * processor.
 */
#include <QtTest>

#include "BCommandFactory.h"
#include "BCommandProcessor.h"
#include "support/RecordedCommand.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The last state each action signal announced.
struct Announced
{
    // A spy only sees signals sent after it was made, so an Announced has to be created before the
    // step under test.
    QSignalSpy undo, redo, list, paste;
    explicit Announced(BCommandProcessor *p)
        : undo(p, &BCommandProcessor::undoAvailable)
        , redo(p, &BCommandProcessor::redoAvailable)
        , list(p, &BCommandProcessor::undoListAvailable)
        , paste(p, &BCommandProcessor::pasteAvailable)
    {
    }
    static QVariant last(const QSignalSpy &spy)
    {
        // An invalid QVariant stands for a signal that never came. It does not equal false, so a
        // missing announcement is not mistaken for a disabled action.
        return spy.isEmpty() ? QVariant() : spy.last().at(0);
    }
    QVariantList states() const { return {last(undo), last(redo), last(list)}; }
};

void setClipboard(const QString &format)
{
    // The clipboard takes ownership of the data, so it is not deleted here. An empty format leaves
    // the data without any format, which stands for an empty clipboard.
    auto *data = new QMimeData;
    if (!format.isEmpty())
        data->setData(format, QByteArrayLiteral("<QVX/>"));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

class tst_BCommandProcessor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void filesCommandByItsModeAfterRunning_data();
    void filesCommandByItsModeAfterRunning();
    void listsKeepTheNewestHundred();
    void recordingAfterUndoEmptiesRedo();
    void modeTwoEmptiesBothLists();
    void stepsUndoAndRedoRowPlusOne_data();
    void stepsUndoAndRedoRowPlusOne();
    void undoAndRedoMoveBetweenListsWithState();
    void emptyListsOnlyRefresh();
    void readAccessOutsideListsIsNull_data();
    void readAccessOutsideListsIsNull();
    void undoAndRedoCommandsReenterTheProcessor();
    void pasteFollowsExactClipboardFormat_data();
    void pasteFollowsExactClipboardFormat();
    void pasteIsReevaluatedOnlyWhenHistoryChanges();
    void clearAndDestructionDeleteEveryCommand();

private:
    RecordedCommand *record(const QString &text);

    BCommandProcessor *m_pProcessor = nullptr;
    // Texts of the commands destroyed so far. It is a set, so commands within one test need
    // different texts to be told apart.
    QSet<QString> m_deleted;
};

void tst_BCommandProcessor::init()
{
    m_pProcessor = BCommandProcessor::instance();
    m_deleted.clear();
}

void tst_BCommandProcessor::cleanup()
{
    delete m_pProcessor;
}

// The processor owns the command once it is executed. The returned pointer is valid only while the
// command stays on one of the lists.
RecordedCommand *tst_BCommandProcessor::record(const QString &text)
{
    auto *command = new RecordedCommand(text, BCommand::Record, &m_deleted);
    m_pProcessor->execute(command);
    return command;
}

void tst_BCommandProcessor::filesCommandByItsModeAfterRunning_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("modeWhenRun");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("discard") << 0 << -1 << false;
    QTest::newRow("record") << 1 << -1 << true;
    // The last two rows change the mode during the run, and the changed value decides: 0 raised to
    // 1 is recorded, 1 lowered to 0 is deleted. A modeWhenRun of -1 leaves the mode as it was.
    QTest::newRow("recorded once it ran") << 0 << 1 << true;
    QTest::newRow("failed while running") << 1 << 0 << false;
}

void tst_BCommandProcessor::filesCommandByItsModeAfterRunning()
{
    QFETCH(int, mode);
    QFETCH(int, modeWhenRun);
    QFETCH(bool, recorded);
    Announced announced(m_pProcessor);
    auto *command = new RecordedCommand(QStringLiteral("c"), mode, &m_deleted);
    command->modeWhenRun = modeWhenRun;
    m_pProcessor->execute(command);
    QCOMPARE(m_pProcessor->undoCount(), recorded ? 1 : 0);
    QCOMPARE(m_deleted.contains(QStringLiteral("c")), !recorded);
    // A command that was not recorded has been deleted by now, so its fields may be read only in
    // the recorded case.
    if (recorded) {
        QCOMPARE(command->runs, 1);
        QCOMPARE(command->state(), int(BCommand::StateDone));
    }
    QCOMPARE(announced.states(), (QVariantList{recorded, false, recorded}));
}

void tst_BCommandProcessor::listsKeepTheNewestHundred()
{
    // One more than the list holds. Recording 101 pushes out and deletes command 1, so index 0 is
    // the oldest one left, 2, and index 99 the newest, 101.
    for (int i = 1; i <= 101; ++i)
        record(QString::number(i));
    QCOMPARE(m_pProcessor->undoCount(), 100);
    QCOMPARE(m_deleted, QSet<QString>{QStringLiteral("1")});
    QCOMPARE(m_pProcessor->undoCommandAt(0)->description(), QStringLiteral("2"));
    QCOMPARE(m_pProcessor->undoCommandAt(99)->description(), QStringLiteral("101"));

    for (int i = 0; i < 100; ++i)
        m_pProcessor->undo();
    QCOMPARE(m_pProcessor->undoCount(), 0);
    QCOMPARE(m_pProcessor->redoCount(), 100);
    // The newest undo is the oldest command, next to be redone.
    QCOMPARE(m_pProcessor->redoCommandAt(99)->description(), QStringLiteral("2"));
    // Still only command 1: undoing moves commands to the redo list and deletes none of them.
    QCOMPARE(m_deleted.size(), 1);
}

void tst_BCommandProcessor::recordingAfterUndoEmptiesRedo()
{
    record(QStringLiteral("a"));
    record(QStringLiteral("b"));
    Announced announced(m_pProcessor);
    m_pProcessor->undo();
    QCOMPARE(announced.states(), (QVariantList{true, true, true}));
    record(QStringLiteral("c"));
    QCOMPARE(m_pProcessor->redoCount(), 0);
    // b was waiting to be redone when c was recorded. A new command ends that line of history, so
    // b is destroyed while a stays undoable.
    QCOMPARE(m_deleted, QSet<QString>{QStringLiteral("b")});
    QCOMPARE(announced.states(), (QVariantList{true, false, true}));
}

void tst_BCommandProcessor::modeTwoEmptiesBothLists()
{
    record(QStringLiteral("a"));
    record(QStringLiteral("b"));
    m_pProcessor->undo();
    Announced announced(m_pProcessor);
    // At this point a is on the undo list and b on the redo list, so both lists have something to
    // lose. The clearing command is deleted as well and leaves no entry.
    auto *clearing =
        new RecordedCommand(QStringLiteral("clear"), BCommand::ClearHistory, &m_deleted);
    m_pProcessor->execute(clearing);
    QCOMPARE(m_pProcessor->undoCount(), 0);
    QCOMPARE(m_pProcessor->redoCount(), 0);
    QCOMPARE(m_deleted, (QSet<QString>{"a", "b", "clear"}));
    QCOMPARE(announced.states(), (QVariantList{false, false, false}));
}

void tst_BCommandProcessor::stepsUndoAndRedoRowPlusOne_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("undone");
    QTest::newRow("top row") << 0 << 1;
    QTest::newRow("third row") << 2 << 3;
    QTest::newRow("past the end") << 9 << 5;
}

// A row counts from the newest entry, so row 2 undoes three commands: 5, 4 and 3. The last of them
// is at redo index 2 and has the text 5 - 3 + 1 = 3. Redoing the same row brings back 3, 4 and 5
// in that order, so 5 is the newest again. Row 9 would ask for ten steps and stops at the five
// there are.
void tst_BCommandProcessor::stepsUndoAndRedoRowPlusOne()
{
    QFETCH(int, row);
    QFETCH(int, undone);
    for (int i = 1; i <= 5; ++i)
        record(QString::number(i));
    m_pProcessor->undoSteps(row);
    QCOMPARE(m_pProcessor->undoCount(), 5 - undone);
    QCOMPARE(m_pProcessor->redoCount(), undone);
    // Newest first: the row's command is the last one undone.
    QCOMPARE(m_pProcessor->redoCommandAt(undone - 1)->description(),
             QString::number(5 - undone + 1));

    m_pProcessor->redoSteps(row);
    QCOMPARE(m_pProcessor->undoCount(), 5);
    QCOMPARE(m_pProcessor->redoCount(), 0);
    QCOMPARE(m_pProcessor->undoCommandAt(4)->description(), QStringLiteral("5"));
}

void tst_BCommandProcessor::undoAndRedoMoveBetweenListsWithState()
{
    RecordedCommand *a = record(QStringLiteral("a"));
    RecordedCommand *b = record(QStringLiteral("b"));
    m_pProcessor->undo();
    QCOMPARE(b->state(), int(BCommand::StateUndone));
    QCOMPARE(b->undos, 1);
    // Only the newest command is undone; a must not be touched.
    QCOMPARE(a->undos, 0);
    QCOMPARE(m_pProcessor->redoCommandAt(0), b);
    // A redo runs the same operation again; the mode is not consulted.
    b->modeWhenRun = BCommand::Discard;
    m_pProcessor->redo();
    QCOMPARE(b->runs, 2);
    QCOMPARE(b->state(), int(BCommand::StateDone));
    QCOMPARE(m_pProcessor->undoCommandAt(1), b);
    QCOMPARE(m_pProcessor->redoCount(), 0);
    QVERIFY(m_deleted.isEmpty());
}

void tst_BCommandProcessor::emptyListsOnlyRefresh()
{
    Announced announced(m_pProcessor);
    m_pProcessor->undo();
    m_pProcessor->redo();
    m_pProcessor->undoSteps(3);
    m_pProcessor->execute(nullptr);
    // Four calls on empty lists give three announcements of the undo state, so a refresh added to
    // or dropped from any of them shows up here.
    QCOMPARE(announced.undo.size(), 3);
    QCOMPARE(announced.states(), (QVariantList{false, false, false}));
}

void tst_BCommandProcessor::readAccessOutsideListsIsNull_data()
{
    QTest::addColumn<bool>("redoList");
    QTest::addColumn<int>("index");
    QTest::newRow("undo -1") << false << -1;
    QTest::newRow("undo count") << false << 2;
    QTest::newRow("redo -1") << true << -1;
    QTest::newRow("redo count") << true << 1;
}

void tst_BCommandProcessor::readAccessOutsideListsIsNull()
{
    QFETCH(bool, redoList);
    QFETCH(int, index);
    for (const char *text : {"a", "b", "c"})
        record(QString::fromLatin1(text));
    // Leaves a and b to undo and c to redo. The counts are then 2 and 1, which makes the indexes
    // in the rows the first ones past each end.
    m_pProcessor->undo();
    QVERIFY(m_pProcessor->undoCommandAt(0) && m_pProcessor->redoCommandAt(0));
    QCOMPARE(redoList ? m_pProcessor->redoCommandAt(index) : m_pProcessor->undoCommandAt(index),
             nullptr);
}

void tst_BCommandProcessor::undoAndRedoCommandsReenterTheProcessor()
{
    RecordedCommand *a = record(QStringLiteral("a"));
    BCommandFactory *factory = BCommandFactory::instance();
    // The created command calls back into the processor while the outer execute is still running.
    // The lists therefore change during the run, and execute may not rely on what it knew of them
    // before it.
    m_pProcessor->execute(factory->create(BCommand::EditUndo));
    QCOMPARE(a->undos, 1);
    QCOMPARE(m_pProcessor->undoCount(), 0);
    QCOMPARE(m_pProcessor->redoCount(), 1);
    m_pProcessor->execute(factory->create(BCommand::EditRedo));
    QCOMPARE(a->runs, 2);
    QCOMPARE(m_pProcessor->undoCount(), 1);
    // Neither leaves an entry of its own, and the redo entry was not cleared.
    QCOMPARE(m_pProcessor->undoCommandAt(0), a);
    QCOMPARE(m_pProcessor->redoCount(), 0);
}

void tst_BCommandProcessor::pasteFollowsExactClipboardFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("controls") << "application/control" << true;
    // The format name is compared with case, so the same letters in another case do not enable
    // pasting.
    QTest::newRow("other case") << "Application/Control" << false;
    QTest::newRow("text") << "text/plain" << false;
    QTest::newRow("nothing") << QString() << false;
}

void tst_BCommandProcessor::pasteFollowsExactClipboardFormat()
{
    QFETCH(QString, format);
    QFETCH(bool, enabled);
    setClipboard(format);
    Announced announced(m_pProcessor);
    // Putting data on the clipboard does not refresh the actions by itself; this call makes the
    // processor look at it.
    m_pProcessor->updateActions();
    QCOMPARE(m_pProcessor->canPaste(), enabled);
    QCOMPARE(Announced::last(announced.paste), QVariant(enabled));
}

void tst_BCommandProcessor::pasteIsReevaluatedOnlyWhenHistoryChanges()
{
    setClipboard(QString());
    Announced announced(m_pProcessor);
    m_pProcessor->execute(nullptr);
    setClipboard(QStringLiteral("application/control"));
    // Still the single announcement from the execute(nullptr) call above: the clipboard has
    // changed since, but nothing was sent. Recording a command is what makes the new content
    // count.
    QCOMPARE(announced.paste.size(), 1);
    QCOMPARE(Announced::last(announced.paste), QVariant(false));
    record(QStringLiteral("a"));
    QCOMPARE(Announced::last(announced.paste), QVariant(true));
}

void tst_BCommandProcessor::clearAndDestructionDeleteEveryCommand()
{
    record(QStringLiteral("a"));
    record(QStringLiteral("b"));
    // Puts one command on each list, so that clear has to empty both.
    m_pProcessor->undo();
    Announced announced(m_pProcessor);
    m_pProcessor->clear();
    QCOMPARE(m_deleted, (QSet<QString>{"a", "b"}));
    QCOMPARE(announced.states(), (QVariantList{false, false, false}));

    record(QStringLiteral("c"));
    record(QStringLiteral("d"));
    m_pProcessor->undo();
    delete m_pProcessor;
    QCOMPARE(m_deleted, (QSet<QString>{"a", "b", "c", "d"}));
    // The next use starts an empty processor.
    m_pProcessor = BCommandProcessor::instance();
    QCOMPARE(m_pProcessor->undoCount() + m_pProcessor->redoCount(), 0);
}

// The clipboard tests need a GUI application, which this macro creates before the tests run.
QTEST_MAIN(tst_BCommandProcessor)
#include "tst_BCommandProcessor.moc"
