#include "DPropCmdButtonDialog.h"

#include "ui_DPropCmdButtonDialog.h"

DPropCmdButtonDialog::DPropCmdButtonDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(new Ui::DPropCmdButtonDialog)
{
    m_pUi->setupUi(this);
}

DPropCmdButtonDialog::~DPropCmdButtonDialog()
{
    delete m_pUi;
}

void DPropCmdButtonDialog::loadFields()
{
    loadGeometry();
    m_mode = getProperty(PropertyIds::DisplayMode).toString();
    const int entry = m_pUi->m_pModeEdit->findText(m_mode);
    if (entry >= 0)
        m_pUi->m_pModeEdit->setCurrentIndex(entry);
    loadBorder();
    m_pUi->m_pTextEdit->setText(getProperty(PropertyIds::LabelText).toString());
    m_pUi->m_pImageEdit->setText(getProperty(PropertyIds::ImagePath).toString());
    applyModeRule();
}

void DPropCmdButtonDialog::connectFields()
{
    connectShared();
    connect(m_pUi->m_pModeEdit, &QComboBox::currentTextChanged, this,
            &DPropCmdButtonDialog::modeChanged);
    connect(m_pUi->m_pTextEdit, &QLineEdit::editingFinished, this,
            &DPropCmdButtonDialog::textChanged);
    connect(m_pUi->m_pImageButton, &QPushButton::pressed, this, &DPropCmdButtonDialog::imagePath);
}

void DPropCmdButtonDialog::applyModeRule()
{
    const bool text = m_mode == QLatin1String("Text");
    m_pUi->m_pTextEdit->setEnabled(text);
    m_pUi->m_pImageEdit->setEnabled(!text);
    m_pUi->m_pImageButton->setEnabled(!text);
}

void DPropCmdButtonDialog::modeChanged(const QString &mode)
{
    m_mode = mode;
    setProperty(PropertyIds::DisplayMode, mode);
    applyModeRule();
}

void DPropCmdButtonDialog::textChanged()
{
    setProperty(PropertyIds::LabelText, m_pUi->m_pTextEdit->text());
}

void DPropCmdButtonDialog::imagePath()
{
    setProperty(PropertyIds::ImagePath,
                chooseImageFile(getProperty(PropertyIds::ImagePath).toString()));
    m_pUi->m_pImageEdit->setText(getProperty(PropertyIds::ImagePath).toString());
}
