#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"

#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_library/driveTrace.h"

namespace drive_commands {
namespace {

constexpr int64_t kReadyPollBeforeMs = 5000;
constexpr int64_t kReadyPollAfterMs = 20000;
constexpr int64_t kCloseSettleMs = 190000;
constexpr int64_t kWaitLimitMs = 30 * 60 * 1000;

}  // namespace

int16_t Dev_ATAPIRecorder::CloseTrack(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    const uint8_t cdb[10] = {0x35};
    ExecCommand(10, cdb, 0, kNoData);
    return ExecCommand(10, cdb, 0, kNoData);
}

int16_t Dev_ATAPIRecorder::Fixation(int32_t, int32_t, int8_t c, int32_t track) {
    DriveTrace("Dev_ATAPIRecorder :: Fixation(c,c,%d,%d)", c, track);
    IDriveClock& clock = DriveClock();
    // Polls readiness every interval until it answers, the limit counted
    // from start passes or the caller cancels.
    const auto waitReady = [&](int64_t start, int64_t interval) -> bool {
        while (true) {
            if (CancelRequested() || clock.nowMs() - start >= kWaitLimitMs)
                return false;
            clock.sleepMs(interval);
            if (TestUnitReady() == 0)
                return true;
        }
    };
    const auto outOfTime = [&]() -> int16_t {
        SetErrorText("There was not enough time to complete the function.");
        SetStatus(kNotEnoughTime);
        return kNotEnoughTime;
    };
    if (!waitReady(clock.nowMs(), kReadyPollBeforeMs))
        return outOfTime();
    const int64_t closeStart = clock.nowMs();
    uint8_t cdb[10] = {0x5B, 0x00, 0x02};
    cdb[5] = static_cast<uint8_t>(track);
    if (ExecCommand(10, cdb, 0, kNoData) != 0)
        return GetStatus();
    const int64_t elapsed = clock.nowMs() - closeStart;
    if (elapsed < kCloseSettleMs)
        clock.sleepMs(kCloseSettleMs - elapsed);
    if (!waitReady(closeStart, kReadyPollAfterMs))
        return outOfTime();
    return GetStatus();
}

}  // namespace drive_commands
