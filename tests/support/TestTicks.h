#pragma once
#include <QObject>
#include <QTimer>

// Ticks of a timer of the test's own, started beside a timer of the product's,
// for an upper bound on how long that one takes. A stalled thread only loses
// ticks (a late timer fires once and keeps its schedule), so a stall never
// makes a right timing look slow, while a doubled timer or a missed turn
// still counts its ticks in full. A tick is longer than the 10 ms a QTRY_*
// wait sleeps between its looks, or every step would lose one.
class TestTicks
{
public:
    static constexpr int DefaultMs = 25;

    explicit TestTicks(int ms = DefaultMs)
        : m_ms(ms)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { ++m_count; });
    }

    // From zero again.
    void start()
    {
        m_count = 0;
        m_timer.start(m_ms);
    }
    void stop() { m_timer.stop(); }
    int count() const { return m_count; }
    int ms() const { return m_ms; }
    bool isActive() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
    int m_ms;
    int m_count = 0;
};
