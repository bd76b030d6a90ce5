#pragma once
#include <QList>
#include <QObject>

class BCommand;

// The one place where editing commands run. Keeps the undo and redo lists
// (oldest first, owning their commands, at most MaxEntries each) and
// announces after every change what the Undo, Redo, Undo List and Paste
// actions may offer; the application connects those signals to its actions.
class BCommandProcessor : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxEntries = 100;
    static constexpr const char *ClipboardFormat = "application/control";

    // The process-wide processor, made on first use; whoever deletes it
    // (the model, when it goes) makes the next call start afresh.
    static BCommandProcessor *instance();
    ~BCommandProcessor() override;

    // Runs the command and files it by the undo mode it has after running.
    // A null command only refreshes the actions.
    void execute(BCommand *command);
    void undo();
    void redo();
    // n + 1 steps: the entry at row n (newest first) is the last one handled.
    void undoSteps(int n);
    void redoSteps(int n);

    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }
    // Index 0 is the oldest entry; null outside the list.
    BCommand *undoCommandAt(int i) const { return m_undo.value(i, nullptr); }
    BCommand *redoCommandAt(int i) const { return m_redo.value(i, nullptr); }

    // Deletes every command of both lists.
    void clear();
    bool canPaste() const;
    void updateActions();
    // Asks whoever shows the history (the main window) to open its list.
    void showUndoList();
    void dump() const;

signals:
    void undoAvailable(bool available);
    void redoAvailable(bool available);
    void undoListAvailable(bool available);
    // Re-evaluated only when the history changes, not when the clipboard does.
    void pasteAvailable(bool available);
    void undoListRequested();

private:
    BCommandProcessor() = default;
    static void append(QList<BCommand *> &list, BCommand *command);
    static void deleteAll(QList<BCommand *> &list);

    QList<BCommand *> m_undo;
    QList<BCommand *> m_redo;
    static BCommandProcessor *s_pInstance;
};
