/*
 * Supplies the Min and Max rows for a panel's field table. Each row carries a check that runs
 * accepts on the typed text, which is compared with the slider's limits and with the opposite end
 * of the range.
 */
#include "DPropRangeFields.h"

#include <QLineEdit>
#include <QStringList>

#include "DPropDialog.h"
#include "WSlider.h"

bool DPropRangeFields::isFixedRange(const WSlider *slider)
{
    if (!slider)
        return false;
    static const QStringList models = {QStringLiteral("TKW-2359"), QStringLiteral("TKW-531"),
                                       QStringLiteral("TKW-0531")};
    // Case is ignored but the whole text must match: "tkw-531" counts as fixed, "TKW-531 B" does
    // not.
    return models.contains(slider->chassisText(), Qt::CaseInsensitive);
}

bool DPropRangeFields::accepts(DPropDialog *panel, WSlider *slider, QLineEdit *edit, bool minimum)
{
    if (!slider || !slider->rangeReady())
        return false;
    const PropertyId id = minimum ? PropertyIds::Minimum : PropertyIds::Maximum;
    const PropertyId otherId = minimum ? PropertyIds::Maximum : PropertyIds::Minimum;
    bool number = false;
    const float value = edit->text().trimmed().toFloat(&number);
    bool other = false;
    // When the opposite end holds no number, other turns false and only the slider's limit
    // applies.
    const float otherEnd = panel->getProperty(otherId).toFloat(&other);
    // The fader divides by the range's width: an empty or inverted range is
    // refused as one beyond the limits is.
    bool accepted = number && !qIsNaN(value);
    // With a lower limit of -100 and a maximum of 12, a minimum of 11.5 passes, while 12 and -101
    // are refused.
    if (accepted && minimum)
        accepted = value >= slider->lowerLimit() && (!other || value < otherEnd);
    else if (accepted)
        accepted = value <= slider->upperLimit() && (!other || value > otherEnd);
    if (!accepted)
        edit->setText(panel->getProperty(id).toString());
    return accepted;
}

DPropDialog::Field DPropRangeFields::field(DPropDialog *panel, bool minimum)
{
    const char *name = minimum ? "m_pMinEdit" : "m_pMaxEdit";
    // Target and field are looked up at each check; a target that is no WSlider casts to null and
    // is refused.
    const auto check = [panel, name, minimum] {
        return accepts(panel, qobject_cast<WSlider *>(panel->target()),
                       panel->findChild<QLineEdit *>(QLatin1String(name)), minimum);
    };
    return {name, minimum ? PropertyIds::Minimum : PropertyIds::Maximum,
            DPropDialog::FieldKind::Text, nullptr, check};
}
