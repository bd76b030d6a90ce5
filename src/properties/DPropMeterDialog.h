#pragma once
#include "DPropDialog.h"

namespace Ui {
class DPropMeterDialog;
}

// The property panel of a level meter: place and size, the caption, how
// often the meter is read while online and its level marker.
class DPropMeterDialog : public DPropDialog
{
    Q_OBJECT
public:
    DPropMeterDialog(QWidget *parent, WWidget *target);
    ~DPropMeterDialog() override;

    // The poll rates a meter knows, slowest first.
    static QStringList pollRates();

public slots:
    void labelChanged();
    void onMeterPollRateChanged(const QString &rate);
    void onEnableLevelMarkerChanged(int state);
    void onMarkerLevelEditChanged();

protected:
    void loadFields() override;
    void connectFields() override;

private:
    QString markerLevelText() const;

    Ui::DPropMeterDialog *m_pUi;
};
