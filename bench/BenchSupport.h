#pragma once
// Timing and memory figures shared by the benchmarks.

#include <QElapsedTimer>
#include <QList>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace BenchSupport {

inline double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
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
