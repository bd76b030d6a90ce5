#pragma once
#include "DPropDialog.h"

#include <memory>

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
    void modeChanged(const QString &mode) { writeValue("m_pModeEdit", mode); }
    void textChanged() { writeField("m_pTextEdit"); }
    void imagePath() { writeField("m_pImageEdit"); }

protected:
    void loadFields() override;

private:
    void applyModeRule();

    std::unique_ptr<Ui::DPropCmdButtonDialog> m_pUi;
    QString m_mode;
};
