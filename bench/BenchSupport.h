#pragma once
// Timing and memory figures shared by the benchmarks.

#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <functional>

namespace BenchSupport {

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

inline long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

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

} // namespace BenchSupport
