#pragma once
#include <QString>

// One source priority of an amplifier input: the source-selection code as the
// amplifier reported it and the name shown for it.
struct QrmSourceEntry
{
    QString name;
    bool selected = false;
    int code = 0;
};
