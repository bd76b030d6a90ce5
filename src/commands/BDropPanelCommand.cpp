/*
 * Adds the node's panel to the document in captureContext() and makes it current, leaving
 * execute() to act only after an undo. Undo detaches the panel from its scene without destroying
 * it, and redo adds the same object again, so later commands that refer to it keep a valid
 * pointer. Without a model, a drop source or a created panel the mode becomes Discard.
 */
#include "BDropPanelCommand.h"

#include "BDropSource.h"
#include "CComposite.h"
#include "HNode.h"
#include "CDocument.h"

#include <QCoreApplication>

BDropPanelCommand::BDropPanelCommand()
    : BCommand(Record)
{
}

BDropPanelCommand::~BDropPanelCommand()
{
    if (m_state == StateUndone)
        delete m_pCreated;
}

// Uses m_pModel unchecked, so callers test it first.
void BDropPanelCommand::refresh()
{
    m_pModel->onExtraRefreshTimerTimeout();
    m_pModel->notifyControllers(NotifyScenesChanged);
}

void BDropPanelCommand::captureContext()
{
    if (!m_pModel || !m_pDropSource) {
        m_undoMode = Discard;
        return;
    }
    if (HNode *node = m_pDropSource->dropNode()) {
        m_pCreated = m_pModel->addPanelForNode(node);
        if (m_pCreated) {
            m_pCreated->setVisible(true);
            m_pCreated->setEditMode(true);
            m_pModel->setCurrentPanel(m_pCreated);
            node->setUsed(true);
            refresh();
        }
    }
    if (!m_pCreated)
        m_undoMode = Discard;
    // Taken after the drop, so the command's panel is the new one.
    BCommand::captureContext();
}

void BDropPanelCommand::execute()
{
    CComposite *scene = m_pCreated ? m_pCreated->parentComposite() : nullptr;
    if (m_state == StateUndone && m_pModel && scene) {
        BCommand::execute();
        scene->addChild(m_pCreated);
        m_pCreated->setVisible(true);
        m_pModel->setCurrentPanel(m_pCreated);
        refresh();
    }
    m_state = StateDone;
}

void BDropPanelCommand::unexecute()
{
    CComposite *scene = m_pCreated ? m_pCreated->parentComposite() : nullptr;
    if (m_pModel && scene) {
        BCommand::unexecute();
        // The panel is still used on the next line and by redo, so this removal must not delete
        // it.
        scene->removeChild(m_pCreated, false);
        m_pCreated->setVisible(false);
        m_pModel->onExtraRefreshTimerTimeout();
        // Taking the panel out made the scene's first panel current: one step
        // back shows its last.
        m_pModel->stepPage(-1);
        // Sent after the page step, so controllers hear of the change when the current panel is
        // settled; refresh() would notify too early.
        m_pModel->notifyControllers(NotifyScenesChanged);
    }
    m_state = StateUndone;
}

QString BDropPanelCommand::name() const
{
    return QCoreApplication::translate("BDropPanelCommand", "Drop Panel");
}

int BDropPanelCommand::commandId() const
{
    return DropPanel;
}
