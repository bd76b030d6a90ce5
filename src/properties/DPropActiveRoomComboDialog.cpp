#include "DPropActiveRoomComboDialog.h"

DPropActiveRoomComboDialog::DPropActiveRoomComboDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
{
    setupUi(this);
    // The width follows the canvas.
    widthLabel->hide();
    m_pWidthEdit->hide();
    xposLabel->hide();
    m_pXPosEdit->hide();
}

void DPropActiveRoomComboDialog::loadFields()
{
    loadGeometry();
    loadSwatches();
    loadBorderWidth();
    m_pSeparatorEdit->setText(getProperty(PropertyIds::Separator).toString());
    m_pSideMarginEdit->setText(getProperty(PropertyIds::SideMargins).toString());
}

void DPropActiveRoomComboDialog::loadSwatches()
{
    paintSwatch(m_pTextColor, getProperty(PropertyIds::TextColor).value<QColor>());
    paintSwatch(m_pBorderColor, getProperty(PropertyIds::BorderColor).value<QColor>());
}

void DPropActiveRoomComboDialog::connectFields()
{
    // Not connectShared: the border colour button takes this panel's slot.
    connect(m_pXPosEdit, &QLineEdit::editingFinished, this, &DPropDialog::xPosChanged);
    connect(m_pYPosEdit, &QLineEdit::editingFinished, this, &DPropDialog::yPosChanged);
    connect(m_pWidthEdit, &QLineEdit::editingFinished, this, &DPropDialog::widthChanged);
    connect(m_pHeightEdit, &QLineEdit::editingFinished, this, &DPropDialog::heightChanged);
    connect(m_pTextColorSet, &QPushButton::clicked, this,
            &DPropActiveRoomComboDialog::textColorSet);
    connect(m_pBorderWidth, &QComboBox::currentTextChanged, this, &DPropDialog::borderWidthChanged);
    connect(m_pBorderColorSet, &QPushButton::clicked, this,
            &DPropActiveRoomComboDialog::borderColorSet);
    connect(m_pSeparatorEdit, &QLineEdit::editingFinished, this,
            &DPropActiveRoomComboDialog::onSeparatorChanged);
    connect(m_pSideMarginEdit, &QLineEdit::editingFinished, this,
            &DPropActiveRoomComboDialog::onSideMarginsChanged);
}

void DPropActiveRoomComboDialog::textColorSet()
{
    if (chooseColour(PropertyIds::TextColor))
        loadSwatches();
}

void DPropActiveRoomComboDialog::borderColorSet()
{
    if (chooseColour(PropertyIds::BorderColor))
        loadSwatches();
}

void DPropActiveRoomComboDialog::onSeparatorChanged()
{
    // Written as typed: a separator may end in a blank.
    setProperty(PropertyIds::Separator, m_pSeparatorEdit->text());
}

void DPropActiveRoomComboDialog::onSideMarginsChanged()
{
    // The mask's blanks are not part of the number.
    setProperty(PropertyIds::SideMargins, m_pSideMarginEdit->text().remove(QLatin1Char(' ')));
}
