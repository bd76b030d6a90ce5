#include "DPropFrameDialog.h"

DPropFrameDialog::DPropFrameDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
{
    setupUi(this);
}

void DPropFrameDialog::loadFields()
{
    loadGeometry();
    loadColours();
    loadBorderWidth();
}

void DPropFrameDialog::connectFields()
{
    connectShared();
}
