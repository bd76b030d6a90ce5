/*
 * Binds a command button's mode, border, caption and image to the form, and lets the mode decide
 * which of caption and image can be edited.
 */
#include "DPropCmdButtonDialog.h"

#include "ui_DPropCmdButtonDialog.h"

DPropCmdButtonDialog::DPropCmdButtonDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropCmdButtonDialog>())
{
    m_pUi->setupUi(this);
    setFields({modeField(&m_mode, [this] { applyModeRule(); }),
               BorderField,
               {"m_pTextEdit", PropertyIds::LabelText, FieldKind::Text},
               {"m_pImageEdit", PropertyIds::ImagePath, FieldKind::Image, "m_pImageButton"}});
}

DPropCmdButtonDialog::~DPropCmdButtonDialog() = default;

void DPropCmdButtonDialog::loadFields()
{
    // The mode is read before applyModeRule() uses it; later changes reach the rule through the
    // callback given to modeField().
    m_mode = getProperty(PropertyIds::DisplayMode).toString();
    loadTable();
    applyModeRule();
}

void DPropCmdButtonDialog::applyModeRule()
{
    applyTextMode(m_mode, m_pUi->m_pTextEdit, {m_pUi->m_pImageEdit, m_pUi->m_pImageButton});
}
