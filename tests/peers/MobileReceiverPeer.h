#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

// A simulated companion app receiving a panel file: listens on port 10056 of
// its own 127.0.0.x and stores what arrives until the sender ends the stream.
// It runs on a thread of its own, as a real device would, so a sender that
// blocks on its writes still gets read. Plain sockets, not Qt's: only they
// tell an orderly end of the stream from a reset.
class MobileReceiverPeer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 Port = 10056;

    enum FailureMode {
        Healthy,    // reads everything until the sender ends the stream
        Refuse,     // resets every connection right after accepting it
        Silence,    // accepts and never reads, with the smallest receive window
        SlowReader, // reads in small pieces with a pause between them
        Garbage,    // answers every piece it reads with bytes no device sends
        DropAfter,  // resets the connection once dropAfterBytes have arrived
        Chatter,    // sends chatterBytes of ";" unasked on accepting, then reads as Healthy
        CloseAfter, // reads exactly dropAfterBytes, then closes the connection in order
        HoldOpen,   // reads everything until the sender ends the stream, records the
                    // transfer, and never closes its side (until the sender resets or stop)
    };
    Q_ENUM(FailureMode)

    // One connection from accept to its end.
    struct Transfer
    {
        QByteArray data; // empty when data is not kept
        qint64 bytes = 0;
        bool complete = false; // the sender closed the stream in order, and nothing was cut
        bool reset = false;    // the stream ended by a reset, from either side
    };

    explicit MobileReceiverPeer(QObject *parent = nullptr);
    ~MobileReceiverPeer() override;

    // Refuses any address outside 127.0.0.0/8; port 0 lets the system choose.
    bool listen(const QHostAddress &address, quint16 port = Port);
    void stop();
    bool isListening() const { return m_listenFd >= 0; }
    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }

    // Set before listen.
    void setFailureMode(FailureMode mode) { m_mode = mode; }
    void setDropAfterBytes(qint64 bytes) { m_dropAfter = bytes; }
    void setChatterBytes(qint64 bytes) { m_chatter = bytes; }
    void setKeepData(bool keep) { m_keepData = keep; }
    // Each complete transfer is also written there as "received-<n>.cpz" (or
    // ".cpf" for a loose panel file).
    void setSaveFolder(const QString &folder) { m_saveFolder = folder; }

    int connectionCount() const { return m_connections; }
    qint64 bytesReceived() const { return m_bytes; }
    int completeTransfers() const;
    int abortedTransfers() const;
    QList<Transfer> transfers() const;
    Transfer lastTransfer() const;
    void clearCounters();

signals:
    // Emitted on the owner's thread, whatever thread received the bytes.
    void bytesArrived(qint64 total);
    void transferEnded(int index, bool complete);
    void fileSaved(const QString &path);

private:
    void run();
    void receive(int fd);
    // HoldOpen after the sender's end: waits, asking for nothing, until the
    // sender resets or stop().
    void hold(int fd);
    void finish(Transfer transfer);
    // Signals leave from the owner's thread, so spies and slots see them there.
    void post(std::function<void()> emitter);

    QHostAddress m_address;
    quint16 m_port = 0;
    int m_listenFd = -1;
    FailureMode m_mode = Healthy;
    qint64 m_dropAfter = 0;
    qint64 m_chatter = 0;
    bool m_keepData = true;
    QString m_saveFolder;
    std::thread m_thread;
    std::atomic_bool m_stop{false};
    std::atomic_int m_connections{0};
    std::atomic<qint64> m_bytes{0};
    mutable QMutex m_mutex;
    QList<Transfer> m_transfers;
};
