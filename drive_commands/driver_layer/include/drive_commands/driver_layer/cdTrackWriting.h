#pragma once
// Track operations of the MMC CD write tables: opening a track writes its
// data form into mode page 05h and finds where it starts; the second table
// repacks the caller's blocks into the payload of each block's cue-sheet
// data form before they go to the drive.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace vlmx {
class IInterface;
}

namespace drive_commands {

// The data block type and session format of the track's kind, its track
// mode and the multi-session field (no further session when the track's
// session is the disc's last and closeDisc is set); then the track's start
// from the table's next writable address.
bool MmcCdOpenTrack(MediumContext* medium, vlmx::IInterface* track, const WriteOptions* options, bool closeDisc,
                    int32_t* value, int32_t* address);

// The track's data flushed (SYNCHRONIZE CACHE, up to 2 minutes), then
// CLOSE TRACK for its number (up to 4 minutes).
bool MmcCdCloseTrack(MediumContext* medium, vlmx::IInterface* track, int32_t ignored1, int32_t ignored2,
                     int32_t value1, int32_t value2);

// The core write of the second table for runs of one payload length.
using RunWriter = bool (*)(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize,
                           int32_t lastCall);

// Repacks count caller blocks of blockLength bytes in the transfer buffer by
// the cue sheet of the open session and writes each run of equal payload
// length through write; without a cue sheet, or outside write state 4, the
// blocks go to write unchanged. Blocks whose data the drive makes itself
// carry no payload and are not sent.
bool WriteRepackedBlocks(MediumContext* medium, int32_t lba, int32_t count, int32_t blockLength, int32_t lastCall,
                         RunWriter write);
// WriteBlocks of the second table: the repacked runs through the write loop.
bool MmcCdWriteRepackedBlocks(MediumContext* medium, int32_t lba, int32_t count, int32_t blockLength,
                              int32_t lastCall);

}  // namespace drive_commands
