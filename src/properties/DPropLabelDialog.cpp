/*
 * Builds the form and describes a label's fields as a table: typed text, two lists written by
 * entry text, and a picked colour. The base does the rest.
 */
#include "DPropLabelDialog.h"

#include "ui_DPropLabelDialog.h"

DPropLabelDialog::DPropLabelDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropLabelDialog>())
{
    m_pUi->setupUi(this);
    setFields({{"m_pLabelEdit", PropertyIds::LabelText, FieldKind::Text},
               AlignField,
               {"m_pScaleEdit", PropertyIds::TextScale, FieldKind::ComboText},
               {"m_pTextColor", PropertyIds::TextColor, FieldKind::Colour, "m_pTextColorSet"}});
}

DPropLabelDialog::~DPropLabelDialog() = default;
