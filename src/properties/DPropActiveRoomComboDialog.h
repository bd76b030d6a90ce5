#pragma once
#include "DPropDialog.h"

#include "ui_DPropActiveRoomComboDialog.h"

// Property panel of an active-combination label: it spans the canvas less a
// margin on each side, so the panel edits its y and height, the side margin,
// the separator between room names, the text colour and the border.
class DPropActiveRoomComboDialog : public DPropDialog, private Ui_DPropActiveRoomComboDialog
{
    Q_OBJECT
public:
    DPropActiveRoomComboDialog(QWidget *parent, WWidget *target);

public slots:
    void textColorSet();
    // Recolours both swatches of this form.
    void borderColorSet();
    void onSeparatorChanged();
    void onSideMarginsChanged();

protected:
    void loadFields() override;
    void connectFields() override;

private:
    void loadSwatches();
};
