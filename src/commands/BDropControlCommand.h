#pragma once
#include "BCommand.h"

#include <QRectF>

// A device block's control or a palette graphic dropped onto the current
// panel. While undone the command holds the control and deletes it with itself.
class BDropControlCommand : public BCommand
{
public:
    BDropControlCommand();
    ~BDropControlCommand() override;

    void execute() override;
    void unexecute() override;
    void captureContext() override;
    QString name() const override;
    int commandId() const override;

    CControl *createdControl() const { return m_pCreated; }

    // The drop position on the snap grid of the document's view scale.
    static QPointF snappedPosition(const CDocument *model, QPointF position);
    // Gives a new control the size a resize remembered for its type.
    static void applyRememberedSize(CControl *control);
    // Moves a new control back onto the document's view where it reaches
    // past its right or bottom edge, never past its left or top.
    static void keepInsideView(const CDocument *model, CControl *control);

private:
    CControl *m_pCreated = nullptr;
};
