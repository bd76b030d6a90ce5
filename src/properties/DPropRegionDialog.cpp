/*
 * Hands the base class a table of colours, border width and target panel path, and leaves loading,
 * connecting and writing to it.
 */
#include "DPropRegionDialog.h"

#include "ui_DPropRegionDialog.h"

DPropRegionDialog::DPropRegionDialog(QWidget *parent, WWidget *target)
    : DPropDialog(parent, target)
    , m_pUi(std::make_unique<Ui::DPropRegionDialog>())
{
    m_pUi->setupUi(this);
    setFields(
        {FillColourField,
         BorderColourField,
         BorderWidthField,
         {"m_pPathEdit", PropertyIds::TargetPanelPath, FieldKind::PanelPath, "m_pPathButton"}});
}

DPropRegionDialog::~DPropRegionDialog() = default;
