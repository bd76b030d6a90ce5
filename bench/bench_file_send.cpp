// Sending a 50 MB panel set to the simulated mobile receiver, against one bare
// socket write of the same bytes to the same receiver, in one run. Each round
// runs from the connect until the receiver has the whole stream. Prints the
// median of alternating rounds with their spread and exits with 1 when the
// send takes more than three times the bare write.
#include "BenchSupport.h"
#include "ITcpClient.h"
#include "MobileReceiverPeer.h"
#include "PFileProtocol.h"

#include <QApplication>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 FileSize = 50LL << 20;
constexpr int Rounds = 5;
constexpr double TargetRatio = 3.0;
const QHostAddress ReceiverAddress(QStringLiteral("127.0.28.6"));

// Until the receiver has recorded its n-th transfer; false when it was not whole.
bool waitForTransfer(const MobileReceiverPeer &receiver, int n)
{
    while (receiver.transfers().size() < n)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const MobileReceiverPeer::Transfer last = receiver.lastTransfer();
    return last.complete && last.bytes == FileSize;
}

bool sendWithProtocol(const QString &path, MobileReceiverPeer &receiver, int n)
{
    PFileProtocol protocol;
    const std::unique_ptr<ITcpClient> client =
        protocol.connectTo(ReceiverAddress, MobileReceiverPeer::Port, 1000);
    if (!client)
        return false;
    const bool sent = protocol.sendFile(path);
    client->endStream(1000);
    client->setProtocol(nullptr);
    return sent && waitForTransfer(receiver, n);
}

bool sendBare(const QByteArray &bytes, MobileReceiverPeer &receiver, int n)
{
    QTcpSocket socket;
    socket.connectToHost(ReceiverAddress, MobileReceiverPeer::Port);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(bytes);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(30000))
            return false;
    socket.disconnectFromHost();
    return waitForTransfer(receiver, n);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BenchSupport::Verdict verdict;
    QTemporaryDir dir;
    QByteArray bytes(FileSize, Qt::Uninitialized);
    for (qint64 i = 0; i < FileSize; ++i)
        bytes[i] = char((i * 31) >> 3);
    const QString path = dir.filePath(QStringLiteral("big.cpz"));
    {
        QFile file(path);
        verdict.check(file.open(QIODevice::WriteOnly) && file.write(bytes) == FileSize,
                      "writing the file");
    }
    MobileReceiverPeer receiver;
    receiver.setKeepData(false);
    verdict.check(receiver.listen(ReceiverAddress), "listening on 127.0.28.6");

    QList<double> send;
    QList<double> bare;
    int transfers = 0;
    for (int round = 0; round < Rounds; ++round) {
        bool ok = true;
        bare << BenchSupport::elapsedMs([&] { ok = sendBare(bytes, receiver, ++transfers); });
        verdict.check(ok, "bare write reached the receiver whole");
        send << BenchSupport::elapsedMs(
            [&] { ok = sendWithProtocol(path, receiver, ++transfers); });
        verdict.check(ok, "file send reached the receiver whole");
    }
    const double sendMs = median(send);
    const double bareMs = median(bare);
    const double ratio = sendMs / bareMs;
    std::printf("50 MB to the mobile receiver, median of %d alternating rounds\n", Rounds);
    std::printf("  file send : %8.1f ms (%.1f .. %.1f)\n", sendMs,
                *std::min_element(send.cbegin(), send.cend()),
                *std::max_element(send.cbegin(), send.cend()));
    std::printf("  bare write: %8.1f ms (%.1f .. %.1f)\n", bareMs,
                *std::min_element(bare.cbegin(), bare.cend()),
                *std::max_element(bare.cbegin(), bare.cend()));
    std::printf("  ratio %.2f (target at most %.1f)\n", ratio, TargetRatio);
    verdict.check(ratio <= TargetRatio, "file send within 3x of one bare write");
    return verdict.exitCode();
}
