/*
 * Holds one WebSocket to an amplifier and passes its text messages to two callbacks. Opening,
 * closing and retrying share the socket, a stored URL and a single-shot timer. When the client's
 * own frame reader rejects data, onRefused() records it, onDisconnected() starts the timer, and
 * the timer opens the URL again until a connection succeeds. Other losses are only signalled.
 * close() clears the flags and stops the timer, which ends that cycle.
 */
#include "IWebSocketClient.h"
#include "TransportsLogging.h"
#include "UIpv4Address.h"

#include <QMetaMethod>
#include <QNetworkProxy>

IWebSocketClient::IWebSocketClient(QObject *parent)
    : QObject(parent)
    , m_socket(QString(), QWebSocketProtocol::Version13)
{
    // The amplifier is on the local network: no proxy from the environment.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_socket.setMaxAllowedIncomingFrameSize(MaxMessageBytes);
    // A message can be spread over many frames, so the frame limit alone would not bound its size.
    m_socket.setMaxAllowedIncomingMessageSize(MaxMessageBytes);
    m_reopenTimer.setSingleShot(true);
    m_reopenTimer.setInterval(ReopenAfterRefusalMs);
    connect(&m_reopenTimer, &QTimer::timeout, this, [this] {
        // The address may have been replaced by an invalid one while the timer ran.
        if (!m_url.isValid())
            return;
        openUrl();
        // openUrl() clears m_refused, so this flag is what keeps the retries going if the attempt
        // fails.
        m_reconnecting = true;
    });
    connect(&m_socket, &QWebSocket::connected, this, &IWebSocketClient::onConnected);
    connect(&m_socket, &QWebSocket::textMessageReceived, this,
            &IWebSocketClient::onMesssageReceived);
    connect(&m_socket, &QWebSocket::stateChanged, this, &IWebSocketClient::onStateChanged);
    connect(&m_socket, &QWebSocket::disconnected, this, &IWebSocketClient::onDisconnected);
    connect(&m_socket, &QWebSocket::pong, this, &IWebSocketClient::onPong);
}

IWebSocketClient::~IWebSocketClient()
{
    // Closing in the socket's destructor must reach no receiver.
    disconnect(&m_socket, nullptr, this, nullptr);
    m_protocolCallback = nullptr;
    m_meterCallback = nullptr;
    m_socket.abort();
}

QUrl IWebSocketClient::urlFor(const QString &address)
{
    if (!UIpv4Address::isValid(address))
        return QUrl();
    return QUrl(QStringLiteral("ws://") + address + QStringLiteral("/socket.io"));
}

void IWebSocketClient::setAddress(const QString &address)
{
    m_url = urlFor(address);
}

void IWebSocketClient::open(const QString &address)
{
    // Stored even when the address is rejected: a later reopen() then closes the socket and
    // connects to nothing.
    setAddress(address);
    if (!m_url.isValid()) {
        qCWarning(lcTransports) << "WebSocket not opened: not an IPv4 address.";
        return;
    }
    // A deliberate open is not a retry: if this attempt merely fails to connect, the timer is not
    // started.
    m_reconnecting = false;
    openUrl();
}

void IWebSocketClient::openUrl()
{
    m_reopenTimer.stop();
    m_refused = false;
    m_socket.open(m_url);
    watchRefusals();
    // Set while the connection is still being made; onStateChanged() takes it back once the socket
    // is closing or unconnected.
    m_open = true;
}

void IWebSocketClient::watchRefusals()
{
    // closeCode() holds the amplifier's code when it closed: only the frame reader's error is ours.
    const auto children = m_socket.findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    for (QObject *pChild : children) {
        const QMetaObject *pMeta = pChild->metaObject();
        // The reader's class is not part of Qt's public API, so it is found by the text of its
        // signal's signature. The unique connection below keeps one refusal from being heard twice
        // if an earlier connection survived.
        const int index =
            pMeta->indexOfSignal("errorEncountered(QWebSocketProtocol::CloseCode,QString)");
        if (index < 0)
            continue;
        // Opening may drop the reader's connections: made again each time.
        connect(pChild, pMeta->method(index), this,
                staticMetaObject.method(staticMetaObject.indexOfSlot(
                    "onRefused(QWebSocketProtocol::CloseCode,QString)")),
                Qt::UniqueConnection);
        return;
    }
    qCWarning(lcTransports)
        << "WebSocket: the socket's own refusals cannot be heard; no reconnection.";
}

void IWebSocketClient::close()
{
    m_reopenTimer.stop();
    // Both flags are cleared before the socket closes, or its disconnected signal would start the
    // timer again.
    m_refused = false;
    m_reconnecting = false;
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
    m_open = false;
}

void IWebSocketClient::reopen()
{
    close();
    if (!m_url.isValid())
        return;
    openUrl();
}

void IWebSocketClient::setProtocolMessageCallback(MessageCallback callback)
{
    m_protocolCallback = std::move(callback);
}

void IWebSocketClient::setMeterMessageCallback(MessageCallback callback)
{
    m_meterCallback = std::move(callback);
}

void IWebSocketClient::onConnected()
{
    m_open = true;
    // Ends the retries: a later loss starts the timer only if a new refusal caused it.
    m_reconnecting = false;
    qCDebug(lcTransports).noquote() << "WebSocket connected to " + m_url.toString();
}

void IWebSocketClient::onMesssageReceived(const QString &message)
{
    if (m_protocolCallback)
        m_protocolCallback(message);
    if (m_meterCallback)
        m_meterCallback(message);
}

void IWebSocketClient::onStateChanged(QAbstractSocket::SocketState state)
{
    // Indexed by the numeric socket state, from 0 for Unconnected to 6 for Closing, so the order
    // must match Qt's enum.
    static const char *const names[] = {"Unconnected", "Host Lookup", "Connecting", "Connected",
                                        "Bound",       "Listening",   "Closing"};
    const int n = int(state);
    qCDebug(lcTransports).noquote()
        << QStringLiteral("WS State change: ")
               + QLatin1String(n >= 0 && n <= 6 ? names[n] : "Undefined");
    if (state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ClosingState)
        m_open = false;
}

void IWebSocketClient::onRefused(QWebSocketProtocol::CloseCode code, const QString &reason)
{
    Q_UNUSED(reason)
    // Bytes that make no frame end the stream as an oversized message does: the
    // amplifier is still there, so the stream is opened again.
    if (m_refused)
        return;
    // Codes other than the three tested here leave the flag unset and cause no reopening.
    if (code == QWebSocketProtocol::CloseCodeTooMuchData) {
        m_refused = true;
        qCWarning(lcTransports).noquote()
            << QStringLiteral("WebSocket %1: a message over %2 bytes was refused; reconnecting.")
                   .arg(m_url.toString())
                   .arg(MaxMessageBytes);
    } else if (code == QWebSocketProtocol::CloseCodeProtocolError
               || code == QWebSocketProtocol::CloseCodeWrongDatatype) {
        m_refused = true;
        qCWarning(lcTransports).noquote()
            << QStringLiteral("WebSocket %1: a malformed message was refused; reconnecting.")
                   .arg(m_url.toString());
    }
    // The socket may have closed before this was heard.
    if (m_refused && m_socket.state() == QAbstractSocket::UnconnectedState)
        m_reopenTimer.start();
}

void IWebSocketClient::onDisconnected()
{
    m_open = false;
    // Only our own refusal ended it, or the attempt after one failed: the
    // amplifier is still there.
    if (m_refused || m_reconnecting)
        m_reopenTimer.start();
    // Emitted last, so a receiver that calls close() also stops the timer that was just started.
    emit websocketDisconnected();
}

void IWebSocketClient::onPong(quint64, const QByteArray &) {}
