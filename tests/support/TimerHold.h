#pragma once
// Holds a timer's end: its timer events are eaten until the test lets go, so
// a delay ends after what the test does inside it, however slow the machine.
// The timer itself stays untouched and running.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

class TimerHold : public QObject
{
public:
    explicit TimerHold(const QTimer &timer)
        : m_timer(const_cast<QTimer *>(&timer))
    {
        m_timer->installEventFilter(this);
    }
    // The next tick of the timer fires it.
    void letGo() { m_holding = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_holding && watched == m_timer && event->type() == QEvent::Timer;
    }

private:
    QPointer<QTimer> m_timer;
    bool m_holding = true;
};
