#pragma once
// Medium operations of the MMC CD write tables that need no session or
// track object, and the small operations the MMC tables share: track-at-once
// preparation of mode page 05h, closing the session, erasing with BLANK,
// audio play and pause.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace vlmx {
class IInterface;
}

namespace drive_commands {

// Track-at-once with a 2-second audio pause in mode page 05h.
bool PrepareCdMedium(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options);
// CLOSE TRACK/SESSION function 2; the drive must be ready at the first poll
// afterwards and its disc information readable.
bool CloseCdSession(MediumContext* medium, vlmx::IInterface* ignored, ProgressFunction progress, void* argument);
// BLANK (quick: minimal) with a wait of up to 50 minutes, the drive locked.
bool MmcEraseDisc(MediumContext* medium, bool quick, ProgressFunction progress, void* argument);
bool MmcPlayAudio(MediumContext* medium, int32_t address, int32_t length);
bool MmcPauseAudio(MediumContext* medium, bool resume);

}  // namespace drive_commands
