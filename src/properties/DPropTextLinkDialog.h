#pragma once
#include "DPropDialog.h"

#include <memory>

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
    void textChanged() { writeField("m_pTextEdit"); }
    void modeChanged(const QString &mode) { writeValue("m_pModeEdit", mode); }
    void imageOnPath() { writeField("m_pImageOnEdit"); }
    void imageOffPath() { writeField("m_pImageOffEdit"); }

protected:
    void loadFields() override;

private:
    void applyEnableRule();

    std::unique_ptr<Ui::DPropTextLinkDialog> m_pUi;
    QString m_mode;
};
