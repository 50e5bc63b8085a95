/*
 * Holds a process-wide, replaceable clock. DriveClock returns the current one, by default a
 * steady_clock implementation. SetDriveClock swaps it atomically, and null restores the default.
 * An installed clock is not owned and must outlive its use.
 */
#include "drive_commands/recorder_library/driveClock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace drive_commands {
namespace {

class SteadyClock : public IDriveClock {
public:
    int64_t nowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void sleepMs(int64_t milliseconds) override {
        // Zero or negative durations return at once.
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

SteadyClock g_steadyClock;
std::atomic<IDriveClock*> g_clock{&g_steadyClock};

}  // namespace

IDriveClock& DriveClock() {
    return *g_clock.load();
}

void SetDriveClock(IDriveClock* clock) {
    g_clock.store(clock ? clock : &g_steadyClock);
}

}  // namespace drive_commands
