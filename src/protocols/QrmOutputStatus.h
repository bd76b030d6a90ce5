#pragma once
#include <QList>
#include <QString>

// One of an amplifier's four output channels: routing, fault flags, meters
// and pilot-tone measurements. The routed inputs are positions in the owning
// record's `inputs`, so a copy of the whole record keeps valid routing.
struct QrmOutputStatus
{
    bool signalPresent = false;
    bool clipping = false;
    bool limiting = false;
    bool thermalLimiting = false;
    bool protection = false;
    bool protectionUnrecoverable = false;
    bool gainReductionComplete = false;
    float outputLevel = 0.0f;
    float outputFraction = 0.0f;
    QList<int> routedInputs;
    bool pilotToneGeneratorEnabled = false;
    bool pilotToneEnabled = false;
    bool loadMonitorEnabled = false;
    bool nominalImpedanceEnabled = false;
    bool pilotToneVoltageAlarm = false;
    bool loadAlarm = false;
    bool nominalImpedanceAlarm = false;
    QString pilotToneImpedanceText;
    QString nominalImpedanceText;
    QString pilotToneLevelText;
};
