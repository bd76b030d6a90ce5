#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropRegionDialog;
}

// Property panel of a region: geometry, colours, border width and the panel
// that a press on the region shows.
class DPropRegionDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropRegionDialog(QWidget *parent, WWidget *target);
    ~DPropRegionDialog() override;

public slots:
    void panelPath() { writeField("m_pPathEdit"); }

private:
    std::unique_ptr<Ui::DPropRegionDialog> m_pUi;
};
