#pragma once
#include <QString>

#include "DPropDialog.h"

class QLineEdit;
class WSlider;

// The range fields a fader's and a level-buttons' panel share: Min and Max
// locked on the compact processors whose range is fixed, and the checks a
// typed end passes before it is written.
class DPropRangeFields
{
public:
    // True on the chassis models whose fader range the device fixes.
    static bool isFixedRange(const WSlider *slider);

    // Whether the typed minimum or maximum may be written: a number within
    // the slider's limits that keeps the range non-empty. A refused one
    // makes the field show the current value again; before the slider has
    // its limits nothing is accepted and the field keeps its text.
    static bool accepts(DPropDialog *panel, WSlider *slider, QLineEdit *edit, bool minimum);
    // The end's row in a panel's table, checked as above; the panel's target is the slider.
    static DPropDialog::Field field(DPropDialog *panel, bool minimum);
};
