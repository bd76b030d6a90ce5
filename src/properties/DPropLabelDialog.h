#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropLabelDialog;
}

// Property panel of a label: geometry, text, alignment, text scale and colour.
class DPropLabelDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropLabelDialog(QWidget *parent, WWidget *target);
    ~DPropLabelDialog() override;

public slots:
    void labelChanged() { writeField("m_pLabelEdit"); }
    void scaleChanged(QString text) { writeValue("m_pScaleEdit", text); }
    void textColorSet() { writeField("m_pTextColor"); }

private:
    std::unique_ptr<Ui::DPropLabelDialog> m_pUi;
};
