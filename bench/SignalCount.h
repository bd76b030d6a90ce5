#pragma once

// Work counted rather than timed: the signals the main thread emits while a
// count is open, connected or not. A pass the product makes twice emits its
// signals twice on any machine and under any load, where its time may hide in
// the noise of a ratio. Counting slows every emission, so a count is taken in
// a round of its own, never in a timed one.
//
// Qt's own hook for watching every emission, the one its test library's
// signal dumper registers; QtCore exports it without a public header.

#include "BenchSupport.h"

#include <QObject>

struct QSignalSpyCallbackSet
{
    typedef void (*BeginCallback)(QObject *caller, int signal_or_method_index, void **argv);
    typedef void (*EndCallback)(QObject *caller, int signal_or_method_index);
    BeginCallback signal_begin_callback, slot_begin_callback;
    EndCallback signal_end_callback, slot_end_callback;
};
void qt_register_signal_spy_callbacks(QSignalSpyCallbackSet *callback_set);

namespace Bench {

class SignalCount
{
public:
    using Filter = bool (*)(QObject *sender);

    // Counts on the calling thread only; one count open at a time. A filter
    // counts only the signals of the senders it passes (the product's own
    // objects, say, where Qt's work around them would drown a change).
    explicit SignalCount(Filter counted = nullptr)
    {
        tally() = &m_count;
        filter() = counted;
        static QSignalSpyCallbackSet callbacks{&onSignal, nullptr, nullptr, nullptr};
        qt_register_signal_spy_callbacks(&callbacks);
    }
    ~SignalCount()
    {
        qt_register_signal_spy_callbacks(nullptr);
        tally() = nullptr;
        filter() = nullptr;
    }
    SignalCount(const SignalCount &) = delete;
    SignalCount &operator=(const SignalCount &) = delete;

    long value() const { return m_count; }

private:
    static long *&tally()
    {
        thread_local long *pCount = nullptr;
        return pCount;
    }
    static Filter &filter()
    {
        thread_local Filter pFilter = nullptr;
        return pFilter;
    }
    static void onSignal(QObject *sender, int, void **)
    {
        if (long *pCount = tally()) {
            if (!filter() || filter()(sender))
                ++*pCount;
        }
    }

    long m_count = 0;
};

// The signals a step emitted on the calling thread, of the senders a filter
// passes if given one.
template<typename Work>
long signalsOf(Work &&work, SignalCount::Filter counted = nullptr)
{
    SignalCount count(counted);
    work();
    return count.value();
}

// A step timed in CPU time, or, given a count, its signals counted instead
// (then its time is worth nothing and reads 0).
template<typename Work>
double cpuMsOrSignals(long *pSignals, Work &&work)
{
    if (!pSignals)
        return cpuMs(work);
    *pSignals = signalsOf(work);
    return 0;
}

} // namespace Bench
