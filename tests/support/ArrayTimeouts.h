#pragma once
// Reply time-outs of the array protocol in the tests. The simulated array
// answers on the test's own thread, which also runs the client's dispatch:
// a stalled thread holds back the answer while the time-out runs on, so an
// answer a test counts on must never race a short one.
namespace ArrayTimeouts {
// The array's reply time shortened: where the test measures the resends'
// pace or waits out give-ups while nothing answers.
constexpr int ShortMs = 40;
// A time-out the test waits out once, after which the resend's answer must
// be taken before the next one: longer than any stall of the thread.
constexpr int ResendMs = 3000;
// Nothing times out while the test looks.
constexpr int LongMs = 60000;
} // namespace ArrayTimeouts
