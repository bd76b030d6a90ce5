#include "IUDPClientThread.h"
#include "IProtocolLink.h"
#include "IInterface.h"
#include "TransportsLogging.h"

#include <QSemaphore>
#include <QTime>

namespace {

void drain(QSemaphore *pCount)
{
    if (pCount)
        pCount->tryAcquire(pCount->available());
}

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"));
}

// Trimmed, without a final carriage return.
QByteArray trimmedText(const QByteArray &bytes)
{
    QByteArray text = bytes.trimmed();
    if (text.endsWith('\r')) {
        text.chop(1);
        text = text.trimmed();
    }
    return text;
}

} // namespace

IUDPClientThread::IUDPClientThread(QObject *parent)
    : QThread(parent)
{
    m_ReplyTimer.setSingleShot(true);
    m_ReplyTimer.setInterval(200);
    m_DispatchTimer.setSingleShot(true);
    m_DispatchTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_DispatchTimer, &QTimer::timeout, this, &IUDPClientThread::onDispatch);
}

IUDPClientThread::~IUDPClientThread() = default;

void IUDPClientThread::run()
{
    exec();
}

QString IUDPClientThread::networkErrorKey()
{
    return tr("IDS_NETWORK_ERROR");
}

QString IUDPClientThread::nackKey()
{
    return tr("IDS_NACK_RECEIVED");
}

QString IUDPClientThread::unknownKey()
{
    return tr("IDS_UNKNOWN_RECEIVED");
}

void IUDPClientThread::setQueues(QList<UdpRequest> *pRequestQueue, QSemaphore *pRequestCount,
                                 QList<QByteArray> *pReplyList, QSemaphore *pReplyCount)
{
    m_pRequestQueue = pRequestQueue;
    m_pRequestCount = pRequestCount;
    m_pReplyList = pReplyList;
    m_pReplyCount = pReplyCount;
}

void IUDPClientThread::onStartMessageProcessing()
{
    clearQueues();
    m_bProcessing = true;
    dispatchStep();
}

void IUDPClientThread::onQuitMessageProcessing()
{
    m_bProcessing = false;
    m_DispatchTimer.stop();
    failAll();
}

void IUDPClientThread::onReplyReady()
{
    if (m_nDispatchState != AwaitingReply)
        return;
    m_DispatchTimer.stop();
    m_ReplyTimer.stop();
    if (m_bProcessing)
        dispatchStep();
}

void IUDPClientThread::onDispatch()
{
    if (m_bProcessing)
        dispatchStep();
}

void IUDPClientThread::failAll()
{
    // Closing must not leave a request object waiting for ever: the request
    // in flight and every queued one end as given up, each once.
    QList<QByteArray> prefixes;
    if (m_nDispatchState != DispatchIdle && !m_Data.isEmpty())
        prefixes.append(m_ExpectedPrefix);
    if (m_pRequestQueue) {
        for (const UdpRequest &request : std::as_const(*m_pRequestQueue))
            prefixes.append(request.expectedPrefix);
    }
    clearQueues();
    m_ReplyTimer.stop();
    for (const QByteArray &prefix : std::as_const(prefixes))
        processNetworkErrorAfterRetryLimitReached(prefix);
}

void IUDPClientThread::clearQueues()
{
    if (m_pRequestQueue)
        m_pRequestQueue->clear();
    drain(m_pRequestCount);
    dropReplies();
    m_nDispatchState = DispatchIdle;
    m_Data.clear();
    m_ExpectedPrefix.clear();
}

void IUDPClientThread::dropReplies()
{
    // List and count go together: a count without its reply would fail the
    // next attempt as well.
    if (m_pReplyList)
        m_pReplyList->clear();
    drain(m_pReplyCount);
}

void IUDPClientThread::dispatchStep()
{
    if (!m_pRequestQueue || !m_pReplyList)
        return;
    switch (m_nDispatchState) {
    case AwaitingReply:
        processReplies();
        break;
    case ResendPending:
        sendCurrent();
        break;
    case DispatchIdle:
        if (!takeNextRequest())
            processReplies();
        break;
    }
    if (m_bProcessing)
        m_DispatchTimer.start(m_nTickMs);
}

bool IUDPClientThread::takeNextRequest()
{
    if (!m_pRequestCount->tryAcquire())
        return false;
    if (m_pRequestQueue->isEmpty())
        return false;
    const UdpRequest request = m_pRequestQueue->takeFirst();
    m_nMode = request.mode;
    m_Data = request.data;
    m_ExpectedPrefix = request.expectedPrefix;
    m_nTimeoutMs = request.timeoutMs;
    m_nResendCount = 0;
    sendCurrent();
    return true;
}

void IUDPClientThread::sendCurrent()
{
    if (m_Data.isEmpty())
        return;
    quint32 written = 0;
    emit sendMessage(m_Data, written);
    if (written == quint32(m_Data.size())) {
        m_nDispatchState = AwaitingReply;
        m_ReplyTimer.start(m_nTimeoutMs);
        return;
    }
    handleSendFailure();
}

void IUDPClientThread::processReplies()
{
    if (m_nDispatchState != AwaitingReply)
        return;
    const QByteArray data = m_Data;
    bool taken = false;
    bool verdict = false;
    while (m_pReplyCount->tryAcquire()) {
        taken = true;
        if (m_pReplyList->isEmpty())
            qCDebug(lcTransports) << "Response empty";
        if (m_nMode == WaitText || m_nMode == WaitBatch) {
            verdict = parseReply();
            // A delivery that closed the transport ended this request already.
            if (m_nDispatchState != AwaitingReply || m_Data != data)
                return;
        }
    }
    if (taken) {
        if (verdict) {
            m_nDispatchState = DispatchIdle;
            if (m_pRequestQueue->isEmpty())
                m_bProcessing = false;
        } else {
            handleSendFailure();
        }
        return;
    }
    if (!m_ReplyTimer.isActive())
        handleSendFailure();
}

bool IUDPClientThread::parseReply()
{
    const QByteArray reply =
        trimmedText(m_pReplyList->isEmpty() ? QByteArray() : m_pReplyList->takeFirst());
    const QByteArray prefix = trimmedText(m_ExpectedPrefix);
    const QList<QByteArray> lines = reply.split('\r');
    const QList<QByteArray> entries = prefix.split('\r');
    const bool batch = m_nMode == WaitBatch && lines.size() == entries.size();
    const QByteArray data = m_Data;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i).trimmed();
        if (line.startsWith("NACK BUSY"))
            return false;
        bool refused = false;
        if (line.startsWith("ACK")) {
            line.remove(0, 3);
        } else if (line.startsWith("NACK")) {
            line.remove(0, 4);
            refused = true;
        }
        line = line.trimmed();
        QByteArray keyPrefix;
        bool matches = true;
        if (!batch) {
            if (!line.startsWith(prefix))
                return false;
            keyPrefix = prefix;
        } else {
            const QByteArray entry = QByteArray(entries.at(i)).replace('\r', "").trimmed();
            matches = line.startsWith(entry);
            keyPrefix = !matches && entry.isEmpty() ? prefix : entry;
        }
        if (!m_pProtocol || line.isEmpty())
            continue;
        const QString key = QString::fromUtf8(keyPrefix);
        if (refused && matches)
            m_pProtocol->processReply(line, nackKey() + key);
        else if (matches)
            m_pProtocol->processReply(line, key);
        else
            m_pProtocol->processReply(line, unknownKey() + key);
        if (m_nDispatchState != AwaitingReply || m_Data != data)
            return true; // the transport closed while the line was handled
    }
    return true;
}

void IUDPClientThread::handleSendFailure()
{
    dropReplies();
    emit messageError(m_Data);
    if (m_nResendCount++ < MaxAttempts - 1) {
        m_nDispatchState = ResendPending;
        return;
    }
    const QByteArray prefix = m_ExpectedPrefix;
    m_nDispatchState = DispatchIdle;
    m_Data.clear();
    processNetworkErrorAfterRetryLimitReached(prefix);
    if (m_pRequestQueue->isEmpty())
        m_bProcessing = false;
}

void IUDPClientThread::processNetworkErrorAfterRetryLimitReached(const QByteArray &expectedPrefix)
{
    if (!m_pProtocol)
        return;
    qCDebug(lcTransports).noquote()
        << "UDPThread::  processNetworkErrorAfterRetryLmitReached: " << timeOfDay();
    m_pProtocol->processReply(timeoutLine(), networkErrorKey() + QString::fromUtf8(expectedPrefix));
}
