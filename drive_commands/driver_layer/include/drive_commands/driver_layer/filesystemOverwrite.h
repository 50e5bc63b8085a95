#pragma once
// The quick erase of random-writable media (DVD-RAM, BD-RE): the start of the
// disc is overwritten with an empty ISO 9660 file system, so that the data
// on it are no longer found.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace vlmx {
class IInterface;
}

namespace drive_commands {

// How many of count blocks from address still lie before the extent's end:
// end - address, never below 0.
int32_t BlocksBeforeEnd(int64_t address, int32_t count, int64_t end);

// Writes the empty file-system image (512 blocks) from LBA 0 through the
// table's WriteBlocks, never past the end of track 1's extent, then ends
// random writing and the format. An empty disc needs nothing. Progress runs
// from `from` to `to` (fractions, reported in percent): the writes over its
// first 0.7, the rest for the end.
bool OverwriteFilesystem(MediumContext* medium, vlmx::IInterface* trackOne, ProgressFunction progress,
                         void* argument, double from, double to);

}  // namespace drive_commands
