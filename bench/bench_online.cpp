// The builder online with 500 bound controls on four simulated processors,
// against a bare client in the same run that sends the same number of
// requests (read from the simulators' counters) over the same time and reads
// the replies. The simulators run on a thread of their own, whose CPU time is
// taken out of the process's. Five alternating rounds of 10 s each way (a
// control asks for its value at every fourth visit of a 2.5 s sweep, so a
// shorter window would see few requests); prints the medians with their
// spread and exits with 1 when the builder takes more than 3 times the bare
// client's CPU time or more than 5% of one core.

#include "BenchSupport.h"
#include "KMainController.h"
#include "MModel.h"
#include "ProcessorPeer.h"

#include "../tests/support/OnlineDesign.h"

#include <QAction>
#include <QApplication>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <pthread.h>

namespace {

constexpr int Processors = 4;
constexpr int ControlsPerProcessor = 125;
constexpr int Rounds = 5;
constexpr int WindowMs = 10000;
constexpr double RatioTarget = 3.0;
constexpr double CoreShareTarget = 0.05;

// The simulators and the CPU clock of the thread they run on.
class PeerHost
{
public:
    PeerHost()
    {
        m_thread.start();
        for (int i = 0; i < Processors; ++i) {
            auto *peer = new ProcessorPeer;
            peer->moveToThread(&m_thread);
            m_peers << peer;
        }
        QMetaObject::invokeMethod(
            m_peers.first(), [this] { pthread_getcpuclockid(pthread_self(), &m_clock); },
            Qt::BlockingQueuedConnection);
    }
    ~PeerHost()
    {
        for (ProcessorPeer *peer : std::as_const(m_peers))
            QMetaObject::invokeMethod(
                peer, [peer] { delete peer; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool listen()
    {
        bool ok = true;
        QMetaObject::invokeMethod(
            m_peers.first(), [this, &ok] { ok = OnlineDesign::listenAll(m_peers, 40, 1); },
            Qt::BlockingQueuedConnection);
        return ok;
    }
    int requests() const
    {
        int total = 0;
        for (ProcessorPeer *peer : m_peers)
            QMetaObject::invokeMethod(
                peer, [peer, &total] { total += int(peer->received().size()); },
                Qt::BlockingQueuedConnection);
        return total;
    }
    double cpuMs() const { return BenchSupport::cpuMs(m_clock); }
    const QList<ProcessorPeer *> &peers() const { return m_peers; }

private:
    QThread m_thread;
    QList<ProcessorPeer *> m_peers;
    clockid_t m_clock{};
};

struct Sample
{
    int requests = 0;
    double cpuMs = 0;
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Builder CPU time while online for one window.
Sample builderRound(QAction *goOnline, PeerHost &host)
{
    const int before = host.requests();
    const double peerBefore = host.cpuMs();
    const double start = BenchSupport::cpuMs();
    goOnline->trigger();
    runFor(WindowMs);
    goOnline->trigger();
    const double cpu = BenchSupport::cpuMs() - start - (host.cpuMs() - peerBefore);
    return {host.requests() - before, cpu};
}

// The same number of requests over the same time through plain sockets.
Sample bareRound(PeerHost &host, int requests)
{
    const int before = host.requests();
    const double peerBefore = host.cpuMs();
    const double start = BenchSupport::cpuMs();
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (ProcessorPeer *peer : host.peers()) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(peer->address(), peer->port());
        socket->waitForConnected(1000);
        QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(),
                         [s = socket.get()] { s->readAll(); });
        sockets.push_back(std::move(socket));
    }
    int sent = 0;
    QTimer pace;
    const int steps = WindowMs / 5;
    int step = 0;
    QEventLoop loop;
    QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
        ++step;
        const int due = requests * step / steps;
        for (; sent < due; ++sent) {
            const QByteArray command =
                "GA\"Gain " + QByteArray::number(sent % ControlsPerProcessor + 1) + "\">2\r";
            sockets[size_t(sent % Processors)]->write(command);
        }
        if (step >= steps)
            loop.quit();
    });
    pace.start(5);
    loop.exec();
    runFor(50); // the last replies
    sockets.clear();
    const double cpu = BenchSupport::cpuMs() - start - (host.cpuMs() - peerBefore);
    return {host.requests() - before, cpu};
}

QStringList panelControls()
{
    QStringList controls;
    for (int p = 1; p <= Processors; ++p) {
        for (int i = 0; i < ControlsPerProcessor; ++i) {
            const int n = (p - 1) * ControlsPerProcessor + i;
            controls << OnlineDesign::muteControl(QStringLiteral("Mute %1").arg(n), p, 4000 + n,
                                                  10 + (n % 10) * 20, 10 + (n / 10) * 10,
                                                  QStringLiteral("Gain %1").arg(i + 1));
        }
    }
    return controls;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchSupport::quietLogs();
    BenchSupport::Verdict verdict;

    PeerHost host;
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("plan.tkw"));
    const QString panel = dir.filePath(QStringLiteral("panel.tpl"));
    const bool ready = host.listen() && OnlineDesign::writeDesign(design, host.peers())
                       && OnlineDesign::writePanel(panel, panelControls());
    verdict.check(ready, "simulators and fixture ready");
    if (!ready)
        return verdict.exitCode();

    MModel model;
    auto *main = new KMainController();
    main->setModel(&model);
    main->setApplication(&app);
    model.addController(main);
    model.resetEditing();
    verdict.check(model.loadDesign(design) && model.newFromTemplate(panel),
                  "design and panel loaded");
    QAction *goOnline = main->action(ActionGoOnline);
    goOnline->setEnabled(true);
    runFor(500);

    std::vector<double> builderCpu;
    std::vector<double> bareCpu;
    std::vector<double> ratios;
    int builderRequests = 0;
    for (int round = 0; round < Rounds; ++round) {
        const Sample builder = builderRound(goOnline, host);
        const Sample bare = bareRound(host, builder.requests);
        builderRequests += builder.requests;
        builderCpu.push_back(builder.cpuMs);
        bareCpu.push_back(bare.cpuMs);
        ratios.push_back(builder.cpuMs / std::max(bare.cpuMs, 0.001));
        std::printf("round %d: builder %d requests %.1f ms CPU, bare %d requests %.1f ms CPU\n",
                    round + 1, builder.requests, builder.cpuMs, bare.requests, bare.cpuMs);
    }
    const double ratio = median(ratios);
    const double share = median(builderCpu) / WindowMs;
    std::printf("online, %d controls on %d processors, %d rounds of %d ms each way\n",
                Processors * ControlsPerProcessor, Processors, Rounds, WindowMs);
    std::printf(
        "builder CPU median %.1f ms (%.1f..%.1f), bare client median %.1f ms (%.1f..%.1f)\n",
        median(builderCpu), *std::min_element(builderCpu.begin(), builderCpu.end()),
        *std::max_element(builderCpu.begin(), builderCpu.end()), median(bareCpu),
        *std::min_element(bareCpu.begin(), bareCpu.end()),
        *std::max_element(bareCpu.begin(), bareCpu.end()));
    std::printf(
        "ratio median %.2f (%.2f..%.2f), target %.1f; builder %.2f%% of a core, target %.0f%%\n",
        ratio, *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()), RatioTarget, share * 100,
        CoreShareTarget * 100);
    verdict.check(builderRequests > 0, "the builder polled the simulators");
    verdict.check(ratio <= RatioTarget, "builder CPU within 3 times the bare client's");
    verdict.check(share < CoreShareTarget, "builder under 5% of a core");
    return verdict.exitCode();
}
