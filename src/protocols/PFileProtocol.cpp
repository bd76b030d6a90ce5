#include "PFileProtocol.h"
#include "ITcpClient.h"
#include "ProtocolsLogging.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <limits>

PFileProtocol::PFileProtocol() = default;

PFileProtocol::~PFileProtocol() = default;

QString PFileProtocol::typeName() const
{
    return QStringLiteral("File");
}

std::unique_ptr<ITcpClient> PFileProtocol::connectTo(const QHostAddress &address, quint16 port,
                                                     int waitMs)
{
    auto client = std::make_unique<ITcpClient>();
    client->setRawStream(true);
    client->setHostCheckEnabled(false);
    client->setRetryIntervalMs(std::numeric_limits<int>::max());
    client->setProtocol(this);
    client->setAddress(address);
    client->setPort(port);
    client->m_nConnectWaitMs = waitMs;
    if (!client->open()) {
        client->close();
        client->setProtocol(nullptr);
        return nullptr;
    }
    setInterface(client.get());
    m_pStream = client.get();
    return client;
}

bool PFileProtocol::sendFile(const QString &path)
{
    m_outcome = NotStarted;
    m_failure = NoFailure;
    m_bytesSent = 0;
    m_fileSize = 0;
    if (!m_pInterface)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_fileSize = file.size();

    QProgressDialog progress(tr("Sending to Mobile Device..."), tr("Abort"), 0,
                             int(qMin<qint64>(file.size(), INT_MAX)), nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setWindowFlags(progress.windowFlags() | Qt::WindowStaysOnTopHint);
    progress.setMinimumDuration(0);
    // Reaching the maximum must not close the dialog before the last wait.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    m_pProgress = &progress;
    m_outcome = streamFile(file, progress);
    if (m_outcome == Sent)
        m_outcome = endStream();
    m_pProgress = nullptr;
    progress.close();
    if (m_outcome == Sent)
        qCInfo(lcProtocols).noquote() << "File transfer ended: sent" << m_bytesSent << "bytes";
    else
        qCWarning(lcProtocols).noquote() << "File transfer ended:" << failureText();
    return m_outcome == Sent;
}

PFileProtocol::Outcome PFileProtocol::endStream()
{
    // Only a stream of connectTo can tell how the receiver ended; any other
    // transport is ended by its owner.
    if (!m_pStream || m_pInterface != m_pStream)
        return Sent;
    switch (m_pStream->endStream(m_writeWaitMs)) {
    case ITcpClient::StreamClosedInOrder:
        return Sent;
    case ITcpClient::StreamReset:
        m_failure = ReceiverReset;
        return Failed;
    case ITcpClient::StreamOpen:
        break;
    }
    m_failure = NoReceiverEnd;
    return Failed;
}

PFileProtocol::Failure PFileProtocol::writeFailure() const
{
    // A stream that broke under a write tells how the receiver left it; one
    // that is still up has a receiver that stopped reading.
    if (!m_pStream || m_pInterface != m_pStream)
        return WriteFailed;
    switch (m_pStream->probePeerEnd()) {
    case ITcpClient::StreamReset:
        return ReceiverReset;
    case ITcpClient::StreamClosedInOrder:
        return ReceiverClosed;
    case ITcpClient::StreamOpen:
        break;
    }
    return WriteFailed;
}

bool PFileProtocol::receiverEnded() const
{
    return m_pStream && m_pInterface == m_pStream && m_pStream->peerEnd() != ITcpClient::StreamOpen;
}

QString PFileProtocol::failureText() const
{
    const QString counts = tr("%1 of %2 bytes had gone out, %3 bytes left")
                               .arg(m_bytesSent)
                               .arg(m_fileSize)
                               .arg(bytesLeft());
    switch (m_outcome) {
    case Sent:
        return tr("sent %1 bytes").arg(m_bytesSent);
    case Aborted:
        return tr("was aborted: %1").arg(counts);
    case NotStarted:
        return tr("not started: nothing was sent");
    case Failed:
        break;
    }
    switch (m_failure) {
    case ReceiverReset:
        return tr("failed: the receiver reset the connection; %1").arg(counts);
    case ReceiverClosed:
        return tr("failed: the receiver closed the connection before the end of the file; %1")
            .arg(counts);
    case NoReceiverEnd:
        return tr("failed: the receiver did not close the connection after the last byte; %1")
            .arg(counts);
    case ReadFailed:
        return tr("failed: the file could not be read to its end; %1").arg(counts);
    case WriteFailed:
    case NoFailure:
        break;
    }
    return tr("failed: the connection took no more bytes; %1").arg(counts);
}

PFileProtocol::Outcome PFileProtocol::streamFile(QIODevice &file, QProgressDialog &progress)
{
    QByteArray chunk;
    // The dialog and the rest of the interface are served every few
    // milliseconds, not after each of thousands of chunks: a modal dialog
    // handles events on each new value, and that would cost more than the
    // transfer itself. Abort is still seen before the next chunk goes.
    QElapsedTimer sinceEvents;
    bool first = true;
    while (!file.atEnd()) {
        chunk = file.read(ChunkSize);
        if (chunk.isEmpty()) {
            m_failure = ReadFailed; // the receiver would get a short file
            return Failed;
        }
        if (first || file.atEnd() || sinceEvents.hasExpired(EventIntervalMs)) {
            first = false;
            progress.setValue(int(qMin<qint64>(file.pos(), INT_MAX)));
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
        if (progress.wasCanceled())
            return Aborted;
        // The transport may have gone while events ran.
        if (!m_pInterface) {
            m_failure = WriteFailed;
            return Failed;
        }
        // A receiver that ended before this chunk cannot have the whole file.
        if (receiverEnded()) {
            m_failure =
                m_pStream->peerEnd() == ITcpClient::StreamReset ? ReceiverReset : ReceiverClosed;
            return Failed;
        }
        const int written =
            m_pInterface->send(chunk.constData(), int(chunk.size()), WriteNow, "", 0);
        if (written > 0)
            m_bytesSent += written;
        if (written != chunk.size() || !m_pInterface->waitForWritten(m_writeWaitMs)) {
            // A receiver that stopped reading, or one that went away.
            m_failure = writeFailure();
            return Failed;
        }
        emit chunkSent(m_bytesSent);
    }
    // Nothing is left once the last chunk went out; the wait only matters
    // for a transport that buffers further.
    if (!m_pInterface->waitForWritten(FinalWaitMs)) {
        m_failure = WriteFailed;
        return Failed;
    }
    return Sent;
}
