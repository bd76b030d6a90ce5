#pragma once
#include <QList>
#include <QPointer>

#include "KController.h"

class BCommand;

// Keeps the undo and redo lists and the enabled state of the actions that
// depend on them.
class BCommandProcessor
{
public:
    static BCommandProcessor *instance();
    virtual ~BCommandProcessor();

    // Deletes every recorded command.
    void clear();
    void setMainController(KController *controller);
    KController *mainController() const { return m_pMainController; }
    int undoCount() const { return m_undo.size(); }
    int redoCount() const { return m_redo.size(); }

private:
    BCommandProcessor() = default;
    void updateActions();

    QList<BCommand *> m_undo;
    QList<BCommand *> m_redo;
    QPointer<KController> m_pMainController;
    static BCommandProcessor *s_pInstance;
};
