#pragma once
// Track-at-once recording on ATAPI drives: the base of most ATAPI recorder
// model classes.

#include <cstdint>

#include "drive_commands/recorder_models/Dev_ATAPIReader.h"

namespace drive_commands {

// The status word of a wait that ran out of time.
inline constexpr int16_t kNotEnoughTime = -108;

class Dev_ATAPIRecorder : public Dev_ATAPIReader {
public:
    explicit Dev_ATAPIRecorder(ScsiManager& manager) : Dev_ATAPIReader(manager) {}
    ~Dev_ATAPIRecorder() override = default;

    // SYNCHRONIZE CACHE twice; the second one's status word. The arguments
    // are not used.
    int16_t CloseTrack(int32_t a, int32_t b, int32_t track, int32_t address, int32_t closeMode,
                       int32_t flags) override;
    // Closes the session of the track: waits for the drive to be ready
    // (every 5 s), sends CLOSE SESSION, waits at least 190 s and then for
    // the drive to be ready again (every 20 s). Each wait gives up 30 minutes
    // after it began (the second one counts from the close) with
    // kNotEnoughTime, and between polls when the caller asked to cancel
    // (also kNotEnoughTime). a and b are not used; c is only logged.
    int16_t Fixation(int32_t a, int32_t b, int8_t c, int32_t track) override;
};

}  // namespace drive_commands
