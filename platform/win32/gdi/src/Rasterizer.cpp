/*
 * Writes pixels straight into a Surface in surface coordinates, with every write checked against a
 * Clip built from a region's rectangles and bounds. Rectangles go to the clip span by span; lines,
 * polygons and ellipses are broken into single pixels or one-row rectangles first. Polygons and
 * ellipses both take the pixels whose centres fall inside the shape, so their edges agree.
 */
#include "Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace win32gdi {

Clip::Clip(const win32core::Region& region) : m_rects(region.rects()), m_bounds(region.bounds()) {}

bool Clip::contains(int x, int y) const {
    // The bounds test rejects points outside before the linear scan over the rectangles; every
    // edge is half-open.
    if (x < m_bounds.left || x >= m_bounds.right || y < m_bounds.top || y >= m_bounds.bottom) return false;
    return std::any_of(m_rects.begin(), m_rects.end(), [x, y](const RECT& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}

void fillRect(const Surface& surface, const Clip& clip, const RECT& rect, uint32_t pixel) {
    // Each span the clip yields fills row y from left up to, but not including, right.
    clip.forEachSpan(rect, [&surface, pixel](int y, int left, int right) {
        std::fill(surface.row(y) + left, surface.row(y) + right, pixel);
    });
}

void plot(const Surface& surface, const Clip& clip, int x, int y, uint32_t pixel) {
    if (clip.contains(x, y)) surface.at(x, y) = pixel;
}

void drawLine(const Surface& surface, const Clip& clip, POINT from, POINT to, uint32_t pixel, int width,
              bool dotted) {
    // Bresenham stepping along the longer axis, run max(dx, dy) times, so the end point is not
    // drawn and a zero-length line draws nothing. From (0, 0) to (4, 2) it plots (0, 0), (1, 0),
    // (2, 1) and (3, 1).
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    const bool mostlyHorizontal = dx >= dy;
    // Wide lines repeat the line across its direction.
    const int firstOffset = -(width - 1) / 2;
    int error = (mostlyHorizontal ? dx : dy) / 2;
    int x = from.x;
    int y = from.y;
    const int steps = std::max(dx, dy);
    for (int i = 0; i < steps; ++i) {
        // Dotted lines draw every other step along the longer axis.
        if (!dotted || i % 2 == 0) {
            for (int offset = firstOffset; offset < firstOffset + width; ++offset) {
                if (mostlyHorizontal) {
                    plot(surface, clip, x, y + offset, pixel);
                } else {
                    plot(surface, clip, x + offset, y, pixel);
                }
            }
        }
        if (mostlyHorizontal) {
            x += stepX;
            error -= dy;
            if (error < 0) {
                y += stepY;
                error += dx;
            }
        } else {
            y += stepY;
            error -= dx;
            if (error < 0) {
                x += stepX;
                error += dy;
            }
        }
    }
}

void fillPolygon(const Surface& surface, const Clip& clip, const POINT* points, int count, bool winding,
                 uint32_t pixel) {
    // Fewer than three points enclose nothing.
    if (count < 3) return;
    int top = points[0].y;
    int bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, static_cast<int>(points[i].y));
        bottom = std::max(bottom, static_cast<int>(points[i].y));
    }
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    // Rows run from the top vertex to one short of the bottom one, limited to the clip's bounds.
    for (int y = std::max(top, clip.bounds().top); y < std::min(bottom, static_cast<int>(clip.bounds().bottom)); ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % count];
            // A horizontal edge never crosses a row centre.
            if (a.y == b.y) continue;
            const bool down = a.y < b.y;
            const double low = down ? a.y : b.y;
            const double high = down ? b.y : a.y;
            // An edge counts for centres in [low, high), so a vertex shared by two edges is
            // crossed once.
            if (centre < low || centre >= high) continue;
            const double x = a.x + (centre - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            crossings.push_back(Crossing{x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int inside = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Winding mode adds +1 for downward and -1 for upward edges and fills where the sum is
            // non-zero; alternate mode fills after every odd crossing.
            inside += winding ? crossings[i].direction : 1;
            const bool filled = winding ? inside != 0 : (inside % 2) == 1;
            if (!filled) continue;
            // Pixels whose centre lies in [left, right).
            const int left = static_cast<int>(std::ceil(crossings[i].x - 0.5));
            const int right = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
            fillRect(surface, clip, RECT{left, y, right, y + 1}, pixel);
        }
    }
}

namespace {

struct Span {
    int left;
    int right;  // inclusive; right < left for an empty row
};

// The pixel columns of each row of the ellipse inside the box: the pixels
// whose centres lie inside it, as for polygons.
std::vector<Span> ellipseRows(const RECT& box) {
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // Every row starts empty, so an empty box yields empty rows that drawEllipse skips.
    std::vector<Span> rows(static_cast<size_t>(std::max(height, 0)), Span{0, -1});
    if (width <= 0 || height <= 0) return rows;
    const double radiusX = width / 2.0;
    const double radiusY = height / 2.0;
    const double centreX = box.left + radiusX;
    const double centreY = box.top + radiusY;
    for (int row = 0; row < height; ++row) {
        // dy is the row centre's distance from the ellipse centre in radii; rows at or beyond one
        // radius stay empty.
        const double dy = (box.top + row + 0.5 - centreY) / radiusY;
        if (dy * dy >= 1.0) continue;
        const double reach = radiusX * std::sqrt(1.0 - dy * dy);
        // Takes the columns whose centres lie within reach of the centre, with 1e-9 letting
        // centres exactly on the edge count. A box 4 wide and 2 tall gives reach 1.732 on row 0,
        // so columns 0 to 3.
        rows[static_cast<size_t>(row)] = Span{static_cast<int>(std::ceil(centreX - reach - 0.5 - 1e-9)),
                                              static_cast<int>(std::floor(centreX + reach - 0.5 + 1e-9))};
    }
    return rows;
}

bool insideRow(const std::vector<Span>& rows, int row, int x) {
    // Rows above or below the inner box count as outside it, so they belong to the outline.
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    return x >= rows[static_cast<size_t>(row)].left && x <= rows[static_cast<size_t>(row)].right;
}

} // namespace

void drawEllipse(const Surface& surface, const Clip& clip, const RECT& box, const uint32_t* fill,
                 const uint32_t* outline, int outlineWidth) {
    const std::vector<Span> outer = ellipseRows(box);
    // The outline is the ring between the ellipse and the one inside it.
    const int inset = outline ? std::max(outlineWidth, 1) : 0;
    const RECT innerBox{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
    const std::vector<Span> inner = ellipseRows(innerBox);
    for (int row = 0; row < static_cast<int>(outer.size()); ++row) {
        const int y = box.top + row;
        for (int x = outer[static_cast<size_t>(row)].left; x <= outer[static_cast<size_t>(row)].right; ++x) {
            const bool interior = inset == 0 || insideRow(inner, y - innerBox.top, x);
            // A null fill leaves the interior untouched, giving a hollow ellipse.
            const uint32_t* colour = interior ? fill : outline;
            if (colour) plot(surface, clip, x, y, *colour);
        }
    }
}

} // namespace win32gdi
