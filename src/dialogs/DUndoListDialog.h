#pragma once
#include "DModalDialog.h"

#include <memory>

class BCommandProcessor;
class QListWidgetItem;

namespace Ui {
class DUndoListDialog;
}

// Shows the command history as two lists, newest first, and undoes or
// redoes down to a row when the user double-clicks it. It has no buttons:
// closing it is its only end, so doModal answers false.
class DUndoListDialog : public DModalDialog
{
    Q_OBJECT
public:
    explicit DUndoListDialog(QWidget *parent = nullptr);
    ~DUndoListDialog() override;

    // Not owned; null shows empty lists.
    void setProcessor(BCommandProcessor *processor) { m_pProcessor = processor; }
    BCommandProcessor *processor() const { return m_pProcessor; }

public slots:
    void undo(QListWidgetItem *item);
    void redo(QListWidgetItem *item);

protected:
    void initDialog() override;

private:
    void fillLists();

    std::unique_ptr<Ui::DUndoListDialog> m_pUi;
    BCommandProcessor *m_pProcessor = nullptr;
};
