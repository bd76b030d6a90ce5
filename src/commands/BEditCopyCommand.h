#pragma once
#include "BCommand.h"

class CComposite;

// Edit > Copy: puts the selected controls on the clipboard as
// "application/control" XML; runs through the processor but is never recorded.
class BEditCopyCommand : public BCommand
{
public:
    explicit BEditCopyCommand(int undoMode = Discard);

    void activate(int mode) override;
    QString name() const override;
    int commandId() const override;

    // Gathers the selection into the group and writes it to the clipboard;
    // a failed write leaves the clipboard as it was.
    void copyToClipboard(CComposite *group);
};
