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

inline long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The timings of one kind over the rounds: median and spread.
struct Series
{
    QList<double> values;
    double median() const
    {
        QList<double> v = values;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(v.size() / 2);
    }
    double min() const { return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end()); }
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

} // namespace BenchSupport
