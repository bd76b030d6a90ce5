#pragma once

// What every benchmark shares: timing a step, rounds that alternate a step
// with its baseline, trimmed means with their spread, the resident memory,
// and the checks that decide the exit code. A benchmark fails on a missed
// ratio; a time is compared with a constant only where a GUI-thread path has
// a budget a user sees (a frame), and then on that thread's own clock.
//
// Work that keeps the processor busy is timed in CPU time of the process: on
// a shared machine the wall clock also counts the time the process waits for
// a core while a neighbour has it, which moves a ratio by as much as the
// neighbour's load does. Work paced by timers and sockets is timed on the wall
// clock, since the waiting is what it measures. CPU time cannot see the GUI
// thread sleeping, blocked on a write or on a lock, which freezes the frame
// all the same: a budget reads the thread's own clock (the tests' OwnClock),
// which counts that waiting and not a neighbour holding the core.

#include "../tests/support/OwnClock.h"
#include "KMainController.h"
#include "MModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QList>
#include <QString>
#include <QThread>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace Bench {

// The processor the figures were taken on, from /proc/cpuinfo.
inline QByteArray cpuModel()
{
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                const qsizetype colon = line.indexOf(':');
                if (colon >= 0)
                    return line.mid(colon + 1).trimmed();
            }
        }
    }
    return QByteArrayLiteral("unknown processor");
}

// The cores the process may run on: its affinity (taskset) when it can be
// read, else the cores Qt counts.
inline int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return CPU_COUNT(&set);
    return QThread::idealThreadCount();
}

// A ratio is read against the machine it was taken on: every benchmark's
// output starts with the processor and the cores it ran on.
inline bool printMachine()
{
    std::printf("machine: %s, %d cores usable of %d\n", cpuModel().constData(), usableCores(),
                int(sysconf(_SC_NPROCESSORS_ONLN)));
    std::fflush(stdout);
    return true;
}
inline const bool MachinePrinted = printMachine();

// Without a display, as the suite runs, unless told otherwise.
inline void runHeadless()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

// Nine rounds at least, so that the trimmed mean keeps five of them when it
// drops the two highest and the two lowest; BENCH_ROUNDS asks for more.
inline int rounds(int least = 9)
{
    const int asked = qEnvironmentVariableIntValue("BENCH_ROUNDS");
    return std::max(least, asked);
}

// Wall-clock time of work, for work paced by timers or peers.
inline double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// CPU time of a clock (the process's by default) in milliseconds.
inline double cpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The clock BENCH_CLOCK asks cpuMs to read instead of the process's CPU time.
inline const QByteArray &askedClock()
{
    static const QByteArray asked = qgetenv("BENCH_CLOCK");
    return asked;
}

// CPU time the process spends on work, its own threads' included (Qt's
// loader and pool threads work for it), in milliseconds. A neighbour adds
// little to it, where it adds its whole share to the wall clock.
// BENCH_CLOCK=wall or thread times the same work on the wall clock or on the
// calling thread's CPU clock instead, to compare the clocks on a machine.
inline double cpuMs(const std::function<void()> &work)
{
    const QByteArray &asked = askedClock();
    if (asked == "wall")
        return elapsedMs(work);
    const clockid_t clock = asked == "thread" ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID;
    const double start = cpuMs(clock);
    work();
    return cpuMs(clock) - start;
}

// What cpuMs reads, for the line that prints its figure.
inline const char *cpuClockName()
{
    if (askedClock() == "wall")
        return "wall clock";
    return askedClock() == "thread" ? "CPU of the thread" : "CPU of the process";
}

// Work timed at once in CPU time, as cpuMs times it, and on the calling
// thread's own clock: its wall time less the time it stood ready while
// another thread had the core.
struct Timing
{
    double cpuMs = 0;
    double ownMs = 0;
};

inline Timing cpuAndOwnMs(const std::function<void()> &work)
{
    OwnClock own;
    own.start();
    Timing timing;
    timing.cpuMs = cpuMs(work);
    timing.ownMs = own.nsecsElapsed() / 1e6;
    return timing;
}

// The mean of values without their highest and lowest quarter: a round that
// a neighbour slowed, or one that missed a cache the others had, weighs
// nothing, and what costs every round is counted at its typical size.
inline double trimmedMean(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype cut = values.size() / 4;
    double sum = 0;
    for (qsizetype i = cut; i < values.size() - cut; ++i)
        sum += values.at(i);
    return sum / double(values.size() - 2 * cut);
}

struct Samples
{
    QList<double> values;

    void add(double value) { values.append(value); }
    double mean() const { return trimmedMean(values); }
    double median() const
    {
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype n = sorted.size();
        if (n == 0)
            return 0;
        return n % 2 ? sorted.at(n / 2) : (sorted.at(n / 2 - 1) + sorted.at(n / 2)) / 2;
    }
    double min() const
    {
        return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    double max() const
    {
        return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    }
};

// A measured step and its baseline; every round times both, one after the
// other, so that whatever slows the machine slows both alike. The ratio is
// the trimmed mean of each round's own ratio: a burst of load spoils a round,
// not the figure.
struct Pair
{
    Samples step;
    Samples baseline;

    Samples ratios() const
    {
        Samples rounds;
        for (qsizetype i = 0; i < std::min(step.values.size(), baseline.values.size()); ++i)
            rounds.add(step.values.at(i) / std::max(baseline.values.at(i), 1e-6));
        return rounds;
    }
    double ratio() const
    {
        if (step.values.size() != baseline.values.size())
            return step.mean() / baseline.mean();
        return ratios().mean();
    }
};

inline void runRounds(int count, const QList<std::function<void()>> &work)
{
    for (int round = 0; round < count; ++round) {
        for (const auto &step : work)
            step();
    }
}

// Resident memory of the process, after handing freed heap back so that a
// delta measures what is alive.
inline double residentKiB()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

// The ratio targets hold for an optimised build. A debug build runs our
// code unoptimised against Qt's optimised parser and item creation, so there
// a ratio has to stay within the bound measured for such a build instead;
// growth and memory are held to their targets in both.
#ifdef NDEBUG
constexpr bool Optimised = true;
#else
constexpr bool Optimised = false;
#endif

// Writes bytes the benchmark generated into its folder; the path.
inline QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

class Report
{
public:
    // One line per measured path: both trimmed means, the ratio, the spread
    // of the rounds' ratios and of each side's times.
    void ratio(const char *path, const char *size, const Pair &pair, double target,
               double debugBound)
    {
        const double r = pair.ratio();
        const Samples rounds = pair.ratios();
        const double bound = Optimised ? target : debugBound;
        std::printf("%-34s %-22s %9.1f ms vs %8.1f ms  ratio %5.2f (%.2f-%.2f; target <= %.1f%s)  "
                    "noise %.1f-%.1f ms / %.1f-%.1f ms\n",
                    path, size, pair.step.mean(), pair.baseline.mean(), r, rounds.min(),
                    rounds.max(), target,
                    Optimised ? ""
                              : qPrintable(QStringLiteral(", debug build <= %1").arg(debugBound)),
                    pair.step.min(), pair.step.max(), pair.baseline.min(), pair.baseline.max());
        check(r <= bound, path, size);
    }

    // Growth when the input grows fourfold (linear work reads 4, quadratic
    // 16): the trimmed mean of the rounds' own ratios when both sizes ran in
    // the same rounds.
    void growth(const char *path, const char *sizes, const Samples &small, const Samples &large,
                double target)
    {
        const double g = Pair{large, small}.ratio();
        std::printf("%-34s %-22s %9.1f ms -> %8.1f ms  growth %4.2fx (target <= %.1f)  "
                    "noise %.1f-%.1f ms / %.1f-%.1f ms\n",
                    path, sizes, small.mean(), large.mean(), g, target, small.min(), small.max(),
                    large.min(), large.max());
        check(g <= target, path, sizes);
    }

    void memory(const char *what, double kib, int count, double ceilingBytes)
    {
        const double perUnit = count > 0 ? kib * 1024.0 / count : 0;
        std::printf("%-34s %-22d %9.0f bytes each (ceiling %.0f)\n", what, count, perUnit,
                    ceilingBytes);
        check(perUnit <= ceilingBytes, what, "memory");
    }

    // Work counted, not timed (signals emitted per unit): the same on any
    // machine, so its line sits close above right code's figure.
    void work(const char *path, const char *size, double perUnit, double baselinePerUnit,
              double target)
    {
        const double r = perUnit / std::max(baselinePerUnit, 1e-9);
        std::printf("%-34s %-22s %9.2f signals vs %5.2f signals each  ratio %5.3f (target <= "
                    "%.3f)\n",
                    path, size, perUnit, baselinePerUnit, r, target);
        check(r <= target, path, size);
    }

    int exitCode() const { return m_failed ? 1 : 0; }

private:
    void check(bool passed, const char *path, const char *size)
    {
        if (passed)
            return;
        std::printf("FAILED: %s (%s)\n", path, size);
        m_failed = true;
    }

    bool m_failed = false;
};

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Peak resident memory of the process so far.
inline long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The timings of one kind over the rounds: median, trimmed mean and spread.
struct Series
{
    QList<double> values;
    double mean() const { return trimmedMean(values); }
    double median() const
    {
        QList<double> v = values;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(v.size() / 2);
    }
    double min() const
    {
        return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    double max() const
    {
        return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    }
};

// Collects the checks of a run; each miss is printed as it is found.
class Verdict
{
public:
    void check(bool passed, const char *what)
    {
        if (!passed) {
            std::printf("FAILED: %s\n", what);
            m_ok = false;
        }
    }
    int exitCode() const { return m_ok ? 0 : 1; }

private:
    bool m_ok = true;
};

// Debug and warning lines would cost more than the work that is timed.
inline void quietLogs()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
}

// A model with its main controller, wired as the application wires them.
inline std::unique_ptr<MModel> wiredModel(QApplication &app, KMainController **controller = nullptr)
{
    auto model = std::make_unique<MModel>();
    auto *main = new KMainController();
    main->setModel(model.get());
    main->setApplication(&app);
    model->addController(main);
    if (controller)
        *controller = main;
    return model;
}

} // namespace Bench

namespace BenchSupport = Bench;
