#include "DPropComboSelectionDialog.h"

DPropComboSelectionDialog::DPropComboSelectionDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
{
    setupUi(this);
    // The width follows the canvas.
    widthLabel->hide();
    m_pWidthEdit->hide();
    xposLabel->hide();
    m_pXPosEdit->hide();
}

void DPropComboSelectionDialog::loadFields()
{
    loadGeometry();
    m_pSideMarginEdit->setText(getProperty(PropertyIds::SideMargins).toString());
}

void DPropComboSelectionDialog::connectFields()
{
    connectShared();
    connect(m_pSideMarginEdit, &QLineEdit::editingFinished, this,
            &DPropComboSelectionDialog::onSideMarginsChanged);
}

void DPropComboSelectionDialog::onSideMarginsChanged()
{
    // The mask's blanks are not part of the number.
    setProperty(PropertyIds::SideMargins, m_pSideMarginEdit->text().remove(QLatin1Char(' ')));
}
