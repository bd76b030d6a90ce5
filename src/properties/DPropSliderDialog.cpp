/*
 * Edits a fader through the base class's field table, except for the caption, which belongs to
 * another widget of the same control. The constructor looks that label up once; loading,
 * connecting and writing then each handle it beside the table.
 */
#include "DPropSliderDialog.h"

#include "CControl.h"
#include "DPropRangeFields.h"
#include "WSlider.h"
#include "ui_DPropSliderDialog.h"

DPropSliderDialog::DPropSliderDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropSliderDialog>())
{
    m_pUi->setupUi(this);
    // Without a control there is no label to look up, and m_pLabelWidget stays null.
    if (target && target->control())
        m_pLabelWidget = target->control()->findWidget(QStringLiteral("label"));
    // Upright is a rotation of 0, across one of 90.
    setFields({DPropRangeFields::field(this, true),
               DPropRangeFields::field(this, false),
               {"m_pUnitsEdit", PropertyIds::Units, FieldKind::ComboText},
               {"m_pKnobColor", PropertyIds::KnobColor, FieldKind::Colour, "m_pKnobColorSet"},
               {"m_pVerticalRadioButton",
                PropertyIds::Rotation,
                FieldKind::RadioPair,
                "m_pHorizontalRadioButton",
                {},
                {},
                90}});
}

DPropSliderDialog::~DPropSliderDialog() = default;

void DPropSliderDialog::loadFields()
{
    // Locked once, for the panel's life: a new panel comes with every selection.
    if (DPropRangeFields::isFixedRange(qobject_cast<WSlider *>(target()))) {
        // Read-only rather than disabled: loadTable can still fill the fields.
        m_pUi->m_pMinEdit->setReadOnly(true);
        m_pUi->m_pMaxEdit->setReadOnly(true);
    }
    loadTable();
    m_pUi->m_pLabelEdit->setEnabled(m_pLabelWidget);
    if (m_pLabelWidget)
        m_pUi->m_pLabelEdit->setText(
            getPropertyOn(m_pLabelWidget, PropertyIds::LabelText).toString());
}

void DPropSliderDialog::connectFields()
{
    // The table has no row for the label field, so its signal is connected separately.
    connectTable();
    connect(m_pUi->m_pLabelEdit, &QLineEdit::editingFinished, this,
            &DPropSliderDialog::labelChanged);
}

void DPropSliderDialog::labelChanged()
{
    // The QPointer turns null if the label is destroyed while the panel is open; the edit is then
    // dropped.
    if (m_pLabelWidget)
        setPropertyOn(m_pLabelWidget, PropertyIds::LabelText, m_pUi->m_pLabelEdit->text());
}
