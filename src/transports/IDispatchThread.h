#pragma once
#include "IDispatchRequest.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QThread>
#include <QTimer>

class IProtocolLink;
class QSemaphore;

// Dispatch of one client's queue: writes one request at a time, waits for its
// reply as long as the request says, writes a failed request again until its
// attempts are used up. A transport says how it judges replies and what
// becomes of a request given up. The object, its timers and its slots live on
// the GUI thread; the companion thread only runs an event loop.
class IDispatchThread : public QThread
{
    Q_OBJECT
public:
    enum DispatchState { DispatchIdle = 0, AwaitingReply = 1, ResendPending = 2 };
    static constexpr int DefaultTickMs = 10;

    ~IDispatchThread() override;

    void setQueues(QList<IDispatchRequest> *pRequestQueue, QSemaphore *pRequestCount,
                   QList<QByteArray> *pReplyList, QSemaphore *pReplyCount);
    void setProtocol(IProtocolLink *pProtocol) { m_pProtocol = pProtocol; }
    void setTickMs(int ms) { m_nTickMs = ms; }
    bool isProcessing() const { return m_bProcessing; }
    DispatchState dispatchState() const { return m_nDispatchState; }
    // A request was queued: a dispatch with nothing to do, which skips its
    // ticks, takes it up at the tick it would have had.
    void requestQueued() { resumeTicks(); }
    // Whether ticks are skipped for want of anything to do.
    bool ticksSkipped() const { return m_bTicksSkipped; }

    // The time of day as the transports log it.
    static QString timeOfDay();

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
    // maxAttempts: writes of one request, the first one included.
    IDispatchThread(int maxAttempts, QObject *parent);

    void run() override;

    // Judges the stored replies; true when one was judged.
    virtual bool processReplies() = 0;
    // Replies are taken while no request awaits one, and the next request
    // goes out while one still waits.
    virtual bool takesUnaskedReplies() const { return false; }
    // A reply ends the wait as it arrives. Otherwise the request waits its
    // own time, as the reply may turn out to be another request's answer.
    virtual bool replyEndsTheWait() const { return false; }
    // The current request waits for a reply once written.
    virtual bool expectsReply() const;
    virtual void writeFellShort() { failAttempt(); }
    // The last attempt failed; the dispatch is idle again.
    virtual void givenUp() {}
    // Quitting ends the request in flight and the queued ones.
    virtual void endPending() { clearQueues(); }

    void clearQueues();
    void dropReplies();
    // Ticks again, in the step of the ticks that were skipped.
    void resumeTicks();
    void takeNextRequest();
    void sendCurrent();
    void failAttempt();

    IProtocolLink *m_pProtocol = nullptr;
    QList<IDispatchRequest> *m_pRequestQueue = nullptr;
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

private:
    void dispatchStep();
    // Idle with nothing queued and no unasked replies to take: a step would
    // do nothing until a request comes.
    bool hasNothingToDo() const;

    const int m_nMaxAttempts;
    QTimer m_DispatchTimer;
    int m_nTickMs = DefaultTickMs;
    // Since the tick that was last due; while ticks are skipped, the next
    // would have come a whole number of ticks after it.
    QElapsedTimer m_TickClock;
    bool m_bTicksSkipped = false;
};
