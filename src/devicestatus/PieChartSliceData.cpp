/*
 * Stores a slice's values; it gets no parent, so its creator manages its lifetime.
 */
#include "PieChartSliceData.h"

PieChartSliceData::PieChartSliceData(const QString &label, double value, const QString &color)
    : m_label(label)
    , m_value(value)
    , m_color(color)
{
}

PieChartSliceData::~PieChartSliceData() = default;
