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
    return models.contains(slider->chassisText(), Qt::CaseInsensitive);
}

void DPropRangeFields::write(DPropDialog *panel, WSlider *slider, QLineEdit *edit, bool minimum)
{
    if (!slider || !slider->rangeReady())
        return;
    const PropertyId id = minimum ? PropertyIds::Minimum : PropertyIds::Maximum;
    const PropertyId otherId = minimum ? PropertyIds::Maximum : PropertyIds::Minimum;
    bool number = false;
    const float value = edit->text().trimmed().toFloat(&number);
    bool other = false;
    const float otherEnd = panel->getProperty(otherId).toFloat(&other);
    // The fader divides by the range's width: an empty or inverted range is
    // refused as one beyond the limits is.
    bool accepted = number && !qIsNaN(value);
    if (accepted && minimum)
        accepted = value >= slider->lowerLimit() && (!other || value < otherEnd);
    else if (accepted)
        accepted = value <= slider->upperLimit() && (!other || value > otherEnd);
    if (accepted)
        panel->setProperty(id, edit->text());
    else
        edit->setText(panel->getProperty(id).toString());
}
