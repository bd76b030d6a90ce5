#pragma once
#include "DPropDialog.h"

#include "ui_DPropRegionDialog.h"

// Property panel of a region: geometry, colours, border width and the panel
// that a press on the region shows.
class DPropRegionDialog : public DPropDialog, private Ui_DPropRegionDialog
{
    Q_OBJECT
public:
    DPropRegionDialog(QWidget *parent, WWidget *target);

public slots:
    void panelPath();

protected:
    void loadFields() override;
    void connectFields() override;
};
