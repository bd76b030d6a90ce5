// The builder online with 500 bound controls on four simulated processors,
// against a bare client in the same run that uses none of the application's
// code: plain sockets polling at the builder's pace (a 250 ms tick starting a
// sweep that visits one control every 5 ms, each control asking at every
// fourth visit; the client wakes only for the visits that ask), sending the
// very requests the builder sent in the round (read back from the simulators), reading
// the replies and showing each on one of 500 plain QML buttons on a window
// of its own. The simulators run on a thread of their own, whose CPU time is
// taken out of the process's. Seven alternating rounds of 10 s each way (a
// control asks for its value at every fourth visit of a 2.5 s sweep, and all
// of them in the same sweep: a shorter window would hold that sweep in one
// round and not in the next); the first round warms up and is not counted,
// the ratio is the trimmed mean of the other rounds' own ratios. Exits with 1
// when the builder takes more than 3 times the bare client's CPU time or more
// than 5% of one core.
//
// Why the warm-up and the trimmed mean: the first round paid the first
// layout and polish of both panels (1.5 to 2.3 times the other rounds' CPU
// time on both sides, in one run 422 against 99 to 117 ms for the builder),
// and with seven rounds and their median the figure followed one round that
// a neighbour's load spread unevenly over its two halves (rounds' ratios 0.6
// to 2.9 in one run, medians 2.12 to 3.18 on CI): the trimmed mean of six
// counts the four middle rounds.
//
// Wake-ups: the main thread's wake-ups a request in the counted rounds,
// against the bare client's, which wakes only for the visits that ask. A
// sweep that woke the GUI thread at every visit, also those that ask nothing,
// costs little CPU time a wake-up and read 2.02 to 2.46 on the time ratio,
// within its line, but twice the wake-ups: 2.48 to 2.54 against right code's
// 1.21 to 1.28. Exits with 1 above 2.0; the figure follows the timing, so
// right code keeps 36 % of the line as room.
//
// Signals: the signals the main thread emits a request answered, beyond the
// bare client's a request (its sockets and timers emit some too), counted in
// one more round each way after the timed ones (counting slows every
// emission). A pass made twice emits its signals twice on any machine, where
// its time hides in the ratio's noise: each reply dispatched twice to its
// controls costs the builder 7 % of its CPU time, and one more signal a
// reply. The event loop's own signals at each wake-up are left out, their
// number follows the timing. Exits with 1 above 4.9: right code 4.40, each
// reply dispatched twice 5.38, a sweep waking at every visit 6.98.

#include "BenchSupport.h"
#include "KMainController.h"
#include "MModel.h"
#include "ProcessorPeer.h"
#include "SignalCount.h"

#include "../tests/support/OnlineDesign.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>

namespace {

constexpr int Processors = 4;
constexpr int ControlsPerProcessor = 125;
// Rounds counted, after one that warms up.
constexpr int Rounds = 6;
constexpr int WindowMs = 10000;
constexpr double RatioTarget = 3.0;
// Unoptimised, our side of the sockets against a bare client: as measured
// for a debug build (3.2, rounds 1.4 to 3.6).
constexpr double RatioDebugBound = 4.5;
constexpr double CoreShareTarget = 0.05;
// The main thread's wake-ups a request against the bare client's: right
// code 1.21 to 1.28, a sweep waking at its silent visits 2.48 to 2.54.
constexpr double WakeUpTarget = 2.0;
// Signals a request answered beyond the bare client's, in a round of their
// own: right code 4.40, a second dispatch of each reply 5.38 (one more a
// reply); the line halfway, half a signal a request of room each side.
constexpr double ExtraSignalsTarget = 4.9;
// The pace of polling: a tick, a step of the sweep, visits per request.
constexpr int TickMs = 250;
constexpr int StepMs = 5;
constexpr int PollDivider = 4;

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
    // What each simulator has received so far.
    QList<QList<QByteArray>> received() const
    {
        QList<QList<QByteArray>> all;
        for (ProcessorPeer *peer : m_peers)
            QMetaObject::invokeMethod(
                peer, [peer, &all] { all << peer->received(); }, Qt::BlockingQueuedConnection);
        return all;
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
    double switchMs = 0; // going online and offline, part of cpuMs
    double threadMs = 0; // the main thread's share of cpuMs
    long wakeUps = 0;    // the main thread's sleeps that ended, its wake-ups
};

// The times the calling thread went to sleep so far: each is a wake-up.
long threadWaits()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// One request of a round: the simulator it went to and its text.
struct Request
{
    int peer = 0;
    QByteArray command;
};

// The commands the simulators received since a count of each.
QList<Request> receivedSince(const PeerHost &host, const QList<qsizetype> &counts)
{
    QList<Request> requests;
    const QList<QList<QByteArray>> all = host.received();
    for (int p = 0; p < all.size(); ++p) {
        for (qsizetype i = counts.value(p); i < all.at(p).size(); ++i)
            requests.append({p, all.at(p).at(i) + '\r'});
    }
    return requests;
}

QList<qsizetype> receivedCounts(const PeerHost &host)
{
    QList<qsizetype> counts;
    for (const QList<QByteArray> &received : host.received())
        counts << received.size();
    return counts;
}

// A button drawn with plain items: frame, caption, press area.
const char *const PlainButton = R"(import QtQuick
Item {
    width: 80; height: 40; z: 1
    property bool checked: false
    Rectangle {
        anchors.fill: parent
        radius: 5
        border.width: 1
        border.color: "#808080"
        color: parent.checked ? "#d04040" : "#404040"
        MouseArea { anchors.fill: parent }
    }
    Text {
        anchors.fill: parent
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        text: parent.checked ? "ON" : "OFF"
        color: "white"
    }
}
)";

// 500 plain buttons on a shown window of their own.
class PlainPanel
{
public:
    PlainPanel()
    {
        m_window.resize(1280, 800);
        QQmlComponent component(&m_engine);
        component.setData(PlainButton, QUrl());
        for (int n = 0; n < Processors * ControlsPerProcessor; ++n) {
            auto *item = qobject_cast<QQuickItem *>(component.create());
            if (!item)
                qFatal("plain button did not load: %s", qPrintable(component.errorString()));
            item->setParentItem(m_window.contentItem());
            item->setPosition(QPointF(10 + (n % 10) * 20, 10 + (n / 10) * 10));
            m_items.emplace_back(item);
        }
        m_window.show();
    }
    QQuickItem *item(int n) const { return m_items.at(size_t(n)).get(); }
    int size() const { return int(m_items.size()); }

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::vector<std::unique_ptr<QQuickItem>> m_items;
};

// The signals work emits on this thread but for the event loop's own: the
// dispatcher's awake and aboutToBlock come with every wake-up, as many as
// the timing makes them (the wake-ups have a gate of their own).
template<typename Work>
long workSignalsOf(Work &&work)
{
    return Bench::signalsOf(
        work, [](QObject *sender) { return sender != QAbstractEventDispatcher::instance(); });
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Builder CPU time while online for one window; the requests it sent.
Sample builderRound(QAction *goOnline, PeerHost &host, QList<Request> *sent)
{
    const QList<qsizetype> counts = receivedCounts(host);
    const int before = host.requests();
    const double peerBefore = host.cpuMs();
    const double start = BenchSupport::cpuMs();
    const double threadStart = BenchSupport::cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const long waitsBefore = threadWaits();
    double switchMs = BenchSupport::cpuMs([&] { goOnline->trigger(); });
    runFor(WindowMs);
    switchMs += BenchSupport::cpuMs([&] { goOnline->trigger(); });
    const double cpu = BenchSupport::cpuMs() - start - (host.cpuMs() - peerBefore);
    const double thread = BenchSupport::cpuMs(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    const int requests = host.requests() - before;
    const long wakeUps = threadWaits() - waitsBefore;
    *sent = receivedSince(host, counts);
    return {requests, cpu, switchMs, thread, wakeUps};
}

// The same requests over the same time through plain sockets, at the same
// pace: every 250 ms a tick starts a sweep over the controls when the last
// one has ended, the sweep visits one control every 5 ms, and each control
// asks at every fourth visit; a request goes out at the visit that asks,
// taking the builder's requests in their order. Each reply line is shown on
// a plain button.
Sample bareRound(PeerHost &host, const QList<Request> &requests, PlainPanel &panel)
{
    const int before = host.requests();
    const double peerBefore = host.cpuMs();
    const double start = BenchSupport::cpuMs();
    const double threadStart = BenchSupport::cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const long waitsBefore = threadWaits();
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (ProcessorPeer *peer : host.peers()) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(peer->address(), peer->port());
        socket->waitForConnected(1000);
        sockets.push_back(std::move(socket));
    }
    int shown = 0;
    for (const auto &socket : sockets) {
        QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(),
                         [s = socket.get(), &panel, &shown, pending = QByteArray()]() mutable {
                             pending += s->readAll();
                             qsizetype end;
                             while ((end = pending.indexOf('\r')) >= 0) {
                                 const QByteArray reply = pending.left(end);
                                 pending.remove(0, end + 1);
                                 if (reply.isEmpty())
                                     continue;
                                 const bool on = reply.endsWith("=O") || reply.endsWith("=T");
                                 panel.item(shown++ % panel.size())->setProperty("checked", on);
                             }
                         });
    }
    // Each control asks at every fourth visit, the first visit included;
    // a visit that asks nothing costs the bare client no wake-up.
    qsizetype sent = 0;
    const int controls = Processors * ControlsPerProcessor;
    std::vector<int> countdown(size_t(controls), 0);
    int cursor = controls;
    QElapsedTimer clock;
    clock.start();
    qint64 sweepEnds = 0;
    QTimer tick;
    QTimer step;
    step.setSingleShot(true);
    step.setTimerType(Qt::PreciseTimer);
    const auto visit = [&] {
        int &left = countdown[size_t(cursor++)];
        if (--left <= 0) {
            left = PollDivider;
            if (sent < requests.size()) {
                const Request &request = requests.at(sent++);
                sockets[size_t(request.peer)]->write(request.command);
            }
        }
        int silent = 0;
        while (cursor < controls && countdown[size_t(cursor)] > 1) {
            --countdown[size_t(cursor++)];
            ++silent;
        }
        sweepEnds = clock.elapsed() + qint64(StepMs) * silent;
        if (cursor < controls)
            step.start(StepMs * (silent + 1));
    };
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        if (step.isActive() || clock.elapsed() < sweepEnds)
            return;
        cursor = 0;
        visit();
    });
    QObject::connect(&step, &QTimer::timeout, &step, visit);
    tick.start(TickMs);
    cursor = 0;
    visit(); // the first poll comes at once
    runFor(WindowMs);
    tick.stop();
    step.stop();
    for (; sent < requests.size(); ++sent)
        sockets[size_t(requests.at(sent).peer)]->write(requests.at(sent).command);
    runFor(50); // the last replies
    sockets.clear();
    const double cpu = BenchSupport::cpuMs() - start - (host.cpuMs() - peerBefore);
    const double thread = BenchSupport::cpuMs(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    return {host.requests() - before, cpu, 0, thread, threadWaits() - waitsBefore};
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

    QList<double> builderCpu;
    QList<double> bareCpu;
    QList<double> ratios;
    long builderWakeUps = 0;
    long bareWakeUps = 0;
    int builderRequests = 0;
    int bareRequests = 0;
    PlainPanel plain;
    for (int round = 0; round <= Rounds; ++round) {
        QList<Request> sent;
        const Sample builder = builderRound(goOnline, host, &sent);
        const Sample bare = bareRound(host, sent, plain);
        std::printf("round %d%s: builder %d requests %.1f ms CPU (main thread %.1f, %ld wake-ups, "
                    "going online and offline %.1f), bare %d requests %.1f ms CPU (main thread "
                    "%.1f, %ld wake-ups)\n",
                    round, round == 0 ? " (warm-up)" : "", builder.requests, builder.cpuMs,
                    builder.threadMs, builder.wakeUps, builder.switchMs, bare.requests, bare.cpuMs,
                    bare.threadMs, bare.wakeUps);
        if (round == 0)
            continue;
        builderRequests += builder.requests;
        bareRequests += bare.requests;
        builderWakeUps += builder.wakeUps;
        bareWakeUps += bare.wakeUps;
        builderCpu.append(builder.cpuMs);
        bareCpu.append(bare.cpuMs);
        ratios.append(builder.cpuMs / std::max(bare.cpuMs, 0.001));
    }
    const double ratio = BenchSupport::trimmedMean(ratios);
    const double share = BenchSupport::trimmedMean(builderCpu) / WindowMs;
    const auto [builderMin, builderMax] = std::minmax_element(builderCpu.begin(), builderCpu.end());
    const auto [bareMin, bareMax] = std::minmax_element(bareCpu.begin(), bareCpu.end());
    const auto [ratioMin, ratioMax] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("online, %d controls on %d processors, %d rounds of %d ms each way after a "
                "warm-up\n",
                Processors * ControlsPerProcessor, Processors, Rounds, WindowMs);
    std::printf("builder CPU trimmed mean %.1f ms (%.1f..%.1f), %.2f wake-ups a request; bare "
                "client %.1f ms (%.1f..%.1f), %.2f wake-ups a request\n",
                BenchSupport::trimmedMean(builderCpu), *builderMin, *builderMax,
                double(builderWakeUps) / std::max(builderRequests, 1),
                BenchSupport::trimmedMean(bareCpu), *bareMin, *bareMax,
                double(bareWakeUps) / std::max(bareRequests, 1));
    const double builderWakeUpsEach = double(builderWakeUps) / std::max(builderRequests, 1);
    const double bareWakeUpsEach = double(bareWakeUps) / std::max(bareRequests, 1);
    const double wakeUpRatio = builderWakeUpsEach / std::max(bareWakeUpsEach, 0.001);
    std::printf("wake-ups a request %.2f against the bare client's %.2f: ratio %.2f, target "
                "%.1f\n",
                builderWakeUpsEach, bareWakeUpsEach, wakeUpRatio, WakeUpTarget);
    const double bound = Bench::Optimised ? RatioTarget : RatioDebugBound;
    std::printf("ratio trimmed mean %.2f (rounds %.2f..%.2f), target %.1f%s; builder %.2f%% of a "
                "core, target %.0f%%\n",
                ratio, *ratioMin, *ratioMax, RatioTarget,
                Bench::Optimised ? ""
                                 : qPrintable(QStringLiteral(", debug build <= %1").arg(bound)),
                share * 100, CoreShareTarget * 100);

    // Counting slows every emission: a round each way of its own, untimed.
    QList<Request> countedSent;
    Sample countedBuilder;
    Sample countedBare;
    const long builderSignals =
        workSignalsOf([&] { countedBuilder = builderRound(goOnline, host, &countedSent); });
    const long bareSignals =
        workSignalsOf([&] { countedBare = bareRound(host, countedSent, plain); });
    const double builderSignalsEach = double(builderSignals) / std::max(countedBuilder.requests, 1);
    const double bareSignalsEach = double(bareSignals) / std::max(countedBare.requests, 1);
    const double extraSignals = builderSignalsEach - bareSignalsEach;
    std::printf("signals counted in a round of their own: builder %d requests %ld signals (%.2f a "
                "request), bare %d requests %ld signals (%.2f a request): %.2f a request beyond "
                "the bare client's, target %.1f\n",
                countedBuilder.requests, builderSignals, builderSignalsEach, countedBare.requests,
                bareSignals, bareSignalsEach, extraSignals, ExtraSignalsTarget);
    verdict.check(builderRequests > 0, "the builder polled the simulators");
    verdict.check(ratio <= bound, "builder CPU within its bound of the bare client's");
    verdict.check(share < CoreShareTarget, "builder under 5% of a core");
    verdict.check(wakeUpRatio <= WakeUpTarget,
                  "builder wake-ups a request within their bound of the bare client's");
    verdict.check(countedBuilder.requests > 0 && countedBare.requests > 0,
                  "both sides polled in the counted round");
    verdict.check(extraSignals <= ExtraSignalsTarget,
                  "builder signals a request within their bound beyond the bare client's");
    return verdict.exitCode();
}
