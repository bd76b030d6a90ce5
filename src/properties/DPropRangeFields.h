#pragma once
#include <QString>

class QLineEdit;
class DPropDialog;
class WSlider;

// The range fields a fader's and a level-buttons' panel share: Min and Max
// locked on the compact processors whose range is fixed, and the checks a
// typed end passes before it is written.
class DPropRangeFields
{
public:
    // True on the chassis models whose fader range the device fixes.
    static bool isFixedRange(const WSlider *slider);

    // Writes the typed minimum or maximum when it is a number within the
    // slider's limits and keeps the range non-empty; otherwise writes
    // nothing and the field shows the current value again. Nothing at all
    // happens before the slider has its limits.
    static void write(DPropDialog *panel, WSlider *slider, QLineEdit *edit, bool minimum);
};
