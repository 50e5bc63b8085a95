#pragma once
// A pixel position: x to the right, y downwards.

#include <cstdint>

namespace peru::gui {

class CPoint {
public:
    constexpr CPoint() = default;
    constexpr CPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    constexpr bool operator==(const CPoint&) const = default;

    int32_t x = 0;
    int32_t y = 0;
};

}  // namespace peru::gui
