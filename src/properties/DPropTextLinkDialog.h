#pragma once
#include "DPropDialog.h"

namespace Ui {
class DPropTextLinkDialog;
}

// The property panel of a text link: place and size, text or image mode,
// the text, the images shown while the link is current and otherwise, and
// the border.
class DPropTextLinkDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropTextLinkDialog(QWidget *parent, WWidget *target);
    ~DPropTextLinkDialog() override;

public slots:
    void textChanged();
    void modeChanged(const QString &mode);
    void imageOnPath();
    void imageOffPath();

protected:
    void loadFields() override;
    void connectFields() override;

private:
    void applyEnableRule();

    Ui::DPropTextLinkDialog *m_pUi;
    QString m_mode;
};
