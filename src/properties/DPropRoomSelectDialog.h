#pragma once
#include "DPropDialog.h"

#include "ui_DPropRoomSelectDialog.h"

// Property panel of a room tile: geometry, border, how opaque the tile is
// drawn while its room is combined and while it is not, and whether the
// editor shows it in its combined look.
class DPropRoomSelectDialog : public DPropDialog, private Ui_DPropRoomSelectDialog
{
    Q_OBJECT
public:
    DPropRoomSelectDialog(QWidget *parent, WWidget *target);

public slots:
    void onSelectedOpacityValueChanged(int value);
    void onUnselectedOpacityValueChanged(int value);
    void onShowSelectedChanged(int state);

protected:
    void loadFields() override;
    void connectFields() override;
};
