// Device contexts: memory, window and screen contexts, saving and restoring,
// origins, attributes and device capabilities.

#include <win32/IBackend.h>
#include <win32/paintProvider.h>
#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/wingdi.h>

#include <cstdio>

#include "DeviceContext.h"
#include "stockObjects.h"

using win32gdi::DC;
using win32gdi::findDC;

namespace {

// What the screen context draws on: nothing anybody sees.
std::shared_ptr<win32gdi::Canvas> screenCanvas() {
    // The canvas is built on the first call and kept through a heap-allocated shared_ptr that
    // lives for the rest of the process. Every screen context therefore shares one 1x1 canvas, and
    // its single pixel gives drawing code a real surface to write into.
    static std::shared_ptr<win32gdi::Canvas>* canvas = [] {
        auto* made = new std::shared_ptr<win32gdi::Canvas>(std::make_shared<win32gdi::Canvas>());
        (*made)->pixels.assign(1, 0);
        (*made)->surface = win32gdi::Surface{1, 1, reinterpret_cast<uint8_t*>((*made)->pixels.data()), 4};
        return made;
    }();
    return *canvas;
}

// Logical to device coordinates (direction 1) or back (-1).
BOOL shiftPoints(HDC handle, LPPOINT points, int count, int direction) {
    std::shared_ptr<DC> dc = findDC(handle);
    if (!dc) return FALSE;
    // In this MM_TEXT-only model, device = logical + (viewport origin - window origin). For
    // example, with window origin (10,0) and viewport origin (0,0), dx is -10, so LPtoDP turns
    // logical x 15 into device 5, and DPtoLP turns 5 back into 15.
    const int dx = dc->state.viewportOrigin.x - dc->state.windowOrigin.x;
    const int dy = dc->state.viewportOrigin.y - dc->state.windowOrigin.y;
    // A null points array, or a count of zero or less, converts nothing but still reports success
    // for a known context.
    for (int i = 0; points && i < count; ++i) {
        points[i].x += direction * dx;
        points[i].y += direction * dy;
    }
    return TRUE;
}

// Sets an origin, or moves it by the amounts; answers the previous one.
BOOL moveOrigin(HDC handle, POINT win32gdi::DCState::*origin, int x, int y, bool relative, LPPOINT previous) {
    // The member pointer picks which point of the state is touched, so both origins and the
    // current position share this code. A relative move of (0,0) makes it a pure getter.
    std::shared_ptr<DC> dc = findDC(handle);
    if (!dc) return FALSE;
    POINT& value = dc->state.*origin;
    // The old value is copied out before the assignment below, so the caller gets the origin as it
    // was before the change.
    if (previous) *previous = value;
    value = relative ? POINT{value.x + x, value.y + y} : POINT{x, y};
    return TRUE;
}

// Stores value in the chosen state member and returns the value it replaced. For an unknown
// handle, failure is returned unchanged, so each caller picks its own sentinel: 0 for modes,
// 0xFFFFFFFF for colours and alignment.
template <class Value, class Member>
Value swapAttribute(HDC handle, Member member, Value value, Value failure) {
    std::shared_ptr<DC> dc = findDC(handle);
    if (!dc) return failure;
    Value previous = dc->state.*member;
    dc->state.*member = value;
    return previous;
}

// Converts the stored member to the return type, or answers failure when the handle names no
// context.
template <class Value, class Member>
Value readAttribute(HDC handle, Member member, Value failure) {
    std::shared_ptr<DC> dc = findDC(handle);
    return dc ? static_cast<Value>(dc->state.*member) : failure;
}

} // namespace

namespace win32gdi {

HDC makeWindowDC(HWND window, const win32core::Region& visible, bool clientArea) {
    win32core::CanvasPosition position{};
    // Fails with ERROR_INVALID_WINDOW_HANDLE when the window has no canvas position.
    if (!win32core::getCanvasPosition(window, position)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The context draws on its top-level window's canvas. deviceOrigin places either the client
    // area or the whole frame on that canvas, and visible limits what it may touch.
    auto dc = std::make_shared<DC>(DC::Type::Window);
    dc->window = window;
    dc->topLevel = position.topLevel;
    dc->canvas = canvasFor(position.topLevel, position.canvasSize);
    dc->deviceOrigin = clientArea ? position.clientOrigin : position.windowOrigin;
    dc->visible = visible;
    // Each new window context starts from defaultState, so attributes set on an earlier context of
    // the same window do not carry over.
    dc->state = defaultState();
    return addDC(dc);
}

void presentWindowDC(const DC& dc) {
    win32core::IBackend* backend = win32core::getBackend();
    // Memory and screen contexts, or a missing backend, present nothing.
    if (!backend || dc.type != DC::Type::Window) return;
    // Only the bounds of the effective clip are pushed to the backend, so drawing outside that
    // clip is not presented here.
    const RECT area = dc.effectiveClip().bounds();
    if (!win32core::rectIsEmpty(area)) backend->present(dc.topLevel, area);
}

} // namespace win32gdi

HDC CreateCompatibleDC(HDC reference) {
    // A non-null reference must name a known context, but nothing is copied from it: the memory
    // context gets default state and no canvas. A null reference is accepted.
    if (reference && !findDC(reference)) return nullptr;
    auto dc = std::make_shared<DC>(DC::Type::Memory);
    dc->state = win32gdi::defaultState();
    return win32gdi::addDC(dc);
}

BOOL DeleteDC(HDC handle) {
    std::shared_ptr<DC> dc = findDC(handle);
    if (!dc) return FALSE;
    // The selected flag is cleared on the bitmap of the live state and of every saved state, so a
    // bitmap held only in a SaveDC snapshot is also released before the handle leaves the table.
    if (dc->state.bitmap) dc->state.bitmap->selected = false;
    for (const win32gdi::DCState& saved : dc->saved) {
        if (saved.bitmap) saved.bitmap->selected = false;
    }
    win32gdi::ObjectTable::instance().remove(handle);
    return TRUE;
}

HDC GetDC(HWND window) {
    // A null window yields a screen context that draws on the shared invisible canvas.
    if (window == nullptr) {
        auto dc = std::make_shared<DC>(DC::Type::Screen);
        dc->canvas = screenCanvas();
        dc->state = win32gdi::defaultState();
        return win32gdi::addDC(dc);
    }
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const win32core::Region visible =
        win32core::visibleRegion(window, true, (style & WS_CLIPCHILDREN) != 0, (style & WS_CLIPSIBLINGS) != 0);
    return win32gdi::makeWindowDC(window, visible, true);
}

HDC GetWindowDC(HWND window) {
    if (window == nullptr) return GetDC(nullptr);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // A whole-window context never cuts out its children; only WS_CLIPSIBLINGS is honoured.
    const win32core::Region visible = win32core::visibleRegion(window, false, false, (style & WS_CLIPSIBLINGS) != 0);
    return win32gdi::makeWindowDC(window, visible, false);
}

int ReleaseDC(HWND, HDC handle) {
    std::shared_ptr<DC> dc = findDC(handle);
    // Memory contexts are refused with 0. Window and screen contexts present their clipped area
    // first and then drop the handle. The window argument is not consulted.
    if (!dc || dc->type == DC::Type::Memory) return 0;
    win32gdi::presentWindowDC(*dc);
    win32gdi::ObjectTable::instance().remove(handle);
    return 1;
}

int SaveDC(HDC handle) {
    std::shared_ptr<DC> dc = findDC(handle);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    // Returns the new stack depth, which is the positive level RestoreDC accepts: two saves in a
    // row return 1, then 2.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int savedDC) {
    std::shared_ptr<DC> dc = findDC(handle);
    if (!dc) return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    // Negative: relative to the last save; positive: the number SaveDC gave.
    const int level = savedDC < 0 ? count + savedDC + 1 : savedDC;
    // With three saves, -1 maps to level 3 and -3 to level 1; 0, -4 or 4 fail.
    if (level < 1 || level > count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    win32gdi::DCState restored = dc->saved[static_cast<size_t>(level - 1)];
    // Selection flags follow the bitmap that becomes current. The outgoing bitmap is released and
    // the restored one is marked, except the default bitmap, which is never marked.
    if (restored.bitmap != dc->state.bitmap) {
        if (dc->state.bitmap) dc->state.bitmap->selected = false;
        if (restored.bitmap && restored.bitmapHandle != win32gdi::defaultBitmap()) restored.bitmap->selected = true;
    }
    dc->state = restored;
    // Restoring level n discards that snapshot and all later ones. After restoring level 2 of
    // three, the next SaveDC returns 2.
    dc->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

int SetMapMode(HDC handle, int mode) {
    if (!findDC(handle)) return 0;
    // Only MM_TEXT exists, so any other mode is logged and ignored. A known context always answers
    // MM_TEXT.
    if (mode != MM_TEXT) win32core::logNotImplemented("mapping modes other than MM_TEXT");
    return MM_TEXT;
}

int GetMapMode(HDC handle) { return findDC(handle) ? MM_TEXT : 0; }

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return moveOrigin(dc, &win32gdi::DCState::windowOrigin, x, y, false, previous);
}

BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) {
    // The getters reuse moveOrigin with a relative move of zero, which leaves the origin unchanged
    // and only copies it out.
    return moveOrigin(dc, &win32gdi::DCState::windowOrigin, 0, 0, true, origin);
}

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    return moveOrigin(dc, &win32gdi::DCState::windowOrigin, dx, dy, true, previous);
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return moveOrigin(dc, &win32gdi::DCState::viewportOrigin, x, y, false, previous);
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
    return moveOrigin(dc, &win32gdi::DCState::viewportOrigin, 0, 0, true, origin);
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    return moveOrigin(dc, &win32gdi::DCState::viewportOrigin, dx, dy, true, previous);
}

BOOL LPtoDP(HDC dc, LPPOINT points, int count) { return shiftPoints(dc, points, count, 1); }

BOOL DPtoLP(HDC dc, LPPOINT points, int count) { return shiftPoints(dc, points, count, -1); }

int SetBkMode(HDC dc, int mode) {
    // Invalid modes fail with ERROR_INVALID_PARAMETER before the handle is even looked up.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return swapAttribute(dc, &win32gdi::DCState::backgroundMode, mode, 0);
}

int GetBkMode(HDC dc) { return readAttribute(dc, &win32gdi::DCState::backgroundMode, 0); }

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    // The top byte is masked off before storing, so a colour set here comes back from GetBkColor
    // without it. The same holds for the text colour.
    return swapAttribute(dc, &win32gdi::DCState::backgroundColour, colour & 0xFFFFFF, COLORREF{0xFFFFFFFF});
}

COLORREF GetBkColor(HDC dc) { return readAttribute(dc, &win32gdi::DCState::backgroundColour, COLORREF{0xFFFFFFFF}); }

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    return swapAttribute(dc, &win32gdi::DCState::textColour, colour & 0xFFFFFF, COLORREF{0xFFFFFFFF});
}

COLORREF GetTextColor(HDC dc) { return readAttribute(dc, &win32gdi::DCState::textColour, COLORREF{0xFFFFFFFF}); }

UINT SetTextAlign(HDC dc, UINT align) {
    return swapAttribute(dc, &win32gdi::DCState::textAlign, align, UINT{0xFFFFFFFF});
}

UINT GetTextAlign(HDC dc) { return readAttribute(dc, &win32gdi::DCState::textAlign, UINT{0xFFFFFFFF}); }

int SetStretchBltMode(HDC dc, int mode) {
    // HALFTONE is stored like any other mode and only logged. Other values are stored without any
    // check.
    if (mode == HALFTONE) win32core::logNotImplemented("HALFTONE stretching (nearest pixel is used)");
    return swapAttribute(dc, &win32gdi::DCState::stretchMode, mode, 0);
}

int GetStretchBltMode(HDC dc) { return readAttribute(dc, &win32gdi::DCState::stretchMode, 0); }

int SetPolyFillMode(HDC dc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return swapAttribute(dc, &win32gdi::DCState::polyFillMode, mode, 0);
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    std::shared_ptr<DC> dc = findDC(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->state.penHandle;
    case OBJ_BRUSH: return dc->state.brushHandle;
    case OBJ_FONT: return dc->state.fontHandle;
    // Bitmaps are reported only for memory contexts; window and screen contexts answer null for
    // OBJ_BITMAP.
    case OBJ_BITMAP: return dc->type == DC::Type::Memory ? dc->state.bitmapHandle : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT point) {
    // Reads the current position through the same zero-move path as the origin getters.
    return moveOrigin(dc, &win32gdi::DCState::position, 0, 0, true, point);
}

int GetDeviceCaps(HDC handle, int index) {
    if (!findDC(handle)) return 0;
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    // Millimetres come from pixels * 25.4 / dpi, computed as pixels * 254 / (dpi * 10) with MulDiv
    // rounding. For example, 1920 pixels at 96 dpi give 1920 * 254 / 960 = 508.
    case HORZSIZE: return MulDiv(GetSystemMetrics(SM_CXSCREEN), 254, static_cast<int>(GetDpiForSystem()) * 10);
    case VERTSIZE: return MulDiv(GetSystemMetrics(SM_CYSCREEN), 254, static_cast<int>(GetDpiForSystem()) * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    // -1 tells callers the device is not palette-based.
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
    case LOGPIXELSX:
    case LOGPIXELSY: return static_cast<int>(GetDpiForSystem());
    case SHADEBLENDCAPS: return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_PREMULT_ALPHA;
    default: {
        // Unknown indexes are logged with their number and answer 0.
        char name[40];
        std::snprintf(name, sizeof name, "GetDeviceCaps(%d)", index);
        win32core::logNotImplemented(name);
        return 0;
    }
    }
}
