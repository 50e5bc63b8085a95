#pragma once
// How a CD block the host writes is laid out (mode page 05h data block type
// in track-at-once, the cue sheet's data form in session-at-once) and where
// it is kept: user data in the 2048-byte file, everything else as a raw
// sector (and sub-channel) in the raw file.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace simdrive {

class Medium;

enum class CdBlockFormat {
    Mode1,                  // 2048
    Mode2Form1,             // 2048
    Mode2Form1SubHeader,    // 2056: sub-header and user data
    Mode2Form2,             // 2324
    Mode2Form2SubHeader,    // 2332
    Mode2Formless,          // 2336
    Mode2SubHeaderAndData,  // 2336: sub-header and 2328 bytes (cue data form 20h)
    Raw,                    // 2352
    RawWithQ,               // 2352 + 16
    RawWithSubChannel,      // 2352 + 96
};

size_t bytesOf(CdBlockFormat format);
// User data only: kept in the 2048-byte file and readable by READ(10).
bool isUserDataFormat(CdBlockFormat format);
std::optional<CdBlockFormat> formatOfDataBlockType(uint8_t type);
std::optional<CdBlockFormat> formatOfCueDataForm(uint8_t form);

void storeCdBlock(Medium& medium, int64_t lba, const uint8_t* block, CdBlockFormat format, bool audio);

}  // namespace simdrive
