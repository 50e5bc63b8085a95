#pragma once
// Mode page 05h, the write parameters of CD, DVD-R and DVD-RW recording, as
// the drive keeps it: the current values and which bits MODE SELECT may set.

#include <array>
#include <cstddef>
#include <cstdint>

namespace simdrive {

class WriteParametersPage {
public:
    static constexpr uint8_t kPageCode = 0x05;
    static constexpr size_t kLength = 0x32 + 2;  // page code, page length, 50 bytes

    WriteParametersPage();

    const std::array<uint8_t, kLength>& bytes() const { return bytes_; }
    static const std::array<uint8_t, kLength>& changeableMask();
    static const std::array<uint8_t, kLength>& defaults();
    // Takes the changeable bits of a page given to MODE SELECT.
    void assign(const uint8_t* page, size_t length);

    bool underrunProtection() const { return bytes_[2] & 0x40; }
    bool testWrite() const { return bytes_[2] & 0x10; }
    uint8_t writeType() const { return bytes_[2] & 0x0F; }
    uint8_t multiSession() const { return bytes_[3] >> 6; }
    uint8_t trackMode() const { return bytes_[3] & 0x0F; }
    uint8_t dataBlockType() const { return bytes_[4] & 0x0F; }

private:
    std::array<uint8_t, kLength> bytes_;
};

// Bytes per block of a CD data block type (mode page 05h byte 4), 0 for a
// reserved type.
size_t blockSizeOfDataBlockType(uint8_t type);

}  // namespace simdrive
