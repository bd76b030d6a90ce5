#include "BLayoutCommand.h"

#include "CDocument.h"

BLayoutCommand::BLayoutCommand()
    : BCommand(Record)
{
    m_group.setNonOwning(true);
}

void BLayoutCommand::activate(int)
{
    if (gatherSelection(m_group) && m_pModel->currentPanel())
        m_pModel->currentPanel()->saveOrder(&m_group, m_savedPositions);
    submitOrDiscard(m_group.count() > 0);
}

CComposite *BLayoutCommand::currentPanel() const
{
    return m_pModel ? m_pModel->currentPanel() : nullptr;
}

void BLayoutCommand::restack(CComposite *panel)
{
    m_pModel->restackPanel(panel);
}

void BLayoutCommand::moveEachBy(CComposite *panel, int shift)
{
    const QList<CControl *> &controls = m_group.children();
    for (int i = 0; i < controls.size() && i < m_savedPositions.size(); ++i) {
        CComposite one;
        one.setNonOwning(true);
        one.addChild(controls.at(i));
        panel->reorderLike(&one, qMax(0, m_savedPositions.at(i) + shift));
    }
}

void BLayoutCommand::unexecute()
{
    BCommand::unexecute();
    if (CComposite *panel = currentPanel()) {
        // The moved controls all to the end first, then each to its saved place
        // in ascending order: the others keep their order between them, so this
        // rebuilds the former list. Put back one by one from where they stand,
        // two neighbours sent backward would come back swapped with the one below.
        panel->reorderLike(&m_group, panel->count());
        moveEachBy(panel, 0);
        restack(panel);
    }
}
