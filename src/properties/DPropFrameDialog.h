#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropFrameDialog;
}

// Property panel of a frame and of a bounds outline: geometry, fill and
// border colour, border width; all fields are the base's. A bounds item
// declares no colours or width, so for it those fields have nothing to show.
class DPropFrameDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropFrameDialog(QWidget *parent, WWidget *target);
    ~DPropFrameDialog() override;

private:
    std::unique_ptr<Ui::DPropFrameDialog> m_pUi;
};
