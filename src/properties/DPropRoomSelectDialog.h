#pragma once
#include "DPropDialog.h"

#include <memory>

namespace Ui {
class DPropRoomSelectDialog;
}

// Property panel of a room tile: geometry, border, how opaque the tile is
// drawn while its room is combined and while it is not, and whether the
// editor shows it in its combined look.
class DPropRoomSelectDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropRoomSelectDialog(QWidget *parent, WWidget *target);
    ~DPropRoomSelectDialog() override;

public slots:
    void onSelectedOpacityValueChanged(int value);
    void onUnselectedOpacityValueChanged(int value);
    void onShowSelectedChanged(int state) { writeValue("m_pShowSelectedCheckBox", state); }

protected:
    void loadFields() override;
    void connectFields() override;

private:
    std::unique_ptr<Ui::DPropRoomSelectDialog> m_pUi;
};
