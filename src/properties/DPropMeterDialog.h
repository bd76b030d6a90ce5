#pragma once
#include "DPropDialog.h"

#include <memory>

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
    void labelChanged() { writeField("m_pLabelEdit"); }
    void onMeterPollRateChanged(const QString &rate)
    {
        writeValue("m_pMeterPollRateCombobox", rate);
    }
    void onEnableLevelMarkerChanged(int state) { writeValue("m_pEnableLevelMarker", state); }
    void onMarkerLevelEditChanged() { writeField("m_pMarkerLevelEdit"); }

protected:
    void loadFields() override;

private:
    QString markerLevelText() const;

    std::unique_ptr<Ui::DPropMeterDialog> m_pUi;
};
