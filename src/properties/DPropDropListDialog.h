#pragma once
#include "DPropDialog.h"

#include <memory>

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

private:
    std::unique_ptr<Ui::DPropDropListDialog> m_pUi;
};
