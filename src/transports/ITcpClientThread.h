#pragma once
#include "IDispatchThread.h"

#include <QByteArray>

// The request of a TCP client's queue.
using TcpRequest = IDispatchRequest;

// Dispatch of one TCP client: waits for the reply its mode asks for, hands
// text replies to the protocol line by line, writes a failed request at most
// three times. In subscription mode the device also talks unasked.
class ITcpClientThread : public IDispatchThread
{
    Q_OBJECT
public:
    explicit ITcpClientThread(QObject *parent = nullptr);

    // On, the ticks take the device's unasked replies: none is skipped.
    void setSubscriptionMode(bool on)
    {
        m_bSubscriptionMode = on;
        if (on)
            resumeTicks();
    }
    bool subscriptionMode() const { return m_bSubscriptionMode; }
    // Whether a reply arriving now has a taker: an awaited request, or the
    // unasked values of subscription mode. Anything else would only pile up.
    bool wantsReplies() const
    {
        return m_bProcessing && (m_nDispatchState == AwaitingReply || m_bSubscriptionMode);
    }

protected:
    bool processReplies() override;
    bool takesUnaskedReplies() const override { return m_bSubscriptionMode; }
    bool replyEndsTheWait() const override { return true; }
    // A short write is written again at the next tick, not counted as a failure.
    void writeFellShort() override { m_nDispatchState = ResendPending; }

private:
    // The core's steps under this dispatch's own names.
    void takeNextMessage() { takeNextRequest(); }
    void sendCurrentMessage() { sendCurrent(); }
    void handleMessageError() { failAttempt(); }
    bool checkAck();
    bool processTextReply();

    static constexpr int MaxAttempts = 3;
    bool m_bSubscriptionMode = false;
};
