/*
 * Builds the form and gives the base its two colour rows and border width; loading and writing are
 * inherited.
 */
#include "DPropFrameDialog.h"

#include "ui_DPropFrameDialog.h"

DPropFrameDialog::DPropFrameDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropFrameDialog>())
{
    m_pUi->setupUi(this);
    setFields({FillColourField, BorderColourField, BorderWidthField});
}

DPropFrameDialog::~DPropFrameDialog() = default;
