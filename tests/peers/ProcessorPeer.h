#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

// A simulated processor: listens on its own 127.0.0.x and speaks the
// processor's text protocol over the real socket. Commands end with CR;
// writes change the state and answer the acknowledge byte, requests answer
// the stored value as the device would.
class ProcessorPeer : public QObject
{
    Q_OBJECT
public:
    enum FailureMode {
        Healthy,            // every command answered as a device would
        Silence,            // nothing is ever answered
        IgnoreFirstAttempt, // the first copy of each distinct command is not answered
        Refuse,             // every command answered with the refusal byte 0x15
        CloseOnAccept,      // connections are closed right after they are accepted
        WrongFirstByte, // the first byte of every answer is replaced by '?', and a lone byte ends
                        // its line
        Garbage,        // every answer is replaced by bytes no device sends
        SplitReply,     // every answer is written in two writes, a moment apart
        TwoRepliesInOneWrite, // every answer is written twice in one write
        DropMidReply,         // half an answer is written, then the connection is dropped
    };
    Q_ENUM(FailureMode)

    explicit ProcessorPeer(QObject *parent = nullptr);
    ~ProcessorPeer() override;

    // Refuses any address outside 127.0.0.0/8. Port 0 lets the system choose.
    bool listen(const QHostAddress &address, quint16 port = 0);
    void stopListening();
    // Drops every open connection (the device going away).
    void dropConnections();
    bool isListening() const { return m_server.isListening(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    quint16 port() const { return m_server.serverPort(); }

    void setFailureMode(FailureMode mode) { m_mode = mode; }
    FailureMode failureMode() const { return m_mode; }
    // Latency of every answer (not a fault: a busy device answers late).
    void setReplyDelayMs(int ms) { m_replyDelayMs = ms; }
    // Whether the probe answers "SUB,yes"; subscribed values are then pushed
    // to their client whenever they change.
    void setSubscriptionsSupported(bool on) { m_subscriptionsSupported = on; }
    // Whether group level, group mute and parameter-set writes get the acknowledge byte.
    void setAcknowledgeGroupWrites(bool on) { m_acknowledgeGroupWrites = on; }
    // Writes bytes as they are to every connected client.
    void sendToClients(const QByteArray &bytes);
    // Answers held back until the test lets them go, so that an answer comes
    // late by the order of events, not by a time: the next answer to the
    // command (without its CR) is held, the command itself counted as ever.
    void holdOnce(const QByteArray &command) { m_holdOnce.append(command); }
    int heldReplies() const { return int(m_held.size()); }
    // Sends every answer held now, oldest first, to clients still connected;
    // the number sent.
    int releaseHeld();

    // State a test may preset or read back.
    // An address as the commands write it: "\"Gain 1\">3".
    void setAttribute(const QString &address, const QString &value);
    QString attribute(const QString &address) const;
    void setGroupValue(int group, const QString &value);
    QString groupValue(int group) const { return m_groups.value(group, QStringLiteral("0")); }
    void setGroupMute(int group, const QString &value) { m_mutes.insert(group, value); }
    QString groupMute(int group) const { return m_mutes.value(group, QStringLiteral("0")); }
    int parameterSet() const { return m_parameterSet; }
    void setMeters(int slot, const QStringList &levels);
    // Room combinations of a group as the state reply lists them: "[1,2][4,5]".
    void setRoomCombinations(int group, const QString &combinations);
    QString roomCombinations(int group) const { return m_rooms.value(group); }
    // Telephone blocks (dialers), by block label. A block becomes one when a
    // test sets its state; the state query ("GA"b">0>1") answers the state
    // word and the caller-id query (">0>2") the caller-id text.
    void setTelephoneState(const QString &block, const QString &state);
    QString telephoneState(const QString &block) const { return m_phoneStates.value(block); }
    void setCallerId(const QString &block, const QString &callerId);
    // With this on, commands move the state as a line would: Dial to
    // "RINGBACK" and then "ACTIVE" (see Ringback), End to "IDLE", Accept to
    // "ACTIVE", Hold to "HOLD".
    void setTelephoneTransitions(bool on) { m_phoneTransitions = on; }
    // When a dialed call is answered at the far end.
    enum class Ringback {
        Timed,    // a fixed moment after the dial, whether anyone asked or not
        Asked,    // once a state query has been answered "RINGBACK"
        Answered, // when the test calls answerCall
    };
    void setRingback(Ringback mode) { m_ringback = mode; }
    // The far end picks up: a ringing call of block becomes "ACTIVE".
    void answerCall(const QString &block);
    // Answers every state query with this word instead ("ERROR",
    // "SYNC_ERROR"); empty answers the state.
    void setTelephoneError(const QString &word) { m_phoneError = word; }
    struct TelephoneCommand
    {
        QString block;
        int code = 0;
        QString argument;
    };
    // Every command written to a telephone block, in order.
    const QList<TelephoneCommand> &telephoneCommands() const { return m_phoneCommands; }
    // State and caller-id queries, in order: 1 or 2 each.
    const QList<int> &telephoneQueries() const { return m_phoneQueries; }

    // Commands each client subscribed to (without SUB and quotes).
    QByteArrayList subscriptions() const;

    // What crossed the wire, in order, resends included (without the CR).
    const QList<QByteArray> &received() const { return m_received; }
    int count(const QByteArray &command) const { return int(m_received.count(command)); }
    qint64 bytesReceived() const { return m_bytesReceived; }
    int connectionCount() const { return m_connectionCount; }
    int openConnections() const { return int(m_clients.size()); }
    void clearCounters();

    static bool isLoopback(const QHostAddress &address);
    // Whether the device knows the command (without its CR): it would not
    // refuse it. A write is applied.
    bool recognises(const QByteArray &command) { return answer(command) != QByteArray(1, 0x15); }

signals:
    void requestReceived(const QByteArray &command);
    void clientConnected();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *pClient);
    void handleCommand(QTcpSocket *pClient, const QByteArray &command);
    QByteArray answer(const QByteArray &command);
    void writeAnswer(QTcpSocket *pClient, const QByteArray &bytes);
    QByteArray subscriptionAnswer(QTcpSocket *pClient, const QByteArray &command);
    QByteArray roomAnswer(const QByteArray &command);
    // The answer to a command of a telephone block, or empty when it is none.
    QByteArray telephoneAnswer(const QByteArray &command);
    // Pushes every subscribed value that changed since it was last sent.
    void pushChanges();

    QTcpServer m_server;
    FailureMode m_mode = Healthy;
    int m_replyDelayMs = 0;
    QList<QTcpSocket *> m_clients;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QHash<QString, QString> m_attributes;
    QHash<int, QString> m_groups;
    QHash<int, QString> m_mutes;
    QHash<int, QStringList> m_meters;
    QHash<int, QString> m_rooms;
    QHash<QString, QString> m_phoneStates;
    QHash<QString, QString> m_callerIds;
    QList<TelephoneCommand> m_phoneCommands;
    QList<int> m_phoneQueries;
    QString m_phoneError;
    bool m_phoneTransitions = false;
    Ringback m_ringback = Ringback::Timed;
    // Per client: subscribed command -> the answer last sent for it.
    QHash<QTcpSocket *, QHash<QByteArray, QByteArray>> m_subscribed;
    bool m_subscriptionsSupported = false;
    bool m_acknowledgeGroupWrites = true;
    int m_parameterSet = 0;
    struct HeldReply
    {
        QPointer<QTcpSocket> client;
        QByteArray reply;
    };
    QList<QByteArray> m_holdOnce;
    QList<HeldReply> m_held;
    QList<QByteArray> m_received;
    QHash<QByteArray, int> m_seen;
    qint64 m_bytesReceived = 0;
    int m_connectionCount = 0;
};
