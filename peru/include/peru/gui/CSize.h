#pragma once
// A size in pixels: width and height, signed 32-bit.

#include <cstdint>

namespace peru::gui {

struct CSize {
    constexpr CSize() = default;
    constexpr CSize(int32_t width, int32_t height) : width(width), height(height) {}

    constexpr bool operator==(const CSize&) const = default;

    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace peru::gui
