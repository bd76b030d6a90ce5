#pragma once
#include "QrmInputStatus.h"
#include "QrmOutputStatus.h"

#include <QList>

// What is known of one network amplifier after a whole status read. A plain
// value: the dashboard copies it whole, and every cross-reference inside it is
// an index, so the copy never points back into the protocol's own record.
struct QrmAmpStatus
{
    QList<QrmInputStatus> inputs;
    QList<QrmOutputStatus> outputs;
    double dspLoadAverage = 0.0;
    int standby = 0;
    bool energySave = false;
    int mains = 0;
    int fan = 0;
    int hardwareFault = 0;
    int powerSupply = 0;
    double cpuUsage = 0.0;
    double memoryUsage = 0.0;
    double memoryFreeMb = 0.0;
    double diskUsage = 0.0;
    double diskFreeMb = 0.0;
    int temperature12 = 0;
    int temperature34 = 0;

    // Back to a new record: no inputs or outputs, every reading zero.
    void clear();
    // The input records an output is routed from, in input order; positions
    // outside `inputs` are skipped.
    QList<const QrmInputStatus *> routedInputRecords(const QrmOutputStatus &output) const;
};
