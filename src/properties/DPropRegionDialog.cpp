#include "DPropRegionDialog.h"

DPropRegionDialog::DPropRegionDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
{
    setupUi(this);
}

void DPropRegionDialog::loadFields()
{
    loadGeometry();
    loadColours();
    loadBorderWidth();
    m_pPathEdit->setText(getProperty(PropertyIds::TargetPanelPath).toString());
}

void DPropRegionDialog::connectFields()
{
    connectShared();
    // The chooser opens as the button goes down.
    connect(m_pPathButton, &QPushButton::pressed, this, &DPropRegionDialog::panelPath);
}

void DPropRegionDialog::panelPath()
{
    choosePanelPath(PropertyIds::TargetPanelPath, m_pPathEdit);
}
