#pragma once
// The blanking routines that many recorder model classes share: a model
// class offers them through its BlankDisc, BlankSession and BlankTrack.
// Each sends BLANK (A1h) as a 12-byte command block without data. The two
// polled routines give up after kBlankLimitMs, or between polls when the
// caller asked to cancel, with the status word kNotEnoughTime; the drive may
// still be blanking then.

#include <cstdint>

#include "drive_commands/recorder_library/ScsiDevice.h"

namespace drive_commands {

// The pause before each poll of a blanking sent without waiting.
inline constexpr int64_t kBlankPollIntervalMs = 10000;
// How long a blanking may run before the wait gives up.
inline constexpr int64_t kBlankLimitMs = 100 * 60 * 1000;

// BLANK type 0 (the whole disc) sent without waiting and polled every 10
// seconds. A failure the drive reports with sense whose additional sense
// code and qualifier are both 0 counts as success, the status word cleared.
bool BlankWholeDisc(ScsiDevice& device);
// BLANK type 06h (the last session) sent without waiting and polled every
// 10 seconds.
bool BlankLastSession(ScsiDevice& device);
// BLANK type 02h of track 1, waited for.
bool BlankFirstTrack(ScsiDevice& device);

}  // namespace drive_commands
