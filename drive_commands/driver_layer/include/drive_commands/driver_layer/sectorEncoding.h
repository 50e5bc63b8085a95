#pragma once
// The widening of 2048-byte user blocks into raw 2352-byte CD sectors in the
// transfer buffer, and the bytes per sector that a READ CD request returns.
// The sector encoder itself (cdSectorEncoder.h) belongs to the recorder
// library, whose device classes build raw sectors too.

#include <cstddef>
#include <cstdint>

#include "drive_commands/recorder_library/cdSectorEncoder.h"

namespace drive_commands {

class ISectorWriteContext;

// READ CD field selection flags (byte 9 of the command).
inline constexpr uint8_t kReadSync = 0x80;
inline constexpr uint8_t kReadSubHeader = 0x40;
inline constexpr uint8_t kReadHeader = 0x20;
inline constexpr uint8_t kReadUserData = 0x10;
inline constexpr uint8_t kReadEdcEcc = 0x08;
inline constexpr uint8_t kReadC2BlockErrors = 0x04;
inline constexpr uint8_t kReadC2Errors = 0x02;

// Bytes per sector of a READ CD request for an expected sector type and
// field selection.
int32_t ReadCdTransferSize(int32_t sectorKind, uint8_t flags);

struct SectorExpansion {
    // The block size to send.
    int32_t blockSize;
    // False when the blocks had to be widened but count x 2352 bytes do not
    // fit the transfer buffer: nothing was moved and the write must fail, so
    // that the write loop sends a smaller run.
    bool fits;
};

// Widens blockCount 2048-byte blocks in the transfer buffer into 2352-byte
// sectors (16 zero bytes, the data, 288 zero bytes) when the block size is
// 2048, the write mode code 4 and the write state 0; otherwise the block
// size stays as it is.
SectorExpansion ExpandToRawSectors(ISectorWriteContext& context, int32_t blockCount, int32_t blockSize);
// How many raw sectors the transfer buffer holds.
int32_t MaxRawSectorsInBuffer(ISectorWriteContext& context);

}  // namespace drive_commands
