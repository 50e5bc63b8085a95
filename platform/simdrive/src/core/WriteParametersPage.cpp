#include "WriteParametersPage.h"

#include <algorithm>

namespace simdrive {

const std::array<uint8_t, WriteParametersPage::kLength>& WriteParametersPage::defaults() {
    static const auto page = [] {
        std::array<uint8_t, kLength> bytes{};
        bytes[0] = kPageCode;
        bytes[1] = kLength - 2;
        bytes[2] = 0x01;  // track at once, no underrun protection, no test write
        bytes[3] = 0x04;  // data track, uninterrupted
        bytes[4] = 0x08;  // Mode 1, 2048 bytes
        bytes[14] = 0x00;  // audio pause length 150
        bytes[15] = 150;
        return bytes;
    }();
    return page;
}

const std::array<uint8_t, WriteParametersPage::kLength>& WriteParametersPage::changeableMask() {
    static const auto mask = [] {
        std::array<uint8_t, kLength> bytes{};
        bytes[0] = 0x00;
        bytes[1] = kLength - 2;
        bytes[2] = 0x7F;  // BUFE, LS_V, test write, write type
        bytes[3] = 0xFF;  // multi-session, FP, copy, track mode
        bytes[4] = 0x0F;  // data block type
        bytes[5] = 0xFF;  // link size
        bytes[7] = 0x3F;  // host application code
        bytes[8] = 0xFF;  // session format
        std::fill(bytes.begin() + 10, bytes.end(), 0xFF);  // packet size, pause, MCN, ISRC, sub-header
        return bytes;
    }();
    return mask;
}

WriteParametersPage::WriteParametersPage() : bytes_(defaults()) {}

void WriteParametersPage::assign(const uint8_t* page, size_t length) {
    const auto& mask = changeableMask();
    size_t count = std::min(length, kLength);
    for (size_t i = 2; i < count; ++i)
        bytes_[i] = static_cast<uint8_t>((bytes_[i] & ~mask[i]) | (page[i] & mask[i]));
}

size_t blockSizeOfDataBlockType(uint8_t type) {
    switch (type) {
    case 0: return 2352;   // raw
    case 1: return 2368;   // raw with P and Q sub-channel
    case 2: return 2448;   // raw with packed P-W sub-channel
    case 3: return 2448;   // raw with raw P-W sub-channel
    case 8: return 2048;   // Mode 1
    case 9: return 2336;   // Mode 2 formless
    case 10: return 2048;  // Mode 2 Form 1
    case 11: return 2056;  // Mode 2 Form 1 with sub-header
    case 12: return 2324;  // Mode 2 Form 2
    case 13: return 2332;  // Mode 2 Form 2 with sub-header
    default: return 0;
    }
}

}  // namespace simdrive
