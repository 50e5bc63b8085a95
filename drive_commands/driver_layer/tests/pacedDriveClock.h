#pragma once
// The layer's clock for writes on the simulated drive.

#include <chrono>
#include <thread>

#include "drive_commands/recorder_library/driveClock.h"
#include "simdrive/VirtualClock.h"

namespace drive_commands::test {

// The write is sent without waiting and runs on the simulator's thread
// while the loop polls every 2 ms of virtual time. Paced, each poll also lets
// a quarter of that pass in real time, so that virtual time keeps near the
// time a write really takes and a short write stays short; unpaced, long
// waits take no real time.
class PacedClock : public IDriveClock {
public:
    explicit PacedClock(simdrive::VirtualClock& clock) : m_clock(clock) {}
    int64_t nowMs() override { return m_clock.nowMs(); }
    void sleepMs(int64_t milliseconds) override {
        if (paced)
            std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * 250));
        m_clock.sleepMs(milliseconds);
    }
    bool paced = false;

private:
    simdrive::VirtualClock& m_clock;
};

}  // namespace drive_commands::test
