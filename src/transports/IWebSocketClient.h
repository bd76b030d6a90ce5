#pragma once
#include <QObject>
#include <QUrl>
#include <QWebSocket>
#include <functional>

// The receive-only push channel of a network amplifier. It interprets
// nothing: every text frame goes to the protocol's receiver, then to the
// meter repository's; a lost connection is announced and never retried here.
class IWebSocketClient : public QObject
{
    Q_OBJECT
public:
    using MessageCallback = std::function<void(const QString &)>;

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
    void onAboutToClose();
    void onDisconnected();
    void onPong(quint64 elapsedTime, const QByteArray &payload);

private:
    static QUrl urlFor(const QString &address);

    QWebSocket m_socket;
    QUrl m_url;
    bool m_open = false;
    MessageCallback m_protocolCallback;
    MessageCallback m_meterCallback;
};
