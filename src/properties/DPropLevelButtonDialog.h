#pragma once
#include "DPropDialog.h"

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
    void minimumChanged();
    void maximumChanged();
    void unitsChanged(const QString &units);
    void knobColorSet();
    void labelChanged();
    void onButtonTypeSelectionChanged(int index);

protected:
    void loadFields() override;
    void connectFields() override;

private:
    void loadKnobColor();

    Ui::DPropLevelButtonDialog *m_pUi;
};
