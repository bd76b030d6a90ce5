/*
 * Resets an amplifier record by assigning a fresh one, and resolves an output's routed positions
 * into pointers valid while `inputs` stays unchanged.
 */
#include "QrmAmpStatus.h"

void QrmAmpStatus::clear()
{
    *this = QrmAmpStatus();
}

QList<const QrmInputStatus *> QrmAmpStatus::routedInputRecords(const QrmOutputStatus &output) const
{
    QList<const QrmInputStatus *> records;
    for (int position : output.routedInputs) {
        if (position >= 0 && position < inputs.size())
            records.append(&inputs.at(position));
    }
    return records;
}
