#include "DPropRoomSelectDialog.h"

#include "ui_DPropRoomSelectDialog.h"

#include <cmath>

DPropRoomSelectDialog::DPropRoomSelectDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropRoomSelectDialog>())
{
    m_pUi->setupUi(this);
    setFields({BorderColourField,
               BorderWidthField,
               {"m_pShowSelectedCheckBox", PropertyIds::ShowSelected, FieldKind::Check}});
}

DPropRoomSelectDialog::~DPropRoomSelectDialog() = default;

void DPropRoomSelectDialog::loadFields()
{
    loadGeometry();
    loadField(BorderColourField.name);
    loadField(BorderWidthField.name);
    // Rounded, so every position written reads back as the same position;
    // the slider keeps an opacity from a file within its range.
    m_pUi->m_pSelectedOpacitySlider->setValue(
        int(std::lround(getProperty(PropertyIds::SelectedOpacity).toDouble() * 100)));
    m_pUi->m_pUnselectedOpacitySlider->setValue(
        int(std::lround(getProperty(PropertyIds::UnselectedOpacity).toDouble() * 100)));
    loadField("m_pShowSelectedCheckBox");
}

void DPropRoomSelectDialog::connectFields()
{
    connectTable();
    // Without tracking a slider reports its release, not each drag step.
    connect(m_pUi->m_pSelectedOpacitySlider, &QSlider::valueChanged, this,
            &DPropRoomSelectDialog::onSelectedOpacityValueChanged);
    connect(m_pUi->m_pUnselectedOpacitySlider, &QSlider::valueChanged, this,
            &DPropRoomSelectDialog::onUnselectedOpacityValueChanged);
}

// Divided: the nearest double to the hundredths, which a product with 0.01 can miss.
void DPropRoomSelectDialog::onSelectedOpacityValueChanged(int value)
{
    setProperty(PropertyIds::SelectedOpacity, value / 100.0);
}

void DPropRoomSelectDialog::onUnselectedOpacityValueChanged(int value)
{
    setProperty(PropertyIds::UnselectedOpacity, value / 100.0);
}
