/*
 * Stands in for a connection that is up: it reports Running, stores each request in order and
 * sends nothing, so tests can compare what a protocol asked for.
 */
#pragma once
#include "IInterface.h"

#include <QByteArrayList>
#include <QList>

// A connected transport that keeps every request it is handed.
class RecordingTransport : public IInterface
{
public:
    struct Sent
    {
        QByteArray bytes;
        int mode;
        QByteArray prefix;
        int timeoutMs;
    };

    RecordingTransport() { m_bConnected = true; }
    int send(const char *pData, int count, int mode, const char *pExpected, int timeoutMs) override
    {
        // Both texts are copied, so the caller's buffers may go. The request keeps count bytes,
        // zeros included, while the prefix ends at its first zero.
        sent.append({QByteArray(pData, count), mode, QByteArray(pExpected), timeoutMs});
        return 0;
    }
    bool subscriptionMode() const override { return m_subscription; }
    void setSubscriptionMode(bool on) override { m_subscription = on; }
    void startHostStatusTimer() override { ++hostChecks; }
    InterfaceState state() const override { return Running; }
    QByteArrayList bytes() const
    {
        QByteArrayList out;
        for (const Sent &s : sent)
            out.append(s.bytes);
        return out;
    }

    QList<Sent> sent;
    bool m_subscription = false;
    int hostChecks = 0;
};
