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
inline constexpr uint8_t kDvdMinusRwQuickFormat = 0x15;
inline constexpr uint8_t kDvdMinusRwGrowFormat = 0x13;

// DVD+RW: the type-26h descriptor, built from the size of track 1 when the
// drive lists none. Fails for a current type other than 1 and 2.
bool LookUpDvdPlusRwFormat(MediumContext* medium, FormatChoice& choice);
// DVD-RAM: the first type-00h descriptor; fails without one and for a
// current type other than 1 and 2.
bool LookUpDvdRamFormat(MediumContext* medium, FormatChoice& choice);

// DVD-RW: the quick (type-15h) descriptor, built from the first type-00h
// block count with type parameter 16 when the drive lists none. A current
// type of 0 fails; 1 is unformatted, any other formatted.
bool LookUpDvdMinusRwFormat(MediumContext* medium, FormatChoice& choice);
// BD-RE: the type-00h descriptor; fails without one.
bool LookUpBdReFormat(MediumContext* medium, FormatChoice& choice);
// The block count of the current capacity descriptor, -1 when READ FORMAT
// CAPACITIES fails.
int64_t CurrentCapacity(MediumContext* medium);

// FORMAT UNIT of the type-26h descriptor with the block count (parameter 1
// when restarting a suspended background format), sent again with
// FFFFFFFFh blocks when refused, then the wait for the drive (80 minutes;
// a format still running then is reported as -108).
bool FormatDvdPlusRw(MediumContext* medium, int64_t blocks, bool restart, ProgressFunction progress,
                     void* argument);
// DVD-RW: the quick descriptor with block count 0 (format type 13h when
// restarting), retried with FFFFFFFFh like DVD+RW, then the same wait.
bool FormatDvdMinusRw(MediumContext* medium, bool restart, ProgressFunction progress, void* argument);
// BD-RE: the type-00h descriptor, formatted and waited for (80 minutes)
// unless the current descriptor type is 0.
bool FormatBdRe(MediumContext* medium, ProgressFunction progress, void* argument);
// FORMAT UNIT of the type-00h descriptor with the block count, then the
// same wait.
bool FormatDvdRam(MediumContext* medium, int64_t blocks, ProgressFunction progress, void* argument);

}  // namespace drive_commands
