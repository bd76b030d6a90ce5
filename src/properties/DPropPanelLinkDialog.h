#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropPanelLinkDialog;
}

// Property panel of a panel link: geometry, text or image, border and the
// panel the link jumps to.
class DPropPanelLinkDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropPanelLinkDialog(QWidget *parent, WWidget *target);
    ~DPropPanelLinkDialog() override;

public slots:
    void textChanged() { writeField("m_pTextEdit"); }
    void modeChanged(const QString &mode) { writeValue("m_pModeEdit", mode); }
    void imagePath() { writeField("m_pImageEdit"); }
    void panelPath() { writeField("m_pPathEdit"); }

protected:
    void loadFields() override;

private:
    // Text mode edits the text, any other the image.
    void applyMode();

    std::unique_ptr<Ui::DPropPanelLinkDialog> m_pUi;
    QString m_mode;
};
