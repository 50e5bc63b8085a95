/*
 * Implements a context's choice of surface, its coordinate mapping and its effective clip, plus
 * the handle lookups that tie contexts to the shared object table. A drawing call finds the
 * context, takes its surface and effective clip, and maps logical points to surface points with
 * toSurface before writing pixels.
 */
#include "DeviceContext.h"

#include <win32/winbase.h>

#include "stockObjects.h"

namespace win32gdi {

const Surface& DC::surface() const {
    // A memory context draws into its selected bitmap and other contexts into their canvas; a
    // context with neither gets a static empty surface.
    if (type == Type::Memory && state.bitmap) return state.bitmap->surface;
    static const Surface none;
    return canvas ? canvas->surface : none;
}

POINT DC::toSurface(int x, int y) const {
    // Example: window origin (10, 0), viewport origin (0, 0) and device origin (5, 20) map logical
    // (10, 0) to surface (5, 20).
    return POINT{x - state.windowOrigin.x + state.viewportOrigin.x + deviceOrigin.x,
                 y - state.windowOrigin.y + state.viewportOrigin.y + deviceOrigin.y};
}

RECT DC::toSurface(const RECT& rect) const {
    const POINT topLeft = toSurface(rect.left, rect.top);
    // Only the corner moves; width and height stay as given.
    return RECT{topLeft.x, topLeft.y, topLeft.x + rect.right - rect.left, topLeft.y + rect.bottom - rect.top};
}

POINT DC::toLogical(POINT point) const {
    return POINT{point.x + state.windowOrigin.x - state.viewportOrigin.x - deviceOrigin.x,
                 point.y + state.windowOrigin.y - state.viewportOrigin.y - deviceOrigin.y};
}

win32core::Region DC::effectiveClip() const {
    win32core::Region clip(surface().bounds());
    if (type == Type::Window) clip.intersect(visible);
    if (state.clip) {
        win32core::Region selected = *state.clip;
        // The selected clip is kept in device coordinates, so a copy is shifted onto the surface
        // and the state's own clip is left untouched.
        selected.offset(deviceOrigin.x, deviceOrigin.y);
        clip.intersect(selected);
    }
    return clip;
}

std::shared_ptr<DC> findDC(HDC handle) {
    std::shared_ptr<DC> dc = ObjectTable::instance().find<DC>(handle, Kind::DC);
    // Callers can return failure directly, since the last error is already set.
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

HDC addDC(std::shared_ptr<DC> dc) { return reinterpret_cast<HDC>(ObjectTable::instance().add(std::move(dc))); }

DCState defaultState() {
    ObjectTable& table = ObjectTable::instance();
    DCState state;
    state.penHandle = GetStockObject(BLACK_PEN);
    state.brushHandle = GetStockObject(WHITE_BRUSH);
    state.fontHandle = GetStockObject(SYSTEM_FONT);
    state.bitmapHandle = defaultBitmap();
    state.pen = table.find<Pen>(state.penHandle, Kind::Pen);
    state.brush = table.find<Brush>(state.brushHandle, Kind::Brush);
    state.font = table.find<Font>(state.fontHandle, Kind::Font);
    state.bitmap = table.find<Bitmap>(state.bitmapHandle, Kind::Bitmap);
    return state;
}

} // namespace win32gdi
