#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropLevelButtonDialog;
}

// The property panel of level buttons: place and size, the fader's range,
// units and knob colour, the caption, the border and the buttons' shape.
class DPropLevelButtonDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropLevelButtonDialog(QWidget *parent, WWidget *target);
    ~DPropLevelButtonDialog() override;

public slots:
    void minimumChanged() { writeField("m_pMinEdit"); }
    void maximumChanged() { writeField("m_pMaxEdit"); }
    void unitsChanged(const QString &units) { writeValue("m_pUnitsEdit", units); }
    void knobColorSet() { writeField("m_pKnobColor"); }
    void labelChanged() { writeField("m_pLabelEdit"); }
    void onButtonTypeSelectionChanged(int index) { writeValue("m_pButtonTypeCombo", index); }

protected:
    void loadFields() override;

private:
    std::unique_ptr<Ui::DPropLevelButtonDialog> m_pUi;
};
