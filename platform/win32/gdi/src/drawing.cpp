// Shapes: rectangles, lines, ellipses, polygons, pixels, 3D edges, the focus
// rectangle and filled regions.

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/wingdi.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "DrawTarget.h"
#include "GdiObjects.h"

using win32gdi::DrawTarget;
using win32gdi::drawTarget;
using win32gdi::pixelOf;

namespace {

// Returned by the pixel functions for unknown contexts and for points outside the clip.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

bool penPixel(const DrawTarget& target, uint32_t& pixel) {
    const auto& pen = target.dc->state.pen;
    // A missing pen or PS_NULL tells callers to skip the outline.
    if (!pen || pen->style == PS_NULL) return false;
    pixel = pixelOf(pen->colour);
    return true;
}

bool brushPixel(const DrawTarget& target, uint32_t& pixel) {
    const auto& brush = target.dc->state.brush;
    // Only solid brushes fill here; any other style leaves shapes unfilled.
    if (!brush || brush->style != BS_SOLID) return false;
    pixel = pixelOf(brush->colour);
    return true;
}

RECT normalised(int left, int top, int right, int bottom) {
    // Swaps reversed coordinates, so (10,10,0,0) becomes (0,0,10,10).
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

void frame(const DrawTarget& target, const RECT& rect, int width, uint32_t pixel) {
    // The top and bottom bands span the full width, and the side bands fit between them so no
    // pixel is filled twice. With width 2 on (0,0,10,10), rows 0-1 and 8-9 are filled, then
    // columns 0-1 and 8-9 for rows 2-7.
    const RECT sides[] = {
        {rect.left, rect.top, rect.right, rect.top + width},
        {rect.left, rect.bottom - width, rect.right, rect.bottom},
        {rect.left, rect.top + width, rect.left + width, rect.bottom - width},
        {rect.right - width, rect.top + width, rect.right, rect.bottom - width},
    };
    for (const RECT& side : sides) win32gdi::fillRect(target.surface, target.clip, side, pixel);
}

// The colours of one border of DrawEdge: top-left and bottom-right.
struct EdgeColours {
    // System colour indexes for GetSysColor, not pixels.
    int topLeft;
    int bottomRight;
};

EdgeColours outerColours(UINT edge, UINT flags) {
    // BF_MONO takes precedence over BF_FLAT, which takes precedence over the raised or sunken
    // choice. A sunken outer edge is dark at top-left and light at bottom-right; BF_SOFT affects
    // only a raised edge.
    if (flags & BF_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (flags & BF_FLAT) return {COLOR_3DSHADOW, COLOR_3DSHADOW};
    if (edge & BDR_RAISEDOUTER) return {(flags & BF_SOFT) ? COLOR_3DHILIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    return {COLOR_3DSHADOW, COLOR_3DHILIGHT};
}

EdgeColours innerColours(UINT edge, UINT flags) {
    // The inner ring follows the same precedence, with its own shades. BF_SOFT picks the
    // lighter-to-light swap only for a raised inner edge.
    if (flags & BF_MONO) return {COLOR_WINDOW, COLOR_WINDOW};
    if (flags & BF_FLAT) return {COLOR_3DFACE, COLOR_3DFACE};
    if (edge & BDR_RAISEDINNER) return {(flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_3DHILIGHT, COLOR_3DSHADOW};
    return {COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// One pixel of border: the bottom and right lines run the whole length, the
// top and left ones stop short of them, as on Windows.
void edgeLayer(const DrawTarget& target, RECT& rect, UINT flags, EdgeColours colours) {
    // An empty rectangle draws nothing and is not shrunk.
    if (win32core::rectIsEmpty(rect)) return;
    const uint32_t light = pixelOf(GetSysColor(colours.topLeft));
    const uint32_t dark = pixelOf(GetSysColor(colours.bottomRight));
    const win32gdi::Surface& surface = target.surface;
    if (flags & BF_BOTTOM) win32gdi::fillRect(surface, target.clip, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, dark);
    if (flags & BF_RIGHT) win32gdi::fillRect(surface, target.clip, {rect.right - 1, rect.top, rect.right, rect.bottom}, dark);
    const int right = (flags & BF_RIGHT) ? rect.right - 1 : rect.right;
    const int bottom = (flags & BF_BOTTOM) ? rect.bottom - 1 : rect.bottom;
    if (flags & BF_TOP) win32gdi::fillRect(surface, target.clip, {rect.left, rect.top, right, rect.top + 1}, light);
    if (flags & BF_LEFT) win32gdi::fillRect(surface, target.clip, {rect.left, rect.top, rect.left + 1, bottom}, light);
    // The rectangle shrinks by one on each drawn side, so the next layer and the BF_MIDDLE fill
    // land inside it.
    if (flags & BF_LEFT) ++rect.left;
    if (flags & BF_TOP) ++rect.top;
    if (flags & BF_RIGHT) --rect.right;
    if (flags & BF_BOTTOM) --rect.bottom;
}

} // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto target = drawTarget(dc);
    if (!target || !rect) return 0;
    COLORREF colour = 0;
    // A brush that yields no colour still returns 1 without drawing; only a bad context or a null
    // rect gives 0.
    if (!win32gdi::brushColour(brush, colour)) return 1;
    win32gdi::fillRect(target->surface, target->clip, target->dc->toSurface(*rect), pixelOf(colour));
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto target = drawTarget(dc);
    if (!target || !rect) return 0;
    COLORREF colour = 0;
    // Empty rectangles draw nothing, and the frame is always one pixel wide whatever the brush.
    if (!win32gdi::brushColour(brush, colour) || win32core::rectIsEmpty(*rect)) return 1;
    frame(*target, target->dc->toSurface(*rect), 1, pixelOf(colour));
    return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    std::shared_ptr<win32gdi::DC> context = win32gdi::findDC(dc);
    if (!context) return FALSE;
    // Only the stored position changes; nothing is drawn, and no drawable target is needed.
    if (previous) *previous = context->state.position;
    context->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    auto target = drawTarget(dc);
    if (!target) return FALSE;
    win32gdi::DCState& state = target->dc->state;
    uint32_t pixel = 0;
    if (penPixel(*target, pixel)) {
        win32gdi::drawLine(target->surface, target->clip, target->dc->toSurface(state.position.x, state.position.y),
                           target->dc->toSurface(x, y), pixel, state.pen->width, state.pen->style == PS_DOT);
    }
    // The position advances to (x,y) even with a null pen, so later LineTo calls continue from
    // here.
    state.position = POINT{x, y};
    return TRUE;
}

namespace {

// What a closed shape is drawn with: the pen's outline and the brush's fill,
// each absent when null or hollow; the box in surface coordinates.
struct Shape {
    RECT box;
    std::optional<uint32_t> outline;
    std::optional<uint32_t> fill;
    int outlineWidth = 0;
};

Shape shapeOf(const DrawTarget& target, int left, int top, int right, int bottom) {
    // The box is normalised before conversion, so shapes accept their corners in any order.
    Shape shape{target.dc->toSurface(normalised(left, top, right, bottom)), std::nullopt, std::nullopt, 0};
    uint32_t pixel = 0;
    if (penPixel(target, pixel)) {
        shape.outline = pixel;
        shape.outlineWidth = target.dc->state.pen->width;
    }
    if (brushPixel(target, pixel)) shape.fill = pixel;
    return shape;
}

} // namespace

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    auto target = drawTarget(dc);
    if (!target) return FALSE;
    const Shape shape = shapeOf(*target, left, top, right, bottom);
    const RECT& box = shape.box;
    const int width = shape.outlineWidth;
    // Without a pen the filled area is one pixel smaller on the right and at
    // the bottom, as on Windows.
    const RECT inside = shape.outline ? RECT{box.left + width, box.top + width, box.right - width, box.bottom - width}
                                      : RECT{box.left, box.top, box.right - 1, box.bottom - 1};
    // With a pen of width w, the fill stops w inside the box, leaving room for the frame drawn
    // after it. For example, box (0,0,10,10) with width 1 fills (1,1,9,9).
    if (shape.fill) win32gdi::fillRect(target->surface, target->clip, inside, *shape.fill);
    if (shape.outline) frame(*target, box, width, *shape.outline);
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    auto target = drawTarget(dc);
    if (!target) return FALSE;
    const Shape shape = shapeOf(*target, left, top, right, bottom);
    // A missing fill or outline is passed as a null pointer.
    win32gdi::drawEllipse(target->surface, target->clip, shape.box, shape.fill ? &*shape.fill : nullptr,
                          shape.outline ? &*shape.outline : nullptr, shape.outlineWidth);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    auto target = drawTarget(dc);
    if (!target) return FALSE;
    // At least two points are required; fewer fail with ERROR_INVALID_PARAMETER.
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<POINT> onSurface;
    onSurface.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) onSurface.push_back(target->dc->toSurface(points[i].x, points[i].y));
    uint32_t pixel = 0;
    // The fill follows the context's SetPolyFillMode rule, winding or alternate.
    if (brushPixel(*target, pixel)) {
        win32gdi::fillPolygon(target->surface, target->clip, onSurface.data(), count,
                              target->dc->state.polyFillMode == WINDING, pixel);
    }
    if (penPixel(*target, pixel)) {
        for (int i = 0; i < count; ++i) {
            // (i + 1) % count joins the last point back to the first, closing the outline.
            win32gdi::drawLine(target->surface, target->clip, onSurface[static_cast<size_t>(i)],
                               onSurface[static_cast<size_t>((i + 1) % count)], pixel, target->dc->state.pen->width);
        }
    }
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    auto target = drawTarget(dc);
    if (!target) return CLR_INVALID;
    const POINT point = target->dc->toSurface(x, y);
    // Points outside the clip are not written and give CLR_INVALID.
    if (!target->clip.contains(point.x, point.y)) return CLR_INVALID;
    target->surface.at(point.x, point.y) = pixelOf(colour);
    // Answers the requested colour with its top byte cleared.
    return colour & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    auto target = drawTarget(dc);
    if (!target) return CLR_INVALID;
    const POINT point = target->dc->toSurface(x, y);
    if (!target->clip.contains(point.x, point.y)) return CLR_INVALID;
    return win32gdi::colourOf(target->surface.at(point.x, point.y));
}

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    auto target = drawTarget(dc);
    if (!target || !rect) return FALSE;
    // Everything works in surface coordinates. Each requested layer draws a one-pixel ring and
    // shrinks remaining, outer layer first. EDGE_RAISED with BF_RECT on a 10x10 rectangle leaves
    // 6x6 for BF_MIDDLE.
    RECT remaining = target->dc->toSurface(*rect);
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) edgeLayer(*target, remaining, flags, outerColours(edge, flags));
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) edgeLayer(*target, remaining, flags, innerColours(edge, flags));
    if (flags & BF_MIDDLE) {
        const int face = (flags & (BF_MONO | BF_FLAT)) ? COLOR_WINDOW : COLOR_3DFACE;
        win32gdi::fillRect(target->surface, target->clip, remaining, pixelOf(GetSysColor(face)));
    }
    if (flags & BF_ADJUST) {
        // The shrunken rectangle is mapped back to logical coordinates with its size kept.
        const POINT topLeft = target->dc->toLogical(POINT{remaining.left, remaining.top});
        *rect = RECT{topLeft.x, topLeft.y, topLeft.x + remaining.right - remaining.left,
                     topLeft.y + remaining.bottom - remaining.top};
    }
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    auto target = drawTarget(dc);
    if (!target || !rect) return FALSE;
    const RECT box = target->dc->toSurface(*rect);
    if (win32core::rectIsEmpty(box)) return TRUE;
    // Every other pixel of the border is inverted, so a second call undoes it.
    const auto invert = [&target](int x, int y) {
        // Parity is taken relative to the context's device origin, so the dot pattern is anchored
        // to the context rather than to the canvas.
        const POINT device{x - target->dc->deviceOrigin.x, y - target->dc->deviceOrigin.y};
        if (((device.x + device.y) & 1) != 0 || !target->clip.contains(x, y)) return;
        // XOR with 0x00FFFFFF inverts the three colour channels and leaves the top byte alone.
        target->surface.at(x, y) ^= 0x00FFFFFF;
    };
    for (int x = box.left; x < box.right; ++x) {
        invert(x, box.top);
        // In a box one pixel high, the bottom row is the top row, so it is skipped to avoid
        // inverting it twice and cancelling.
        if (box.bottom - 1 > box.top) invert(x, box.bottom - 1);
    }
    // The side columns skip the top and bottom rows, which were already done.
    for (int y = box.top + 1; y < box.bottom - 1; ++y) {
        invert(box.left, y);
        if (box.right - 1 > box.left) invert(box.right - 1, y);
    }
    return TRUE;
}
