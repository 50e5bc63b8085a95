#pragma once
// A device context: where it draws (a memory context's bitmap, a window's
// canvas, or nothing for the screen), its selected objects and attributes,
// its clip and its coordinate origins.
//
// Coordinates: logical (what callers pass) minus the window origin plus the
// viewport origin give device coordinates; device coordinates plus the
// context's origin on its surface give surface coordinates. Only MM_TEXT.

#include <memory>
#include <optional>
#include <vector>

#include "Canvas.h"
#include "GdiObjects.h"

namespace win32gdi {

struct DCState {
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap;
    HGDIOBJ penHandle = nullptr;
    HGDIOBJ brushHandle = nullptr;
    HGDIOBJ fontHandle = nullptr;
    HGDIOBJ bitmapHandle = nullptr;
    COLORREF textColour = 0x000000;
    COLORREF backgroundColour = 0xFFFFFF;
    int backgroundMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    POINT windowOrigin{0, 0};
    POINT viewportOrigin{0, 0};
    POINT position{0, 0};
    // Device coordinates; none when no clip region was selected.
    std::optional<win32core::Region> clip;
};

struct DC : Object {
    enum class Type { Memory, Window, Screen };

    explicit DC(Type t) : Object(Kind::DC), type(t) {}

    Type type;
    HWND window = nullptr;
    HWND topLevel = nullptr;
    std::shared_ptr<Canvas> canvas;
    // Where device (0, 0) lies on the surface.
    POINT deviceOrigin{0, 0};
    // What the window may draw on (surface coordinates); window contexts only.
    win32core::Region visible;
    DCState state;
    std::vector<DCState> saved;

    const Surface& surface() const;
    POINT toSurface(int x, int y) const;
    RECT toSurface(const RECT& rect) const;
    POINT toLogical(POINT surfacePoint) const;
    // Visible, clip and surface bounds together, in surface coordinates.
    win32core::Region effectiveClip() const;
};

// The context of a handle, or null (with ERROR_INVALID_HANDLE).
std::shared_ptr<DC> findDC(HDC dc);
HDC addDC(std::shared_ptr<DC> dc);
// A fresh context state with the stock pen, brush and font selected.
DCState defaultState();
// A context over the window's canvas with its origin at the client area (or
// the window's corner) and the visible part (surface coordinates) given.
HDC makeWindowDC(HWND window, const win32core::Region& visible, bool clientArea);
// Hands the part of the canvas a window context may have drawn to the back end.
void presentWindowDC(const DC& dc);

} // namespace win32gdi
