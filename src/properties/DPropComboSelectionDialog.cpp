/*
 * Builds a property panel whose own table holds one numeric field, the side margins; loading and
 * writing are left to DPropDialog.
 */
#include "DPropComboSelectionDialog.h"

#include "ui_DPropComboSelectionDialog.h"

DPropComboSelectionDialog::DPropComboSelectionDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropComboSelectionDialog>())
{
    m_pUi->setupUi(this);
    // The width follows the canvas.
    hideXAndWidth();
    setFields({{"m_pSideMarginEdit", PropertyIds::SideMargins, FieldKind::Number}});
}

DPropComboSelectionDialog::~DPropComboSelectionDialog() = default;
