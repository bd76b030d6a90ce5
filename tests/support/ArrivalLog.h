#pragma once
#include "ProcessorPeer.h"
#include "support/OwnClock.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

// Arrival times at a peer of each command starting with a prefix, on the
// wall clock and on the thread's own clock (which leaves out the time a
// neighbour held the core: what upper bounds are read on).
struct ArrivalLog
{
    ArrivalLog(ProcessorPeer *peer, const QByteArray &prefix)
    {
        clock.start();
        ownClock.start();
        QObject::connect(peer, &ProcessorPeer::requestReceived, &context,
                         [this, prefix](const QByteArray &command) {
                             if (command.startsWith(prefix)) {
                                 times << clock.elapsed();
                                 ownTimes << ownClock.elapsed();
                             }
                         });
    }
    QElapsedTimer clock;
    OwnClock ownClock;
    QObject context;
    QList<qint64> times;
    QList<qint64> ownTimes;
};
