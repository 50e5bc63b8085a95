#pragma once
// What the drive layer fixes before data flows to a recordable disc: the
// write speed (SET STREAMING or SET CD SPEED), the write modes the drive
// takes, and the drive's fastest speed converted to another disc type.

#include <array>
#include <cstdint>

namespace vlmx {
class IInterface;
}

namespace drive_commands {

struct DriveContext;
struct MediumContext;

// What the write set-up takes of the engine's write options.
struct WriteSpeedSettings {
    // Multiples of 1x; 0 when not given.
    int32_t speedFactor = 0;
    // kB/s; 0 when not given.
    int32_t speedRate = 0;
    uint8_t simulation = 0;
    // Buffer-underrun protection off.
    uint8_t noProtection = 0;
};

// Ways of SetSpeedForWrite.
inline constexpr int32_t kSpeedByStreaming = 0;
inline constexpr int32_t kSpeedByChosenStreaming = 2;
inline constexpr int32_t kSpeedByCdSpeed = 3;

// Write-mode flags of ProbeWriteModes.
inline constexpr int32_t kWriteModeTrackAtOnce = 0x1000;
inline constexpr int32_t kWriteModeSessionAtOnce = 0x2000;
inline constexpr int32_t kWriteModeRaw16 = 0x4000;
inline constexpr int32_t kWriteModeRaw96 = 0x8000;

using PerformanceDescriptor = std::array<uint8_t, 28>;

// The DiscType of the inserted disc through the driver's disc information,
// -1 without one.
int32_t GetInsertedDiscType(DriveContext* context);
// The drive's fastest speed for the inserted disc (writing for a writable
// type, reading otherwise) as a factor of the target disc type.
double MaxSpeedFactorFor(DriveContext* context, int32_t targetType);

// The write-speed descriptor nearest to the wanted speed (kB/s; 0: the first
// without RDD) within 1x-60x of the medium's family, as a SET STREAMING
// descriptor ending at endLba (the descriptor's own end when it has one).
bool ChooseStreamingDescriptor(MediumContext* medium, int32_t wantedRate, int32_t endLba,
                               PerformanceDescriptor& descriptor);

// Medium operation SetSpeeds: SET STREAMING over the track's extent (the
// drive's nearest write speed descriptor, else one of the two speeds in
// kB/s), falling back to SET CD SPEED.
bool SetStreamingSpeed(MediumContext* medium, vlmx::IInterface* track, int32_t readSpeed, int32_t writeSpeed);
// The write speed of the settings up to at least minimumEndLba: SET
// STREAMING first (ways 0 and 2, 2 with the drive's own descriptor) or SET
// CD SPEED first (way 3, snapped to the capabilities page's write speeds).
bool SetSpeedForWrite(MediumContext* medium, const WriteSpeedSettings& settings, int32_t minimumEndLba,
                      int32_t way);
// The write speed and mode page 05h for the next track: track-at-once with
// a 2-second audio pause when resetPage, buffer-underrun protection from the
// capabilities when useCapabilities, test writing from the settings.
bool SetWriteParameters(MediumContext* medium, int32_t trackEnd, const WriteSpeedSettings* settings,
                        bool useCapabilities, bool resetPage, bool speedByTable, bool speedByStreaming);

// Writes zero blocks of 2048 bytes from firstLba up to endLba through the
// medium's write operation, a blocking factor of blocks at a time.
bool WriteZeroBlocks(MediumContext* medium, int64_t firstLba, int64_t endLba);

// The write modes the drive takes with mode page 05h, probed once per
// context and kept in it.
int32_t ProbeWriteModes(DriveContext* context);
bool TryWriteMode(DriveContext* context, int32_t writeType, int32_t multisession, int32_t trackMode,
                  int32_t dataBlockType);

// A progress callback with a scale and an offset.
struct SpeedCallback {
    void (*function)(void* data, double value) = nullptr;
    void* data = nullptr;
    double scale = 1;
    double offset = 0;
};
// A value that is not negative becomes value x scale + offset.
void CallSpeedCallback(const SpeedCallback& callback, double value);

}  // namespace drive_commands
