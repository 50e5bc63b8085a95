#pragma once
// The medium operations of the recorder CD table: the engine's session,
// track and write options become calls of the recorder object's write
// configuration, track set-up, disc-at-once, track closing and fixation.
// Closing answers what the recorder and the drive answered.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace vlmx {
class IInterface;
}

namespace drive_commands {


int32_t RecorderGetFreeBlocks(MediumContext* medium);
// The recorder's first writable address; false when it answers -1.
bool RecorderGetNextWritableAddress(MediumContext* medium, int32_t trackMode, int32_t dataForm, int32_t track,
                                    int32_t* address);
// Test writing and the speed code of the options in the write configuration.
bool RecorderSetWriteParams(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options);
// The cue sheet and disc layout of the session, the configuration for disc
// at once and the recorder's preparation; the first 150 blocks written
// after it are the pre-gap the recorder wrote itself.
bool RecorderOpenSession(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options);
// The recorder's end of a disc-at-once write.
bool RecorderFinishWrite(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                         void* argument);
// The configuration for the track, its start and the recorder's track set-up.
bool RecorderOpenTrack(MediumContext* medium, vlmx::IInterface* track, const WriteOptions* options,
                       bool lastSession, int32_t* value, int32_t* address);
// The flush of the track's data; false when the recorder's close failed.
bool RecorderCloseTrack(MediumContext* medium, vlmx::IInterface* track, int32_t ignored1, int32_t ignored2,
                        int32_t value1, int32_t value2);
// Fixation of the session, then a readiness wait; false when either fails.
bool RecorderCloseSession(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                          void* argument);

// "Flushing cache", the recorder's CloseTrack for the track (or the whole
// cache without one) and "Cache flushed"; false, with the SCSI error text
// instead of the second message, when the recorder's close failed.
bool FlushDriveCache(DriveContext* context, vlmx::IInterface* track, int32_t address);
// Medium operation FlushCache: FlushDriveCache without a track.
bool FlushCache(MediumContext* medium);

}  // namespace drive_commands
