#pragma once
// What one processor client's dispatch writes, set against the model's
// polling ticks, recorded on the thread that writes as it writes: each
// request's first write (a resend is marked as one), the polling tick that
// asked it, and each tick's time. A request waits in the queue behind one
// awaiting its reply, so its write may come a tick after it was asked; the
// queue is first in, first out, so counting what was written or queued at
// each tick, before the tick polls, tells which tick asked each request.

#include "ITcpClient.h"
#include "ITcpClientThread.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class DispatchLog : public QObject
{
public:
    struct Write
    {
        QByteArray bytes;
        int ticks = 0; // ticks so far at the write
        int asked = 0; // first writes before it (resends apart)
        bool resend = false;
        qint64 wallMs = 0;
    };
    struct Tick
    {
        int askedBefore = 0; // requests written or queued as the tick came
        qint64 wallMs = 0;
    };

    DispatchLog(const QTimer &pollingTimer, IInterface *transport)
        : client(qobject_cast<ITcpClient *>(transport))
    {
        wall.start();
        if (!client)
            return;
        // Ahead of the model's own handler: what was asked before the tick polls.
        const_cast<QTimer &>(pollingTimer).installEventFilter(this);
        upAtStart = client->state() == Running;
        connect(client, &ITcpClient::stateEntered, this, [this](InterfaceState state) {
            if (state == Running && connectedAt < 0)
                connectedAt = int(ticks.size());
        });
        // A dispatch that starts or quits empties its queue (before these
        // run): what it held is never written.
        connect(client, &IDispatchClient::startMessageProcessing, this, [this] { forgetQueued(); });
        connect(client, &IDispatchClient::quitMessageProcessing, this, [this] { forgetQueued(); });
        connect(
            client->dispatcher(), &IDispatchThread::sendMessage, this,
            [this](const QByteArray &bytes) {
                Write write;
                write.bytes = bytes;
                write.ticks = int(ticks.size());
                write.resend =
                    client->dispatcher()->dispatchState() == IDispatchThread::ResendPending;
                write.asked = firstWrites;
                write.wallMs = wall.elapsed();
                if (!write.resend)
                    ++firstWrites;
                writes << write;
                if (atWrite)
                    atWrite(write);
            },
            Qt::DirectConnection);
    }

    // Counts this timer's ticks as well: a request asked "at once" comes
    // before any timer that asks too has ticked.
    void watch(const QTimer &timer)
    {
        if (client)
            const_cast<QTimer &>(timer).installEventFilter(this);
    }

    // The tick that asked a first write: 0 for one asked before the first tick.
    int askedAt(const Write &write) const
    {
        int tick = 0;
        while (tick < ticks.size() && ticks.at(tick).askedBefore <= write.asked)
            ++tick;
        return tick;
    }
    // The first writes of requests starting with a prefix, in order.
    QList<Write> firstWritesOf(const QByteArray &prefix) const
    {
        QList<Write> out;
        for (const Write &write : writes) {
            if (!write.resend && write.bytes.startsWith(prefix))
                out << write;
        }
        return out;
    }
    // How many requests of exactly this line (without its CR) went out, resends apart.
    int firstWritesOfLine(const QByteArray &line) const
    {
        int n = 0;
        for (const Write &write : writes)
            n += !write.resend && write.bytes == line + '\r' ? 1 : 0;
        return n;
    }
    // The lines of the first writes (without their CR) starting with a prefix.
    QList<QByteArray> firstLinesOf(const QByteArray &prefix) const
    {
        QList<QByteArray> out;
        for (const Write &write : firstWritesOf(prefix))
            out << (write.bytes.endsWith('\r') ? write.bytes.chopped(1) : write.bytes);
        return out;
    }
    // The ticks that asked each request starting with a prefix, in order.
    QList<int> askedTicksOf(const QByteArray &prefix) const
    {
        QList<int> out;
        for (const Write &write : firstWritesOf(prefix))
            out << askedAt(write);
        return out;
    }

    QPointer<ITcpClient> client;
    // Whether the client was connected when the log began.
    bool upAtStart = false;
    // Ticks so far when it connected, if it did after the log began.
    int connectedAt = -1;
    // Times the dispatch emptied its queue.
    int restarts = 0;
    QList<Tick> ticks;
    QList<Write> writes;
    int firstWrites = 0;
    // Called at each tick before the model polls, and at each write as it is made.
    std::function<void()> beforePoll;
    std::function<void(const Write &)> atWrite;
    QElapsedTimer wall;

protected:
    // Nothing queued so far is written: every later write was asked after
    // the ticks so far.
    void forgetQueued()
    {
        ++restarts;
        for (Tick &tick : ticks)
            tick.askedBefore = qMin(tick.askedBefore, firstWrites);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && client) {
            ticks << Tick{firstWrites + client->queuedRequests(), wall.elapsed()};
            if (beforePoll)
                beforePoll();
        }
        return false;
    }
};
