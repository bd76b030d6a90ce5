#include "DPropCmdButtonDialog.h"

#include "ui_DPropCmdButtonDialog.h"

DPropCmdButtonDialog::DPropCmdButtonDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropCmdButtonDialog>())
{
    m_pUi->setupUi(this);
    setFields({{"m_pModeEdit",
                PropertyIds::DisplayMode,
                FieldKind::ComboText,
                nullptr,
                {},
                [this](const QVariant &mode) {
                    m_mode = mode.toString();
                    applyModeRule();
                }},
               BorderField,
               {"m_pTextEdit", PropertyIds::LabelText, FieldKind::Text},
               {"m_pImageEdit", PropertyIds::ImagePath, FieldKind::Image, "m_pImageButton"}});
}

DPropCmdButtonDialog::~DPropCmdButtonDialog() = default;

void DPropCmdButtonDialog::loadFields()
{
    m_mode = getProperty(PropertyIds::DisplayMode).toString();
    loadTable();
    applyModeRule();
}

void DPropCmdButtonDialog::applyModeRule()
{
    const bool text = m_mode == QLatin1String("Text");
    m_pUi->m_pTextEdit->setEnabled(text);
    m_pUi->m_pImageEdit->setEnabled(!text);
    m_pUi->m_pImageButton->setEnabled(!text);
}
