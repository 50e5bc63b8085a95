#pragma once
// The CD sector encoder (ECMA-130): sync and header, EDC, P and Q parity and
// scrambling of raw 2352-byte sectors built from 2048-byte user blocks.

#include <cstddef>
#include <cstdint>
#include <span>

namespace drive_commands {

inline constexpr size_t kUserBlockSize = 2048;
inline constexpr size_t kRawSectorSize = 2352;
// What ComputeEcc covers: the sector from its header on (byte 12).
inline constexpr size_t kEccAreaSize = kRawSectorSize - 12;

using RawSector = std::span<uint8_t, kRawSectorSize>;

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
