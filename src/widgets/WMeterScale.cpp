#include "WMeterScale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

WMeterScale::WMeterScale(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

int WMeterScale::intervals() const
{
    const double range = m_maximum - m_minimum;
    if (!(range > 0.0) || !(m_tickStep > 0.0))
        return 0;
    return int(std::min(std::floor(range / m_tickStep + 1e-9), double(MaxTicks - 1)));
}

int WMeterScale::count() const
{
    return m_maximum - m_minimum > 0.0 ? intervals() + 1 : 0;
}

double WMeterScale::drawnStep() const
{
    // Past the tick limit the ticks spread evenly over the range instead.
    const double range = m_maximum - m_minimum;
    const int n = intervals();
    return n > 0 && range / m_tickStep > MaxTicks - 1 ? range / n : m_tickStep;
}

double WMeterScale::tickY(int index) const
{
    const double range = m_maximum - m_minimum;
    const double fraction = range > 0.0 ? index * drawnStep() / range : 0.0;
    return m_barTop + m_barHeight * (1.0 - fraction);
}

QString WMeterScale::digit(int index) const
{
    // Halves round up, as the scale's script did; adding 0 turns -0 into 0.
    const double value = std::floor(m_minimum + index * drawnStep() + 0.5) + 0.0;
    return QString::number(value, 'f', 0);
}

void WMeterScale::paint(QPainter *painter)
{
    const int n = count();
    if (n == 0)
        return;
    QFont font = painter->font();
    font.setPixelSize(DigitPixelSize);
    painter->setFont(font);
    const double lineHeight = QFontMetricsF(font).height();
    // Ticks end a margin short of the bar; the digits end where a tick's
    // space begins.
    const double tickSpace = TickWidth + 2 * TickMargin;
    const double digitsRight = width() - tickSpace;
    painter->setPen(m_color);
    for (int i = 0; i < n; ++i) {
        const double y = tickY(i);
        painter->fillRect(QRectF(digitsRight + TickMargin, y, TickWidth, 1.0), m_color);
        painter->drawText(QRectF(0.0, y + m_digitOffset, digitsRight, lineHeight),
                          Qt::AlignRight | Qt::AlignTop, digit(i));
    }
}
