#pragma once
#include "DPropDialog.h"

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
    void minimumChanged();
    void maximumChanged();
    void unitsChanged(const QString &units);
    void knobColorSet();
    void labelChanged();
    void onVerticalRadioButtonToggled(bool vertical);

protected:
    void loadFields() override;
    void connectFields() override;

private:
    void loadKnobColor();

    Ui::DPropSliderDialog *m_pUi;
    // The control's own label, whose text the Text field edits; not owned.
    QPointer<WWidget> m_pLabelWidget;
};
