// Drains 1,000 queued text requests through the TCP client and its dispatch
// against the simulated processor, and, in the same run, the same requests
// through a bare socket loop that writes each one after the previous reply
// plus one 10 ms tick (the dispatch's pace). Prints the trimmed mean of
// alternating rounds with their spread and the CPU time per request, and exits with 1
// when the client takes more than 1.2 times the bare loop.

#include "BenchSupport.h"
#include "ITcpClient.h"
#include "PProtocol.h"
#include "ProcessorPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

using BenchSupport::cpuMs;

constexpr int Requests = 1000;
constexpr int Rounds = 5;
constexpr int TickMs = 10;
constexpr double Target = 1.2;
const QHostAddress PeerAddress(QStringLiteral("127.0.19.61"));

QByteArray request(int i)
{
    return "GA\"Gain " + QByteArray::number(i % 16) + "\">" + QByteArray::number(i) + '\r';
}

struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
};

// Counts the reply lines and quits the loop at the last one.
class CountingProtocol : public PProtocol
{
public:
    bool processReply(const QByteArray &, const QString &) override
    {
        if (++lines == Requests && pLoop)
            pLoop->quit();
        return true;
    }
    int lines = 0;
    QEventLoop *pLoop = nullptr;
};

bool runClient(const ProcessorPeer &peer, Sample *pSample)
{
    CountingProtocol protocol;
    ITcpClient client;
    client.setProtocol(&protocol);
    client.setAddress(PeerAddress);
    client.setPort(peer.port());
    if (!client.open())
        return false;
    QEventLoop loop;
    protocol.pLoop = &loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);

    const double cpu = cpuMs();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Requests; ++i) {
        const QByteArray bytes = request(i);
        client.send(bytes.constData(), int(bytes.size()), WaitText,
                    bytes.chopped(1).append('=').constData(), 200);
    }
    loop.exec();
    pSample->wallMs = double(clock.nsecsElapsed()) / 1e6;
    pSample->cpuMs = cpuMs() - cpu;
    client.close();
    return protocol.lines == Requests && client.errorCount() == 0;
}

bool runBareSocket(const ProcessorPeer &peer, Sample *pSample)
{
    QTcpSocket socket;
    socket.connectToHost(PeerAddress, peer.port());
    if (!socket.waitForConnected(2000))
        return false;
    QEventLoop loop;
    QTimer tick;
    tick.setSingleShot(true);
    tick.setTimerType(Qt::PreciseTimer);
    int next = 0;
    int answered = 0;
    QByteArray pending;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] { socket.write(request(next++)); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        pending += socket.readAll();
        if (!pending.endsWith('\r'))
            return;
        pending.clear();
        if (++answered == Requests)
            loop.quit();
        else
            tick.start(TickMs);
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);

    const double cpu = cpuMs();
    QElapsedTimer clock;
    clock.start();
    // The dispatch takes its first request at its first tick, too.
    tick.start(TickMs);
    loop.exec();
    pSample->wallMs = double(clock.nsecsElapsed()) / 1e6;
    pSample->cpuMs = cpuMs() - cpu;
    return answered == Requests;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("builder.*.debug=false"));
    ProcessorPeer peer;
    if (!peer.listen(PeerAddress)) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(PeerAddress.toString()));
        return 1;
    }

    // Wall time: both sides wait on the same pace, which is what is compared.
    Bench::Pair wall, cpu;
    for (int round = 0; round < Rounds; ++round) {
        Sample a, b;
        // Alternate which goes first so a busy machine slows both alike.
        const bool clientFirst = round % 2 == 0;
        const bool ok = clientFirst ? runClient(peer, &a) && runBareSocket(peer, &b)
                                    : runBareSocket(peer, &b) && runClient(peer, &a);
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
    std::printf("%d queued text requests, trimmed mean of %d alternating rounds\n", Requests,
                Rounds);
    std::printf("  TCP client + dispatch: %.0f ms (%.0f-%.0f), CPU %.1f us per request\n",
                wall.step.mean(), wall.step.min(), wall.step.max(),
                cpu.step.mean() * 1000.0 / Requests);
    std::printf("  bare socket loop:      %.0f ms (%.0f-%.0f), CPU %.1f us per request\n",
                wall.baseline.mean(), wall.baseline.min(), wall.baseline.max(),
                cpu.baseline.mean() * 1000.0 / Requests);
    std::printf("  ratio %.3f (%.3f-%.3f; target %.1f) %s\n", ratio, ratios.min(), ratios.max(),
                Target, ratio <= Target ? "ok" : "MISSED");
    return ratio <= Target ? 0 : 1;
}
