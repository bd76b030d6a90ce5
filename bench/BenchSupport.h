#pragma once
// Timing and memory figures shared by the benchmarks.

#include <QElapsedTimer>

#include <sys/resource.h>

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

} // namespace BenchSupport
