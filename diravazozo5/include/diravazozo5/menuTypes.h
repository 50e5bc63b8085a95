#pragma once
// The small value types the navigation menu passes around: margins (left,
// top, right, bottom) and sizes (width, height) in pixels.

#include <cstdint>

namespace diravazozo5 {

struct Margins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const Margins&) const = default;
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Size&) const = default;
};

}  // namespace diravazozo5
