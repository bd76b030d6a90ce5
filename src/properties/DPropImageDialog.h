#pragma once
#include "DPropDialog.h"

#include "ui_DPropImageDialog.h"

// Property panel of an image: geometry, image file, background use and its
// fill mode, opacity and the largest width at which the image is cached.
class DPropImageDialog : public DPropDialog, private Ui_DPropImageDialog
{
    Q_OBJECT
public:
    DPropImageDialog(QWidget *parent, WWidget *target);

public slots:
    void imagePath();
    void onUseAsBackgroundStateChanged(int state);
    void onBackgroundModeCurrentIndexChanged(int index);
    void onImageOpacityValueChanged(int value);
    void onMaxCachedImageWidthChanged(const QString &text);

protected:
    void loadFields() override;
    void connectFields() override;

private:
    void enableMode(bool enabled);
};
