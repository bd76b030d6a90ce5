#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropMeterImageDialog;
}

// The property panel of an image meter: place and size, the opacity of its
// image and how often it is read while online.
class DPropMeterImageDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropMeterImageDialog(QWidget *parent, WWidget *target);
    ~DPropMeterImageDialog() override;

public slots:
    void onImageOpacityValueChanged(int value) { writeValue("m_pOpacitySlider", value); }
    void onMeterPollRateChanged(const QString &rate)
    {
        writeValue("m_pMeterPollRateCombobox", rate);
    }

private:
    std::unique_ptr<Ui::DPropMeterImageDialog> m_pUi;
};
