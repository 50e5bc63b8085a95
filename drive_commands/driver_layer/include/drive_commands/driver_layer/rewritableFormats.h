#pragma once
// The format descriptors of rewritable DVD media from READ FORMAT
// CAPACITIES, and the formatting of DVD+RW and DVD-RAM discs with them.

#include <array>
#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace drive_commands {

// A formattable descriptor: block count (bytes 0-3), format type (bits 2-7
// of byte 4), type parameter (bytes 5-7); and the type of the current
// capacity descriptor (1 unformatted, 2 formatted, 3 no medium).
struct FormatChoice {
    std::array<uint8_t, 8> descriptor{};
    uint8_t currentType = 0;
    bool formatted = false;
};

inline constexpr uint8_t kFullFormat = 0x00;
inline constexpr uint8_t kDvdPlusRwFormat = 0x26;

// DVD+RW: the type-26h descriptor, built from the size of track 1 when the
// drive lists none. Fails for a current type other than 1 and 2.
bool LookUpDvdPlusRwFormat(MediumContext* medium, FormatChoice& choice);
// DVD-RAM: the first type-00h descriptor; fails without one and for a
// current type other than 1 and 2.
bool LookUpDvdRamFormat(MediumContext* medium, FormatChoice& choice);

// FORMAT UNIT of the type-26h descriptor with the block count (parameter 1
// when restarting a suspended background format), sent again with
// FFFFFFFFh blocks when refused, then the wait for the drive (80 minutes;
// a format still running then is reported as -108).
bool FormatDvdPlusRw(MediumContext* medium, int64_t blocks, bool restart, ProgressFunction progress,
                     void* argument);
// FORMAT UNIT of the type-00h descriptor with the block count, then the
// same wait.
bool FormatDvdRam(MediumContext* medium, int64_t blocks, ProgressFunction progress, void* argument);

}  // namespace drive_commands
