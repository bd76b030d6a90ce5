#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// The scale left of a meter's bar, painted as one picture: its ticks and
// digits change only with the range, while the bar beside it moves many
// times a second, and a scene of many items would be walked at every frame.
class WMeterScale : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY scaleChanged)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum NOTIFY scaleChanged)
    Q_PROPERTY(double tickStep READ tickStep WRITE setTickStep NOTIFY scaleChanged)
    Q_PROPERTY(double barTop READ barTop WRITE setBarTop NOTIFY scaleChanged)
    Q_PROPERTY(double barHeight READ barHeight WRITE setBarHeight NOTIFY scaleChanged)
    Q_PROPERTY(double digitOffset READ digitOffset WRITE setDigitOffset NOTIFY scaleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY scaleChanged)
    Q_PROPERTY(int count READ count NOTIFY scaleChanged)

public:
    // However wide a range a file gives, the scale stays readable.
    static constexpr int MaxTicks = 200;
    static constexpr int TickWidth = 18;
    static constexpr int TickMargin = 3;
    static constexpr int DigitPixelSize = 10;

    explicit WMeterScale(QQuickItem *parent = nullptr);

    double minimum() const { return m_minimum; }
    void setMinimum(double minimum) { change(m_minimum, minimum); }
    double maximum() const { return m_maximum; }
    void setMaximum(double maximum) { change(m_maximum, maximum); }
    double tickStep() const { return m_tickStep; }
    void setTickStep(double step) { change(m_tickStep, step); }
    double barTop() const { return m_barTop; }
    void setBarTop(double top) { change(m_barTop, top); }
    double barHeight() const { return m_barHeight; }
    void setBarHeight(double height) { change(m_barHeight, height); }
    double digitOffset() const { return m_digitOffset; }
    void setDigitOffset(double offset) { change(m_digitOffset, offset); }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { change(m_color, color); }

    // Ticks drawn, the lowest at the minimum, spaced by drawnStep.
    int count() const;
    double drawnStep() const;
    // The height of tick i in this item and the digit written beside it.
    double tickY(int index) const;
    QString digit(int index) const;

    void paint(QPainter *painter) override;

signals:
    void scaleChanged();

private:
    int intervals() const;
    template<typename T>
    void change(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        update();
        emit scaleChanged();
    }

    double m_minimum = -60.0;
    double m_maximum = 0.0;
    double m_tickStep = 6.0;
    double m_barTop = 0.0;
    double m_barHeight = 0.0;
    double m_digitOffset = 0.0;
    QColor m_color = Qt::black;
};
