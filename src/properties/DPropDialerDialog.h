#pragma once
#include "DPropDialog.h"

#include <QPalette>

#include <memory>

namespace Ui {
class DPropDialerDialog;
}

// The property panel of a dial pad: place and size, the key colour, the
// secondary colour with its sample, and for a telephone line whether Call
// and End are always shown. The type line names the bound block.
class DPropDialerDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropDialerDialog(QWidget *parent, WWidget *target);
    ~DPropDialerDialog() override;

protected:
    void loadFields() override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void onPrimaryColorChanged(const QString &text) { writeValue("m_pPrimaryColorComboBox", text); }
    void onRedValueChanged() { writeField("m_pRedSpinner"); }
    void onGreenValueChanged() { writeField("m_pGreenSpinner"); }
    void onBlueValueChanged() { writeField("m_pBlueSpinner"); }
    void onAlwaysShowCallAndEndChanged(int state)
    {
        writeValue("m_pAlwaysShowCallAndEndCheckbox", state);
    }

private:
    std::unique_ptr<Ui::DPropDialerDialog> m_pUi;
    QPalette m_samplePalette;
};
