// Drains 1,000 single requests and 200 batches of eight through the array
// protocol, the datagram client and its dispatch against the simulated
// array, and, in the same run, the same datagrams through a bare socket loop
// that sends each one after the previous reply plus one 10 ms tick (the
// dispatch's pace). Prints the trimmed mean of alternating rounds with their
// spread and the CPU time per request, and exits with 1 when the client
// takes more than 1.2 times the bare loop.

#include "ArrayPeer.h"
#include "BenchSupport.h"
#include "IUDPClient.h"
#include "PKVL40RProtocol.h"
#include "TText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using BenchSupport::cpuMs;

constexpr int Singles = 1000;
constexpr int Batches = 200;
constexpr int BatchSize = 8;
constexpr int TickMs = 10;
constexpr double Target = 1.2;
const int BatchKinds[BatchSize] = {9, 12, 15, 18, 21, 22, 23, 24};
const QHostAddress PeerAddress(QStringLiteral("127.0.42.100"));

struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
};

// The datagrams the protocol sends, in order.
QList<QByteArray> datagrams(const PKVL40RProtocol &protocol)
{
    QList<QByteArray> out;
    for (int i = 0; i < Singles; ++i)
        out << protocol.commandText(8).toUtf8();
    QByteArray batch;
    for (int kind : BatchKinds)
        batch += protocol.commandText(kind).toUtf8();
    for (int i = 0; i < Batches; ++i)
        out << batch;
    return out;
}

bool runClient(const ArrayPeer &peer, Sample *pSample)
{
    PKVL40RProtocol protocol;
    IUDPClient client;
    client.setProtocol(&protocol);
    client.setAddress(PeerAddress);
    client.setPort(peer.port());
    protocol.setInterface(&client);
    if (!client.open())
        return false;
    QEventLoop loop;
    int answered = 0;
    int failed = 0;
    const int expected = Singles + Batches * BatchSize;
    std::vector<std::unique_ptr<TText>> texts;
    texts.reserve(expected);
    for (int i = 0; i < expected; ++i) {
        auto text = std::make_unique<TText>();
        text->setRequestKind(i < Singles ? 8 : BatchKinds[(i - Singles) % BatchSize]);
        TText *pText = text.get();
        QObject::connect(pText, &TTransform::replyValueReady, &loop, [&, pText] {
            failed += !pText->errorText().isEmpty();
            if (++answered == expected)
                loop.quit();
        });
        texts.push_back(std::move(text));
    }
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);

    const double cpu = cpuMs();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Singles; ++i)
        protocol.sendValue(texts[size_t(i)].get());
    for (int b = 0; b < Batches; ++b) {
        QList<TTransform *> list;
        for (int k = 0; k < BatchSize; ++k)
            list << texts[size_t(Singles + b * BatchSize + k)].get();
        protocol.requestList(list);
    }
    loop.exec();
    pSample->wallMs = double(clock.nsecsElapsed()) / 1e6;
    pSample->cpuMs = cpuMs() - cpu;
    client.close();
    return answered == expected && failed == 0 && client.errorCount() == 0;
}

bool runBareSocket(const ArrayPeer &peer, const QList<QByteArray> &sends, Sample *pSample)
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::AnyIPv4, 0))
        return false;
    QEventLoop loop;
    QTimer tick;
    tick.setSingleShot(true);
    tick.setTimerType(Qt::PreciseTimer);
    qsizetype next = 0;
    qsizetype answered = 0;
    auto sendNext = [&] { socket.writeDatagram(sends.at(next++), PeerAddress, peer.port()); };
    QObject::connect(&tick, &QTimer::timeout, &loop, sendNext);
    QObject::connect(&socket, &QUdpSocket::readyRead, &loop, [&] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram reply = socket.receiveDatagram();
            if (!reply.isValid())
                return;
            if (++answered == sends.size())
                loop.quit();
            else
                tick.start(TickMs);
        }
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);

    const double cpu = cpuMs();
    QElapsedTimer clock;
    clock.start();
    // The dispatch takes its first request at its first tick, too.
    tick.start(TickMs);
    loop.exec();
    pSample->wallMs = double(clock.nsecsElapsed()) / 1e6;
    pSample->cpuMs = cpuMs() - cpu;
    return answered == sends.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("builder.*.debug=false"));
    ArrayPeer peer;
    if (!peer.listen(PeerAddress)) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(PeerAddress.toString()));
        return 1;
    }
    const QList<QByteArray> sends = datagrams(PKVL40RProtocol());
    // Five rounds of about 25 s: the pace, not the machine, sets their length.
    const int rounds = BenchSupport::rounds(5);
    // Wall time: both sides wait on the same pace, which is what is compared.
    Bench::Pair wall, cpu;
    for (int round = 0; round < rounds; ++round) {
        Sample a, b;
        const bool clientFirst = round % 2 == 0;
        const bool ok = clientFirst ? runClient(peer, &a) && runBareSocket(peer, sends, &b)
                                    : runBareSocket(peer, sends, &b) && runClient(peer, &a);
        if (!ok) {
            std::fprintf(stderr, "round %d: not every request was answered\n", round + 1);
            return 1;
        }
        wall.step.add(a.wallMs);
        wall.baseline.add(b.wallMs);
        cpu.step.add(a.cpuMs);
        cpu.baseline.add(b.cpuMs);
    }

    const double ratio = wall.ratio();
    const Bench::Samples ratios = wall.ratios();
    const int requests = Singles + Batches;
    std::printf("%d single requests and %d batches of %d, trimmed mean of %d alternating rounds\n",
                Singles, Batches, BatchSize, rounds);
    std::printf("  array protocol + UDP client + dispatch: %.0f ms (%.0f-%.0f), CPU %.1f us per "
                "request\n",
                wall.step.mean(), wall.step.min(), wall.step.max(),
                cpu.step.mean() * 1000.0 / requests);
    std::printf("  bare socket loop:                       %.0f ms (%.0f-%.0f), CPU %.1f us per "
                "request\n",
                wall.baseline.mean(), wall.baseline.min(), wall.baseline.max(),
                cpu.baseline.mean() * 1000.0 / requests);
    std::printf("  ratio %.3f (%.3f-%.3f; target %.1f) %s\n", ratio, ratios.min(), ratios.max(),
                Target, ratio <= Target ? "ok" : "MISSED");
    return ratio <= Target ? 0 : 1;
}
