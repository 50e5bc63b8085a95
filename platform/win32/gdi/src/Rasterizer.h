#pragma once
// The pixel rules of GDI on our surfaces: spans and rectangles exclude their
// right and bottom edges, a line excludes its end point, polygons are filled
// at pixel centres. Everything is cut to a clip given as rectangles in
// surface coordinates.

#include <vector>

#include <win32/Region.h>

#include "Surface.h"

namespace win32gdi {

class Clip {
public:
    explicit Clip(const win32core::Region& region);

    bool contains(int x, int y) const;
    // Calls span(y, left, right) for each run of the rectangle inside the clip.
    template <class SpanFunction>
    void forEachSpan(const RECT& rect, SpanFunction span) const {
        for (const RECT& part : m_rects) {
            const RECT common = win32core::intersection(part, rect);
            if (win32core::rectIsEmpty(common)) continue;
            for (int y = common.top; y < common.bottom; ++y) span(y, common.left, common.right);
        }
    }
    const RECT& bounds() const { return m_bounds; }

private:
    std::vector<RECT> m_rects;
    RECT m_bounds;
};

void fillRect(const Surface& surface, const Clip& clip, const RECT& rect, uint32_t pixel);
void plot(const Surface& surface, const Clip& clip, int x, int y, uint32_t pixel);
// From one point to the other, the end point excluded; width pixels wide
// across the line; dotted leaves every other pixel alone.
void drawLine(const Surface& surface, const Clip& clip, POINT from, POINT to, uint32_t pixel, int width = 1,
              bool dotted = false);
void fillPolygon(const Surface& surface, const Clip& clip, const POINT* points, int count, bool winding,
                 uint32_t pixel);
// The ellipse inside the box (right and bottom excluded); a null colour
// leaves that part out.
void drawEllipse(const Surface& surface, const Clip& clip, const RECT& box, const uint32_t* fill,
                 const uint32_t* outline, int outlineWidth);

} // namespace win32gdi
