#pragma once
#include <QList>

#include "DModalDialog.h"

#include <memory>

class HNode;
class CDocument;
class QListWidgetItem;

namespace Ui {
class DParameterSetDialog;
}

// Lets the user pick which parameter sets of a device a parameter-set
// control offers, and in which order. On OK every listed set gets its place
// among the ticked rows as its sort key, or -1 when it is not ticked.
class DParameterSetDialog : public DModalDialog
{
    Q_OBJECT
public:
    explicit DParameterSetDialog(QWidget *parent = nullptr);
    ~DParameterSetDialog() override;

    // Shows the dialog over the sets; what a dropped parameter list asks.
    static bool chooseSets(QList<HNode *> *pSets, bool modal);

    // The sets stay the caller's; null shows an empty list.
    void setParameterSets(QList<HNode *> *pSets) { m_pSets = pSets; }
    QList<HNode *> *parameterSets() const { return m_pSets; }
    // Optional: with a model, OK first has it refresh its view state.
    void setModel(CDocument *pModel) { m_pModel = pModel; }
    CDocument *model() const { return m_pModel; }

public slots:
    void finalize();
    void itemClicked(QListWidgetItem *item);
    void itemChanged(QListWidgetItem *item);
    void moveDown();
    void moveUp();
    void toggleSelect();

protected:
    void initDialog() override;

private:
    void updateButtons();
    void moveRowTo(int row);

    std::unique_ptr<Ui::DParameterSetDialog> m_pUi;
    QList<HNode *> *m_pSets = nullptr;
    CDocument *m_pModel = nullptr;
    // Row of the last click or move; Move Up/Down act on it, not on the
    // list's current row, which the keyboard could change.
    int m_row = -1;
};
