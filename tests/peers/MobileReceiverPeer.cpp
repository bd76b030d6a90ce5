/*
 * Serves TCP connections on a loopback address from one worker thread and plays a chosen way of
 * receiving, good or bad, on them. listen() binds the socket and starts run(), which accepts one
 * connection at a time, does what the mode asks at accept and hands the descriptor to receive();
 * the outcome is stored by finish(). The transfer list is shared with the owner's thread under
 * m_mutex, and the counters and the stop flag are atomic. The mode, limits and save folder are
 * plain fields, hence set before listen(). Signals are queued to the owner's thread, which needs a
 * running event loop to deliver them.
 */
#include "MobileReceiverPeer.h"
#include "ProcessorPeer.h"

#include <QDir>
#include <QSaveFile>
#include <chrono>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The longest a poll waits before its loop looks at m_stop again, so it bounds how late such a
// wait notices stop().
constexpr int PollMs = 20;
// With the 1 ms sleep after each piece, 64 KiB takes at least 128 reads and so at least 128 ms.
constexpr int SlowPiece = 512;

// Lingering switched on with a time of zero makes close() drop unsent data and send a reset
// instead of an orderly end.
void resetAndClose(int fd)
{
    struct linger off = {1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    ::close(fd);
}

} // namespace

MobileReceiverPeer::MobileReceiverPeer(QObject *parent)
    : QObject(parent)
{
}

MobileReceiverPeer::~MobileReceiverPeer()
{
    // The worker uses the members of this object, so it must be joined before they go; destroying
    // a joinable std::thread would also terminate the program.
    stop();
}

bool MobileReceiverPeer::listen(const QHostAddress &address, quint16 port)
{
    // Checked before stop(), so a refused address leaves a running listener as it was.
    if (!ProcessorPeer::isLoopback(address)) {
        qWarning("MobileReceiverPeer: %s is outside 127.0.0.0/8, refused",
                 qPrintable(address.toString()));
        return false;
    }
    // Ends an earlier worker first, since assigning to a joinable std::thread terminates the
    // program. If a later step fails, the peer is left not listening.
    stop();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Lets the same port be bound again while old connections still sit in TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (m_mode == Silence) {
        // Inherited by accepted sockets: the sender stalls after little data.
        const int small = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(address.toIPv4Address());
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_address = address;
    // getsockname has overwritten addr, so a requested port 0 has become the port the system
    // chose.
    m_port = ntohs(addr.sin_port);
    // stop() above left the flag set; it must be cleared before the thread starts, or run() would
    // return at once.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void MobileReceiverPeer::stop()
{
    // The order matters: flag, join, then close. Closing first could leave the worker polling a
    // descriptor number already reused elsewhere. A repeated call finds nothing to join or close.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
}

// While receive() is busy with one connection, later ones wait in the listen backlog, so a mode
// that lingers also delays the next sender.
void MobileReceiverPeer::run()
{
    while (!m_stop) {
        pollfd waiting = {m_listenFd, POLLIN, 0};
        if (::poll(&waiting, 1, PollMs) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        // Recorded as a transfer of zero bytes with reset set, so it counts in abortedTransfers()
        // as well as in connectionCount().
        if (m_mode == Refuse) {
            resetAndClose(fd);
            Transfer refused;
            refused.reset = true;
            finish(refused);
            continue;
        }
        if (m_mode == Chatter) {
            const QByteArray noise(64 * 1024, ';');
            for (qint64 sent = 0; sent < m_chatter && !m_stop;) {
                // A sender that reads nothing must not hold up stop().
                pollfd writable = {fd, POLLOUT, 0};
                if (::poll(&writable, 1, PollMs) <= 0)
                    continue;
                // Sends at most what is left: with m_chatter at 100000, a first full send of 65536
                // leaves 34464 for the next.
                const ssize_t n = ::send(fd, noise.constData(),
                                         size_t(qMin<qint64>(noise.size(), m_chatter - sent)),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && (errno == EINTR || errno == EAGAIN))
                    continue;
                // A failed send ends only the chatter; receive() still runs and records how the
                // connection ended.
                if (n <= 0)
                    break;
                sent += n;
            }
        }
        receive(fd);
    }
}

// Takes over fd and closes it on every way out. If stop() ends the loop, the transfer is recorded
// as neither complete nor reset, which counts as aborted.
void MobileReceiverPeer::receive(int fd)
{
    Transfer transfer;
    char buffer[65536];
    const size_t piece = m_mode == SlowReader ? SlowPiece : sizeof buffer;
    const bool cuts = m_mode == DropAfter || m_mode == CloseAfter;
    // A reset before any byte waits for the first to arrive, unread: a reset
    // right after the accept can reach the sender before it sees the
    // connection made, and that is a connection refused, not a cut transfer.
    if (m_mode == DropAfter && m_dropAfter == 0) {
        pollfd first = {fd, POLLIN, 0};
        while (!m_stop && ::poll(&first, 1, PollMs) <= 0) {}
    }
    while (!m_stop) {
        if (cuts && transfer.bytes >= m_dropAfter) {
            // An orderly close: whatever else arrives is the sender's problem.
            if (m_mode == CloseAfter) {
                ::shutdown(fd, SHUT_WR);
                ::close(fd);
            } else {
                // DropAfter reads full pieces and checks the limit only between them, so more than
                // m_dropAfter bytes may have been taken by now.
                resetAndClose(fd);
                transfer.reset = true;
            }
            finish(transfer);
            return;
        }
        // Silence asks for no data: only the end of the connection wakes it.
        pollfd waiting = {fd, short(m_mode == Silence ? 0 : POLLIN), 0};
        if (::poll(&waiting, 1, PollMs) <= 0)
            continue;
        if (m_mode == Silence) {
            transfer.reset = (waiting.revents & POLLERR) != 0;
            break;
        }
        // CloseAfter must not read past its limit: with 70000, a full first read of 65536 leaves
        // at most 4464. The check above keeps this over zero, so a recv result of 0 can only mean
        // the sender's end.
        const size_t wanted =
            m_mode == CloseAfter ? size_t(qMin<qint64>(qint64(piece), m_dropAfter - transfer.bytes))
                                 : piece;
        const ssize_t n = ::recv(fd, buffer, wanted, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            transfer.reset = errno == ECONNRESET;
            break;
        }
        if (n == 0) {
            transfer.complete = true;
            if (m_mode == HoldOpen) {
                // The whole file is here, yet the sender never hears of it.
                finish(transfer);
                // The transfer is recorded before the wait, so a test can see it complete while
                // the connection is still open.
                hold(fd);
                ::close(fd);
                return;
            }
            break;
        }
        transfer.bytes += n;
        m_bytes += n;
        if (m_keepData)
            transfer.data.append(buffer, n);
        // Copied because the queued signal runs later on another thread, when this transfer may be
        // gone.
        const qint64 total = transfer.bytes;
        post([this, total] { emit bytesArrived(total); });
        if (m_mode == Garbage) {
            static const char noise[] = "\x15?GARBAGE\xff\r\n";
            ::send(fd, noise, sizeof noise - 1, MSG_NOSIGNAL);
        }
        if (m_mode == SlowReader)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
    finish(transfer);
}

void MobileReceiverPeer::hold(int fd)
{
    while (!m_stop) {
        pollfd waiting = {fd, 0, 0};
        if (::poll(&waiting, 1, PollMs) > 0)
            return;
    }
}

void MobileReceiverPeer::post(std::function<void()> emitter)
{
    // Calls still queued when this object is destroyed are discarded by Qt.
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

// The lock covers only the append, so readers don't wait for the file to be written. fileSaved is
// queued before transferEnded, so on a successful save it is delivered first.
void MobileReceiverPeer::finish(Transfer transfer)
{
    int index = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Aborted transfers take an index too: a complete one after a single aborted one has index
        // 1 and is saved as "received-2".
        index = int(m_transfers.size());
        m_transfers.append(transfer);
    }
    if (transfer.complete && !m_saveFolder.isEmpty()) {
        // An archive starts with its own mark; a loose panel file is XML text.
        const bool text = transfer.data.startsWith("<?xml") || transfer.data.startsWith("\xff\xfe")
                          || transfer.data.startsWith("\xfe\xff");
        const QString path =
            QDir(m_saveFolder)
                .filePath(
                    QStringLiteral("received-%1.%2").arg(index + 1).arg(text ? "cpf" : "cpz"));
        // QSaveFile puts the file in place only at commit(), so a failed write leaves no partial
        // file under this name.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(transfer.data) == transfer.data.size()
            && file.commit())
            post([this, path] { emit fileSaved(path); });
    }
    const bool complete = transfer.complete;
    post([this, index, complete] { emit transferEnded(index, complete); });
}

int MobileReceiverPeer::completeTransfers() const
{
    QMutexLocker lock(&m_mutex);
    return int(std::count_if(m_transfers.cbegin(), m_transfers.cend(),
                             [](const Transfer &t) { return t.complete; }));
}

int MobileReceiverPeer::abortedTransfers() const
{
    QMutexLocker lock(&m_mutex);
    return int(std::count_if(m_transfers.cbegin(), m_transfers.cend(),
                             [](const Transfer &t) { return !t.complete; }));
}

// The copy is taken under the lock, so the worker may go on appending while the caller reads it.
QList<MobileReceiverPeer::Transfer> MobileReceiverPeer::transfers() const
{
    QMutexLocker lock(&m_mutex);
    return m_transfers;
}

MobileReceiverPeer::Transfer MobileReceiverPeer::lastTransfer() const
{
    QMutexLocker lock(&m_mutex);
    // With no transfers yet, returns a default one: zero bytes, neither complete nor reset.
    return m_transfers.isEmpty() ? Transfer() : m_transfers.constLast();
}

// Indexes, and with them the saved file names, start over after this.
void MobileReceiverPeer::clearCounters()
{
    QMutexLocker lock(&m_mutex);
    m_transfers.clear();
    m_connections = 0;
    m_bytes = 0;
}
