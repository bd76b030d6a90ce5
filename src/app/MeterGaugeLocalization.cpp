/*
 * Constructs the gauge numbers object; its values are fixed in the header.
 */
#include "MeterGaugeLocalization.h"

MeterGaugeLocalization::MeterGaugeLocalization(QObject *parent)
    : QObject(parent)
{
}
