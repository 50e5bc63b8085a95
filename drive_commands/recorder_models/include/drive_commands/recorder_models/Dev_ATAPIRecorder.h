#pragma once
// Track-at-once recording on ATAPI drives: the base of most ATAPI recorder
// model classes. A track is written as SetConfig, WriteTrack (page 05h),
// FirstWriteAdress, a run of Write_1 calls, CloseTrack, and for the
// session's end Fixation.

#include <cstdint>

#include "drive_commands/recorder_models/Dev_ATAPIReader.h"

namespace drive_commands {

// The status word of a wait that ran out of time.
inline constexpr int16_t kNotEnoughTime = -108;

// Gives the device the error text and status word of a wait that ran out of
// time; answers kNotEnoughTime.
int16_t ReportNotEnoughTime(ScsiBaseDevice& device);

class Dev_ATAPIRecorder : public Dev_ATAPIReader {
public:
    explicit Dev_ATAPIRecorder(ScsiManager& manager) : Dev_ATAPIReader(manager) {}
    ~Dev_ATAPIRecorder() override = default;

    // As the reader's, from the maximum write speed of page 2Ah.
    const int32_t* GetWriteSpeeds() override;
    // SpeedFactorToCode of the maximum write speed; 0 without page 2Ah.
    int32_t GetMaxSpeed() override;
    // SET CD SPEED with both speeds at factor x 177 (99: FFFFh, -1: nothing
    // sent).
    bool SetSpeed(int32_t factor) override;
    // The last possible lead-out start less the next writable address of an
    // empty or incomplete disc; 0 for any failure or a closed disc.
    int32_t GetFreeBlocks() override;
    bool HasFeatureA() override { return true; }
    bool HasFeatureB() override { return true; }
    // The writing view: pages 2Ah (current write speed) and 05h (test write,
    // underrun protection); -1 without either page.
    int16_t GetConfig(int32_t reserved, WriteConfig& config) override;
    // Sets the speed of the code and writes a track-at-once page 05h; the
    // MODE SELECT's status word, or -1.
    int16_t SetConfig(const WriteConfig& config, int32_t flag) override;
    // The next writable address of the invisible track; 0 when the drive
    // answers ASC 64h, -1 for another failure or a track without free
    // blocks. The arguments are not used.
    int32_t FirstWriteAdress(uint8_t* modeByte, int32_t mode, int32_t* value, int32_t reserved) override;
    // Page 05h for a track-at-once track of the kind (4 audio) or data mode;
    // close 0 leaves the next session open. Only the kind, mode, track and
    // close arguments are used.
    int16_t WriteTrack(int32_t kind, int32_t mode, int32_t track, int32_t firstValue, int32_t secondValue,
                       int32_t blocks, int32_t address, int32_t lastFlag, int32_t close) override;
    // WRITE(12) through ExecCommandRetry; last is not used.
    int16_t Write_1(int32_t lba, int16_t count, int32_t last, int32_t blockSize) override;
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

private:
    // MODE SELECT(10) of the 60-byte parameter list.
    int16_t sendWriteParameters(const uint8_t* list);
};

}  // namespace drive_commands
