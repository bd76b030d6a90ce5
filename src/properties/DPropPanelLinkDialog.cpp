/*
 * Ties a panel link's mode, border, text, image and target path to the form through one field
 * table, with the mode deciding whether the text or the image can be edited.
 */
#include "DPropPanelLinkDialog.h"

#include "ui_DPropPanelLinkDialog.h"

DPropPanelLinkDialog::DPropPanelLinkDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropPanelLinkDialog>())
{
    m_pUi->setupUi(this);
    setFields(
        {modeField(&m_mode, [this] { applyMode(); }),
         BorderField,
         {"m_pTextEdit", PropertyIds::LabelText, FieldKind::Text},
         {"m_pImageEdit", PropertyIds::ImagePath, FieldKind::Image, "m_pImageButton"},
         {"m_pPathEdit", PropertyIds::TargetPanelPath, FieldKind::PanelPath, "m_pPathButton"}});
}

DPropPanelLinkDialog::~DPropPanelLinkDialog() = default;

void DPropPanelLinkDialog::loadFields()
{
    // Taken from the property, not from the list on the form, so applyMode below follows the
    // stored mode.
    m_mode = getProperty(PropertyIds::DisplayMode).toString();
    loadTable();
    applyMode();
}

void DPropPanelLinkDialog::applyMode()
{
    applyTextMode(m_mode, m_pUi->m_pTextEdit, {m_pUi->m_pImageEdit, m_pUi->m_pImageButton});
}
