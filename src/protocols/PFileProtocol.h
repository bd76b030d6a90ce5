#pragma once
#include "PProtocol.h"

#include <QHostAddress>
#include <QPointer>
#include <QProgressDialog>
#include <memory>

class ITcpClient;

// Streams a saved panel file to the companion app over the bound transport:
// the file's raw bytes, nothing before or after them, in chunks written at
// once, with a progress dialog the user can abort.
class PFileProtocol : public PProtocol
{
    Q_OBJECT
public:
    static constexpr int ChunkSize = 4096;
    static constexpr int DefaultWriteWaitMs = 30000;
    static constexpr int FinalWaitMs = 1000;
    static constexpr int EventIntervalMs = 10;

    enum Outcome {
        NotStarted, // no transport, or the file could not be opened
        Sent,       // every chunk was written in full and went out
        Aborted,    // the user pressed Abort
        Failed,     // a chunk was refused or did not go out in time
    };
    Q_ENUM(Outcome)

    PFileProtocol();
    ~PFileProtocol() override;

    // True only when every chunk of the file was written in full; the
    // caller then closes the transport, otherwise it resets it.
    bool sendFile(const QString &path) override;
    QString typeName() const override;

    // A TCP client made for one stream to the address and bound to this
    // protocol both ways, connected within waitMs; null when it could not
    // connect. It runs no host check, whose probe would enter the stream,
    // and never reconnects, so a lost connection ends the transfer.
    std::unique_ptr<ITcpClient> connectTo(const QHostAddress &address, quint16 port, int waitMs);

    Outcome outcome() const { return m_outcome; }
    qint64 bytesSent() const { return m_bytesSent; }
    // The device's pace; tests shorten it.
    void setWriteWaitMs(int ms) { m_writeWaitMs = ms; }
    // The dialog of the send in progress, null outside one.
    QProgressDialog *progressDialog() const { return m_pProgress; }

signals:
    // After each chunk was handed to the transport, with the bytes sent so far.
    void chunkSent(qint64 bytesSent);

private:
    Outcome streamFile(QIODevice &file, QProgressDialog &progress);

    Outcome m_outcome = NotStarted;
    qint64 m_bytesSent = 0;
    int m_writeWaitMs = DefaultWriteWaitMs;
    QPointer<QProgressDialog> m_pProgress;
};
