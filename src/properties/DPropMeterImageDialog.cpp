#include "DPropMeterImageDialog.h"

#include <cmath>

#include "DPropMeterDialog.h"
#include "ui_DPropMeterImageDialog.h"

DPropMeterImageDialog::DPropMeterImageDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(new Ui::DPropMeterImageDialog)
{
    m_pUi->setupUi(this);
    m_pUi->m_pMeterPollRateCombobox->addItems(DPropMeterDialog::pollRates());
}

DPropMeterImageDialog::~DPropMeterImageDialog()
{
    delete m_pUi;
}

void DPropMeterImageDialog::loadFields()
{
    loadGeometry();
    // The slider holds the value within 5 to 100.
    m_pUi->m_pOpacitySlider->setValue(
        int(std::lround(getProperty(PropertyIds::Opacity).toDouble() * 100.0)));
    m_pUi->m_pMeterPollRateCombobox->setCurrentText(getProperty(PropertyIds::PollRate).toString());
}

void DPropMeterImageDialog::connectFields()
{
    connectShared();
    connect(m_pUi->m_pOpacitySlider, &QSlider::valueChanged, this,
            &DPropMeterImageDialog::onImageOpacityValueChanged);
    connect(m_pUi->m_pMeterPollRateCombobox, &QComboBox::currentTextChanged, this,
            &DPropMeterImageDialog::onMeterPollRateChanged);
}

void DPropMeterImageDialog::onImageOpacityValueChanged(int value)
{
    setProperty(PropertyIds::Opacity, value * 0.01);
}

void DPropMeterImageDialog::onMeterPollRateChanged(const QString &rate)
{
    setProperty(PropertyIds::PollRate, rate);
}
