#pragma once
// An integer rectangle: a position and a size. It covers the columns
// x .. x + width - 1 and the rows y .. y + height - 1; a rectangle whose width
// or height is 0 or less covers no cell. The empty rectangle is all zeros.

#include <cstdint>

namespace peru {

class CRect {
public:
    constexpr CRect() = default;
    constexpr CRect(int32_t x, int32_t y, int32_t width, int32_t height)
        : x(x), y(y), width(width), height(height) {}

    // The common part of the two rectangles, or the empty rectangle.
    CRect intersection(const CRect& other) const;
    // True when the two rectangles share at least one cell.
    bool intersects(const CRect& other) const;

    // True when the rectangle covers no cell.
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }

    constexpr bool operator==(const CRect&) const = default;

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace peru
