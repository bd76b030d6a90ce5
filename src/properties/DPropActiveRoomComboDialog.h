#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropActiveRoomComboDialog;
}

// Property panel of an active-combination label: it spans the canvas less a
// margin on each side, so the panel edits its y and height, the side margin,
// the separator between room names, the text colour and the border. A new
// colour recolours both swatches of this form.
class DPropActiveRoomComboDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropActiveRoomComboDialog(QWidget *parent, WWidget *target);
    ~DPropActiveRoomComboDialog() override;

public slots:
    void textColorSet() { writeField("m_pTextColor"); }
    void onSeparatorChanged() { writeField("m_pSeparatorEdit"); }
    void onSideMarginsChanged() { writeField("m_pSideMarginEdit"); }

private:
    std::unique_ptr<Ui::DPropActiveRoomComboDialog> m_pUi;
};
