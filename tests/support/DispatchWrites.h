#pragma once
#include "IDispatchThread.h"
#include "support/OwnClock.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QList>
#include <QObject>

// Each write a dispatch makes, with its time on the wall clock and on the
// thread's own, taken as the dispatch writes it: the dispatch runs on the
// thread that made it, which reads the clocks.
struct DispatchWrites
{
    explicit DispatchWrites(IDispatchThread *pDispatch)
    {
        clock.start();
        ownClock.start();
        QObject::connect(
            pDispatch, &IDispatchThread::sendMessage, &context,
            [this](const QByteArray &written, quint32 &) {
                bytes << written;
                times << clock.elapsed();
                ownTimes << ownClock.elapsed();
            },
            Qt::DirectConnection);
    }

    QElapsedTimer clock;
    OwnClock ownClock;
    QObject context;
    QByteArrayList bytes;
    QList<qint64> times;
    QList<qint64> ownTimes;
};
