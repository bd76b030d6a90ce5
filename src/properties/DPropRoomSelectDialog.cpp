#include "DPropRoomSelectDialog.h"

#include <cmath>

DPropRoomSelectDialog::DPropRoomSelectDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
{
    setupUi(this);
}

void DPropRoomSelectDialog::loadFields()
{
    loadGeometry();
    loadColours();
    loadBorderWidth();
    // Rounded, so every position written reads back as the same position;
    // the slider keeps an opacity from a file within its range.
    m_pSelectedOpacitySlider->setValue(
        int(std::lround(getProperty(PropertyIds::SelectedOpacity).toDouble() * 100)));
    m_pUnselectedOpacitySlider->setValue(
        int(std::lround(getProperty(PropertyIds::UnselectedOpacity).toDouble() * 100)));
    m_pShowSelectedCheckBox->setChecked(getProperty(PropertyIds::ShowSelected).toBool());
}

void DPropRoomSelectDialog::connectFields()
{
    connectShared();
    // Without tracking a slider reports its release, not each drag step.
    connect(m_pSelectedOpacitySlider, &QSlider::valueChanged, this,
            &DPropRoomSelectDialog::onSelectedOpacityValueChanged);
    connect(m_pUnselectedOpacitySlider, &QSlider::valueChanged, this,
            &DPropRoomSelectDialog::onUnselectedOpacityValueChanged);
    connect(m_pShowSelectedCheckBox, &QCheckBox::stateChanged, this,
            &DPropRoomSelectDialog::onShowSelectedChanged);
}

void DPropRoomSelectDialog::onSelectedOpacityValueChanged(int value)
{
    setProperty(PropertyIds::SelectedOpacity, value / 100.0);
}

void DPropRoomSelectDialog::onUnselectedOpacityValueChanged(int value)
{
    setProperty(PropertyIds::UnselectedOpacity, value / 100.0);
}

void DPropRoomSelectDialog::onShowSelectedChanged(int state)
{
    setProperty(PropertyIds::ShowSelected, state == Qt::Checked);
}
