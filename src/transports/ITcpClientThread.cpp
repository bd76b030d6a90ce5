#include "ITcpClientThread.h"
#include "IInterface.h"
#include "IProtocolLink.h"
#include "TransportsLogging.h"

#include <QSemaphore>
#include <QTime>

namespace {
constexpr char Ack = 0x06;
constexpr char Nak = 0x15;

void drain(QSemaphore *pCount)
{
    if (pCount)
        pCount->tryAcquire(pCount->available());
}

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"));
}
} // namespace

ITcpClientThread::ITcpClientThread(QObject *parent)
    : QThread(parent)
{
    m_ReplyTimer.setSingleShot(true);
    m_ReplyTimer.setInterval(200);
    // Precise: the tick sets the pace of every request.
    m_DispatchTimer.setSingleShot(true);
    m_DispatchTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_DispatchTimer, &QTimer::timeout, this, &ITcpClientThread::onDispatch);
}

ITcpClientThread::~ITcpClientThread() = default;

void ITcpClientThread::run()
{
    exec();
}

void ITcpClientThread::setQueues(QList<TcpRequest> *pRequestQueue, QSemaphore *pRequestCount,
                                 QList<QByteArray> *pReplyList, QSemaphore *pReplyCount)
{
    m_pRequestQueue = pRequestQueue;
    m_pRequestCount = pRequestCount;
    m_pReplyList = pReplyList;
    m_pReplyCount = pReplyCount;
}

void ITcpClientThread::onStartMessageProcessing()
{
    clearQueues();
    m_bProcessing = true;
    dispatchStep();
}

void ITcpClientThread::onQuitMessageProcessing()
{
    m_bProcessing = false;
    m_DispatchTimer.stop();
    clearQueues();
}

void ITcpClientThread::onReplyReady()
{
    if (m_nDispatchState != AwaitingReply)
        return;
    m_DispatchTimer.stop();
    m_ReplyTimer.stop();
    if (m_bProcessing)
        dispatchStep();
}

void ITcpClientThread::onDispatch()
{
    if (m_bProcessing)
        dispatchStep();
}

void ITcpClientThread::clearQueues()
{
    if (m_pRequestQueue)
        m_pRequestQueue->clear();
    drain(m_pRequestCount);
    dropReplies();
    m_nDispatchState = DispatchIdle;
}

void ITcpClientThread::dropReplies()
{
    if (m_pReplyList)
        m_pReplyList->clear();
    drain(m_pReplyCount);
}

void ITcpClientThread::dispatchStep()
{
    if (!m_pRequestQueue || !m_pReplyList)
        return;
    switch (m_nDispatchState) {
    case AwaitingReply:
        if (!processReplies() && m_bSubscriptionMode && m_pRequestCount->tryAcquire())
            takeNextMessage();
        break;
    case ResendPending:
        sendCurrentMessage();
        break;
    case DispatchIdle:
        if (m_pRequestCount->tryAcquire())
            takeNextMessage();
        else if (m_bSubscriptionMode)
            processReplies();
        break;
    }
    if (m_bProcessing)
        m_DispatchTimer.start(m_nTickMs);
}

void ITcpClientThread::takeNextMessage()
{
    if (m_pRequestQueue->isEmpty())
        return;
    const TcpRequest request = m_pRequestQueue->takeFirst();
    m_nMode = request.mode;
    m_Data = request.data;
    m_ExpectedPrefix = request.expectedPrefix;
    m_nTimeoutMs = request.timeoutMs;
    m_nResendCount = 0;
    sendCurrentMessage();
}

void ITcpClientThread::sendCurrentMessage()
{
    if (m_Data.isEmpty())
        return;
    quint32 written = 0;
    emit sendMessage(m_Data, written);
    if (written != quint32(m_Data.size())) {
        m_nDispatchState = ResendPending;
        return;
    }
    if (m_nMode == NoReply) {
        m_nDispatchState = DispatchIdle;
        return;
    }
    m_nDispatchState = AwaitingReply;
    // Also in subscription mode: without it every awaited reply would fail
    // at the next tick.
    m_ReplyTimer.start(m_nTimeoutMs);
}

bool ITcpClientThread::processReplies()
{
    if (m_nDispatchState != AwaitingReply && !m_bSubscriptionMode)
        return false;
    bool examined = false;
    bool verdict = false;
    while (m_pReplyCount->tryAcquire()) {
        const bool textCheck = m_bSubscriptionMode
                                   ? m_nMode == WaitAck || m_nMode == WaitText || m_nMode == NoReply
                                   : m_nMode == WaitText;
        if (textCheck) {
            verdict = processTextReply();
        } else if (!m_bSubscriptionMode && m_nMode == WaitAck) {
            const qsizetype before = m_pReplyList->size();
            verdict = checkAck();
            if (verdict && m_pReplyList->size() == before) {
                // An acknowledgement with more bytes: they stay for the next check.
                m_pReplyCount->release();
                examined = true;
                break;
            }
        } else {
            m_pReplyCount->release();
            break;
        }
        examined = true;
    }
    if (examined) {
        if (verdict)
            m_nDispatchState = DispatchIdle;
        else
            handleMessageError();
        return true;
    }
    if (m_nDispatchState == AwaitingReply && !m_ReplyTimer.isActive()) {
        handleMessageError();
        if (m_pProtocol)
            m_pProtocol->onReplyTimeout(QString::fromUtf8(m_ExpectedPrefix));
    }
    return false;
}

bool ITcpClientThread::checkAck()
{
    if (m_pReplyList->isEmpty())
        return false;
    QByteArray &reply = m_pReplyList->first();
    if (reply.isEmpty())
        return false;
    const char first = reply.at(0);
    if (first == Ack) {
        if (reply.size() == 1)
            m_pReplyList->removeFirst();
        else
            reply.remove(0, 1);
        return true;
    }
    if (first == Nak)
        qCDebug(lcTransports).noquote() << timeOfDay() << "RECEIVED NAK, not ACK";
    else
        qCDebug(lcTransports).noquote()
            << timeOfDay() << "RECEIVED FIRST BYTE = " << QChar::fromLatin1(first)
            << ", EXPECTED ACK";
    m_pReplyList->removeFirst();
    return false;
}

bool ITcpClientThread::processTextReply()
{
    QByteArray reply = m_pReplyList->isEmpty() ? QByteArray() : m_pReplyList->takeFirst();
    qsizetype lead = 0;
    while (lead < reply.size() && (reply.at(lead) == Ack || reply.at(lead) == Nak))
        ++lead;
    reply.remove(0, lead);
    if (!m_bSubscriptionMode && !reply.startsWith(m_ExpectedPrefix))
        return false;
    if (m_pProtocol && !reply.isEmpty()) {
        for (const QByteArray &line : reply.split('\r'))
            m_pProtocol->processReply(line, QString());
    }
    return true;
}

void ITcpClientThread::handleMessageError()
{
    dropReplies();
    emit messageError(m_Data);
    m_nDispatchState = m_nResendCount++ < 2 ? ResendPending : DispatchIdle;
}
