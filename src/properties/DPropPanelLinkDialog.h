#pragma once
#include "DPropDialog.h"

#include "ui_DPropPanelLinkDialog.h"

// Property panel of a panel link: geometry, text or image, border and the
// panel the link jumps to.
class DPropPanelLinkDialog : public DPropDialog, private Ui_DPropPanelLinkDialog
{
    Q_OBJECT
public:
    DPropPanelLinkDialog(QWidget *parent, WWidget *target);

public slots:
    void textChanged();
    void modeChanged(const QString &mode);
    void imagePath();
    void panelPath();

protected:
    void loadFields() override;
    void connectFields() override;

private:
    // Text mode edits the text, any other the image.
    void applyMode();

    QString m_mode;
};
