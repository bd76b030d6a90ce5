#include "DPropDialerDialog.h"

#include "ui_DPropDialerDialog.h"

DPropDialerDialog::DPropDialerDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(new Ui::DPropDialerDialog)
{
    m_pUi->setupUi(this);
    // The names of the pad's key image sets.
    m_pUi->m_pPrimaryColorComboBox->addItems(
        {tr("black"), tr("blue"), tr("green"), tr("pink"), tr("red"), tr("white"), tr("yellow")});
}

DPropDialerDialog::~DPropDialerDialog()
{
    delete m_pUi;
}

void DPropDialerDialog::loadFields()
{
    loadGeometry();
    // A name that is no entry leaves the list as it is.
    m_pUi->m_pPrimaryColorComboBox->setCurrentText(
        getProperty(PropertyIds::PrimaryColor).toString());

    const uint red = getProperty(PropertyIds::Red).toUInt();
    const uint green = getProperty(PropertyIds::Green).toUInt();
    const uint blue = getProperty(PropertyIds::Blue).toUInt();
    m_pUi->m_pRedSpinner->setValue(int(red));
    m_pUi->m_pGreenSpinner->setValue(int(green));
    m_pUi->m_pBlueSpinner->setValue(int(blue));
    const QColor sample =
        red > 255 || green > 255 || blue > 255 ? QColor() : QColor(int(red), int(green), int(blue));
    m_samplePalette.setBrush(QPalette::All, QPalette::Window, QBrush(sample, Qt::SolidPattern));
    m_pUi->m_pSecondaryColorSample->setPalette(m_samplePalette);

    // Only a telephone line (never VoIP) can keep Call and End in view.
    const QString type = getProperty(PropertyIds::DialerType).toString();
    m_pUi->m_pAlwaysShowCallAndEndCheckbox->setVisible(type.startsWith(QLatin1String("PSTN")));
    m_pUi->m_pAlwaysShowCallAndEndCheckbox->setChecked(
        getProperty(PropertyIds::AlwaysShowCallEnd).toBool());
    m_pUi->m_pTypeName->setText(type);
}

void DPropDialerDialog::connectFields()
{
    connectShared();
    connect(m_pUi->m_pPrimaryColorComboBox, &QComboBox::currentTextChanged, this,
            &DPropDialerDialog::onPrimaryColorChanged);
    // Editing finished: the arrows and typed digits write nothing until
    // Enter or the focus leaves, then the final value once.
    connect(m_pUi->m_pRedSpinner, &QSpinBox::editingFinished, this,
            &DPropDialerDialog::onRedValueChanged);
    connect(m_pUi->m_pGreenSpinner, &QSpinBox::editingFinished, this,
            &DPropDialerDialog::onGreenValueChanged);
    connect(m_pUi->m_pBlueSpinner, &QSpinBox::editingFinished, this,
            &DPropDialerDialog::onBlueValueChanged);
    connect(m_pUi->m_pAlwaysShowCallAndEndCheckbox, &QCheckBox::stateChanged, this,
            &DPropDialerDialog::onAlwaysShowCallAndEndChanged);
}

void DPropDialerDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
}

void DPropDialerDialog::onPrimaryColorChanged(const QString &text)
{
    setProperty(PropertyIds::PrimaryColor, text);
}

void DPropDialerDialog::onRedValueChanged()
{
    setProperty(PropertyIds::Red, m_pUi->m_pRedSpinner->value());
}

void DPropDialerDialog::onGreenValueChanged()
{
    setProperty(PropertyIds::Green, m_pUi->m_pGreenSpinner->value());
}

void DPropDialerDialog::onBlueValueChanged()
{
    setProperty(PropertyIds::Blue, m_pUi->m_pBlueSpinner->value());
}

void DPropDialerDialog::onAlwaysShowCallAndEndChanged(int state)
{
    setProperty(PropertyIds::AlwaysShowCallEnd, state == Qt::Checked);
}
