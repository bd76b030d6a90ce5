/*
 * Carries out the drop in captureContext(), so execute() puts the control back only after an undo
 * and otherwise just marks the command done. unexecute() takes the link off its panel but keeps it
 * alive for redo. m_state tells the destructor whether the control is the command's to delete.
 */
#include "BDropLinkCommand.h"

#include "BDropControlCommand.h"
#include "BDropSource.h"
#include "CComposite.h"
#include "CDocument.h"

#include <QCoreApplication>

BDropLinkCommand::BDropLinkCommand()
    : BCommand(Record)
{
}

BDropLinkCommand::~BDropLinkCommand()
{
    if (m_state == StateUndone)
        delete m_pCreated;
}

void BDropLinkCommand::captureContext()
{
    if (!m_pModel || !m_pDropSource) {
        m_undoMode = Discard;
        return;
    }
    BCommand::captureContext();
    m_pModel->deselectAll();
    const QPointF position =
        BDropControlCommand::snappedPosition(m_pModel, m_pDropSource->dropPosition());
    m_pCreated = m_pModel->createPanelLink(m_pDropSource->dropLinkPanel(), position);
    // The remembered size has to come first, because the position correction depends on how far
    // the control reaches.
    BDropControlCommand::applyRememberedSize(m_pCreated);
    BDropControlCommand::keepInsideView(m_pModel, m_pCreated);
    if (!m_pCreated)
        m_undoMode = Discard;
}

void BDropLinkCommand::execute()
{
    // The panel is found through the control's own parent, so redo relies on that link outliving
    // the removeChild() in unexecute().
    CComposite *parent = m_pCreated ? m_pCreated->parentComposite() : nullptr;
    if (m_state == StateUndone && m_pModel && parent) {
        BCommand::execute();
        parent->addChild(m_pCreated);
        m_pCreated->setVisible(true);
        m_pModel->onExtraRefreshTimerTimeout();
    }
    m_state = StateDone;
}

void BDropLinkCommand::unexecute()
{
    CComposite *parent = m_pCreated ? m_pCreated->parentComposite() : nullptr;
    if (m_pModel && parent) {
        BCommand::unexecute();
        parent->removeChild(m_pCreated, false);
        m_pCreated->setVisible(false);
        m_pModel->onExtraRefreshTimerTimeout();
    }
    m_state = StateUndone;
}

QString BDropLinkCommand::name() const
{
    return QCoreApplication::translate("BDropLinkCommand", "Drop Link");
}

int BDropLinkCommand::commandId() const
{
    return DropLink;
}
