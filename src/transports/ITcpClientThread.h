#pragma once
#include "TcpRequest.h"

#include <QByteArray>
#include <QList>
#include <QThread>
#include <QTimer>

class IProtocolLink;
class QSemaphore;

// Dispatch of one TCP client: writes one request at a time, waits for the
// reply its mode asks for, hands text replies to the protocol line by line,
// resends a failed request at most twice. The object, its timers and its
// slots live on the GUI thread; the companion thread only runs an event loop.
class ITcpClientThread : public QThread
{
    Q_OBJECT
public:
    enum DispatchState { DispatchIdle = 0, AwaitingReply = 1, ResendPending = 2 };
    static constexpr int DefaultTickMs = 10;

    explicit ITcpClientThread(QObject *parent = nullptr);
    ~ITcpClientThread() override;

    void setQueues(QList<TcpRequest> *pRequestQueue, QSemaphore *pRequestCount,
                   QList<QByteArray> *pReplyList, QSemaphore *pReplyCount);
    void setProtocol(IProtocolLink *pProtocol) { m_pProtocol = pProtocol; }
    void setSubscriptionMode(bool on) { m_bSubscriptionMode = on; }
    bool subscriptionMode() const { return m_bSubscriptionMode; }
    void setTickMs(int ms) { m_nTickMs = ms; }
    bool isProcessing() const { return m_bProcessing; }
    DispatchState dispatchState() const { return m_nDispatchState; }
    // Whether a reply arriving now has a taker: an awaited request, or the
    // unasked values of subscription mode. Anything else would only pile up.
    bool wantsReplies() const
    {
        return m_bProcessing && (m_nDispatchState == AwaitingReply || m_bSubscriptionMode);
    }

signals:
    void messageError(const QByteArray &bytes);
    // Answered by a direct connection that writes the bytes and fills bytesWritten.
    void sendMessage(const QByteArray &bytes, quint32 &bytesWritten);

public slots:
    void onStartMessageProcessing();
    void onQuitMessageProcessing();
    void onReplyReady();

private slots:
    void onDispatch();

protected:
    void run() override;

private:
    void clearQueues();
    void dispatchStep();
    void takeNextMessage();
    void sendCurrentMessage();
    bool processReplies();
    bool checkAck();
    bool processTextReply();
    void handleMessageError();
    void dropReplies();

    IProtocolLink *m_pProtocol = nullptr;
    QList<TcpRequest> *m_pRequestQueue = nullptr;
    QSemaphore *m_pRequestCount = nullptr;
    QList<QByteArray> *m_pReplyList = nullptr;
    QSemaphore *m_pReplyCount = nullptr;
    bool m_bProcessing = false;
    int m_nMode = 2;
    QByteArray m_Data;
    QByteArray m_ExpectedPrefix;
    int m_nTimeoutMs = 0;
    int m_nResendCount = 0;
    DispatchState m_nDispatchState = DispatchIdle;
    QTimer m_ReplyTimer;
    QTimer m_DispatchTimer;
    bool m_bSubscriptionMode = false;
    int m_nTickMs = DefaultTickMs;
};
