#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropButtonDialog;
}

// The property panel of a push button: place, size and border, text or
// image mode, the on, off and partial texts, the image set or the button's
// own images, a logic channel's number and a virtual GPI's momentary type.
// What it offers follows the button's action, which it only reads.
class DPropButtonDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropButtonDialog(QWidget *parent, WWidget *target);
    ~DPropButtonDialog() override;

public slots:
    void textOnChanged() { writeField("m_pTextOnEdit"); }
    void textOffChanged() { writeField("m_pTextOffEdit"); }
    void textPartialChanged() { writeField("m_pTextPartialEdit"); }
    void modeChanged(const QString &mode) { writeValue("m_pModeEdit", mode); }
    void imageOnPath() { writeField("m_pImageOnEdit"); }
    void imageOffPath() { writeField("m_pImageOffEdit"); }
    void imagePartialPath() { writeField("m_pImagePartialEdit"); }
    void onChannelChanged() { writeField("m_pChannelSpinBox"); }
    void onCurrentTabChanged(int index);
    void onImageSetChanged(const QString &name) { writeValue("m_pImageSetComboBox", name); }
    void onIsMomentaryCheckedChanged(bool checked);

protected:
    void loadFields() override;
    void connectFields() override;

private:
    void fillImageSets();
    void applyModeRule();
    void applyImageRowRule(const QString &name);

    std::unique_ptr<Ui::DPropButtonDialog> m_pUi;
    QString m_mode;
    int m_action = 0;
    bool m_tabConnected = false;
};
