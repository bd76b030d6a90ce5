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
        Sent,       // every byte went out and the receiver then closed in order
        Aborted,    // the user pressed Abort
        Failed,     // a chunk was refused or stuck, or the receiver reset or left early
    };
    Q_ENUM(Outcome)

    // Why a send failed, for the message and the log.
    enum Failure {
        NoFailure,
        WriteFailed,    // a chunk was refused or did not go out in time
        ReceiverReset,  // the receiver reset the connection
        ReceiverClosed, // the receiver closed before the last byte
        NoReceiverEnd,  // the receiver never closed after the last byte
        ReadFailed,     // the file could not be read to its end
    };
    Q_ENUM(Failure)

    PFileProtocol();
    ~PFileProtocol() override;

    // True only when every chunk of the file went out and, on a stream of
    // connectTo, the receiver then closed the connection in order: the
    // stream is ended here. Otherwise the caller resets the transport.
    bool sendFile(const QString &path) override;
    QString typeName() const override;

    // A TCP client made for one stream to the address and bound to this
    // protocol both ways, connected within waitMs; null when it could not
    // connect. It runs no host check, whose probe would enter the stream,
    // and never reconnects, so a lost connection ends the transfer.
    std::unique_ptr<ITcpClient> connectTo(const QHostAddress &address, quint16 port, int waitMs);

    Outcome outcome() const { return m_outcome; }
    Failure failure() const { return m_failure; }
    qint64 bytesSent() const { return m_bytesSent; }
    qint64 fileSize() const { return m_fileSize; }
    // The bytes of the file that never went out.
    qint64 bytesLeft() const { return m_fileSize - m_bytesSent; }
    // One line for the user and the log: what happened to the file.
    QString failureText() const;
    // The device's pace; tests shorten it.
    void setWriteWaitMs(int ms) { m_writeWaitMs = ms; }
    // The dialog of the send in progress, null outside one.
    QProgressDialog *progressDialog() const { return m_pProgress; }

signals:
    // After each chunk was handed to the transport, with the bytes sent so far.
    void chunkSent(qint64 bytesSent);

private:
    Outcome streamFile(QIODevice &file, QProgressDialog &progress);
    Outcome endStream();
    bool receiverEnded() const;
    Failure writeFailure() const;

    Outcome m_outcome = NotStarted;
    Failure m_failure = NoFailure;
    qint64 m_bytesSent = 0;
    qint64 m_fileSize = 0;
    QPointer<ITcpClient> m_pStream;
    int m_writeWaitMs = DefaultWriteWaitMs;
    QPointer<QProgressDialog> m_pProgress;
};
