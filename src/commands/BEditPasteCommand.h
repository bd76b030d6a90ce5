#pragma once
#include "BCommand.h"
#include "CComposite.h"

// Edit > Paste: builds new controls from the clipboard's "application/control"
// XML and puts them on the current panel. While undone the command holds the
// controls and deletes them with itself.
class BEditPasteCommand : public BCommand
{
public:
    BEditPasteCommand();
    ~BEditPasteCommand() override;

    void execute() override;
    void unexecute() override;
    void activate(int mode) override;
    QString name() const override;
    int commandId() const override;

    // Builds the clipboard's controls into the group; false when nothing was built.
    bool pasteFromClipboard(CComposite *group);
    // Gives each control of the group a fresh id and points the ids and links
    // that named a control or widget of the group at its new id; what named
    // anything outside the group stays.
    static void renewIds(CComposite *group);

    const CComposite &group() const { return m_group; }

private:
    CComposite m_group;
};
