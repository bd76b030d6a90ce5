/*
 * Builds the form for level buttons and gives the base a table whose two range rows come from
 * DPropRangeFields. loadFields locks the two range edits for a fixed range, then loads the table.
 */
#include "DPropLevelButtonDialog.h"

#include "DPropRangeFields.h"
#include "WLevelButtons.h"
#include "ui_DPropLevelButtonDialog.h"

DPropLevelButtonDialog::DPropLevelButtonDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropLevelButtonDialog>())
{
    m_pUi->setupUi(this);
    // Not translated: the texts name the shapes as the files do.
    m_pUi->m_pButtonTypeCombo->addItem(QStringLiteral("Triangular Buttons"));
    // The position is the stored value: Circular is 0 for the first entry and 1 for this one.
    m_pUi->m_pButtonTypeCombo->addItem(QStringLiteral("Circular Buttons"));
    setFields({DPropRangeFields::field(this, true),
               DPropRangeFields::field(this, false),
               {"m_pUnitsEdit", PropertyIds::Units, FieldKind::ComboText},
               {"m_pKnobColor", PropertyIds::KnobColor, FieldKind::Colour, "m_pKnobColorSet"},
               {"m_pLabelEdit", PropertyIds::LabelText, FieldKind::Text},
               BorderField,
               {"m_pButtonTypeCombo", PropertyIds::Circular, FieldKind::ComboIndex}});
}

DPropLevelButtonDialog::~DPropLevelButtonDialog() = default;

void DPropLevelButtonDialog::loadFields()
{
    if (DPropRangeFields::isFixedRange(qobject_cast<WLevelButtons *>(target()))) {
        // Read-only bars typing but not values set by code, so the load below can still fill the
        // edits.
        m_pUi->m_pMinEdit->setReadOnly(true);
        m_pUi->m_pMaxEdit->setReadOnly(true);
    }
    loadTable();
}
