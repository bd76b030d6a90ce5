#pragma once
#include "DPropDialog.h"

#include "ui_DPropLabelDialog.h"

// Property panel of a label: geometry, text, alignment, text scale and colour.
class DPropLabelDialog : public DPropDialog, private Ui_DPropLabelDialog
{
    Q_OBJECT
public:
    DPropLabelDialog(QWidget *parent, WWidget *target);

public slots:
    void labelChanged();
    void scaleChanged(QString text);
    void textColorSet();

protected:
    void loadFields() override;
    void connectFields() override;

private:
    void loadTextColour();
};
