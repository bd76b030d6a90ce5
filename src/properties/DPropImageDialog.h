#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropImageDialog;
}

// Property panel of an image: geometry, image file, background use and its
// fill mode, opacity and the largest width at which the image is cached.
class DPropImageDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropImageDialog(QWidget *parent, WWidget *target);
    ~DPropImageDialog() override;

public slots:
    void imagePath() { writeField("m_pImageEdit"); }
    void onUseAsBackgroundStateChanged(int state);
    void onBackgroundModeCurrentIndexChanged(int index);
    void onImageOpacityValueChanged(int value) { writeValue("m_pOpacitySlider", value); }
    void onMaxCachedImageWidthChanged(const QString &text)
    {
        writeValue("m_pMaxCachedWidthComboBox", text);
    }

protected:
    void loadFields() override;
    void connectFields() override;

private:
    void enableMode(bool enabled);

    std::unique_ptr<Ui::DPropImageDialog> m_pUi;
};
