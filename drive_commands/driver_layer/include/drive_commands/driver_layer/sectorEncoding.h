#pragma once
// Raw 2352-byte CD sectors built from 2048-byte user blocks (ECMA-130): sync
// and header, EDC, P and Q parity, scrambling; and the bytes per sector that
// a READ CD request returns. WriteSectorHeader, the three EDC routines,
// ComputeEcc and ScrambleSector together are the sector encoder.

#include <cstddef>
#include <cstdint>
#include <span>

namespace drive_commands {

class ISectorWriteContext;

inline constexpr size_t kUserBlockSize = 2048;
inline constexpr size_t kRawSectorSize = 2352;
// What ComputeEcc covers: the sector from its header on (byte 12).
inline constexpr size_t kEccAreaSize = kRawSectorSize - 12;

using RawSector = std::span<uint8_t, kRawSectorSize>;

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

// Sync, the BCD minute, second and frame of lba + 150, and the mode byte.
void WriteSectorHeader(RawSector sector, int32_t lba, uint8_t mode);
// EDC of bytes 0-2063, 8 zero bytes, P and Q parity.
void ComputeMode1Edc(RawSector sector);
// EDC of bytes 16-2071; P and Q parity computed with sync and header as 0.
void ComputeMode2Form1Edc(RawSector sector);
// EDC of bytes 16-2347.
void ComputeMode2Form2Edc(RawSector sector);
// P parity (172 bytes at 2064 of the area) over the 2064 bytes from the
// header on, then Q parity (104 bytes at 2236) over those and P.
void ComputeEcc(std::span<uint8_t, kEccAreaSize> area);
// XORs bytes 12-2351 with the ECMA-130 scrambler sequence; doing it twice
// gives the sector back.
void ScrambleSector(RawSector sector);

}  // namespace drive_commands
