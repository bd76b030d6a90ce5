#pragma once
#include "DPropDialog.h"

#include "ui_DPropComboSelectionDialog.h"

// Property panel of a combination selector: it spans the canvas less a
// margin on each side, so only its y, height and side margin are edited.
class DPropComboSelectionDialog : public DPropDialog, private Ui_DPropComboSelectionDialog
{
    Q_OBJECT
public:
    DPropComboSelectionDialog(QWidget *parent, WWidget *target);

public slots:
    void onSideMarginsChanged();

protected:
    void loadFields() override;
    void connectFields() override;
};
