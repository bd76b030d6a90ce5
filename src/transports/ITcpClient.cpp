#include "ITcpClient.h"
#include "ITcpClientThread.h"
#include "IProtocolLink.h"
#include "TransportsLogging.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTime>

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

ITcpClient::ITcpClient()
    : IDispatchClient(new ITcpClientThread)
{
    connect(&m_RetryTimer, &QTimer::timeout, this, &ITcpClient::retry);
    m_HostStatusTimer.setSingleShot(true);
    m_HostStatusTimer.setInterval(DefaultHostCheckMs);
    connect(&m_HostStatusTimer, &QTimer::timeout, this, &ITcpClient::onHostStatusTimerTimesout);
    m_pHostProbe = UHostProbe::create(this);
    connect(m_pHostProbe, &UHostProbe::finished, this, &ITcpClient::onHostProbeFinished);
}

ITcpClient::~ITcpClient()
{
    // Children go after this destructor; none may call back into a half-destroyed client.
    if (m_TcpSocket) {
        m_TcpSocket->disconnect(this);
        m_TcpSocket->abort();
        delete m_TcpSocket;
        m_TcpSocket = nullptr;
    }
    delete m_pHostProbe;
    m_pHostProbe = nullptr;
}

ITcpClientThread *ITcpClient::dispatcher() const
{
    return static_cast<ITcpClientThread *>(m_pThread);
}

bool ITcpClient::open()
{
    qCDebug(lcTransports) << "ITcpClient::open, m_TcpSocket = " << m_TcpSocket;
    if (m_TcpSocket)
        close();
    m_TcpSocket = new QTcpSocket(this);
    qCDebug(lcTransports) << "QTcpSocket object created.";
    m_ReceiveBuffer.reset();
    m_nPeerEnd = StreamOpen;
    connect(m_TcpSocket, &QTcpSocket::connected, this, &ITcpClient::onConnected);
    connect(m_TcpSocket, &QTcpSocket::disconnected, this, &ITcpClient::onDisconnected);
    connect(m_TcpSocket, &QTcpSocket::readyRead, this, &ITcpClient::dataReady);
    connect(m_TcpSocket, &QTcpSocket::errorOccurred, this, &ITcpClient::error);
    connect(m_TcpSocket, &QTcpSocket::stateChanged, this, &ITcpClient::stateChanged);

    qCDebug(lcTransports) << "Sock connect (2?) - " << m_Address << m_nPort;
    // Unbuffered, Qt reads nothing by itself: a raw stream reads its peer's end itself.
    m_TcpSocket->connectToHost(m_Address, quint16(m_nPort),
                               m_bRawStream ? QIODevice::ReadWrite | QIODevice::Unbuffered
                                            : QIODevice::ReadWrite);
    qCDebug(lcTransports) << "Sock wait connect (2?) - " << m_nConnectWaitMs << " ms";
    if (!m_TcpSocket->waitForConnected(m_nConnectWaitMs))
        return false;
    armHostCheck(true);
    return true;
}

bool ITcpClient::close()
{
    quitDispatch();
    if (!m_TcpSocket)
        return false;
    if (m_TcpSocket->state() != QAbstractSocket::UnconnectedState) {
        qCDebug(lcTransports) << "Sock disconnect";
        m_TcpSocket->disconnectFromHost();
        if (m_TcpSocket->state() != QAbstractSocket::UnconnectedState)
            m_TcpSocket->waitForDisconnected(30000);
    }
    qCDebug(lcTransports) << "Sock close";
    m_TcpSocket->disconnect(this);
    m_TcpSocket->close();
    m_TcpSocket->deleteLater();
    m_TcpSocket = nullptr;
    m_ReceiveBuffer.reset();
    // Without a socket a reconnecting client has nothing to retry: back to
    // Idle, so the next open announces its connection again.
    if (m_nState == Reconnecting)
        advanceState();
    return true;
}

void ITcpClient::abortConnection()
{
    if (m_TcpSocket && m_TcpSocket->socketDescriptor() != -1) {
        // Linger off: the close below sends a reset, not the end of the stream.
        struct linger off = {1, 0};
        ::setsockopt(int(m_TcpSocket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
        m_TcpSocket->abort();
    }
    close();
}

ITcpClient::StreamEnd ITcpClient::endStream(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    if (m_TcpSocket && m_TcpSocket->state() == QAbstractSocket::ConnectedState) {
        m_TcpSocket->flush();
        ::shutdown(int(m_TcpSocket->socketDescriptor()), SHUT_WR);
        if (m_bRawStream) {
            drainRawStream(true, deadline);
        } else {
            while (m_TcpSocket && m_TcpSocket->state() == QAbstractSocket::ConnectedState
                   && !deadline.hasExpired()) {
                if (!m_TcpSocket->waitForReadyRead(int(deadline.remainingTime())))
                    break;
                m_TcpSocket->readAll(); // left over by dataReady when no protocol is bound
            }
        }
    }
    const StreamEnd end = m_bRawStream ? m_nPeerEnd : StreamOpen;
    close();
    return end;
}

ITcpClient::StreamEnd ITcpClient::probePeerEnd()
{
    if (m_nPeerEnd != StreamOpen || !m_bRawStream)
        return m_nPeerEnd;
    const int fd = m_TcpSocket ? int(m_TcpSocket->socketDescriptor()) : -1;
    if (fd < 0) {
        // Qt let go of the socket: a write met the peer's reset.
        m_nPeerEnd = StreamReset;
        return m_nPeerEnd;
    }
    tcp_info info = {};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return m_nPeerEnd;
    switch (info.tcpi_state) {
    case TCP_CLOSE:
        m_nPeerEnd = StreamReset;
        break;
    case TCP_CLOSE_WAIT:
    case TCP_LAST_ACK:
    case TCP_CLOSING:
    case TCP_TIME_WAIT:
        m_nPeerEnd = StreamClosedInOrder;
        break;
    default:
        break;
    }
    return m_nPeerEnd;
}

void ITcpClient::drainRawStream(bool wait, const QDeadlineTimer &deadline)
{
    if (!m_TcpSocket || m_nPeerEnd != StreamOpen)
        return;
    const int fd = int(m_TcpSocket->socketDescriptor());
    if (fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        pollfd readable = {fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, wait ? int(deadline.remainingTime()) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            m_nDroppedStreamBytes += n; // nothing the peer says is used
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n == 0) {
            // A reset that follows the peer's close is still pending here.
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            m_nPeerEnd = error == 0 ? StreamClosedInOrder : StreamReset;
        } else {
            m_nPeerEnd = StreamReset;
        }
        return;
    }
    // Nothing left to read: Qt watches the socket again (it stops after each notice).
    if (m_TcpSocket->state() == QAbstractSocket::ConnectedState)
        m_TcpSocket->read(buffer, 0);
}

void ITcpClient::setHostCheckEnabled(bool on)
{
    m_bHostCheck = on;
    if (!on)
        m_HostStatusTimer.stop();
}

void ITcpClient::armHostCheck(bool restart)
{
    if (m_bHostCheck && (restart || !m_HostStatusTimer.isActive()))
        m_HostStatusTimer.start();
}

int ITcpClient::send(const char *pData, int count, int mode, const char *pExpected, int timeoutMs)
{
    const QByteArray bytes = pData && count > 0 ? QByteArray(pData, count) : QByteArray();
    if (m_bBlockMeterRequests && bytes.contains("GL"))
        return 0;
    if (!m_TcpSocket)
        return 0;
    if (mode == WriteNow) {
        const qint64 written = write(bytes);
        armHostCheck(false);
        return written < 0 ? 0 : int(written);
    }
    const QByteArray expected(pExpected ? pExpected : "");
    // One waiting meter request answers every meter of its slot: meters
    // that poll faster together than the device answers would otherwise
    // grow the queue without end, and every other request waits behind it.
    if (bytes.startsWith("GL ") && isWaiting(mode, bytes, expected))
        return 0;
    enqueue(mode, bytes, expected, timeoutMs);
    return 0;
}

bool ITcpClient::isWaiting(int mode, const QByteArray &bytes, const QByteArray &expected) const
{
    for (const TcpRequest &request : m_RequestQueue) {
        if (request.mode == mode && request.data == bytes && request.expectedPrefix == expected)
            return true;
    }
    return false;
}

qint64 ITcpClient::write(const QByteArray &bytes)
{
    // A socket that is not connected would only warn.
    if (!m_TcpSocket || m_TcpSocket->state() != QAbstractSocket::ConnectedState)
        return -1;
    return m_TcpSocket->write(bytes);
}

bool ITcpClient::waitForWritten(int milliseconds)
{
    // True once nothing is left in the socket's buffer: one wait of the
    // socket returns after the first bytes went out, not after all of them.
    // Most writes go out at once: no wait for those.
    if (m_TcpSocket && m_TcpSocket->bytesToWrite() > 0)
        m_TcpSocket->flush();
    const QDeadlineTimer deadline(milliseconds);
    while (m_TcpSocket && m_TcpSocket->state() == QAbstractSocket::ConnectedState
           && m_TcpSocket->bytesToWrite() > 0) {
        if (!m_TcpSocket->waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }
    return m_TcpSocket && m_TcpSocket->state() == QAbstractSocket::ConnectedState
           && m_TcpSocket->bytesToWrite() == 0;
}

QString ITcpClient::stateText(int state)
{
    switch (state) {
    case Idle:
        return tr(" - Offline - Idle");
    case Connecting:
        return tr(" - Offline - Connecting");
    case Running:
        return tr(" - Online - Running");
    case Reconnecting:
        return tr(" - Offline - Reconnecting");
    case Resetting:
        return tr(" - Offline - Resetting");
    default:
        return tr(" - Unknown State");
    }
}

QString ITcpClient::stateText() const
{
    return stateText(m_nState);
}

void ITcpClient::dump()
{
    qCDebug(lcTransports) << this << "TcpClient Interface" << m_Address << m_nPort << m_pProtocol
                          << (m_bConnected ? "true" : "false");
}

QString ITcpClient::typeName() const
{
    return QStringLiteral("TcpClient Interface");
}

void ITcpClient::notifyProtocol()
{
    if (!m_pProtocol)
        return;
    m_bSubscriptionModeKnown = false;
    if (m_nSocketState == QAbstractSocket::UnconnectedState)
        m_pProtocol->onOnlineStateChanged(false);
    else
        m_pProtocol->reset();
}

bool ITcpClient::subscriptionMode() const
{
    return m_bSubscriptionModeKnown && m_bSubscriptionMode;
}

void ITcpClient::setSubscriptionMode(bool on)
{
    m_bSubscriptionMode = on;
    m_bSubscriptionModeKnown = true;
    dispatcher()->setSubscriptionMode(on);
}

void ITcpClient::startHostStatusTimer()
{
    armHostCheck(false);
}

// Socket events

void ITcpClient::stateChanged(QAbstractSocket::SocketState socketState)
{
    m_nSocketState = socketState;
    m_nLastSocketError = -1;
    advanceState();
    if (socketState == QAbstractSocket::UnconnectedState && m_TcpSocket)
        startRetryTimer();
}

void ITcpClient::onConnected()
{
    qCDebug(lcTransports) << "Client connected.";
    m_nSocketState = QAbstractSocket::ConnectedState;
    advanceState();
}

void ITcpClient::onDisconnected()
{
    qCDebug(lcTransports) << "Client disconnected.";
    m_nSocketState = QAbstractSocket::UnconnectedState;
    advanceState();
}

void ITcpClient::error(QAbstractSocket::SocketError socketError)
{
    // A raw stream's socket reads nothing by itself: a remote close comes
    // from a write the peer refused, a reset. Its transfer reports the end.
    if (m_bRawStream && socketError == QAbstractSocket::RemoteHostClosedError
        && m_nPeerEnd == StreamOpen)
        m_nPeerEnd = StreamReset;
    if (m_bRawStream)
        qCDebug(lcTransports).noquote() << "Socket error" << socketError
                                        << QTime::currentTime().toString(QStringLiteral("mm:ss.z"));
    else
        qCWarning(lcTransports).noquote()
            << "Socket error" << socketError
            << QTime::currentTime().toString(QStringLiteral("mm:ss.z"));
    m_nLastSocketError = socketError;
    advanceState();
}

void ITcpClient::advanceState()
{
    switch (m_nState) {
    case Idle:
        if (m_nSocketState == QAbstractSocket::HostLookupState
            || m_nSocketState == QAbstractSocket::ConnectingState)
            setState(Connecting);
        break;
    case Connecting:
        if (m_nSocketState == QAbstractSocket::ConnectedState) {
            setState(Running);
            goOnline();
            emit connectionActive();
        } else if (m_nSocketState == QAbstractSocket::UnconnectedState) {
            setState(Reconnecting);
            startRetryTimer();
            goOffline();
        }
        break;
    case Running:
        if (m_nErrorCount > ResetAfterFailures) {
            setState(Resetting);
            m_nErrorCount = 0;
            emit quitMessageProcessing();
        } else if (m_nLastSocketError == QAbstractSocket::RemoteHostClosedError) {
            setState(Reconnecting);
            startRetryTimer();
            goOffline();
            emit quitMessageProcessing();
        } else if (m_nSocketState == QAbstractSocket::UnconnectedState) {
            setState(Idle);
            goOffline();
            emit quitMessageProcessing();
        }
        break;
    case Reconnecting:
        if (m_nSocketState == QAbstractSocket::ConnectedState && m_TcpSocket) {
            armHostCheck(true);
            m_RetryTimer.stop();
            setState(Running);
            // Not announced, a first connection that open() did not wait out
            // included: the protocol's first request after it probes the device
            // itself, and a second probe would go out before the first is answered.
            goOnline();
        } else if (!m_TcpSocket) {
            setState(Idle);
        }
        break;
    case Resetting:
        if (m_nLastSocketError == QAbstractSocket::SocketTimeoutError || m_nLastSocketError == -1)
            resetConnection();
        break;
    }
}

void ITcpClient::setState(InterfaceState state)
{
    if (m_nState == state)
        return;
    m_nState = state;
    emit stateEntered(state);
}

void ITcpClient::resetConnection()
{
    // The state changes first: the disconnect below re-enters the state machine.
    setState(Reconnecting);
    if (m_TcpSocket && m_TcpSocket->state() != QAbstractSocket::UnconnectedState) {
        qCDebug(lcTransports) << "Sock disconnect (2)";
        m_TcpSocket->disconnectFromHost();
    } else {
        qCDebug(lcTransports) << "Sock state == QAbstractSocket::UnconnectedState";
    }
    startRetryTimer();
    goOffline();
    m_nLastSocketError = -1;
}

void ITcpClient::goOnline()
{
    m_bConnected = true;
    m_nErrorCount = 0;
    m_ReceiveBuffer.reset();
    emit interfaceStateChanged(true);
    emit startMessageProcessing();
}

void ITcpClient::goOffline()
{
    m_bConnected = false;
    m_nErrorCount = 0;
    // The host check is for a connection that looks alive; reconnecting covers the rest.
    m_HostStatusTimer.stop();
    emit interfaceStateChanged(false);
}

void ITcpClient::startRetryTimer()
{
    m_RetryTimer.start(m_nRetryMs);
}

void ITcpClient::retry()
{
    if (!m_TcpSocket) {
        // Closed: nothing to retry until the next open.
        m_RetryTimer.stop();
        return;
    }
    if (m_bConnected)
        return;
    qCDebug(lcTransports) << "Sock connect - " << m_Address << m_nPort;
    if (m_TcpSocket->state() == QAbstractSocket::UnconnectedState)
        m_TcpSocket->connectToHost(m_Address, quint16(m_nPort), QIODevice::ReadWrite);
    qCDebug(lcTransports) << "Sock wait for connect - 30 ms";
    if (m_TcpSocket && m_TcpSocket->waitForConnected(RetryWaitMs))
        m_RetryTimer.stop();
}

void ITcpClient::dataReady()
{
    if (!m_TcpSocket)
        return;
    if (m_bRawStream) {
        drainRawStream(false, QDeadlineTimer(0));
        return;
    }
    const QByteArray data = m_TcpSocket->readAll();
    if (data.isEmpty())
        return;
    m_HostStatusTimer.stop();
    if (!m_pProtocol)
        return; // nobody to hand replies to
    const QList<QByteArray> replies = m_ReceiveBuffer.append(data);
    if (replies.isEmpty())
        return;
    // Only the dispatch ever empties the list: what it does not wait for is
    // counted and dropped, or a device talking unasked grows it without end.
    if (!dispatcher()->wantsReplies()) {
        if (m_nUnaskedReplies == 0)
            qCDebug(lcTransports) << "Dropping replies nothing waits for from" << m_Address;
        m_nUnaskedReplies += replies.size();
        return;
    }
    qint64 waitingBytes = 0;
    for (const QByteArray &reply : std::as_const(m_ReplyList))
        waitingBytes += reply.size();
    for (const QByteArray &reply : replies) {
        if (m_ReplyList.size() >= MaxWaitingReplies
            || waitingBytes + reply.size() > MaxWaitingReplyBytes) {
            ++m_nUnaskedReplies;
            continue;
        }
        waitingBytes += reply.size();
        storeReply(reply);
    }
    emit replyReady();
}

void ITcpClient::onMessageSendError(const QByteArray &)
{
    ++m_nErrorCount;
    // A failed reply leaves nothing half-read for the next request.
    m_ReceiveBuffer.clear();
}

void ITcpClient::onSendMessage(const QByteArray &bytes, quint32 &bytesWritten)
{
    const qint64 written = write(bytes);
    bytesWritten = written < 0 ? 0 : quint32(written);
    armHostCheck(false);
}

void ITcpClient::onHostStatusTimerTimesout()
{
    if (m_pHostProbe->isRunning())
        return;
    // A null address runs no probe.
    m_pHostProbe->start(m_Address);
}

void ITcpClient::onHostProbeFinished(UHostProbe::Outcome outcome)
{
    if (outcome == UHostProbe::NoAnswer) {
        static const char probe[] = "SUB\r";
        send(probe, 4, WriteNow, "SUB", 200);
    }
    // Every outcome re-arms the check while the connection is up, a probe
    // that could not start included.
    if (m_bConnected)
        armHostCheck(true);
}
