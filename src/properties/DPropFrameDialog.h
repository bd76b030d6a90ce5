#pragma once
#include "DPropDialog.h"

#include "ui_DPropFrameDialog.h"

// Property panel of a frame and of a bounds outline: geometry, fill and
// border colour, border width; all fields are the base's. A bounds item
// declares no colours or width, so for it those fields have nothing to show.
class DPropFrameDialog : public DPropDialog, private Ui_DPropFrameDialog
{
    Q_OBJECT
public:
    DPropFrameDialog(QWidget *parent, WWidget *target);

protected:
    void loadFields() override;
    void connectFields() override;
};
