#pragma once

// Work counted rather than timed: the signals the main thread emits while a
// count is open, connected or not. A pass the product makes twice emits its
// signals twice on any machine and under any load, where its time may hide in
// the noise of a ratio. Counting slows every emission, so a count is taken in
// a round of its own, never in a timed one.
//
// Qt's own hook for watching every emission, the one its test library's
// signal dumper registers; QtCore exports it without a public header.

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
    // Counts on the calling thread only; one count open at a time.
    SignalCount()
    {
        tally() = &m_count;
        static QSignalSpyCallbackSet callbacks{&onSignal, nullptr, nullptr, nullptr};
        qt_register_signal_spy_callbacks(&callbacks);
    }
    ~SignalCount()
    {
        qt_register_signal_spy_callbacks(nullptr);
        tally() = nullptr;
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
    static void onSignal(QObject *, int, void **)
    {
        if (long *pCount = tally())
            ++*pCount;
    }

    long m_count = 0;
};

// The signals a step emitted on the calling thread.
template<typename Work>
long signalsOf(Work &&work)
{
    SignalCount count;
    work();
    return count.value();
}

} // namespace Bench
