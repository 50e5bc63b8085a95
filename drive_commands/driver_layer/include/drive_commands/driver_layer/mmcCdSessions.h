#pragma once
// Session operations of the MMC CD write tables: opening a session written
// at once (mode page 05h and SEND CUE SHEET), the write parameters, the free
// blocks of a CD-R or CD-RW, and ending a write by flushing the cache.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/writeSetup.h"

namespace vlmx {
class IInterface;
}

namespace drive_commands {

// The speed, test-write and protection settings of the engine's options.
WriteSpeedSettings SpeedSettingsOf(const WriteOptions& options);

// Session at once from the session's cue sheet, its lead-in and lead-out
// of data form 01h, written in the options' write mode (MmcCdWriteTable).
bool MmcCdOpenSession(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);
// The same with the lead-in and lead-out forms from the first and last
// track and 2048-byte user data per data block (MmcCdWriteTable2).
bool MmcCdOpenSessionUserData(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);

// The speed by SET CD SPEED first, then mode page 05h reset to track at once
// with buffer-underrun protection from the capabilities and test writing
// from the options.
bool MmcCdSetWriteParams(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options);

// Free blocks of the CD: the recorder's count, else from the disc and track
// information or the capacity; mode page 05h is set to track at once while
// asking and put back afterwards.
int32_t MmcCdGetFreeBlocks(MediumContext* medium);

// Ends the session's writing: SYNCHRONIZE CACHE with Immed and a wait of up
// to 30 minutes with progress.
bool FinishWriteBySyncCache(MediumContext* medium, vlmx::IInterface* ignored, ProgressFunction progress,
                            void* argument);

}  // namespace drive_commands
