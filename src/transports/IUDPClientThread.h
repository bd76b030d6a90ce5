#pragma once
#include "IDispatchThread.h"
#include "IOutcomeKey.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The request of a UDP client's queue.
using UdpRequest = IDispatchRequest;

// Dispatch of one UDP client: writes each request as one datagram, checks
// each reply line against the expected prefix (one prefix per line for a
// batch), writes a request at most four times and hands every line to the
// protocol with a key naming its outcome. A datagram that answers another
// request (a late or repeated answer) is dropped and the request waits on.
class IUDPClientThread : public IDispatchThread
{
    Q_OBJECT
public:
    static constexpr int MaxAttempts = 4;

    explicit IUDPClientThread(QObject *parent = nullptr);

    bool awaitsReply() const { return m_bProcessing && m_nDispatchState == AwaitingReply; }
    // Ends the request in flight and every queued one with the network error,
    // each once, and empties the queues.
    void failAll();

    static QString networkErrorKey() { return IOutcomeKey::marker(IOutcomeKey::NetworkError); }
    static QByteArray timeoutLine() { return QByteArrayLiteral("Timeout occoured"); }

protected:
    bool processReplies() override;
    // Every datagram request waits for its answer, whatever its mode.
    bool expectsReply() const override { return true; }
    void givenUp() override;
    void endPending() override { failAll(); }

private:
    // What one stored datagram is to the request awaiting a reply.
    enum ReplyVerdict { ReplyAnswered, ReplyFailed, ReplyForAnother };

    ReplyVerdict parseReply();
    // Lines with "ACK" or "NACK" taken off, against the expected prefixes
    // (one per line for a batch answered line by line).
    bool answersAnotherRequest(const QList<QByteArray> &lines, const QList<QByteArray> &expected,
                               bool batch) const;
    void handleSendFailure() { failAttempt(); }
    void processNetworkErrorAfterRetryLimitReached(const QByteArray &expectedPrefix);
};
