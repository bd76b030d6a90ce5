/*
 * Sends requests to one device over a UDP socket and filters what comes back before the dispatch
 * sees it. send() either writes at once or queues the request, whose bytes the dispatch later
 * writes through onSendMessage(). Incoming datagrams run from dataReady() to takeDatagram(), which
 * stores the accepted ones and signals replyReady(). The socket pointer is the shared state: null
 * means closed, and sending, reading and closing all test it.
 */
#include "IUDPClient.h"
#include "IProtocolLink.h"
#include "IUDPClientThread.h"
#include "TransportsLogging.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {
constexpr int ForeignLogIntervalMs = 1000;
}

IUDPClient::IUDPClient()
    : IDispatchClient(new IUDPClientThread)
{
}

IUDPClient::~IUDPClient()
{
    // The protocol may be gone already: nothing is reported from here.
    m_pThread->setProtocol(nullptr);
    if (m_pUDPSocket) {
        // Disconnecting first keeps the socket's closing signals from reaching a half-destroyed
        // client.
        m_pUDPSocket->disconnect(this);
        delete m_pUDPSocket;
        m_pUDPSocket = nullptr;
    }
}

IUDPClientThread *IUDPClient::dispatcher() const
{
    // The cast holds because the constructor hands the base class an IUDPClientThread.
    return static_cast<IUDPClientThread *>(m_pThread);
}

bool IUDPClient::open()
{
    qCDebug(lcTransports) << "UDPClient::   opening new socket";
    if (m_pUDPSocket)
        close();
    m_pUDPSocket = new QUdpSocket(this);
    // Connected before bind(), so the state change that binding causes is recorded too.
    connect(m_pUDPSocket, &QUdpSocket::readyRead, this, &IUDPClient::dataReady);
    connect(m_pUDPSocket, &QUdpSocket::errorOccurred, this, &IUDPClient::error);
    connect(m_pUDPSocket, &QUdpSocket::stateChanged, this, &IUDPClient::stateChanged);
    if (!m_pUDPSocket->bind(QHostAddress::AnyIPv4, 0)) {
        // An unbound socket counts as closed: requests end at once with the
        // network error, and the next open tries again.
        qCWarning(lcTransports).noquote()
            << "UDPClient:: cannot bind a local port:" << m_pUDPSocket->errorString();
        m_pUDPSocket->disconnect(this);
        m_pUDPSocket->deleteLater();
        m_pUDPSocket = nullptr;
        return false;
    }
    qCDebug(lcTransports) << "UDPClient::   Socket is bound to address:"
                          << m_pUDPSocket->localAddress().toString();
    qCDebug(lcTransports) << "UDPClient::   Socket is bound to port:" << m_pUDPSocket->localPort();
    return true;
}

bool IUDPClient::close()
{
    qCDebug(lcTransports) << "IUDPClient::close, m_pUDPSocket = " << m_pUDPSocket;
    QUdpSocket *pSocket = m_pUDPSocket;
    m_pUDPSocket = nullptr;
    if (pSocket) {
        // With the signals cut, closing the socket cannot trigger stateChanged(); quitDispatch()
        // below ends the processing instead, even when there was no socket.
        pSocket->disconnect(this);
        pSocket->close();
        // Later: this may run inside the socket's own signal.
        pSocket->deleteLater();
    }
    // The socket is gone first, so a request made while the pending ones are
    // given up ends at once instead of joining a closing queue.
    quitDispatch();
    return pSocket != nullptr;
}

// Returns the bytes written in WriteNow mode, and otherwise the bytes accepted into the queue,
// which does not mean that they were sent. A missing socket and a failed direct write both give 0.
// A null pData or a count of zero or less makes a request without bytes.
int IUDPClient::send(const char *pData, int count, int mode, const char *pExpected, int timeoutMs)
{
    const QByteArray bytes = pData && count > 0 ? QByteArray(pData, count) : QByteArray();
    const QByteArray expected(pExpected ? pExpected : "");
    if (!m_pUDPSocket) {
        // Nothing can go out: the request ends now instead of never.
        if (mode != WriteNow && m_pProtocol)
            m_pProtocol->processReply(IUDPClientThread::timeoutLine(),
                                      IOutcomeKey::build(IOutcomeKey::NetworkError, expected));
        return 0;
    }
    if (!m_pThread->isProcessing())
        emit startMessageProcessing();
    // Bypasses the queue: neither pExpected nor timeoutMs is used, and no outcome is reported to
    // the protocol here.
    if (mode == WriteNow) {
        const qint64 written = m_pUDPSocket->writeDatagram(bytes, m_Address, quint16(m_nPort));
        return written < 0 ? 0 : int(written);
    }
    enqueue(mode, bytes, expected, timeoutMs);
    // Accepted: the outcome reaches the protocol through the dispatch.
    return int(bytes.size());
}

void IUDPClient::dataReady()
{
    if (!m_pUDPSocket || !m_pProtocol)
        return;
    // The pointer is tested on every round, since handling a datagram may close the client and
    // clear it.
    while (m_pUDPSocket && m_pUDPSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_pUDPSocket->receiveDatagram();
        if (!datagram.isValid())
            break; // an error report (a refused port), not a datagram
        takeDatagram(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

bool IUDPClient::fromDevice(const QHostAddress &sender) const
{
    // An IPv4 sender given in IPv4-mapped IPv6 form compares equal to the plain address.
    return sender.isEqual(m_Address, QHostAddress::ConvertV4MappedToIPv4);
}

void IUDPClient::takeDatagram(const QByteArray &datagram, const QHostAddress &sender,
                              quint16 senderPort)
{
    if (!fromDevice(sender)) {
        // Anyone can send to the local port; only the device answers.
        ++m_nForeignDatagrams;
        // The first foreign datagram is logged, then at most one per interval, while every one is
        // counted: if 50 arrive within 300 ms, only the first is logged, and a 51st after 1000 ms
        // reports 51 so far.
        if (!m_foreignLogged.isValid() || m_foreignLogged.elapsed() >= ForeignLogIntervalMs) {
            m_foreignLogged.start();
            qCWarning(lcTransports).noquote()
                << "UDPClient:: dropped a datagram from" << sender.toString() << senderPort
                << "- not the device at" << m_Address.toString() << m_nPort << "("
                << m_nForeignDatagrams << "so far)";
        }
        return;
    }
    if (!dispatcher()->awaitsReply()) {
        // A late answer must never be taken for the next request's.
        ++m_nUnaskedDatagrams;
        qCDebug(lcTransports) << "UDPClient::   dropped a datagram nothing waits for from"
                              << m_Address.toString();
        return;
    }
    QByteArray bytes = datagram;
    // One final CR goes first, then one final ";", so "OK;\r" becomes "OK". A datagram of "\r"
    // alone becomes empty and is dropped, which leaves the request waiting.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (bytes.endsWith(';'))
        bytes.chop(1);
    if (bytes.isEmpty()) {
        qCDebug(lcTransports).noquote() << "UDPClient::   Response had zero size: "
                                        << "IPAddress: " << m_Address.toString() << ":" << m_nPort
                                        << " at TIME: " << IDispatchThread::timeOfDay();
        return;
    }
    // Stored before the signal, so that whoever handles replyReady() can find it.
    storeReply(bytes);
    emit replyReady();
}

void IUDPClient::error(QAbstractSocket::SocketError socketError)
{
    m_nLastSocketError = socketError;
}

void IUDPClient::stateChanged(QAbstractSocket::SocketState socketState)
{
    m_nSocketState = socketState;
    if (socketState == QAbstractSocket::UnconnectedState
        || socketState == QAbstractSocket::ClosingState)
        emit quitMessageProcessing();
}

void IUDPClient::onMessageSendError(const QByteArray &)
{
    if (++m_nErrorCount >= ErrorCountWrap)
        m_nErrorCount = 0;
}

void IUDPClient::onSendMessage(const QByteArray &bytes, quint32 &bytesWritten)
{
    const qint64 written =
        m_pUDPSocket ? m_pUDPSocket->writeDatagram(bytes, m_Address, quint16(m_nPort)) : -1;
    // A failed write and a missing socket are both -1, which would turn into 4294967295 as an
    // unsigned number; the dispatch gets 0 instead.
    bytesWritten = written < 0 ? 0 : quint32(written);
}

quint16 IUDPClient::localPort() const
{
    return m_pUDPSocket ? m_pUDPSocket->localPort() : 0;
}

QString IUDPClient::stateText() const
{
    return tr(" - Unknown State");
}

void IUDPClient::dump()
{
    qCDebug(lcTransports) << this << typeName() << m_Address << m_nPort << m_pProtocol
                          << (m_bConnected ? "true" : "false");
}

QString IUDPClient::typeName() const
{
    return QStringLiteral("UDPClient Interface");
}
