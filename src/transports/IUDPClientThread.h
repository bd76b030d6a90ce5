#pragma once
#include "UdpRequest.h"

#include <QByteArray>
#include <QList>
#include <QThread>
#include <QTimer>

class IProtocolLink;
class QSemaphore;

// Dispatch of one UDP client: writes one request at a time as one datagram,
// waits for its reply, checks each reply line against the expected prefix
// (one prefix per line for a batch), writes a request at most four times and
// hands every line to the protocol with a key naming its outcome. A datagram
// that answers another request (a late or repeated answer) is dropped and
// the request waits on. The object, its timers and its slots live on the GUI
// thread; the companion thread only runs an event loop.
class IUDPClientThread : public QThread
{
    Q_OBJECT
public:
    enum DispatchState { DispatchIdle = 0, AwaitingReply = 1, ResendPending = 2 };
    static constexpr int DefaultTickMs = 10;
    static constexpr int MaxAttempts = 4;

    explicit IUDPClientThread(QObject *parent = nullptr);
    ~IUDPClientThread() override;

    void setQueues(QList<UdpRequest> *pRequestQueue, QSemaphore *pRequestCount,
                   QList<QByteArray> *pReplyList, QSemaphore *pReplyCount);
    void setProtocol(IProtocolLink *pProtocol) { m_pProtocol = pProtocol; }
    void setTickMs(int ms) { m_nTickMs = ms; }
    bool isProcessing() const { return m_bProcessing; }
    DispatchState dispatchState() const { return m_nDispatchState; }
    bool awaitsReply() const { return m_bProcessing && m_nDispatchState == AwaitingReply; }
    // Ends the request in flight and every queued one with the network error,
    // each once, and empties the queues.
    void failAll();

    static QString networkErrorKey();
    static QString nackKey();
    static QString unknownKey();
    static QByteArray timeoutLine() { return QByteArrayLiteral("Timeout occoured"); }

signals:
    void messageError(const QByteArray &bytes);
    // Answered by a direct connection that writes the datagram and fills bytesWritten.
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
    // What one stored datagram is to the request awaiting a reply.
    enum ReplyVerdict { ReplyAnswered, ReplyFailed, ReplyForAnother };

    void clearQueues();
    void dropReplies();
    void dispatchStep();
    bool takeNextRequest();
    void sendCurrent();
    void processReplies();
    ReplyVerdict parseReply();
    // Lines with "ACK" or "NACK" taken off, against the expected prefixes
    // (one per line for a batch answered line by line).
    bool answersAnotherRequest(const QList<QByteArray> &lines, const QList<QByteArray> &expected,
                               bool batch) const;
    void handleSendFailure();
    void processNetworkErrorAfterRetryLimitReached(const QByteArray &expectedPrefix);

    IProtocolLink *m_pProtocol = nullptr;
    QList<UdpRequest> *m_pRequestQueue = nullptr;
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
    int m_nTickMs = DefaultTickMs;
};
