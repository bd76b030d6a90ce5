#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropComboSelectionDialog;
}

// Property panel of a combination selector: it spans the canvas less a
// margin on each side, so only its y, height and side margin are edited.
class DPropComboSelectionDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropComboSelectionDialog(QWidget *parent, WWidget *target);
    ~DPropComboSelectionDialog() override;

public slots:
    void onSideMarginsChanged() { writeField("m_pSideMarginEdit"); }

private:
    std::unique_ptr<Ui::DPropComboSelectionDialog> m_pUi;
};
