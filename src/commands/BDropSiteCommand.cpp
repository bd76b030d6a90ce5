/*
 * Swaps a site's child for a new control in captureContext(), then moves the two in and out of the
 * site on undo and redo. The first execute() finds the state already done, so it skips the swap
 * and only hides the replaced control. Exactly one of the two controls is off the panel at a time,
 * and m_state tells the destructor which one.
 */
#include "BDropSiteCommand.h"

#include "BDropSource.h"
#include "CControl.h"
#include "HParameterSet.h"
#include "CDocument.h"
#include "WWidget.h"

#include <QCoreApplication>

BDropSiteCommand::BDropSiteCommand()
    : BCommand(Record)
{
}

BDropSiteCommand::~BDropSiteCommand()
{
    if (m_state == StateUndone)
        delete m_pCreated;
    else if (m_state == StateDone)
        delete m_pReplaced;
}

void BDropSiteCommand::captureContext()
{
    if (!m_pModel || !m_pDropSource) {
        m_undoMode = Discard;
        return;
    }
    m_pNode = m_pDropSource->dropNode();
    m_pSite = m_pDropSource->dropSiteWidget();
    m_text = m_pDropSource->dropText();
    BCommand::captureContext();
    auto *set = qobject_cast<HParameterSet *>(m_pNode);
    // A null node or one of another type casts to null, so it falls through to Discard with the
    // site untouched.
    if (set && m_pSite && m_pSite->canDrop(set, m_text)) {
        CControl *replaced = m_pSite->child();
        const QRectF rect = m_pSite->geometry();
        m_pCreated = m_pModel->createNodeControl(m_pNode, m_text, rect.topLeft());
        if (m_pCreated) {
            // Stored only once the new control exists. After a failed creation it stays null, and
            // the destructor cannot delete a control that still sits in the site.
            m_pReplaced = replaced;
            m_pSite->setChild(nullptr);
            m_pSite->setChild(m_pCreated);
            m_pCreated->setRect(rect);
            m_pCreated->setEditMode(true);
            m_pNode->setUsed(true);
            m_state = StateDone;
            return;
        }
    }
    m_undoMode = Discard;
    m_state = StateDone;
}

void BDropSiteCommand::execute()
{
    if (m_state == StateUndone && m_pModel && m_pCreated && m_pSite) {
        BCommand::execute();
        m_pSite->setChild(nullptr);
        m_pSite->setChild(m_pCreated);
        m_pModel->addControl(m_pCreated);
        m_pCreated->setVisible(true);
    }
    if (m_pReplaced)
        m_pReplaced->setVisible(false);
    m_state = StateDone;
}

void BDropSiteCommand::unexecute()
{
    BCommand::unexecute();
    // m_pSite is a QPointer and reads null once the site is destroyed, in which case no control is
    // moved.
    if (m_pModel && m_pCreated && m_pSite) {
        m_pSite->setChild(nullptr);
        m_pCreated->setVisible(false);
        if (m_pReplaced) {
            m_pSite->setChild(m_pReplaced);
            m_pModel->addControl(m_pReplaced);
            m_pReplaced->setVisible(true);
        }
    }
    m_state = StateUndone;
}

QString BDropSiteCommand::name() const
{
    return QCoreApplication::translate("BDropSiteCommand", "Drop Site");
}

int BDropSiteCommand::commandId() const
{
    return DropSite;
}
