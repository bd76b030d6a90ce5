/*
 * Ties a text link's mode, border, text and two images to the form through one field table. The
 * mode is also kept in m_mode, from which applyEnableRule sets which fields can be edited.
 */
#include "DPropTextLinkDialog.h"

#include "ui_DPropTextLinkDialog.h"

DPropTextLinkDialog::DPropTextLinkDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropTextLinkDialog>())
{
    m_pUi->setupUi(this);
    // A mode that is no entry (text and image, or neither) leaves the list as it is.
    setFields({modeField(&m_mode, [this] { applyEnableRule(); }),
               BorderField,
               {"m_pTextEdit", PropertyIds::LabelText, FieldKind::Text},
               {"m_pImageOnEdit", PropertyIds::OnImage, FieldKind::Image, "m_pImageOnButton"},
               {"m_pImageOffEdit", PropertyIds::OffImage, FieldKind::Image, "m_pImageOffButton"}});
}

DPropTextLinkDialog::~DPropTextLinkDialog() = default;

void DPropTextLinkDialog::loadFields()
{
    // Read from the property because the list may have no entry for the stored mode.
    m_mode = getProperty(PropertyIds::DisplayMode).toString();
    loadTable();
    applyEnableRule();
}

void DPropTextLinkDialog::applyEnableRule()
{
    // Both images and their buttons switch together, opposite the text.
    applyTextMode(m_mode, m_pUi->m_pTextEdit,
                  {m_pUi->m_pImageOnEdit, m_pUi->m_pImageOnButton, m_pUi->m_pImageOffEdit,
                   m_pUi->m_pImageOffButton});
}
