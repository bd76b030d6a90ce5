#pragma once
#include "QrmSourceEntry.h"

#include <QList>
#include <QString>

// One of an amplifier's four inputs: its backup strategy, source priorities
// and input meter. The selected source is kept as a position in `sources`
// rather than a pointer, so a copied record stays self-contained.
struct QrmInputStatus
{
    enum BackupStrategyMode {
        BackupNone = 0,
        BackupForce = 1,
        BackupSignalPresence = 2,
        BackupPilotTone = 3,
    };

    int index = 0;
    bool signalPresenceActive = false;
    bool signalClippingActive = false;
    int mode = BackupNone;
    QString modeName;
    QList<QrmSourceEntry> sources;
    // Position of the selected entry in `sources`, -1 for none.
    int selectedSource = -1;
    float peakLevel = 0.0f;
    float peakFraction = 0.0f;

    // The selected entry, or null when none is selected or it is out of range.
    const QrmSourceEntry *selectedSourceEntry() const;
};
