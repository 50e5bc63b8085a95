/*
 * Wraps a Win32 child window in an object and turns its messages into handler calls. The
 * constructor registers a window class whose procedure is dispatchMessage, creates the window and
 * stores `this` in the window's user data. dispatchMessage reads that pointer back and forwards to
 * windowProc, which decodes each message's parameters into a handler method; most handlers here
 * are empty defaults. paintWindow renders through paint() into an off-screen DIB and copies it to
 * the screen in one BitBlt. Mouse enter, hover and leave are built from WM_MOUSEMOVE and
 * TrackMouseEvent, using the mouseInside and trackingArmed flags.
 */
#include "diravazozo5/CWindow.h"

#include <win32/wingdi.h>
#include <win32/winuser.h>

#include "peru/gui/win32/CDIBDraw.h"

namespace diravazozo5 {

namespace {

constexpr char CLASS_NAME[] = "prettymenu_windowclass";
constexpr char16_t WIDE_CLASS_NAME[] = u"prettymenu_windowclass";
constexpr DWORD HOVER_TIME = 200;

// These helpers sign-extend each 16-bit half, so a coordinate left of or above the window comes
// out negative: 0xFFFB gives -5, not 65531.
int lowWord(LPARAM value) { return static_cast<int16_t>(LOWORD(static_cast<DWORD_PTR>(value))); }
int highWord(LPARAM value) { return static_cast<int16_t>(HIWORD(static_cast<DWORD_PTR>(value))); }

}  // namespace

CWindow::CWindow(HINSTANCE instance_, HWND parentHandle_, DWORD exStyle, DWORD style, int childId,
                 int hoverTracking_)
    : parentHandle(parentHandle_), instance(instance_), hoverTracking(hoverTracking_ < 0 ? 0 : hoverTracking_) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &CWindow::dispatchMessage;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = CLASS_NAME;
    // This runs on every construction; once the name is registered, later registrations fail, the
    // result is not checked, and the first class stays in use.
    RegisterClassA(&windowClass);
    // The window starts with zero size until setBounds or setPosition runs; the child id goes in
    // the HMENU slot, as CreateWindowEx expects for child windows.
    windowHandle = CreateWindowExW(exStyle, WIDE_CLASS_NAME, u"", style, 0, 0, 0, 0, parentHandle,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(childId)), instance, nullptr);
    // Messages sent while CreateWindowExW runs arrive before this pointer is stored, so
    // dispatchMessage hands them to DefWindowProcW; if creation fails, windowHandle stays null and
    // the destructor does nothing.
    if (windowHandle) SetWindowLongPtrW(windowHandle, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The user data is cleared first, so that WM_DESTROY, WM_NCDESTROY and any
// message sent while the window goes take the default window procedure
// instead of reaching this half-destroyed object.
CWindow::~CWindow() {
    if (!windowHandle) return;
    SetWindowLongPtrW(windowHandle, GWL_USERDATA, 0);
    DestroyWindow(windowHandle);
}

LRESULT CWindow::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* object = reinterpret_cast<CWindow*>(GetWindowLongPtrW(window, GWL_USERDATA));
    if (object) return object->windowProc(message, wParam, lParam);
    return CallWindowProcW(DefWindowProcW, window, message, wParam, lParam);
}

LRESULT CWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // WM_SIZE sizes are unsigned, so here the halves are taken without sign extension, and
    // onSize's result becomes the message result.
    case WM_SIZE: return onSize(LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
    case WM_PAINT: paintWindow(); return 0;
    // The background is never erased, because paintWindow copies a full frame over the window.
    case WM_ERASEBKGND: return 0;
    case WM_TIMER: onTimer(wParam); return 0;
    case WM_MOUSEMOVE: onMouseMove(lowWord(lParam), highWord(lParam)); return 0;
    case WM_LBUTTONDOWN: onLButtonDown(lowWord(lParam), highWord(lParam)); return 0;
    case WM_LBUTTONUP: onLButtonUp(lowWord(lParam), highWord(lParam)); return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // The first argument is 1 for the vertical wheel and 0 for the horizontal one; the high
        // word of wParam is the signed delta (one notch toward the user is -120), and for wheel
        // messages lParam holds screen, not client, coordinates.
        onMouseWheel(message == WM_MOUSEWHEEL ? 1 : 0, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)),
                     lowWord(lParam), highWord(lParam));
        return 0;
    case WM_MOUSEHOVER: onMouseHover(lowWord(lParam), highWord(lParam)); return 0;
    case WM_MOUSELEAVE: onMouseLeave(lowWord(lParam), highWord(lParam)); return 0;
    default: return CallWindowProcW(DefWindowProcW, windowHandle, message, wParam, lParam);
    }
}

void CWindow::paintWindow() {
    RECT update{};
    // GetUpdateRect must come before BeginPaint, which validates the region; with nothing invalid,
    // the method returns without painting.
    if (!GetUpdateRect(windowHandle, &update, FALSE)) return;
    PAINTSTRUCT paintStruct{};
    HDC dc = BeginPaint(windowHandle, &paintStruct);
    if (!dc) return;
    RECT bounds{};
    // The size is taken from the whole window rectangle, and the frame is drawn at 0,0 of the
    // paint DC.
    GetWindowRect(windowHandle, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // The frame is copied as it is: what derived classes draw with GDI on
    // the off-screen context leaves the alpha byte at 0, so blending it
    // would not give the same picture.
    peru::P<peru::gui::win32::CDIBDraw> offscreen = peru::gui::win32::createDibDrawing(width, height);
    // If the DIB cannot be created, nothing is drawn, but EndPaint still runs, so the region is
    // validated and WM_PAINT does not repeat.
    if (offscreen) {
        paint(offscreen->getDC(), offscreen.get());
        BitBlt(dc, 0, 0, width, height, offscreen->getDC(), 0, 0, SRCCOPY);
    }
    EndPaint(windowHandle, &paintStruct);
}

void CWindow::setPosition(int x, int y) {
    RECT rect{};
    // Keeps the current width and height from getRect and changes only the origin.
    getRect(rect);
    setBounds(x, y, rect.right - rect.left, rect.bottom - rect.top);
}

void CWindow::setBounds(int x, int y, int width, int height) { MoveWindow(windowHandle, x, y, width, height, TRUE); }

void CWindow::getParentWindowRect(RECT& rect) { GetWindowRect(parentHandle, &rect); }

// Invalidates the whole client area without asking for an erase, which WM_ERASEBKGND would skip
// anyway.
void CWindow::invalidate() { InvalidateRect(windowHandle, nullptr, FALSE); }

void CWindow::onLButtonDown(int, int) {}

void CWindow::onLButtonUp(int, int) {}

void CWindow::onMouseMove(int x, int y) {
    // The first move after a leave counts as entering; if onMouseEnter clears mouseInside again,
    // no tracking is armed for this move.
    if (!mouseInside) {
        mouseInside = true;
        onMouseEnter(x, y);
        if (!mouseInside) return;
    }
    // Each TrackMouseEvent request ends once it reports hover or leave, so it is armed once and
    // then again only after onMouseHover or onMouseLeave clears trackingArmed.
    if (trackingArmed) return;
    trackingArmed = true;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | (hoverTracking > 0 ? TME_HOVER : 0u), windowHandle,
                          HOVER_TIME};
    TrackMouseEvent(&track);
}

void CWindow::onMouseLeave(int, int) {
    mouseInside = false;
    trackingArmed = false;
}

void CWindow::onMouseEnter(int, int) {}

// Windows drops the hover request after posting WM_MOUSEHOVER, so clearing the flag lets the next
// move ask for hover (and leave) again.
void CWindow::onMouseHover(int, int) { trackingArmed = false; }

void CWindow::onMouseWheel(int, int, int, int, int) {}

LRESULT CWindow::onSize(int, int) { return 0; }

void CWindow::onTimer(UINT_PTR) {}

HINSTANCE CWindow::getInstance() { return instance; }

void CWindow::getWindowRectOffset(RECT& rect, POINT offset) {
    GetWindowRect(windowHandle, &rect);
    OffsetRect(&rect, offset.x, offset.y);
}

void CWindow::getWindowRect(RECT& rect) { GetWindowRect(windowHandle, &rect); }

bool CWindow::isCursorInside() {
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT rect{};
    getWindowRect(rect);
    // Both points are in screen coordinates, and the comparisons are strict, so a cursor exactly
    // on the left or top edge counts as outside.
    return rect.left < cursor.x && cursor.x < rect.right && rect.top < cursor.y && cursor.y < rect.bottom;
}

// Only this window's own WS_VISIBLE bit is tested, so a visible child of a hidden parent still
// reports true.
bool CWindow::isWindowVisible() { return (GetWindowLongW(windowHandle, GWL_STYLE) & WS_VISIBLE) != 0; }

void CWindow::showWindow() { ShowWindow(windowHandle, SW_SHOW); }

void CWindow::hideWindow() { ShowWindow(windowHandle, SW_HIDE); }

}  // namespace diravazozo5
