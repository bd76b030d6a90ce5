/*
 * Passes requests and replies to a dispatch object through two lists, each paired with a semaphore
 * counting its entries. The dispatch takes a request in its own step and emits sendMessage, which
 * onSendMessage answers at once. Storing a reply does not wake the dispatch; replyReady does.
 * Starting the processing clears both lists, so requests queued before it are dropped.
 */
#include "IDispatchClient.h"
#include "IDispatchThread.h"

#include <QDeadlineTimer>

IDispatchClient::IDispatchClient(IDispatchThread *pThread)
    : m_pThread(pThread)
{
    m_pThread->setParent(this);
    // The dispatch keeps these pointers to members, so it has to be deleted before they are, as
    // the destructor does.
    m_pThread->setQueues(&m_RequestQueue, &m_RequestCount, &m_ReplyList, &m_ReplyCount);
    connect(this, &IDispatchClient::startMessageProcessing, m_pThread,
            &IDispatchThread::onStartMessageProcessing);
    connect(this, &IDispatchClient::quitMessageProcessing, m_pThread,
            &IDispatchThread::onQuitMessageProcessing);
    connect(this, &IDispatchClient::replyReady, m_pThread, &IDispatchThread::onReplyReady);
    // Direct, because the dispatch compares the written count right after its emit.
    connect(m_pThread, &IDispatchThread::sendMessage, this, &IDispatchClient::onSendMessage,
            Qt::DirectConnection);
    connect(m_pThread, &IDispatchThread::messageError, this, &IDispatchClient::onMessageSendError);
    m_pThread->start();
}

IDispatchClient::~IDispatchClient()
{
    // The transport closed its socket already: nothing calls back into it.
    if (m_pThread->isRunning()) {
        m_pThread->exit(0);
        m_pThread->wait(QDeadlineTimer(3000, Qt::CoarseTimer));
    }
    delete m_pThread;
    m_pThread = nullptr;
}

void IDispatchClient::ensureOpen()
{
    if (!isOpen())
        open();
}

void IDispatchClient::forceClose()
{
    close();
}

QString IDispatchClient::addressString() const
{
    return m_Address.toString();
}

void IDispatchClient::setAddress(const QHostAddress &address)
{
    m_Address = address;
}

void IDispatchClient::setPort(int port)
{
    m_nPort = port;
}

void IDispatchClient::setProtocol(IProtocolLink *pProtocol)
{
    m_pProtocol = pProtocol;
    m_pThread->setProtocol(pProtocol);
}

void IDispatchClient::enqueue(int mode, const QByteArray &bytes, const QByteArray &expected,
                              int timeoutMs)
{
    m_RequestQueue.append(IDispatchRequest{mode, bytes, expected, timeoutMs});
    // Released after the append: the dispatch acquires the count first, then takes the first
    // entry.
    m_RequestCount.release();
    m_pThread->requestQueued();
}

void IDispatchClient::storeReply(const QByteArray &reply)
{
    m_ReplyList.append(reply);
    m_ReplyCount.release();
}

void IDispatchClient::quitDispatch()
{
    if (m_pThread->isProcessing())
        emit quitMessageProcessing();
}
