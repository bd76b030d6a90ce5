#pragma once
#include "BCommand.h"
#include "CComposite.h"

#include <QList>

// Base of the four stacking-order commands: gathers the selection, saves
// where each selected control stood in the panel's list and puts them back
// there on undo. A panel draws its list in order, the last on top.
class BLayoutCommand : public BCommand
{
public:
    BLayoutCommand();

    void activate(int mode) override;
    void unexecute() override;

    const CComposite &group() const { return m_group; }
    const QList<int> &savedPositions() const { return m_savedPositions; }

protected:
    // Returns to the command's panel, lets reorder change its list and then
    // has the view follow the new order.
    template<class Reorder>
    void runOnPanel(Reorder reorder)
    {
        BCommand::execute();
        if (CComposite *panel = currentPanel()) {
            reorder(panel);
            restack(panel);
        }
    }
    // Moves each control on its own to its saved position plus the shift.
    void moveEachBy(CComposite *panel, int shift);

    CComposite m_group;
    QList<int> m_savedPositions;

private:
    CComposite *currentPanel() const;
    void restack(CComposite *panel);
};
