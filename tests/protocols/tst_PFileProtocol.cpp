/*
 * Sends files through PFileProtocol to a simulated receiver on loopback and compares what both
 * ends recorded. Link holds the two ends: open() starts the receiver and connects, the test calls
 * sendFile(), and finish() closes or resets the connection and returns the receiver's record.
 * Sender and receiver share one thread, so the transfer advances through the event loop. The tests
 * cover whole files, broken transfers, a user abort, the ways a receiver can end, and bytes the
 * receiver sends unasked.
 */
#include <QtTest>

#include "ITcpClient.h"
#include "MobileReceiverPeer.h"
#include "PFileProtocol.h"
#include "support/FakeHostProbe.h"

#include <QAbstractButton>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <memory>

namespace {

// Shared by all the tests together with the fixed port, so a Link must be destroyed before the
// next one listens.
const QHostAddress ReceiverAddress(QStringLiteral("127.0.28.1"));

// Bytes that differ at every position, so a lost or repeated chunk shows.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes, which would make all 4096-byte chunks equal. i / 4093
    // adds one more at a step that does not match the chunk size: byte 0 is 0, while byte 4096 is
    // (28672 + 1) & 0xff = 1.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4093) & 0xff);
    return bytes;
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // Named by size, so two files of the same size in one directory would overwrite each other.
    const QString path = dir.filePath(QStringLiteral("set-%1.cpz").arg(bytes.size()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    // The file is flushed and closed as it goes out of scope here, before the caller can send it.
    // An empty path means that opening or writing failed.
    return path;
}

// A receiver, and a sender set up as the model sets up a send.
struct Link
{
    MobileReceiverPeer receiver;
    PFileProtocol protocol;
    // Declared last and so destroyed first, before the protocol that uses it as transport and the
    // receiver it is connected to.
    std::unique_ptr<ITcpClient> pClient;

    // Returns false when listening or connecting fails, and also when the client has its host
    // check enabled or is not the protocol's transport. With hostCheckMs at -1 the interval is
    // left alone; 0 makes a check due at once.
    bool open(MobileReceiverPeer::FailureMode mode, int hostCheckMs = -1)
    {
        // Set before listening, so the mode already holds when the connection is accepted.
        receiver.setFailureMode(mode);
        if (!receiver.listen(ReceiverAddress))
            return false;
        pClient = protocol.connectTo(ReceiverAddress, MobileReceiverPeer::Port, 1000);
        // A check due before the send starts, had the client armed one.
        if (pClient && hostCheckMs >= 0)
            pClient->setHostCheckIntervalMs(hostCheckMs);
        return pClient && !pClient->hostCheckEnabled() && protocol.transport() == pClient.get();
    }

    // As the model ends it: closed when sent, reset otherwise; then the
    // receiver's record of the transfer.
    MobileReceiverPeer::Transfer finish(bool sent)
    {
        // Created before the connection is ended, so an end that is recorded promptly is not
        // missed.
        QSignalSpy ended(&receiver, &MobileReceiverPeer::transferEnded);
        if (sent)
            pClient->endStream(1000);
        else
            pClient->abortConnection();
        // A receiver that cut the stream has recorded it before the spy existed.
        if (receiver.transfers().isEmpty() && !ended.wait(30000))
            return {};
        return receiver.lastTransfer();
    }
};

} // namespace

class tst_PFileProtocol : public QObject
{
    Q_OBJECT
private slots:
    void receiverGetsExactlyTheFile_data();
    void receiverGetsExactlyTheFile();
    void unfinishedTransferEndsWithReset_data();
    void unfinishedTransferEndsWithReset();
    void receiverEndAfterTheLastByte_data();
    void receiverEndAfterTheLastByte();
    void abortAfterFirstChunkResets();
    void hostCheckNeverEntersTheStream();
    void nothingSentWithoutTransportOrFile();
    void unaskedBytesFromTheReceiverStayBounded();
};

void tst_PFileProtocol::receiverGetsExactlyTheFile_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("chunks");
    QTest::addColumn<MobileReceiverPeer::FailureMode>("mode");
    // An empty file is still a successful send: no chunk is signalled, yet the receiver records
    // one complete transfer of 0 bytes.
    QTest::newRow("empty file") << qint64(0) << 0 << MobileReceiverPeer::Healthy;
    QTest::newRow("one full chunk") << qint64(4096) << 1 << MobileReceiverPeer::Healthy;
    // 4096 bytes fill one chunk, so byte 4097 needs a second chunk that holds a single byte.
    QTest::newRow("one byte more") << qint64(4097) << 2 << MobileReceiverPeer::Healthy;
    // 5 << 20 is 5242880 bytes, exactly 1280 chunks of 4096.
    QTest::newRow("5 MB archive") << qint64(5 << 20) << 1280 << MobileReceiverPeer::Healthy;
    QTest::newRow("garbage answered") << qint64(5 << 20) << 1280 << MobileReceiverPeer::Garbage;
    // 73 full chunks make 299008 bytes and the last 992 go in a 74th.
    QTest::newRow("slow reader") << qint64(300000) << 74 << MobileReceiverPeer::SlowReader;
}

void tst_PFileProtocol::receiverGetsExactlyTheFile()
{
    QFETCH(qint64, size);
    QFETCH(int, chunks);
    QFETCH(MobileReceiverPeer::FailureMode, mode);
    QTemporaryDir dir;
    const QByteArray bytes = pattern(size);
    const QString path = writeFile(dir, bytes);
    QVERIFY(!path.isEmpty());
    Link link;
    QVERIFY(link.open(mode));
    QSignalSpy sent(&link.protocol, &PFileProtocol::chunkSent);

    QVERIFY(link.protocol.sendFile(path));
    QCOMPARE(link.protocol.outcome(), PFileProtocol::Sent);
    QCOMPARE(sent.size(), chunks);
    // The signal carries the running total, so its last value is the file size. An empty file has
    // no last signal to look at.
    if (chunks > 0)
        QCOMPARE(sent.constLast().constFirst().toLongLong(), size);
    const MobileReceiverPeer::Transfer transfer = link.finish(true);
    QVERIFY(transfer.complete);
    QVERIFY(!transfer.reset);
    QCOMPARE(transfer.bytes, size);
    QVERIFY(transfer.data == bytes);
    // The file went over one connection; a reconnect or a second attempt would show here.
    QCOMPARE(link.receiver.connectionCount(), 1);
    QCOMPARE(link.receiver.completeTransfers(), 1);
}

void tst_PFileProtocol::unfinishedTransferEndsWithReset_data()
{
    QTest::addColumn<MobileReceiverPeer::FailureMode>("mode");
    QTest::addColumn<qint64>("size");
    // How long a write waits for the receiver: short only where the wait
    // running out is the failure.
    QTest::addColumn<int>("writeWaitMs");
    QTest::newRow("refused after accept")
        << MobileReceiverPeer::Refuse << qint64(5 << 20) << int(PFileProtocol::DefaultWriteWaitMs);
    QTest::newRow("dropped after 8 KB") << MobileReceiverPeer::DropAfter << qint64(5 << 20)
                                        << int(PFileProtocol::DefaultWriteWaitMs);
    // More than every buffer between the two ends can hold.
    QTest::newRow("silent") << MobileReceiverPeer::Silence << qint64(24 << 20) << 300;
}

void tst_PFileProtocol::unfinishedTransferEndsWithReset()
{
    QFETCH(MobileReceiverPeer::FailureMode, mode);
    QFETCH(qint64, size);
    QFETCH(int, writeWaitMs);
    QTemporaryDir dir;
    const QString path = writeFile(dir, pattern(size));
    Link link;
    // 8192 bytes are two chunks, far below any size in the table, so the dropped transfer ends in
    // mid-file.
    link.receiver.setDropAfterBytes(8192);
    link.protocol.setWriteWaitMs(writeWaitMs);
    MobileReceiverPeer::Transfer transfer;
    // A refusing receiver can be seen in two ways, depending on timing: the connection opens and
    // the send fails, or the reset arrives first and open() itself fails. Both must end in a
    // transfer recorded as reset.
    if (link.open(mode)) {
        QVERIFY(!link.protocol.sendFile(path));
        QCOMPARE(link.protocol.outcome(), PFileProtocol::Failed);
        QVERIFY(link.protocol.bytesSent() < size);
        transfer = link.finish(false);
    } else {
        // A reset that comes before the connect wait ends refuses the connection itself.
        QVERIFY(link.receiver.isListening());
        // Only the refusing receiver may make open() fail; in another mode this would be a real
        // connection error.
        QCOMPARE(mode, MobileReceiverPeer::Refuse);
        // The receiver makes its record from the event loop, so it may not be there yet when
        // open() returns.
        QTRY_VERIFY(!link.receiver.transfers().isEmpty());
        transfer = link.receiver.lastTransfer();
    }
    QVERIFY(!transfer.complete);
    QVERIFY(transfer.reset);
    QVERIFY(transfer.bytes < size);
    QCOMPARE(link.receiver.completeTransfers(), 0);
    QVERIFY(link.receiver.abortedTransfers() >= 1);
}

// Every way a receiver that took every byte can end the connection: only an
// orderly close makes the send a success.
void tst_PFileProtocol::receiverEndAfterTheLastByte_data()
{
    QTest::addColumn<MobileReceiverPeer::FailureMode>("mode");
    QTest::addColumn<PFileProtocol::Outcome>("outcome");
    QTest::addColumn<PFileProtocol::Failure>("failure");
    // Whether the receiver itself saw the sender's end of the stream.
    QTest::addColumn<bool>("sawTheEnd");
    // How long the sender waits for the receiver's end: short only for the
    // receiver that never ends.
    QTest::addColumn<int>("writeWaitMs");
    // The protocol's own default, for the rows where the receiver ends the connection and the wait
    // is not expected to run out.
    constexpr int Long = PFileProtocol::DefaultWriteWaitMs;
    QTest::newRow("closes after the sender's end")
        << MobileReceiverPeer::Healthy << PFileProtocol::Sent << PFileProtocol::NoFailure << true
        << Long;
    QTest::newRow("closes in order at the last byte")
        << MobileReceiverPeer::CloseAfter << PFileProtocol::Sent << PFileProtocol::NoFailure
        << false << Long;
    QTest::newRow("resets at the last byte")
        << MobileReceiverPeer::DropAfter << PFileProtocol::Failed << PFileProtocol::ReceiverReset
        << false << Long;
    // The receiver has seen the sender's end but never closes its side, so the send fails once the
    // 2000 ms are over even though every byte arrived.
    QTest::newRow("never ends") << MobileReceiverPeer::HoldOpen << PFileProtocol::Failed
                                << PFileProtocol::NoReceiverEnd << true << 2000;
}

void tst_PFileProtocol::receiverEndAfterTheLastByte()
{
    QFETCH(MobileReceiverPeer::FailureMode, mode);
    QFETCH(PFileProtocol::Outcome, outcome);
    QFETCH(PFileProtocol::Failure, failure);
    QFETCH(bool, sawTheEnd);
    QFETCH(int, writeWaitMs);
    // Four full chunks and one of 3616 bytes, so the last byte falls inside a partial chunk.
    constexpr qint64 Size = 20000;
    QTemporaryDir dir;
    const QByteArray bytes = pattern(Size);
    const QString path = writeFile(dir, bytes);
    Link link;
    // The limit equals the file size, which makes the close and reset modes act exactly at the
    // last byte.
    link.receiver.setDropAfterBytes(Size);
    link.protocol.setWriteWaitMs(writeWaitMs);
    QVERIFY(link.open(mode));
    // Created before sendFile(), which itself waits for the receiver's end; the transfer can be
    // recorded while that call runs.
    QSignalSpy ended(&link.receiver, &MobileReceiverPeer::transferEnded);

    QCOMPARE(link.protocol.sendFile(path), outcome == PFileProtocol::Sent);
    QCOMPARE(link.protocol.outcome(), outcome);
    QCOMPARE(link.protocol.failure(), failure);
    // Every byte counts as sent in the failing rows too. What makes them fail is the way the
    // connection ended, which failure() tells apart.
    QCOMPARE(link.protocol.bytesSent(), Size);
    QCOMPARE(link.protocol.bytesLeft(), qint64(0));
    // The receiver had the whole file in every row.
    QVERIFY(!link.receiver.transfers().isEmpty() || ended.wait(30000));
    const MobileReceiverPeer::Transfer transfer = link.receiver.lastTransfer();
    QCOMPARE(transfer.bytes, Size);
    QVERIFY(transfer.data == bytes);
    // Complete means that the receiver saw the sender's end of stream, which is not the same as a
    // successful send: "never ends" is complete here and still Failed at the sender.
    QCOMPARE(transfer.complete, sawTheEnd);
    QCOMPARE(link.receiver.connectionCount(), 1);
}

void tst_PFileProtocol::abortAfterFirstChunkResets()
{
    QTemporaryDir dir;
    // 1 << 20 bytes are 256 chunks, so an abort that came late would show clearly in bytesSent().
    const QString path = writeFile(dir, pattern(1 << 20));
    Link link;
    QVERIFY(link.open(MobileReceiverPeer::Healthy));
    QString label;
    QString button;
    bool onTop = false;
    Qt::WindowModality modality = Qt::NonModal;
    // Runs inside sendFile(), the only time the progress dialog can be inspected: it is gone again
    // once the call returns. Values are copied out and compared afterwards.
    connect(&link.protocol, &PFileProtocol::chunkSent, this, [&](qint64) {
        QProgressDialog *progress = link.protocol.progressDialog();
        // After the click the dialog counts as canceled, so a further signal would not overwrite
        // what was read at the first chunk.
        if (!progress || progress->wasCanceled())
            return;
        label = progress->labelText();
        onTop = progress->isVisible() && progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        modality = progress->windowModality();
        const auto buttons = progress->findChildren<QAbstractButton *>();
        if (!buttons.isEmpty()) {
            button = buttons.constFirst()->text();
            // click() acts at once, so the dialog is canceled before the sender gets control back
            // from the signal.
            buttons.constFirst()->click();
        }
    });

    QVERIFY(!link.protocol.sendFile(path));
    QCOMPARE(label, QStringLiteral("Sending to Mobile Device..."));
    QCOMPARE(button, QStringLiteral("Abort"));
    QVERIFY(onTop);
    QCOMPARE(modality, Qt::WindowModal);
    QCOMPARE(link.protocol.outcome(), PFileProtocol::Aborted);
    // The abort is noticed before a second chunk is written.
    QCOMPARE(link.protocol.bytesSent(), qint64(PFileProtocol::ChunkSize));
    QCOMPARE(link.protocol.progressDialog(), nullptr);
    const MobileReceiverPeer::Transfer transfer = link.finish(false);
    QVERIFY(!transfer.complete);
    QVERIFY(transfer.reset);
    // Not an equality, because a reset may discard bytes the receiver has not read yet.
    QVERIFY(transfer.bytes <= PFileProtocol::ChunkSize);
}

void tst_PFileProtocol::hostCheckNeverEntersTheStream()
{
    // A probe that never gets an answer would write its "SUB" into the stream.
    FakeHostProbe::Install probe(UHostProbe::NoAnswer);
    QTemporaryDir dir;
    const QByteArray bytes = pattern(400000);
    const QString path = writeFile(dir, bytes);
    Link link;
    // Due at once: an armed check would run at the first events of the send.
    QVERIFY(link.open(MobileReceiverPeer::SlowReader, 0));
    // Sticky: one chunk at which the timer was running is enough to fail the test, even if it
    // stops later.
    bool armed = false;
    connect(&link.protocol, &PFileProtocol::chunkSent, this,
            [&](qint64) { armed = armed || link.pClient->hostStatusTimer().isActive(); });

    QVERIFY(link.protocol.sendFile(path));
    QVERIFY(!armed);
    QVERIFY(FakeHostProbe::launches().isEmpty());
    const MobileReceiverPeer::Transfer transfer = link.finish(true);
    QVERIFY(transfer.complete);
    QVERIFY(transfer.data == bytes);
}

void tst_PFileProtocol::nothingSentWithoutTransportOrFile()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, pattern(10));
    // Never connected, so it has no transport. The outcome is NotStarted rather than Failed, which
    // is kept for sends that began.
    PFileProtocol unbound;
    QVERIFY(!unbound.sendFile(path));
    QCOMPARE(unbound.outcome(), PFileProtocol::NotStarted);

    Link link;
    QVERIFY(link.open(MobileReceiverPeer::Healthy));
    QSignalSpy sent(&link.protocol, &PFileProtocol::chunkSent);
    QVERIFY(!link.protocol.sendFile(dir.filePath(QStringLiteral("missing.cpz"))));
    QCOMPARE(link.protocol.outcome(), PFileProtocol::NotStarted);
    QCOMPARE(sent.size(), 0);
    // The connection was opened but carried nothing, so the receiver records a transfer of 0
    // bytes.
    QCOMPARE(link.finish(false).bytes, qint64(0));
}

void tst_PFileProtocol::unaskedBytesFromTheReceiverStayBounded()
{
    // The sender never asks anything, so nothing ever emptied its reply list.
    constexpr qint64 Flood = 4 << 20;
    QTemporaryDir dir;
    const QByteArray bytes = pattern(4097);
    const QString path = writeFile(dir, bytes);
    QVERIFY(!path.isEmpty());
    Link link;
    // Set before open(), since the receiver can begin to chatter as soon as the connection is
    // there.
    link.receiver.setChatterBytes(Flood);
    QVERIFY(link.open(MobileReceiverPeer::Chatter));
    // Read as it comes and dropped: nothing of it is kept.
    QTRY_COMPARE_WITH_TIMEOUT(link.pClient->droppedStreamBytes(), Flood, 20000);
    QCOMPARE(link.pClient->replyListSize(), 0);
    QCOMPARE(link.pClient->receiveBuffer().bytesIn(), qint64(0));

    // The connection must still carry a file after the flood; 4097 bytes take two chunks.
    QVERIFY(link.protocol.sendFile(path));
    const MobileReceiverPeer::Transfer transfer = link.finish(true);
    QVERIFY(transfer.complete);
    QVERIFY(transfer.data == bytes);
}

// A full widget application is needed here, because a send shows a QProgressDialog.
QTEST_MAIN(tst_PFileProtocol)
#include "tst_PFileProtocol.moc"
