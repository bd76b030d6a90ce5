#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUdpSocket>

// A simulated loudspeaker array: a datagram socket on its own 127.0.x.y
// that answers the array's command lines from a state a test sets per
// module. Each datagram is one request; a batch of command lines is
// answered by one datagram, one line per command in order, each line
// acknowledged ("ACK ") or refused ("NACK ").
class ArrayPeer : public QObject
{
    Q_OBJECT
public:
    enum FailureMode {
        Healthy,            // every command answered as the array would
        Silence,            // nothing is ever answered
        IgnoreFirstAttempt, // the first copy of each distinct datagram is not answered
        NotListening,       // the port is closed: the system refuses what is sent to it
        Nack,               // every command refused: "NACK" and the command
        NackBusy,           // every datagram answered "NACK BUSY"
        Garbage,            // every answer replaced by bytes no array sends
        SplitBatch,         // a batch answered one datagram per line
        TwoRepliesInOne,    // each answer sent behind the previous one in one datagram
        MissingLastLine,    // a batch answered without its last line
        WrongPort,          // answers sent from another port of the same address
        WrongAddress,       // answers sent from another 127.0.x.y (impostorAddress), same port
        LateReply,          // answers sent only after lateReplyMs, past the client's give-up
    };
    Q_ENUM(FailureMode)

    struct Module
    {
        QString fault = QStringLiteral("0");   // STATUS m 1
        QString warning = QStringLiteral("0"); // STATUS m 0
        QString driverFaults = QStringLiteral("0x00000000");
        QString version = QStringLiteral("1.58");
        QList<int> temperatures = {41, 42, 43, 42};
    };

    struct State
    {
        int moduleCount = 3;
        QList<Module> modules = QList<Module>(3);
        QString inputMode = QStringLiteral("Analog");     // QINMODE
        QString backupStrategy = QStringLiteral("FORCE"); // GBKSTG
        QString input = QStringLiteral("Analog");         // GINPUT
        QString audioLevel = QStringLiteral("1");         // AUDIOLEVEL
        QString standby = QStringLiteral("0");            // GETSBST
        QString autoStandby = QStringLiteral("0");        // GETSBTIME
        QString currentPreset = QStringLiteral("5");      // GCP
        QHash<QString, QString> presetDescriptions = {
            {QStringLiteral("5"), QStringLiteral("Lecture")}};
        // "GDATA <address> <preset>" answers; without an entry the preset data
        // of the module at that address, stored for the present module count.
        QHash<QString, QString> presetData;
        bool rebootAccepted = true;
        // What ARRAY answers instead of the module count, when set.
        QString moduleCountText;
        // Command words never answered (a datagram holding one goes unanswered)
        // and command words refused.
        QStringList silentWords;
        QStringList refusedWords;
    };

    explicit ArrayPeer(QObject *parent = nullptr);
    ~ArrayPeer() override;

    static bool isLoopback(const QHostAddress &address);
    // The states builder-peers offers by name: "normal", "fault", "warning",
    // "standby", "unreachable", "unknown", "restart".
    static QStringList stateNames();
    static bool namedState(const QString &name, State *pState);

    // Refuses any address outside 127.0.0.0/8. Port 0 lets the system choose.
    bool listen(const QHostAddress &address, quint16 port = 0);
    void stopListening();
    bool isListening() const { return m_socket.state() == QAbstractSocket::BoundState; }
    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }

    void setState(const State &state) { m_state = state; }
    State &state() { return m_state; }
    void setFailureMode(FailureMode mode);
    FailureMode failureMode() const { return m_mode; }
    // Latency of every answer (not a fault).
    void setReplyDelayMs(int ms) { m_replyDelayMs = ms; }
    void setLateReplyMs(int ms) { m_lateReplyMs = ms; }
    // The first datagram holding this command line is answered ms late (an
    // array slow once, answering after the client's resend); its later
    // copies as usual.
    void setSlowOnce(const QByteArray &command, int ms) { m_slowOnce.insert(command, ms); }
    // Every answer goes out a second time ms after the first; 0: once.
    void setRepeatReplyMs(int ms) { m_repeatReplyMs = ms; }
    // In the next `times` answers holding command, its line is the answer
    // to other instead: a line that begins with another command's prefix.
    void setForeignLine(const QByteArray &command, const QByteArray &other, int times = 1);
    // Answers held back until the test lets them go, so that an answer is
    // late (or early) by the order of events, whatever the machine's pace.
    // While on, every answer is held; holdOnce holds the next answer to a
    // datagram holding the command line; with repeats held, every answer
    // that goes out is followed by a second copy, held in its turn.
    void setHoldReplies(bool on) { m_holdReplies = on; }
    void holdOnce(const QByteArray &command) { m_holdOnce.append(command); }
    void setHoldRepeats(bool on) { m_holdRepeats = on; }
    int heldReplies() const { return int(m_held.size()); }
    // Sends the oldest held answer; false when none is held.
    bool releaseOldest();
    // Sends every answer held now, oldest first (not the repeats this
    // holds); the number sent.
    int releaseHeld();
    // Where WrongAddress answers come from; by default the peer's address
    // with 128 added to its last number.
    void setImpostorAddress(const QHostAddress &address) { m_impostorAddress = address; }
    QHostAddress impostorAddress() const;

    // The answer the array gives to one command line (without CR), before
    // any failure mode; empty when it stays silent.
    QByteArray answer(const QByteArray &command) const;

    // What arrived, in order, resends included: datagrams and command lines.
    const QList<QByteArray> &datagrams() const { return m_datagrams; }
    int count(const QByteArray &command) const { return m_counts.value(command); }
    int datagramCount(const QByteArray &datagram) const;
    int repliesSent() const { return m_repliesSent; }
    // The last datagrams sent back, in order.
    const QList<QByteArray> &sent() const { return m_sent; }
    void clearCounters();

signals:
    // One per datagram received, with its command lines.
    void requestReceived(const QByteArray &datagram);
    void replySent(const QByteArray &datagram);

private:
    void onReadyRead();
    void handle(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort);
    QList<QByteArray> replyDatagrams(const QList<QByteArray> &commands, bool firstAttempt);
    void write(const QList<QByteArray> &datagrams, const QHostAddress &to, quint16 toPort);
    void writeOnce(const QList<QByteArray> &datagrams, const QHostAddress &to, quint16 toPort);

    QUdpSocket m_socket;
    QUdpSocket m_impostor;
    QHostAddress m_address;
    quint16 m_port = 0;
    QHostAddress m_impostorAddress;
    State m_state;
    FailureMode m_mode = Healthy;
    int m_replyDelayMs = 0;
    int m_lateReplyMs = 1000;
    QHash<QByteArray, int> m_slowOnce;
    int m_repeatReplyMs = 0;
    struct ForeignLine
    {
        QByteArray other;
        int times = 0;
    };
    QHash<QByteArray, ForeignLine> m_foreignLines;
    struct HeldReply
    {
        QList<QByteArray> datagrams;
        QHostAddress to;
        quint16 toPort = 0;
        bool repeat = false;
    };
    bool m_holdReplies = false;
    bool m_holdRepeats = false;
    QList<QByteArray> m_holdOnce;
    QList<HeldReply> m_held;
    QByteArray m_lastAnswer;
    QList<QByteArray> m_datagrams;
    QHash<QByteArray, int> m_counts;
    QHash<QByteArray, int> m_seen;
    QList<QByteArray> m_sent;
    int m_repliesSent = 0;
};
