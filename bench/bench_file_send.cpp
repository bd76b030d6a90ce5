// Sending a 50 MB panel set to the simulated mobile receiver, against bare
// socket writes of the same bytes to the same receiver, in one run: in pieces
// of 4096 bytes each waited for, as the transfer must go, and in one write.
// Each round runs from the connect until the receiver has the whole stream.
// Wall time, since the waiting for each piece is part of what is compared.
// Prints the trimmed mean of alternating rounds with their spread, and exits
// with 1 when the trimmed mean of the rounds' own ratios says the send takes
// more than 1.2 times the bare writes of its pieces: right code reads
// 0.60-0.67 on two cores beside a load of 30, and the progress and events run
// for every piece instead of every few milliseconds 1.69-1.70, which a line
// of 3 let pass.
// The one write is shown beside them: against it the send also pays the
// system's cost of a write per piece, which differs from machine to machine.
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
constexpr double TargetRatio = 1.2;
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

bool sendBare(const QByteArray &bytes, qint64 piece, MobileReceiverPeer &receiver, int n)
{
    QTcpSocket socket;
    socket.connectToHost(ReceiverAddress, MobileReceiverPeer::Port);
    if (!socket.waitForConnected(1000))
        return false;
    for (qint64 at = 0; at < bytes.size(); at += piece) {
        // The whole array is handed over as it is, without a copy.
        if (piece >= bytes.size())
            socket.write(bytes);
        else
            socket.write(bytes.constData() + at, piece);
        while (socket.bytesToWrite() > 0)
            if (!socket.waitForBytesWritten(30000))
                return false;
    }
    socket.disconnectFromHost();
    return waitForTransfer(receiver, n);
}

void printMean(const char *what, const QList<double> &values)
{
    std::printf("  %-17s: %8.1f ms (%.1f .. %.1f)\n", what, BenchSupport::trimmedMean(values),
                *std::min_element(values.cbegin(), values.cend()),
                *std::max_element(values.cbegin(), values.cend()));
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
    QList<double> pieces;
    QList<double> bare;
    int transfers = 0;
    for (int round = 0; round < Rounds; ++round) {
        bool ok = true;
        bare << BenchSupport::elapsedMs(
            [&] { ok = sendBare(bytes, FileSize, receiver, ++transfers); });
        verdict.check(ok, "bare write reached the receiver whole");
        pieces << BenchSupport::elapsedMs(
            [&] { ok = sendBare(bytes, PFileProtocol::ChunkSize, receiver, ++transfers); });
        verdict.check(ok, "bare pieces reached the receiver whole");
        send << BenchSupport::elapsedMs(
            [&] { ok = sendWithProtocol(path, receiver, ++transfers); });
        verdict.check(ok, "file send reached the receiver whole");
    }
    BenchSupport::Pair againstPieces{{send}, {pieces}};
    BenchSupport::Pair againstOne{{send}, {bare}};
    const double ratio = againstPieces.ratio();
    std::printf("50 MB to the mobile receiver, trimmed mean of %d alternating rounds\n", Rounds);
    printMean("file send", send);
    printMean("bare 4096 pieces", pieces);
    printMean("bare one write", bare);
    std::printf("  ratio %.2f against the pieces (%.2f-%.2f; target at most %.1f), %.2f against "
                "one write\n",
                ratio, againstPieces.ratios().min(), againstPieces.ratios().max(), TargetRatio,
                againstOne.ratio());
    verdict.check(ratio <= TargetRatio, "file send within 1.2x of bare writes of its pieces");
    return verdict.exitCode();
}
