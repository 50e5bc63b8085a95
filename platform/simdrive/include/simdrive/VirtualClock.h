#pragma once
// The simulator's time. Every duration of the drive model (a write waiting for
// buffer space, a format, a close) advances this clock instead of the wall
// clock, so that tests with long time-outs run instantly and repeat exactly.
// With pacing the clock also follows the wall clock, scaled by a factor:
// virtual time then passes while the host is idle, and modelled durations are
// slept in real time divided by the factor, which exercises progress, buffer
// levels and underruns. A drive layer under test can sleep on this clock.

#include <chrono>
#include <cstdint>
#include <mutex>

namespace simdrive {

class VirtualClock {
public:
    VirtualClock() = default;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    // Microseconds since the clock was made.
    int64_t nowUs();
    int64_t nowMs() { return nowUs() / 1000; }

    // Lets virtual time pass: at once without pacing, in scaled real time with it.
    void sleepUs(int64_t duration);
    void sleepMs(int64_t duration) { sleepUs(duration * 1000); }

    // Advances virtual time at once, whatever the pacing (a test's "the host
    // did nothing for this long").
    void advanceUs(int64_t duration);

    // 0 turns pacing off; otherwise virtual seconds per real second.
    void setPacing(double factor);
    double pacing();

private:
    int64_t nowLocked();

    std::mutex mutex_;  // guards every member below
    int64_t virtualUs_ = 0;
    double pacing_ = 0;
    std::chrono::steady_clock::time_point pacedSince_{};
};

}  // namespace simdrive
