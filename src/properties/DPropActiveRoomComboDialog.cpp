#include "DPropActiveRoomComboDialog.h"

#include "ui_DPropActiveRoomComboDialog.h"

DPropActiveRoomComboDialog::DPropActiveRoomComboDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropActiveRoomComboDialog>())
{
    m_pUi->setupUi(this);
    // The width follows the canvas.
    hideXAndWidth();
    // The separator is written as typed: it may end in a blank.
    setFields({{"m_pTextColor", PropertyIds::TextColor, FieldKind::Colour, "m_pTextColorSet"},
               BorderColourField,
               BorderWidthField,
               {"m_pSeparatorEdit", PropertyIds::Separator, FieldKind::Text},
               {"m_pSideMarginEdit", PropertyIds::SideMargins, FieldKind::Number}});
}

DPropActiveRoomComboDialog::~DPropActiveRoomComboDialog() = default;
