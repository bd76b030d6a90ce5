/*
 * Fills the rate list and hands the base class a two-row table, which ties the opacity slider and
 * that list to the image meter's properties.
 */
#include "DPropMeterImageDialog.h"

#include "DPropMeterDialog.h"
#include "ui_DPropMeterImageDialog.h"

DPropMeterImageDialog::DPropMeterImageDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropMeterImageDialog>())
{
    m_pUi->setupUi(this);
    // Shared with the level meter's panel, so both offer the same five texts.
    m_pUi->m_pMeterPollRateCombobox->addItems(DPropMeterDialog::pollRates());
    // The slider holds the value within 5 to 100.
    setFields({{"m_pOpacitySlider", PropertyIds::Opacity, FieldKind::Percent},
               {"m_pMeterPollRateCombobox", PropertyIds::PollRate, FieldKind::ComboText}});
}

DPropMeterImageDialog::~DPropMeterImageDialog() = default;
