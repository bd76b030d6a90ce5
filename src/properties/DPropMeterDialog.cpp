#include "DPropMeterDialog.h"

#include "ui_DPropMeterDialog.h"

DPropMeterDialog::DPropMeterDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropMeterDialog>())
{
    m_pUi->setupUi(this);
    m_pUi->m_pMeterPollRateCombobox->addItems(pollRates());
    setFields({{"m_pLabelEdit", PropertyIds::LabelText, FieldKind::Text},
               {"m_pMeterPollRateCombobox", PropertyIds::PollRate, FieldKind::ComboText},
               {"m_pEnableLevelMarker", PropertyIds::MarkerOn, FieldKind::Check},
               // Return in the untouched field is no edit, however the level rounds.
               {"m_pMarkerLevelEdit", PropertyIds::MarkerLevel, FieldKind::Text, nullptr,
                [this] { return m_pUi->m_pMarkerLevelEdit->text() != markerLevelText(); }}});
}

DPropMeterDialog::~DPropMeterDialog() = default;

QStringList DPropMeterDialog::pollRates()
{
    // Not translated: the meter knows the rates by these texts.
    return {QStringLiteral("1x/s"), QStringLiteral("2x/s"), QStringLiteral("3x/s"),
            QStringLiteral("4x/s"), QStringLiteral("5x/s")};
}

QString DPropMeterDialog::markerLevelText() const
{
    // Six significant digits: a level near 0 (-0.3) shows as it is stored.
    return QString::number(getProperty(PropertyIds::MarkerLevel).toFloat(), 'g', 6);
}

void DPropMeterDialog::loadFields()
{
    loadTable();
    const bool marker = getProperty(PropertyIds::MarkerOn).toBool();
    m_pUi->markerLevelLabel->setVisible(marker);
    m_pUi->m_pMarkerLevelEdit->setVisible(marker);
    m_pUi->m_pMarkerLevelEdit->setText(markerLevelText());
}
