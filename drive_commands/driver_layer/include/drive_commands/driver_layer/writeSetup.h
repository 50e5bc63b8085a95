#pragma once
// What the drive layer fixes before data flows to a recordable disc: the
// write speed (SET STREAMING or SET CD SPEED), the write modes the drive
// takes, and the drive's fastest speed converted to another disc type.

#include <array>
#include <cstdint>

namespace drive_commands {

struct DriveContext;
struct MediumContext;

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
