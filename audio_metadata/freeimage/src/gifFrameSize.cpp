// The pixel count of a GIF's first frame, from its bytes.

#include "gifFrameSize.h"

#include <algorithm>
#include <cstring>

namespace freeimage {

namespace {

int64_t pixels(const uint8_t* at) {
    return int64_t(at[0] | at[1] << 8) * int64_t(at[2] | at[3] << 8);
}

// Skips data sub-blocks from at; the offset after the terminator, or size.
size_t skipSubBlocks(const uint8_t* bytes, size_t size, size_t at) {
    while (at < size && bytes[at] != 0) at += size_t(bytes[at]) + 1;
    return std::min(size, at + 1);
}

} // namespace

int64_t gifFramePixels(const uint8_t* bytes, size_t size) {
    if (size < 13 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0)) return -1;
    const int64_t screen = pixels(bytes + 6);
    size_t at = 13;
    if (bytes[10] & 0x80) at += size_t(3) << ((bytes[10] & 7) + 1);
    while (at < size) {
        if (bytes[at] == 0x2C) {
            if (at + 9 > size) return -1;
            return std::max(screen, pixels(bytes + at + 5));
        }
        if (bytes[at] != 0x21 || at + 2 > size) return -1;
        at = skipSubBlocks(bytes, size, at + 2);
    }
    return -1;
}

} // namespace freeimage
