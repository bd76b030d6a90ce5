#pragma once
#include "DPropDialog.h"

namespace Ui {
class DPropCmdButtonDialog;
}

// The property panel of a command button: place and size, text or image
// mode, the caption, the image and the border.
class DPropCmdButtonDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropCmdButtonDialog(QWidget *parent, WWidget *target);
    ~DPropCmdButtonDialog() override;

public slots:
    void modeChanged(const QString &mode);
    void textChanged();
    void imagePath();

protected:
    void loadFields() override;
    void connectFields() override;

private:
    void applyModeRule();

    Ui::DPropCmdButtonDialog *m_pUi;
    QString m_mode;
};
