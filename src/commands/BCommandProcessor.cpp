/*
 * Runs commands and moves them between two history lists. execute() files a recordable command in
 * m_undo, undo() moves the newest one to m_redo and redo() moves it back, each ending with
 * updateActions() so that listeners see the new state. The lists own their commands, so dropping
 * an entry deletes it.
 */
#include "BCommandProcessor.h"

#include "BCommand.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QMimeData>
#include <utility>

BCommandProcessor *BCommandProcessor::s_pInstance = nullptr;

BCommandProcessor *BCommandProcessor::instance()
{
    if (!s_pInstance)
        s_pInstance = new BCommandProcessor();
    return s_pInstance;
}

BCommandProcessor::~BCommandProcessor()
{
    deleteAll(m_undo);
    deleteAll(m_redo);
    // Cleared after the lists are emptied, so a command destructor that calls instance() does not
    // create a second processor.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// The newest entry goes last; a 101st pushes out and deletes the oldest.
void BCommandProcessor::append(QList<BCommand *> &list, BCommand *command)
{
    list.append(command);
    if (list.size() > MaxEntries)
        delete list.takeFirst();
}

void BCommandProcessor::deleteAll(QList<BCommand *> &list)
{
    // Taken off first: a command's destructor must not find itself listed.
    const QList<BCommand *> commands = std::exchange(list, {});
    qDeleteAll(commands);
}

// Only recorded commands outlive this call, so the caller must not count on the pointer
// afterwards.
void BCommandProcessor::execute(BCommand *command)
{
    if (command) {
        command->execute();
        switch (command->undoMode()) {
        case BCommand::Record:
            append(m_undo, command);
            // A new edit ends the redo branch. Deleting it also lets undone commands free what
            // they hold, as BDropControlCommand does with its control.
            deleteAll(m_redo);
            break;
        case BCommand::ClearHistory:
            deleteAll(m_undo);
            deleteAll(m_redo);
            delete command;
            break;
        default:
            delete command;
            break;
        }
    }
    updateActions();
}

void BCommandProcessor::undo()
{
    if (!m_undo.isEmpty()) {
        BCommand *command = m_undo.takeLast();
        command->unexecute();
        append(m_redo, command);
    }
    updateActions();
}

void BCommandProcessor::redo()
{
    if (!m_redo.isEmpty()) {
        BCommand *command = m_redo.takeLast();
        command->execute();
        append(m_undo, command);
    }
    updateActions();
}

void BCommandProcessor::undoSteps(int n)
{
    // With n = 0 one command is undone, with n = 2 three; the loop stops early when the list runs
    // out.
    for (int i = 0; i <= n && !m_undo.isEmpty(); ++i)
        undo();
}

void BCommandProcessor::redoSteps(int n)
{
    for (int i = 0; i <= n && !m_redo.isEmpty(); ++i)
        redo();
}

void BCommandProcessor::clear()
{
    deleteAll(m_undo);
    deleteAll(m_redo);
    updateActions();
}

bool BCommandProcessor::canPaste() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // Compared exactly: a format that differs only in case is not ours.
    return data && data->formats().contains(QLatin1String(ClipboardFormat));
}

void BCommandProcessor::updateActions()
{
    emit undoAvailable(!m_undo.isEmpty());
    emit redoAvailable(!m_redo.isEmpty());
    emit undoListAvailable(!m_undo.isEmpty() || !m_redo.isEmpty());
    emit pasteAvailable(canPaste());
}

void BCommandProcessor::showUndoList()
{
    emit undoListRequested();
}

void BCommandProcessor::dump() const
{
    for (const QList<BCommand *> *list : {&m_undo, &m_redo}) {
        qDebug() << "---------------------";
        for (const BCommand *command : *list)
            command->dump();
    }
}
