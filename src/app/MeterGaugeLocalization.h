#pragma once

#include <QObject>

// Layout numbers of the meter control's gauge, published to QML as
// MeterGaugeLocalValue so the gauge file carries no magic numbers.
class MeterGaugeLocalization : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float barWidth READ barWidth CONSTANT)
    Q_PROPERTY(float barHeightDif READ barHeightDif CONSTANT)
    Q_PROPERTY(float alignerWidth READ alignerWidth CONSTANT)
    Q_PROPERTY(float digitOffset READ digitOffset CONSTANT)

public:
    explicit MeterGaugeLocalization(QObject *parent = nullptr);

    float barWidth() const { return 15.0f; }
    float barHeightDif() const { return 10.0f; }
    float alignerWidth() const { return 66.0f; }
    float digitOffset() const { return -8.0f; }
};
