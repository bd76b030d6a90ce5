#include "DPropDropListDialog.h"

#include "ui_DPropDropListDialog.h"

DPropDropListDialog::DPropDropListDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(new Ui::DPropDropListDialog)
{
    m_pUi->setupUi(this);
}

DPropDropListDialog::~DPropDropListDialog()
{
    delete m_pUi;
}

void DPropDropListDialog::loadFields()
{
    loadGeometry();
    loadBorder();
    loadAlignment();
}

void DPropDropListDialog::connectFields()
{
    connectShared();
}
