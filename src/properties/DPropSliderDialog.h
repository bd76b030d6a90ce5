#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropSliderDialog;
}

// The property panel of a fader: place and size, the range and its units,
// the knob colour, the orientation and the text of the control's label.
class DPropSliderDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropSliderDialog(QWidget *parent, WWidget *target);
    ~DPropSliderDialog() override;

public slots:
    void minimumChanged() { writeField("m_pMinEdit"); }
    void maximumChanged() { writeField("m_pMaxEdit"); }
    void unitsChanged(const QString &units) { writeValue("m_pUnitsEdit", units); }
    void knobColorSet() { writeField("m_pKnobColor"); }
    void labelChanged();
    void onVerticalRadioButtonToggled(bool vertical)
    {
        writeValue("m_pVerticalRadioButton", vertical);
    }

protected:
    void loadFields() override;
    void connectFields() override;

private:
    std::unique_ptr<Ui::DPropSliderDialog> m_pUi;
    // The control's own label, whose text the Text field edits; not owned.
    QPointer<WWidget> m_pLabelWidget;
};
