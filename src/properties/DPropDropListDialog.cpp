/*
 * Builds the form and gives the base a table of border and alignment, which it heads with
 * geometry.
 */
#include "DPropDropListDialog.h"

#include "ui_DPropDropListDialog.h"

DPropDropListDialog::DPropDropListDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropDropListDialog>())
{
    m_pUi->setupUi(this);
    setFields({BorderField, AlignField});
}

DPropDropListDialog::~DPropDropListDialog() = default;
