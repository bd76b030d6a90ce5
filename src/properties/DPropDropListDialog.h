#pragma once
#include "DPropDialog.h"

namespace Ui {
class DPropDropListDialog;
}

// The property panel of a drop list: place and size, border and alignment.
class DPropDropListDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropDropListDialog(QWidget *parent, WWidget *target);
    ~DPropDropListDialog() override;

protected:
    void loadFields() override;
    void connectFields() override;

private:
    Ui::DPropDropListDialog *m_pUi;
};
