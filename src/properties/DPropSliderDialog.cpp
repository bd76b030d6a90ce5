#include "DPropSliderDialog.h"

#include "CControl.h"
#include "DPropRangeFields.h"
#include "WSlider.h"
#include "ui_DPropSliderDialog.h"

DPropSliderDialog::DPropSliderDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(new Ui::DPropSliderDialog)
{
    m_pUi->setupUi(this);
    if (target && target->control())
        m_pLabelWidget = target->control()->findWidget(QStringLiteral("label"));
}

DPropSliderDialog::~DPropSliderDialog()
{
    delete m_pUi;
}

void DPropSliderDialog::loadFields()
{
    loadGeometry();
    auto *slider = qobject_cast<WSlider *>(target());
    // Locked once, for the panel's life: a new panel comes with every selection.
    if (DPropRangeFields::isFixedRange(slider)) {
        m_pUi->m_pMinEdit->setReadOnly(true);
        m_pUi->m_pMaxEdit->setReadOnly(true);
    }
    m_pUi->m_pMinEdit->setText(getProperty(PropertyIds::Minimum).toString());
    m_pUi->m_pMaxEdit->setText(getProperty(PropertyIds::Maximum).toString());
    m_pUi->m_pUnitsEdit->setCurrentText(getProperty(PropertyIds::Units).toString());
    loadKnobColor();
    m_pUi->m_pLabelEdit->setEnabled(m_pLabelWidget);
    if (m_pLabelWidget)
        m_pUi->m_pLabelEdit->setText(
            getPropertyOn(m_pLabelWidget, PropertyIds::LabelText).toString());
    const bool vertical = getProperty(PropertyIds::Rotation).toInt() == 0;
    (vertical ? m_pUi->m_pVerticalRadioButton : m_pUi->m_pHorizontalRadioButton)->setChecked(true);
}

void DPropSliderDialog::connectFields()
{
    connectShared();
    connect(m_pUi->m_pMinEdit, &QLineEdit::editingFinished, this,
            &DPropSliderDialog::minimumChanged);
    connect(m_pUi->m_pMaxEdit, &QLineEdit::editingFinished, this,
            &DPropSliderDialog::maximumChanged);
    connect(m_pUi->m_pUnitsEdit, &QComboBox::currentTextChanged, this,
            &DPropSliderDialog::unitsChanged);
    connect(m_pUi->m_pKnobColorSet, &QPushButton::clicked, this, &DPropSliderDialog::knobColorSet);
    connect(m_pUi->m_pLabelEdit, &QLineEdit::editingFinished, this,
            &DPropSliderDialog::labelChanged);
    // The horizontal button unchecks this one, whose signal carries both choices.
    connect(m_pUi->m_pVerticalRadioButton, &QRadioButton::toggled, this,
            &DPropSliderDialog::onVerticalRadioButtonToggled);
}

void DPropSliderDialog::loadKnobColor()
{
    paintSwatch(m_pUi->m_pKnobColor, getProperty(PropertyIds::KnobColor).value<QColor>());
}

void DPropSliderDialog::minimumChanged()
{
    DPropRangeFields::write(this, qobject_cast<WSlider *>(target()), m_pUi->m_pMinEdit, true);
}

void DPropSliderDialog::maximumChanged()
{
    DPropRangeFields::write(this, qobject_cast<WSlider *>(target()), m_pUi->m_pMaxEdit, false);
}

void DPropSliderDialog::unitsChanged(const QString &units)
{
    setProperty(PropertyIds::Units, units);
}

void DPropSliderDialog::knobColorSet()
{
    if (chooseColour(PropertyIds::KnobColor))
        loadKnobColor();
}

void DPropSliderDialog::labelChanged()
{
    if (m_pLabelWidget)
        setPropertyOn(m_pLabelWidget, PropertyIds::LabelText, m_pUi->m_pLabelEdit->text());
}

void DPropSliderDialog::onVerticalRadioButtonToggled(bool vertical)
{
    setProperty(PropertyIds::Rotation, vertical ? 0 : 90);
}
