#pragma once
// Pixels of 1 to 4 bytes read and written as little-endian integers.

#include <cstdint>

namespace peru::gui {

// Any byte count other than 2, 3 or 4 reads one byte.
inline uint32_t loadPixel(const uint8_t* pixel, int bytesPerPixel) {
    switch (bytesPerPixel) {
        case 4:
            return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16 |
                   uint32_t(pixel[3]) << 24;
        case 3:
            return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
        case 2:
            return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8;
        default:
            return pixel[0];
    }
}

inline void storePixel(uint8_t* pixel, int bytesPerPixel, uint32_t value) {
    for (int k = 0; k < bytesPerPixel && k < 4; ++k) pixel[k] = uint8_t(value >> (8 * k));
}

}  // namespace peru::gui
