#pragma once
// The clock of every pause and time limit of the drive command layer. The
// steady clock of the machine by default; tests put in a virtual clock so
// that waits of minutes run at once and repeat exactly.

#include <cstdint>

namespace drive_commands {

class IDriveClock {
public:
    virtual int64_t nowMs() = 0;
    virtual void sleepMs(int64_t milliseconds) = 0;

protected:
    ~IDriveClock() = default;
};

IDriveClock& DriveClock();
// Null restores the machine's clock. The clock must outlive its use.
void SetDriveClock(IDriveClock* clock);

}  // namespace drive_commands
