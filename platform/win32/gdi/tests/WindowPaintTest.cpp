// Windows painting through the core into their top-level canvas: class
// backgrounds, children at their places, WS_CLIPCHILDREN, GetDC drawing and
// what the back end is told.

#include <gtest/gtest.h>

#include <vector>

#include <win32/IBackend.h>
#include <win32/gdi.h>
#include <win32/wingdi.h>
#include <win32/winuser.h>

#include "gdiTestEnvironment.h"

namespace {

// Paints its client area with the colour kept in its user data.
LRESULT colourProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_PAINT is handled here, and every other message goes to DefWindowProcW. The whole
    // client area is filled, not just the update rectangle, and the brush is deleted after use.
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
}

const char16_t* colourClass() {
    // The static lambda registers the class once per process. Its result is not checked, and the
    // class name is returned either way.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &colourProc;
        windowClass.lpszClassName = u"win32test.Colour";
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    return u"win32test.Colour";
}

// The rectangle is in the parent's client coordinates, or screen coordinates for a top-level
// window, and becomes a position and size. The colour is stored after creation, so the tests call
// pump() only afterwards, and the paints dispatched there read the colour.
HWND colourWindow(DWORD style, HWND parent, RECT rect, COLORREF colour) {
    HWND window = CreateWindowExW(0, colourClass(), u"", style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    return window;
}

// Drains the queue without waiting, and stops once PeekMessageW finds nothing. The tests rely on
// the pending paints being dispatched here.
void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// A back end that records each dirty rectangle it is asked to present. Its other calls do nothing,
// and wait answers false.
class Presented : public win32core::IBackend {
public:
    std::vector<RECT> areas;
    void topLevelChanged(HWND, Change) override {}
    void present(HWND, const RECT& dirty) override { areas.push_back(dirty); }
    void wake(DWORD) override {}
    bool wait(int, int) override { return false; }
    void captureChanged(HWND) override {}
    void cursorChanged(HCURSOR) override {}
};

} // namespace

// The top level is 40x30 at screen (100,100), so the canvas is 40x30. The child covers canvas
// columns 10..19 and rows 5..14, so (19,14) is blue and (20,14) is red again. After DestroyWindow,
// the canvas reads back with width 0.
TEST(WindowPaint, ChildrenPaintAtTheirPlacesOnTheTopLevelCanvas) {
    HWND top = colourWindow(WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 140, 130}, RGB(255, 0, 0));
    colourWindow(WS_CHILD | WS_VISIBLE, top, RECT{10, 5, 20, 15}, RGB(0, 0, 255));
    pump();
    const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(top);
    ASSERT_EQ(canvas.width, 40);
    ASSERT_EQ(canvas.height, 30);
    EXPECT_EQ(canvas.at(0, 0), 0xFF0000u);
    EXPECT_EQ(canvas.at(10, 5), 0x0000FFu);
    EXPECT_EQ(canvas.at(19, 14), 0x0000FFu);
    EXPECT_EQ(canvas.at(20, 14), 0xFF0000u);
    DestroyWindow(top);
    EXPECT_EQ(win32::gdi::copyCanvas(top).width, 0) << "the canvas goes with its window";
}

TEST(WindowPaint, AParentThatClipsItsChildrenNeverPaintsOverThem) {
    HWND top = colourWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{0, 0, 30, 30}, RGB(255, 0, 0));
    HWND child = colourWindow(WS_CHILD | WS_VISIBLE, top, RECT{0, 0, 10, 10}, RGB(0, 0, 255));
    pump();
    // The parent repaints in green without erasing. WS_CLIPCHILDREN keeps (5,5), inside the child,
    // blue, while (15,15) turns green.
    SetWindowLongPtrW(top, GWLP_USERDATA, RGB(0, 255, 0));
    InvalidateRect(top, nullptr, FALSE);
    pump();
    const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(top);
    EXPECT_EQ(canvas.at(5, 5), 0x0000FFu);
    EXPECT_EQ(canvas.at(15, 15), 0x00FF00u);
    (void)child;
    DestroyWindow(top);
}

TEST(WindowPaint, GetDCDrawsThroughTheVisibleRegionAndTheBackEndIsTold) {
    // The recorder is installed before the windows are made, and its list is cleared after the
    // first paints, so only GetDC's drawing is counted.
    Presented backend;
    win32core::setBackend(&backend);
    HWND top = colourWindow(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 20, 20}, RGB(255, 255, 255));
    HWND child = colourWindow(WS_CHILD | WS_VISIBLE | WS_BORDER, top, RECT{4, 4, 14, 14}, RGB(0, 0, 0));
    pump();
    backend.areas.clear();
    HDC dc = GetDC(child);
    const RECT everything{-50, -50, 50, 50};
    FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    ASSERT_EQ(backend.areas.size(), 1u);
    // The child spans (4,4)-(14,14) with a one-pixel WS_BORDER, so its client area is
    // (5,5)-(13,13) on the top level's canvas. The oversized gray fill is clipped to that, and
    // ReleaseDC presents it once.
    const RECT client{5, 5, 13, 13};
    EXPECT_TRUE(EqualRect(&backend.areas[0], &client)) << "the client area inside the border";
    const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(top);
    EXPECT_EQ(canvas.at(5, 5), 0x808080u);
    EXPECT_EQ(canvas.at(4, 4), 0xFFFFFFu) << "the border is not client area";
    EXPECT_EQ(canvas.at(13, 13), 0xFFFFFFu);
    // The back end is reset before DestroyWindow, so the stack-allocated recorder is not called
    // after the test ends.
    win32core::setBackend(nullptr);
    DestroyWindow(top);
}

TEST(WindowPaint, TheDefaultEraseFillsWithTheClassBrush) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    // A class brush given as COLOR_3DSHADOW + 1 is a system colour index. DefWindowProcW's erase
    // fills the window with it, and the test expects 0xA0A0A0.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_3DSHADOW + 1));
    windowClass.lpszClassName = u"win32test.Erased";
    RegisterClassExW(&windowClass);
    HWND top = CreateWindowExW(0, u"win32test.Erased", u"", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, nullptr,
                               nullptr, nullptr);
    pump();
    EXPECT_EQ(win32::gdi::copyCanvas(top).at(3, 3), 0xA0A0A0u);
    DestroyWindow(top);
}
