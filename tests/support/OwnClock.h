#pragma once

#include <QElapsedTimer>
#include <QFile>

// Wall time of the thread that reads it, less the time the thread stood
// ready while other work had the core. What our code spends working or
// waiting counts; a neighbour on a busy machine does not. Only for upper
// bounds: a timer still fires on the wall clock, so a lower bound keeps
// QElapsedTimer. Read it from the thread that started it.
class OwnClock
{
public:
    OwnClock() { m_schedStat.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void start()
    {
        m_wall.start();
        m_readyAtStartNs = readyNs();
    }
    qint64 nsecsElapsed()
    {
        const qint64 wall = m_wall.nsecsElapsed();
        return wall - (readyNs() - m_readyAtStartNs);
    }
    qint64 elapsed() { return nsecsElapsed() / 1000000; }
    // The time up to now; the clock starts again from here.
    qint64 restartNs()
    {
        const qint64 wall = m_wall.nsecsElapsed();
        const qint64 ready = readyNs();
        m_wall.start();
        const qint64 own = wall - (ready - m_readyAtStartNs);
        m_readyAtStartNs = ready;
        return own;
    }

private:
    // The scheduler's count of this thread's nanoseconds spent runnable but
    // not running; without it every wait counts whole.
    qint64 readyNs()
    {
        if (!m_schedStat.isOpen() || !m_schedStat.seek(0))
            return 0;
        const QList<QByteArray> fields = m_schedStat.read(128).split(' ');
        return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
    }

    QFile m_schedStat{QStringLiteral("/proc/thread-self/schedstat")};
    QElapsedTimer m_wall;
    qint64 m_readyAtStartNs = 0;
};
