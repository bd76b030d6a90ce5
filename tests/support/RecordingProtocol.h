#pragma once
#include "IProtocolLink.h"
#include "support/OwnClock.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QStringList>

// A protocol that keeps what the transport hands it: reply lines, time-outs
// (with the time each came, on the wall clock and on the thread's own: the
// dispatch calls it on the thread that made it), resets and offline notices.
class RecordingProtocol : public IProtocolLink
{
public:
    RecordingProtocol()
    {
        m_clock.start();
        m_ownClock.start();
    }

    bool processReply(const QByteArray &reply, const QString &key) override
    {
        lines.append(reply);
        keys.append(key);
        return true;
    }
    void onReplyTimeout(const QString &expectedPrefix) override
    {
        timeouts.append(expectedPrefix);
        timeoutTimes.append(m_clock.elapsed());
        ownTimeoutTimes.append(m_ownClock.elapsed());
    }
    void reset() override { ++resets; }
    bool onOnlineStateChanged(bool online) override
    {
        if (!online)
            ++offlineNotices;
        return false;
    }

    QByteArrayList lines;
    QStringList keys;
    QStringList timeouts;
    QList<qint64> timeoutTimes;
    QList<qint64> ownTimeoutTimes;
    int resets = 0;
    int offlineNotices = 0;

private:
    QElapsedTimer m_clock;
    OwnClock m_ownClock;
};
