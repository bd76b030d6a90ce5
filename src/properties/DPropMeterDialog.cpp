#include "DPropMeterDialog.h"

#include "ui_DPropMeterDialog.h"

DPropMeterDialog::DPropMeterDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(new Ui::DPropMeterDialog)
{
    m_pUi->setupUi(this);
    m_pUi->m_pMeterPollRateCombobox->addItems(pollRates());
}

DPropMeterDialog::~DPropMeterDialog()
{
    delete m_pUi;
}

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
    loadGeometry();
    m_pUi->m_pLabelEdit->setText(getProperty(PropertyIds::LabelText).toString());
    m_pUi->m_pMeterPollRateCombobox->setCurrentText(getProperty(PropertyIds::PollRate).toString());
    const bool marker = getProperty(PropertyIds::MarkerOn).toBool();
    m_pUi->m_pEnableLevelMarker->setChecked(marker);
    m_pUi->markerLevelLabel->setVisible(marker);
    m_pUi->m_pMarkerLevelEdit->setVisible(marker);
    m_pUi->m_pMarkerLevelEdit->setText(markerLevelText());
}

void DPropMeterDialog::connectFields()
{
    connectShared();
    connect(m_pUi->m_pLabelEdit, &QLineEdit::editingFinished, this,
            &DPropMeterDialog::labelChanged);
    connect(m_pUi->m_pEnableLevelMarker, &QCheckBox::stateChanged, this,
            &DPropMeterDialog::onEnableLevelMarkerChanged);
    connect(m_pUi->m_pMarkerLevelEdit, &QLineEdit::editingFinished, this,
            &DPropMeterDialog::onMarkerLevelEditChanged);
    connect(m_pUi->m_pMeterPollRateCombobox, &QComboBox::currentTextChanged, this,
            &DPropMeterDialog::onMeterPollRateChanged);
}

void DPropMeterDialog::labelChanged()
{
    setProperty(PropertyIds::LabelText, m_pUi->m_pLabelEdit->text());
}

void DPropMeterDialog::onMeterPollRateChanged(const QString &rate)
{
    setProperty(PropertyIds::PollRate, rate);
}

void DPropMeterDialog::onEnableLevelMarkerChanged(int state)
{
    setProperty(PropertyIds::MarkerOn, state == Qt::Checked);
}

void DPropMeterDialog::onMarkerLevelEditChanged()
{
    // Return in the untouched field is no edit, however the level rounds.
    const QString text = m_pUi->m_pMarkerLevelEdit->text();
    if (text == markerLevelText())
        return;
    setProperty(PropertyIds::MarkerLevel, text);
}
