#pragma once
// Raw 2352-byte CD sectors made from user data: sync pattern, header with the
// absolute time, Mode 2 sub-header, EDC and the P/Q parity of ECMA-130, as a
// drive returns them to READ CD for blocks written as user data only.

#include <cstddef>
#include <cstdint>

namespace simdrive {

enum class SectorMode { Mode1, Mode2Form1, Mode2Form2, Mode2Formless };

inline constexpr size_t kRawSector = 2352;

// user holds 2048 (Mode 1, Form 1), 2324 (Form 2) or 2336 (formless) bytes;
// subHeader the 8 bytes of a Mode 2 sector (a data sub-header when null).
void makeRawSector(int64_t lba, SectorMode mode, const uint8_t* subHeader, const uint8_t* user, uint8_t* out);

// The CRC of ECMA-130 (EDC) over the given bytes.
uint32_t cdEdc(const uint8_t* data, size_t length);

bool hasSyncPattern(const uint8_t* sector);

}  // namespace simdrive
