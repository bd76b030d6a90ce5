#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocketProtocol>

#include "AmplifierStatusAnswers.h"

class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// A simulated network amplifier: its HTTP JSON interface (POST "/am", Basic
// authorisation) and its WebSocket meter stream ("/socket.io") on one port of
// its own 127.0.x.y. The HTTP side is written on the socket by hand so the
// failure modes control every byte; an upgrade is handed to a WebSocket server.
class AmplifierPeer : public QObject
{
    Q_OBJECT
public:
    static constexpr int Channels = 4;

    enum HttpMode {
        HttpHealthy,
        HttpRefuse,       // every connection is reset as soon as it is accepted
        HttpSilence,      // requests are read and never answered
        HttpGarbage,      // bytes that are no HTTP reply, then the connection is closed
        HttpNotJson,      // a 200 reply whose body is not JSON
        HttpNotObject,    // a 200 reply whose body is a JSON array
        HttpSplit,        // headers and body in two writes, a moment apart
        HttpChunked,      // the body in chunked transfer encoding, three chunks
        HttpDropMidBody,  // half the body, then the connection is dropped
        HttpUnauthorized, // 401 for every request
        HttpServerError,  // 500 for every request
        HttpRedirect,     // 302 to the redirect target (another 127.0.x.y)
    };
    Q_ENUM(HttpMode)

    enum StreamMode {
        StreamHealthy,       // meter events at the frame rate
        StreamRefuseUpgrade, // the upgrade is answered 403
        StreamPing,          // frames "2"
        StreamOpen,          // frames "40"
        StreamNoBracket,     // frames "42" without "["
        StreamBadJson,       // "42[" followed by bad JSON
        StreamBinary,        // the meter event as a binary frame
        StreamFragmented,    // the meter event in continuation frames of 16 bytes
        StreamOversized,     // the meter event padded to the oversized length (below)
        StreamMalformed,     // a frame header with its reserved bits set
    };
    Q_ENUM(StreamMode)

    explicit AmplifierPeer(QObject *parent = nullptr);
    ~AmplifierPeer() override;

    // Refuses any address outside 127.0.0.0/8.
    bool listen(const QHostAddress &address, quint16 port = 80);
    void stopListening();
    bool isListening() const { return m_server.isListening(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    quint16 port() const { return m_server.serverPort(); }

    void setHttpMode(HttpMode mode) { m_httpMode = mode; }
    void setStreamMode(StreamMode mode) { m_streamMode = mode; }
    void setRedirectTarget(const QString &url) { m_redirect = url; }
    // The credentials the peer accepts; unset, any Authorization passes.
    void setCredentials(const QString &user, const QString &password);
    // Meter events per second pushed to each stream client; 0 stops them.
    void setFrameRate(int perSecond);
    // One push to every stream client now, as the frame rate does.
    void pushFrames();
    // Levels of the next meter events.
    void setSourcePeaks(const QList<double> &peaks) { m_sourcePeaks = peaks; }
    void setOutputLevels(const QList<double> &levels) { m_outputLevels = levels; }
    // The padded meter event of StreamOversized: its length and the frames it
    // goes in. It is written straight onto the connection, a piece at a time
    // as the connection drains, so the peer never holds it whole.
    void setOversized(qint64 bytes, qint64 frameBytes);
    QByteArray oversizedFrame() const;
    // The stream ends: with a close frame of the amplifier's own code and
    // reason, or dropped without a close frame.
    void closeStreams(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal,
                      const QString &reason = QString());
    void dropStreams();

    double gain(int channel) const { return m_gains.value(channel); }
    bool mute(int channel) const { return m_mutes.value(channel); }
    bool inputMute(int input) const { return m_inputMutes.value(input); }
    void setGain(int channel, double gain) { m_gains[channel] = gain; }
    void setMute(int channel, bool muted) { m_mutes[channel] = muted; }
    void setInputMute(int input, bool muted) { m_inputMutes[input] = muted; }

    // Counters.
    int outputReads() const { return m_outputReads; }
    int inputReads() const { return m_inputReads; }
    int writes() const { return m_writes; }
    int requests() const { return m_requests; }
    int connections() const { return m_connections; }
    int streamConnections() const { return m_streamConnections; }
    int openStreams() const { return int(m_streams.size()); }
    int framesSent() const { return m_framesSent; }
    // The close code of the last stream the client ended (0 when dropped).
    int lastCloseCode() const { return m_lastCloseCode; }
    QByteArray lastAuthorization() const { return m_lastAuthorization; }
    QByteArray lastBody() const { return m_lastBody; }
    QList<QJsonObject> writtenValues() const { return m_written; }
    void clearCounters();

    // The meter event this peer pushes, as its text frame.
    QByteArray meterFrame() const;
    // The reply bodies of the two subtree reads.
    QByteArray outputReply() const;
    QByteArray inputReply() const;
    static bool isLoopback(const QHostAddress &address);

    // The status requests' side ("clientId" "MKB-"): the status answered, its
    // reply faults, the requests and standby writes received.
    AmplifierStatusAnswers &statusAnswers() { return m_statusAnswers; }
    // Whole "meters" and "slows" readings: once set, each push sends the
    // meters as the meter event and the slows in an event of their own.
    void setReadings(const QJsonObject &meters, const QJsonObject &slows);
    static QByteArray readingsFrame(const QString &member, const QJsonObject &reading);

signals:
    void requestReceived(const QJsonObject &document);
    void streamConnected();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *pSocket);
    void handleRequest(QTcpSocket *pSocket, const QByteArray &head, const QByteArray &body);
    void reply(QTcpSocket *pSocket, int status, const QByteArray &reason, const QByteArray &body,
               const QByteArray &extraHeaders = QByteArray());
    QByteArray answer(const QJsonObject &document);
    void onStreamConnection();
    void takeStreamSocket(QWebSocket *ws);
    void pushOversized(QTcpSocket *pSocket);
    QByteArray oversizedPrefix() const;
    QByteArray oversizedBytes(const QByteArray &prefix, qint64 from, qint64 length) const;

    // A padded event on its way out on one connection.
    struct Outgoing
    {
        QByteArray prefix;   // the event's start, taken when it began
        qint64 sent = 0;     // payload bytes written
        qint64 frameEnd = 0; // where the frame being written ends
    };

    QTcpServer m_server;
    QWebSocketServer *m_pStreamServer = nullptr;
    QList<QWebSocket *> m_streams;
    // The connections handed to the stream server, and each stream's own.
    QList<QPointer<QTcpSocket>> m_upgraded;
    QHash<QWebSocket *, QPointer<QTcpSocket>> m_streamSockets;
    QHash<QTcpSocket *, Outgoing> m_outgoing;
    qint64 m_oversizedBytes = 4 * 1024 * 1024;
    qint64 m_oversizedFrameBytes = 4 * 1024 * 1024;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QTimer m_frameTimer;
    HttpMode m_httpMode = HttpHealthy;
    StreamMode m_streamMode = StreamHealthy;
    QString m_redirect;
    QByteArray m_expectedAuthorization;
    QHash<int, double> m_gains;
    QHash<int, bool> m_mutes;
    QHash<int, bool> m_inputMutes;
    QList<double> m_sourcePeaks{0.4, 0.2, 0.0, 0.1};
    QList<double> m_outputLevels{40.0, 20.0, 4.0, 0.1};
    int m_outputReads = 0;
    int m_inputReads = 0;
    int m_writes = 0;
    int m_requests = 0;
    int m_connections = 0;
    int m_streamConnections = 0;
    int m_framesSent = 0;
    int m_lastCloseCode = -1;
    QByteArray m_lastAuthorization;
    QByteArray m_lastBody;
    QList<QJsonObject> m_written;
    AmplifierStatusAnswers m_statusAnswers;
    QJsonObject m_readingsMeters;
    QJsonObject m_readingsSlows;
    bool m_hasReadings = false;
};
