#include "DPropTextLinkDialog.h"

#include "ui_DPropTextLinkDialog.h"

DPropTextLinkDialog::DPropTextLinkDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropTextLinkDialog>())
{
    m_pUi->setupUi(this);
    // A mode that is no entry (text and image, or neither) leaves the list as it is.
    setFields({{"m_pModeEdit",
                PropertyIds::DisplayMode,
                FieldKind::ComboText,
                nullptr,
                {},
                [this](const QVariant &mode) {
                    m_mode = mode.toString();
                    applyEnableRule();
                }},
               BorderField,
               {"m_pTextEdit", PropertyIds::LabelText, FieldKind::Text},
               {"m_pImageOnEdit", PropertyIds::OnImage, FieldKind::Image, "m_pImageOnButton"},
               {"m_pImageOffEdit", PropertyIds::OffImage, FieldKind::Image, "m_pImageOffButton"}});
}

DPropTextLinkDialog::~DPropTextLinkDialog() = default;

void DPropTextLinkDialog::loadFields()
{
    m_mode = getProperty(PropertyIds::DisplayMode).toString();
    loadTable();
    applyEnableRule();
}

void DPropTextLinkDialog::applyEnableRule()
{
    const bool text = m_mode == QLatin1String("Text");
    m_pUi->m_pTextEdit->setEnabled(text);
    for (QWidget *field : {static_cast<QWidget *>(m_pUi->m_pImageOnEdit),
                           static_cast<QWidget *>(m_pUi->m_pImageOnButton),
                           static_cast<QWidget *>(m_pUi->m_pImageOffEdit),
                           static_cast<QWidget *>(m_pUi->m_pImageOffButton)})
        field->setEnabled(!text);
}
