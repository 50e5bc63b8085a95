#include "drive_commands/recorder_models/sharedBlanking.h"

#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_library/senseData.h"
#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"

namespace drive_commands {
namespace {

constexpr uint8_t kBlankWholeDisc = 0x00;
constexpr uint8_t kBlankTrack = 0x02;
constexpr uint8_t kBlankLastSession = 0x06;

enum class BlankOutcome { Done, Failed, OutOfTime };

// Sends BLANK of the type without waiting, then polls it every interval
// until it ends, the limit passes or the caller cancels.
BlankOutcome blankAndPoll(ScsiDevice& device, uint8_t type) {
    const uint8_t cdb[12] = {0xA1, type};
    device.SetAsyncNext();
    if (device.ExecCommand(12, cdb, 0, kNoData) != 0)
        return BlankOutcome::Failed;
    IDriveClock& clock = DriveClock();
    const int64_t start = clock.nowMs();
    while (true) {
        clock.sleepMs(kBlankPollIntervalMs);
        const int32_t state = device.PollCommand();
        if (state == 0)
            return BlankOutcome::Done;
        if (state == -1)
            return BlankOutcome::Failed;
        if (device.CancelRequested() || clock.nowMs() - start >= kBlankLimitMs) {
            ReportNotEnoughTime(device);
            return BlankOutcome::OutOfTime;
        }
    }
}

}  // namespace

bool BlankWholeDisc(ScsiDevice& device) {
    const BlankOutcome outcome = blankAndPoll(device, kBlankWholeDisc);
    if (outcome != BlankOutcome::Failed)
        return outcome == BlankOutcome::Done;
    // Only sense the drive really returned vouches for the blanking: a
    // command lost on its way leaves zeros too.
    const DecodedSense sense = DecodeSense(device.GetSenseData());
    if (device.GetSenseLength() == 0 || sense.asc != 0 || sense.ascq != 0)
        return false;
    device.SetStatus(0);
    return true;
}

bool BlankLastSession(ScsiDevice& device) {
    return blankAndPoll(device, kBlankLastSession) == BlankOutcome::Done;
}

bool BlankFirstTrack(ScsiDevice& device) {
    const uint8_t cdb[12] = {0xA1, kBlankTrack, 0, 0, 0, 1};
    return device.ExecCommand(12, cdb, 0, kNoData) == 0;
}

}  // namespace drive_commands
