#pragma once
// The pixels a device context draws on: a bitmap's or a window canvas's.
// 32 bits a pixel (B, G, R, A in memory); rows lie stride bytes apart, a
// negative stride for a bottom-up DIB, so top always addresses row 0.

#include <cstddef>
#include <cstdint>

#include <win32/types.h>

namespace win32gdi {

struct Surface {
    int width = 0;
    int height = 0;
    uint8_t* top = nullptr;
    ptrdiff_t stride = 0;

    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(top + static_cast<ptrdiff_t>(y) * stride); }
    uint32_t& at(int x, int y) const { return row(y)[x]; }
    RECT bounds() const { return RECT{0, 0, width, height}; }
    bool valid() const { return top != nullptr && width > 0 && height > 0; }
};

// 0x00BBGGRR to the pixel value 0x00RRGGBB; drawing through GDI leaves the
// alpha byte 0, as on Windows.
inline uint32_t pixelOf(COLORREF colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

inline COLORREF colourOf(uint32_t pixel) {
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

} // namespace win32gdi
