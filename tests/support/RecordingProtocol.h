#pragma once
#include "IProtocolLink.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QStringList>

// A protocol that keeps what the transport hands it: reply lines, time-outs
// (with the time each came on the wall clock), resets and offline notices.
class RecordingProtocol : public IProtocolLink
{
public:
    RecordingProtocol() { m_clock.start(); }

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
    int resets = 0;
    int offlineNotices = 0;

private:
    QElapsedTimer m_clock;
};
