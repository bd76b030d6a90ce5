#include "DPropDialerDialog.h"

#include "ui_DPropDialerDialog.h"

DPropDialerDialog::DPropDialerDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropDialerDialog>())
{
    m_pUi->setupUi(this);
    // The names of the pad's key image sets.
    m_pUi->m_pPrimaryColorComboBox->addItems(
        {tr("black"), tr("blue"), tr("green"), tr("pink"), tr("red"), tr("white"), tr("yellow")});
    // A name that is no entry leaves the list as it is.
    setFields(
        {{"m_pPrimaryColorComboBox", PropertyIds::PrimaryColor, FieldKind::ComboText},
         {"m_pRedSpinner", PropertyIds::Red, FieldKind::Integer},
         {"m_pGreenSpinner", PropertyIds::Green, FieldKind::Integer},
         {"m_pBlueSpinner", PropertyIds::Blue, FieldKind::Integer},
         {"m_pAlwaysShowCallAndEndCheckbox", PropertyIds::AlwaysShowCallEnd, FieldKind::Check}});
}

DPropDialerDialog::~DPropDialerDialog() = default;

void DPropDialerDialog::loadFields()
{
    loadTable();
    const uint red = getProperty(PropertyIds::Red).toUInt();
    const uint green = getProperty(PropertyIds::Green).toUInt();
    const uint blue = getProperty(PropertyIds::Blue).toUInt();
    const QColor sample =
        red > 255 || green > 255 || blue > 255 ? QColor() : QColor(int(red), int(green), int(blue));
    m_samplePalette.setBrush(QPalette::All, QPalette::Window, QBrush(sample, Qt::SolidPattern));
    m_pUi->m_pSecondaryColorSample->setPalette(m_samplePalette);

    // Only a telephone line (never VoIP) can keep Call and End in view.
    const QString type = getProperty(PropertyIds::DialerType).toString();
    m_pUi->m_pAlwaysShowCallAndEndCheckbox->setVisible(type.startsWith(QLatin1String("PSTN")));
    m_pUi->m_pTypeName->setText(type);
}

void DPropDialerDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
}
