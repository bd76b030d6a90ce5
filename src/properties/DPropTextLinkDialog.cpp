#include "DPropTextLinkDialog.h"

#include "ui_DPropTextLinkDialog.h"

DPropTextLinkDialog::DPropTextLinkDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(new Ui::DPropTextLinkDialog)
{
    m_pUi->setupUi(this);
}

DPropTextLinkDialog::~DPropTextLinkDialog()
{
    delete m_pUi;
}

void DPropTextLinkDialog::loadFields()
{
    loadGeometry();
    m_mode = getProperty(PropertyIds::DisplayMode).toString();
    // A mode that is no entry (text and image, or neither) leaves the list as it is.
    const int entry = m_pUi->m_pModeEdit->findText(m_mode);
    if (entry >= 0)
        m_pUi->m_pModeEdit->setCurrentIndex(entry);
    loadBorder();
    m_pUi->m_pTextEdit->setText(getProperty(PropertyIds::LabelText).toString());
    m_pUi->m_pImageOnEdit->setText(getProperty(PropertyIds::OnImage).toString());
    m_pUi->m_pImageOffEdit->setText(getProperty(PropertyIds::OffImage).toString());
    applyEnableRule();
}

void DPropTextLinkDialog::connectFields()
{
    connectShared();
    connect(m_pUi->m_pModeEdit, &QComboBox::currentTextChanged, this,
            &DPropTextLinkDialog::modeChanged);
    connect(m_pUi->m_pTextEdit, &QLineEdit::editingFinished, this,
            &DPropTextLinkDialog::textChanged);
    connect(m_pUi->m_pImageOnButton, &QPushButton::pressed, this,
            &DPropTextLinkDialog::imageOnPath);
    connect(m_pUi->m_pImageOffButton, &QPushButton::pressed, this,
            &DPropTextLinkDialog::imageOffPath);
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

void DPropTextLinkDialog::textChanged()
{
    setProperty(PropertyIds::LabelText, m_pUi->m_pTextEdit->text());
}

void DPropTextLinkDialog::modeChanged(const QString &mode)
{
    m_mode = mode;
    setProperty(PropertyIds::DisplayMode, mode);
    applyEnableRule();
}

void DPropTextLinkDialog::imageOnPath()
{
    setProperty(PropertyIds::OnImage,
                chooseImageFile(getProperty(PropertyIds::OnImage).toString()));
    m_pUi->m_pImageOnEdit->setText(getProperty(PropertyIds::OnImage).toString());
}

void DPropTextLinkDialog::imageOffPath()
{
    setProperty(PropertyIds::OffImage,
                chooseImageFile(getProperty(PropertyIds::OffImage).toString()));
    m_pUi->m_pImageOffEdit->setText(getProperty(PropertyIds::OffImage).toString());
}
