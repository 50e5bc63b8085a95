#pragma once
// A set of pixels held as disjoint rectangles: the update regions and visible
// regions of windows, and the drawing layer's clip regions. Rectangles are
// half-open (right and bottom excluded), as everywhere in the Win32 API.

#include <vector>

#include <win32/types.h>

namespace win32core {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);

    bool empty() const { return m_rects.empty(); }
    // The smallest rectangle holding every pixel; all zero when empty.
    RECT bounds() const;
    const std::vector<RECT>& rects() const { return m_rects; }
    bool contains(POINT point) const;
    bool intersects(const RECT& rect) const;
    // Same pixels, however they are split into rectangles.
    bool samePixels(const Region& other) const;

    void clear() { m_rects.clear(); }
    void swap(Region& other) { m_rects.swap(other.m_rects); }
    void unite(const RECT& rect);
    void unite(const Region& other);
    void subtract(const RECT& rect);
    void subtract(const Region& other);
    void intersect(const RECT& rect);
    void intersect(const Region& other);
    void exclusiveOr(const Region& other);
    void offset(int dx, int dy);

private:
    void coalesce();

    std::vector<RECT> m_rects;
};

bool rectIsEmpty(const RECT& rect);
// The common part; an empty rectangle when there is none.
RECT intersection(const RECT& a, const RECT& b);

} // namespace win32core
