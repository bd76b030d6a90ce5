#include "IDispatchThread.h"
#include "IInterface.h"

#include <QSemaphore>
#include <QTime>

namespace {
void drain(QSemaphore *pCount)
{
    if (pCount)
        pCount->tryAcquire(pCount->available());
}
} // namespace

IDispatchThread::IDispatchThread(int maxAttempts, QObject *parent)
    : QThread(parent)
    , m_nMaxAttempts(maxAttempts)
{
    m_ReplyTimer.setSingleShot(true);
    m_ReplyTimer.setInterval(200);
    // Precise: the tick sets the pace of every request.
    m_DispatchTimer.setSingleShot(true);
    m_DispatchTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_DispatchTimer, &QTimer::timeout, this, &IDispatchThread::onDispatch);
}

IDispatchThread::~IDispatchThread() = default;

void IDispatchThread::run()
{
    exec();
}

QString IDispatchThread::timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"));
}

void IDispatchThread::setQueues(QList<IDispatchRequest> *pRequestQueue, QSemaphore *pRequestCount,
                                QList<QByteArray> *pReplyList, QSemaphore *pReplyCount)
{
    m_pRequestQueue = pRequestQueue;
    m_pRequestCount = pRequestCount;
    m_pReplyList = pReplyList;
    m_pReplyCount = pReplyCount;
}

void IDispatchThread::onStartMessageProcessing()
{
    clearQueues();
    m_bProcessing = true;
    dispatchStep();
}

void IDispatchThread::onQuitMessageProcessing()
{
    m_bProcessing = false;
    m_bTicksSkipped = false;
    m_DispatchTimer.stop();
    endPending();
}

void IDispatchThread::onReplyReady()
{
    if (m_nDispatchState != AwaitingReply)
        return;
    m_DispatchTimer.stop();
    if (replyEndsTheWait())
        m_ReplyTimer.stop();
    if (m_bProcessing)
        dispatchStep();
}

void IDispatchThread::onDispatch()
{
    if (m_bProcessing)
        dispatchStep();
}

bool IDispatchThread::expectsReply() const
{
    return m_nMode != NoReply;
}

void IDispatchThread::clearQueues()
{
    if (m_pRequestQueue)
        m_pRequestQueue->clear();
    drain(m_pRequestCount);
    dropReplies();
    m_nDispatchState = DispatchIdle;
    m_Data.clear();
    m_ExpectedPrefix.clear();
}

void IDispatchThread::dropReplies()
{
    // List and count go together: a count without its reply would fail the
    // next attempt as well.
    if (m_pReplyList)
        m_pReplyList->clear();
    drain(m_pReplyCount);
}

void IDispatchThread::dispatchStep()
{
    if (!m_pRequestQueue || !m_pReplyList)
        return;
    switch (m_nDispatchState) {
    case AwaitingReply:
        if (!processReplies() && takesUnaskedReplies() && m_pRequestCount->tryAcquire())
            takeNextRequest();
        break;
    case ResendPending:
        sendCurrent();
        break;
    case DispatchIdle:
        if (m_pRequestCount->tryAcquire())
            takeNextRequest();
        else if (takesUnaskedReplies())
            processReplies();
        break;
    }
    if (!m_bProcessing)
        return;
    m_TickClock.start();
    // A step with nothing to do would come every tick, each a wake-up of
    // the GUI thread: the ticks wait for a request instead.
    m_bTicksSkipped = hasNothingToDo();
    if (m_bTicksSkipped)
        m_DispatchTimer.stop();
    else
        m_DispatchTimer.start(m_nTickMs);
}

bool IDispatchThread::hasNothingToDo() const
{
    return m_nDispatchState == DispatchIdle && !takesUnaskedReplies()
           && m_pRequestCount->available() == 0;
}

void IDispatchThread::resumeTicks()
{
    if (!m_bTicksSkipped || !m_bProcessing)
        return;
    m_bTicksSkipped = false;
    // The next of the skipped ticks, so that a request waits as long as it
    // did when every tick came.
    const qint64 tickNs = qint64(m_nTickMs) * 1000000;
    const qint64 intoTickNs = m_TickClock.nsecsElapsed() % tickNs;
    m_DispatchTimer.start(int((tickNs - intoTickNs + 999999) / 1000000));
}

void IDispatchThread::takeNextRequest()
{
    if (m_pRequestQueue->isEmpty())
        return;
    const IDispatchRequest request = m_pRequestQueue->takeFirst();
    m_nMode = request.mode;
    m_Data = request.data;
    m_ExpectedPrefix = request.expectedPrefix;
    m_nTimeoutMs = request.timeoutMs;
    m_nResendCount = 0;
    sendCurrent();
}

void IDispatchThread::sendCurrent()
{
    if (m_Data.isEmpty())
        return;
    quint32 written = 0;
    emit sendMessage(m_Data, written);
    if (written != quint32(m_Data.size())) {
        writeFellShort();
        return;
    }
    if (!expectsReply()) {
        m_nDispatchState = DispatchIdle;
        return;
    }
    m_nDispatchState = AwaitingReply;
    // Also while unasked replies are taken: without it every awaited reply
    // would fail at the next tick.
    m_ReplyTimer.start(m_nTimeoutMs);
}

void IDispatchThread::failAttempt()
{
    dropReplies();
    emit messageError(m_Data);
    if (m_nResendCount++ < m_nMaxAttempts - 1) {
        m_nDispatchState = ResendPending;
        return;
    }
    m_nDispatchState = DispatchIdle;
    givenUp();
}
