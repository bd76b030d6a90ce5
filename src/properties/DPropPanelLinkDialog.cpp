#include "DPropPanelLinkDialog.h"

DPropPanelLinkDialog::DPropPanelLinkDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
{
    setupUi(this);
}

void DPropPanelLinkDialog::loadFields()
{
    loadGeometry();
    m_mode = getProperty(PropertyIds::DisplayMode).toString();
    m_pModeEdit->setCurrentText(m_mode);
    loadBorder();
    m_pTextEdit->setText(getProperty(PropertyIds::LabelText).toString());
    m_pImageEdit->setText(getProperty(PropertyIds::ImagePath).toString());
    m_pPathEdit->setText(getProperty(PropertyIds::TargetPanelPath).toString());
    applyMode();
}

void DPropPanelLinkDialog::connectFields()
{
    connectShared();
    connect(m_pModeEdit, &QComboBox::currentTextChanged, this, &DPropPanelLinkDialog::modeChanged);
    connect(m_pTextEdit, &QLineEdit::editingFinished, this, &DPropPanelLinkDialog::textChanged);
    // The choosers open as the button goes down.
    connect(m_pImageButton, &QPushButton::pressed, this, &DPropPanelLinkDialog::imagePath);
    connect(m_pPathButton, &QPushButton::pressed, this, &DPropPanelLinkDialog::panelPath);
}

void DPropPanelLinkDialog::applyMode()
{
    const bool text = m_mode == QLatin1String("Text");
    m_pTextEdit->setEnabled(text);
    m_pImageEdit->setEnabled(!text);
    m_pImageButton->setEnabled(!text);
}

void DPropPanelLinkDialog::modeChanged(const QString &mode)
{
    m_mode = mode;
    setProperty(PropertyIds::DisplayMode, mode);
    applyMode();
}

void DPropPanelLinkDialog::textChanged()
{
    setProperty(PropertyIds::LabelText, m_pTextEdit->text());
}

void DPropPanelLinkDialog::imagePath()
{
    const QString current = getProperty(PropertyIds::ImagePath).toString();
    setProperty(PropertyIds::ImagePath, chooseImageFile(current));
    m_pImageEdit->setText(getProperty(PropertyIds::ImagePath).toString());
}

void DPropPanelLinkDialog::panelPath()
{
    choosePanelPath(PropertyIds::TargetPanelPath, m_pPathEdit);
}
