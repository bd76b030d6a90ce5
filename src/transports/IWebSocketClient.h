#pragma once
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <functional>

// The receive-only push channel of a network amplifier. It interprets
// nothing: every text frame goes to the protocol's receiver, then to the
// meter repository's; a lost connection is announced and retried here only
// when the client itself refused an oversized or malformed message.
class IWebSocketClient : public QObject
{
    Q_OBJECT
public:
    using MessageCallback = std::function<void(const QString &)>;

    // Real frames are a few kilobytes; this leaves ample room for larger
    // firmware readings while one message can never hold the GUI thread or
    // pile up in memory. Qt refuses anything larger by closing the socket.
    static constexpr qint64 MaxMessageBytes = 256 * 1024;
    // After such a refusal the stream is opened again, a moment later.
    static constexpr int ReopenAfterRefusalMs = 1000;

    explicit IWebSocketClient(QObject *parent = nullptr);
    ~IWebSocketClient() override;

    // Opens "ws://<address>/socket.io"; an address failing the strict IPv4
    // check opens nothing.
    void open(const QString &address);
    // Stores the URL of an address for the next reopen without connecting.
    void setAddress(const QString &address);
    void close();
    void reopen();
    bool isOpen() const { return m_open; }
    QUrl url() const { return m_url; }

    void setProtocolMessageCallback(MessageCallback callback);
    void setMeterMessageCallback(MessageCallback callback);

signals:
    void websocketDisconnected();

private slots:
    void onConnected();
    void onMesssageReceived(const QString &message);
    void onStateChanged(QAbstractSocket::SocketState state);
    void onRefused(QWebSocketProtocol::CloseCode code, const QString &reason);
    void onDisconnected();
    void onPong(quint64 elapsedTime, const QByteArray &payload);

private:
    static QUrl urlFor(const QString &address);
    void openUrl();
    void watchRefusals();

    QWebSocket m_socket;
    QUrl m_url;
    bool m_open = false;
    // The socket closed itself on an oversized or malformed message (never
    // when the amplifier closed the stream, whatever its code): warned once,
    // reopened.
    bool m_refused = false;
    // Opened again after a refusal and not connected yet: tried until it is.
    bool m_reconnecting = false;
    QTimer m_reopenTimer;
    MessageCallback m_protocolCallback;
    MessageCallback m_meterCallback;
};
