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
    return client;
}

bool PFileProtocol::sendFile(const QString &path)
{
    m_outcome = NotStarted;
    m_bytesSent = 0;
    if (!m_pInterface)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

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
    m_pProgress = nullptr;
    progress.close();
    qCInfo(lcProtocols) << "File transfer ended:" << m_outcome << m_bytesSent << "bytes";
    return m_outcome == Sent;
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
        if (chunk.isEmpty())
            return Failed; // a read error: the receiver would get a short file
        if (first || file.atEnd() || sinceEvents.hasExpired(EventIntervalMs)) {
            first = false;
            progress.setValue(int(qMin<qint64>(file.pos(), INT_MAX)));
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
        if (progress.wasCanceled())
            return Aborted;
        // The transport may have gone while events ran.
        if (!m_pInterface)
            return Failed;
        const int written =
            m_pInterface->send(chunk.constData(), int(chunk.size()), WriteNow, "", 0);
        if (written != chunk.size())
            return Failed;
        m_bytesSent += written;
        if (!m_pInterface->waitForWritten(m_writeWaitMs))
            return Failed; // a receiver that stopped reading
        emit chunkSent(m_bytesSent);
    }
    // Nothing is left once the last chunk went out; the wait only matters
    // for a transport that buffers further.
    if (!m_pInterface->waitForWritten(FinalWaitMs))
        return Failed;
    return Sent;
}
