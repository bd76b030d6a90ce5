// Drains 1,000 queued text requests through the TCP client and its dispatch
// against the simulated processor, and, in the same run, the same requests
// through a bare socket loop that writes each one after the previous reply
// plus one tick of the dispatch's pace. Prints the trimmed mean of
// alternating rounds with their spread and the CPU time per request, and
// exits with 1
//  - when, at the dispatch's own 10 ms pace, the client takes more than 1.2
//    times the bare loop on the wall clock (its waiting: an extra tick per
//    request reads 2);
//  - or when, draining 4,000 requests at a 1 ms pace, the client takes more
//    than 1.35 times the bare loop's CPU time (its work per request: a copy
//    of the queue per request read 1.50, right code 1.04-1.11 on two cores
//    beside a load of 30; over 2,000 requests 1.54 against 1.06-1.21, over
//    1,000 1.27-1.43 against 0.99-1.08; at 10 ms the cost of waking every
//    tick hid it, rounds spreading 0.34-2.43). The line keeps right code's
//    worst reading under 80 % of the excess it allows.
// The simulator runs on a thread of its own, whose CPU time is left out.

#include "BenchSupport.h"
#include "ITcpClient.h"
#include "ITcpClientThread.h"
#include "PProtocol.h"
#include "ProcessorPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <pthread.h>

namespace {

using BenchSupport::cpuMs;

constexpr int Requests = 1000;
// The CPU part's queue: a cost per request that grows with the queue shows
// the more.
constexpr int CpuRequests = 4000;
constexpr int Rounds = 5;
constexpr int TickMs = 10;
constexpr double Target = 1.2;
// At 1 ms a round takes about five seconds a side: 15 of them.
constexpr int CpuRounds = 15;
constexpr int CpuTickMs = 1;
constexpr double CpuTarget = 1.35;
const QHostAddress PeerAddress(QStringLiteral("127.0.19.61"));

QByteArray request(int i)
{
    return "GA\"Gain " + QByteArray::number(i % 16) + "\">" + QByteArray::number(i) + '\r';
}

// The simulator on a thread of its own, with that thread's CPU clock.
class PeerThread
{
public:
    PeerThread()
    {
        m_thread.start();
        // Made on its thread, so that its server and sockets live there too.
        m_waker.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_waker,
            [this] {
                pthread_getcpuclockid(pthread_self(), &m_clock);
                m_peer = new ProcessorPeer;
                m_ready = m_peer->listen(PeerAddress);
                m_port = m_peer->port();
            },
            Qt::BlockingQueuedConnection);
    }
    ~PeerThread()
    {
        QMetaObject::invokeMethod(
            &m_waker, [this] { delete m_peer; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    double cpuMs() const { return BenchSupport::cpuMs(m_clock); }
    quint16 port() const { return m_port; }
    bool ready() const { return m_ready; }

private:
    QThread m_thread;
    QObject m_waker;
    ProcessorPeer *m_peer = nullptr;
    clockid_t m_clock{};
    bool m_ready = false;
    quint16 m_port = 0;
};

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
        if (++lines == expected && pLoop)
            pLoop->quit();
        return true;
    }
    int lines = 0;
    int expected = 0;
    QEventLoop *pLoop = nullptr;
};

bool runClient(const PeerThread &peer, int requests, int tickMs, Sample *pSample)
{
    CountingProtocol protocol;
    ITcpClient client;
    client.setProtocol(&protocol);
    client.dispatcher()->setTickMs(tickMs);
    client.setAddress(PeerAddress);
    client.setPort(peer.port());
    if (!client.open())
        return false;
    QEventLoop loop;
    protocol.pLoop = &loop;
    protocol.expected = requests;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);

    const double cpu = cpuMs() - peer.cpuMs();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < requests; ++i) {
        const QByteArray bytes = request(i);
        client.send(bytes.constData(), int(bytes.size()), WaitText,
                    bytes.chopped(1).append('=').constData(), 200);
    }
    loop.exec();
    pSample->wallMs = double(clock.nsecsElapsed()) / 1e6;
    pSample->cpuMs = cpuMs() - peer.cpuMs() - cpu;
    client.close();
    return protocol.lines == requests && client.errorCount() == 0;
}

bool runBareSocket(const PeerThread &peer, int requests, int tickMs, Sample *pSample)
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
        if (++answered == requests)
            loop.quit();
        else
            tick.start(tickMs);
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);

    const double cpu = cpuMs() - peer.cpuMs();
    QElapsedTimer clock;
    clock.start();
    // The dispatch takes its first request at its first tick, too.
    tick.start(tickMs);
    loop.exec();
    pSample->wallMs = double(clock.nsecsElapsed()) / 1e6;
    pSample->cpuMs = cpuMs() - peer.cpuMs() - cpu;
    return answered == requests;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("builder.*.debug=false"));
    PeerThread peer;
    if (!peer.ready()) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(PeerAddress.toString()));
        return 1;
    }

    // Rounds alternating which side goes first, so a busy machine slows both
    // alike.
    const auto measure = [&peer](int rounds, int requests, int tickMs, Bench::Pair *pWall,
                                 Bench::Pair *pCpu) {
        for (int round = 0; round < rounds; ++round) {
            Sample a, b;
            const bool clientFirst = round % 2 == 0;
            const bool ok = clientFirst ? runClient(peer, requests, tickMs, &a)
                                              && runBareSocket(peer, requests, tickMs, &b)
                                        : runBareSocket(peer, requests, tickMs, &b)
                                              && runClient(peer, requests, tickMs, &a);
            if (!ok) {
                std::fprintf(stderr, "round %d at %d ms: not every request was answered\n",
                             round + 1, tickMs);
                return false;
            }
            pWall->step.add(a.wallMs);
            pWall->baseline.add(b.wallMs);
            pCpu->step.add(a.cpuMs);
            pCpu->baseline.add(b.cpuMs);
        }
        return true;
    };
    const auto print = [](int requests, const char *what, int rounds, const Bench::Pair &wall,
                          const Bench::Pair &cpu) {
        std::printf("%d queued text requests %s, trimmed mean of %d alternating rounds\n", requests,
                    what, rounds);
        std::printf("  TCP client + dispatch: %.0f ms (%.0f-%.0f), CPU %.1f us per request\n",
                    wall.step.mean(), wall.step.min(), wall.step.max(),
                    cpu.step.mean() * 1000.0 / requests);
        std::printf("  bare socket loop:      %.0f ms (%.0f-%.0f), CPU %.1f us per request\n",
                    wall.baseline.mean(), wall.baseline.min(), wall.baseline.max(),
                    cpu.baseline.mean() * 1000.0 / requests);
    };

    // Wall time at the dispatch's pace: both sides wait on it, which is what
    // is compared.
    Bench::Pair wall, cpu;
    if (!measure(Rounds, Requests, TickMs, &wall, &cpu))
        return 1;
    const double ratio = wall.ratio();
    const Bench::Samples ratios = wall.ratios();
    print(Requests, "at a 10 ms pace", Rounds, wall, cpu);
    std::printf("  wall ratio %.3f (%.3f-%.3f; target %.2f) %s\n", ratio, ratios.min(),
                ratios.max(), Target, ratio <= Target ? "ok" : "MISSED");

    // CPU time at a fast pace, where the work per request is not lost
    // beside the cost of waking every 10 ms.
    Bench::Pair fastWall, fastCpu;
    if (!measure(CpuRounds, CpuRequests, CpuTickMs, &fastWall, &fastCpu))
        return 1;
    const double cpuRatio = fastCpu.ratio();
    print(CpuRequests, "at a 1 ms pace", CpuRounds, fastWall, fastCpu);
    std::printf("  CPU ratio %.2f (%.2f-%.2f; target %.2f) %s\n", cpuRatio, fastCpu.ratios().min(),
                fastCpu.ratios().max(), CpuTarget, cpuRatio <= CpuTarget ? "ok" : "MISSED");
    return ratio <= Target && cpuRatio <= CpuTarget ? 0 : 1;
}
