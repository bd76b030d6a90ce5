#include "DPropLabelDialog.h"

DPropLabelDialog::DPropLabelDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
{
    setupUi(this);
}

void DPropLabelDialog::loadFields()
{
    loadGeometry();
    m_pLabelEdit->setText(getProperty(PropertyIds::LabelText).toString());
    loadAlignment();
    // A scale the list lacks leaves the list as it is.
    const int scale = m_pScaleEdit->findText(getProperty(PropertyIds::TextScale).toString());
    if (scale >= 0)
        m_pScaleEdit->setCurrentIndex(scale);
    loadTextColour();
}

void DPropLabelDialog::loadTextColour()
{
    paintSwatch(m_pTextColor, getProperty(PropertyIds::TextColor).value<QColor>());
}

void DPropLabelDialog::connectFields()
{
    connectShared();
    connect(m_pLabelEdit, &QLineEdit::editingFinished, this, &DPropLabelDialog::labelChanged);
    connect(m_pScaleEdit, &QComboBox::currentTextChanged, this, &DPropLabelDialog::scaleChanged);
    connect(m_pTextColorSet, &QPushButton::clicked, this, &DPropLabelDialog::textColorSet);
}

void DPropLabelDialog::labelChanged()
{
    setProperty(PropertyIds::LabelText, m_pLabelEdit->text());
}

void DPropLabelDialog::scaleChanged(QString text)
{
    setProperty(PropertyIds::TextScale, text);
}

void DPropLabelDialog::textColorSet()
{
    if (chooseColour(PropertyIds::TextColor))
        loadTextColour();
}
