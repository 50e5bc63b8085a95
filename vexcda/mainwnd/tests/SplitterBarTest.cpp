// The splitter bar without a display: drags injected through the core's
// mouse input reach the parent as offsets, the capture ends a drag, and the
// bar's pixels in the classic and the skinned look.

#include <gtest/gtest.h>

#include <vector>

#include <win32/gdi.h>
#include <win32/win32core.h>
#include <win32/wingdi.h>
#include <win32/winuser.h>

#include "vexcda/mainwnd/CSplitterBar.h"

namespace {

// The message the bar posts to its parent; its lParam carries the horizontal offset of the drag.
constexpr UINT kNotify = WM_USER + 77;
std::vector<LPARAM> g_offsets;

LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Keeps each offset the parent receives, in order, for the drag tests.
    if (message == kNotify) g_offsets.push_back(lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Injected input is queued, so it must be dispatched before its effects can be checked.
void pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// A COLORREF stores red in its low byte; canvas pixels are 0xRRGGBB, so the bytes are reordered
// before comparing.
uint32_t rgbOf(COLORREF colour) {
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

int g_askedColour = -1;
// A skin that answers every colour with RGB(10, 20, 30) and records which colour number the bar
// asked for.
bool skinColour(int number, COLORREF* colour) {
    g_askedColour = number;
    *colour = RGB(10, 20, 30);
    return true;
}

class SplitterBar : public testing::Test {
protected:
    SplitterBar() {
        g_offsets.clear();
        // Capture and button state live in the core and would otherwise carry over from the
        // previous test.
        win32core::resetInputState();
        WNDCLASSW parentClass{};
        parentClass.lpfnWndProc = parentProc;
        parentClass.lpszClassName = u"SplitterBarTestParent";
        RegisterClassW(&parentClass);
        m_parent = CreateWindowExW(0, u"SplitterBarTestParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                   nullptr, nullptr, nullptr);
        m_brush = CreateSolidBrush(RGB(200, 100, 50));
        // The bar is 6 pixels wide, at x 100 to 105 of the 300 by 300 parent, and 200 pixels high,
        // with id 12.
        const RECT rect{100, 0, 106, 200};
        EXPECT_TRUE(m_bar.create(m_parent, 12, rect, kNotify, m_brush, 0));
    }
    ~SplitterBar() override {
        // The skin query is set for the whole class, so it is cleared to keep the next test in the
        // classic look.
        CSplitterBar::SetSkinColourQuery(nullptr);
        m_bar.destroy();
        DestroyWindow(m_parent);
        DeleteObject(m_brush);
        win32core::resetInputState();
    }

    void press(int x, int y, bool down) {
        win32core::injectMouseButton(POINT{x, y}, win32core::MouseButton::Left, down);
        pump();
    }
    void move(int x, int y) {
        win32core::injectMouseMove(POINT{x, y});
        pump();
    }
    uint32_t pixel(int x, int y) {
        const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(m_parent);
        // Bar coordinates: x is shifted by the bar's left edge at 100 in the parent's canvas.
        return canvas.at(100 + x, y);
    }

    HWND m_parent = nullptr;
    HBRUSH m_brush = nullptr;
    CSplitterBar m_bar;
};

TEST_F(SplitterBar, IsAVisibleChildOfItsClassWithItsId) {
    HWND bar = m_bar.GetSafeHwnd();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetParent(bar), m_parent);
    EXPECT_EQ(GetDlgCtrlID(bar), 12);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(bar, GWL_STYLE)) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    char16_t name[64] = {};
    GetClassNameW(bar, name, 64);
    EXPECT_EQ(std::u16string(name), u"corvane.mirelo.splitterBar");
    // A second bar registers the class again and is made all the same.
    CSplitterBar second;
    EXPECT_TRUE(second.create(m_parent, 13, RECT{200, 0, 206, 200}, kNotify, m_brush, 0));
    second.destroy();
    EXPECT_EQ(second.GetSafeHwnd(), nullptr);
}

TEST_F(SplitterBar, TheWindowGoesWithTheObject) {
    HWND window = nullptr;
    {
        CSplitterBar scoped;
        ASSERT_TRUE(scoped.create(m_parent, 14, RECT{150, 0, 156, 200}, kNotify, m_brush, 0));
        window = scoped.GetSafeHwnd();
    }
    // Destroying the object destroys its window too.
    EXPECT_FALSE(IsWindow(window));
    // The parent's input at that place no longer reaches a bar.
    press(153, 50, true);
    move(120, 50);
    press(120, 50, false);
    EXPECT_TRUE(g_offsets.empty());
}

TEST_F(SplitterBar, ADragTellsTheParentHowFarThePointerMoved) {
    move(103, 50);
    // Moving without a pressed button sends nothing.
    EXPECT_TRUE(g_offsets.empty());
    press(103, 50, true);
    EXPECT_TRUE(m_bar.IsDragging());
    EXPECT_EQ(GetCapture(), m_bar.GetSafeHwnd());
    move(73, 60);
    move(150, 60);
    // Offsets are measured from the point where the button went down, not from the last move: 73 -
    // 103 = -30 and 150 - 103 = 47, where 150 - 73 would have given 77.
    EXPECT_EQ(g_offsets, (std::vector<LPARAM>{-30, 47}));
    press(150, 60, false);
    EXPECT_FALSE(m_bar.IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
    // After release, further moves send nothing, so the count stays at 2.
    move(103, 70);
    move(90, 70);
    EXPECT_EQ(g_offsets.size(), 2u);
}

TEST_F(SplitterBar, LosingTheCaptureEndsTheDrag) {
    press(103, 50, true);
    // Taking the capture away ends the drag without a button release.
    SetCapture(m_parent);
    EXPECT_FALSE(m_bar.IsDragging());
    // Neither a move sent straight to the bar nor a move injected afterwards produces an offset.
    SendMessageW(m_bar.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(0, 10));
    move(50, 50);
    EXPECT_TRUE(g_offsets.empty());
    ReleaseCapture();
}

TEST_F(SplitterBar, WithoutASkinItShowsARaisedLeftEdgeAndAGrip) {
    InvalidateRect(m_bar.GetSafeHwnd(), nullptr, TRUE);
    UpdateWindow(m_bar.GetSafeHwnd());
    const uint32_t background = rgbOf(RGB(200, 100, 50));
    // Columns 0 and 1 form the raised left edge along the whole height. Rows 91 and 107 lie just
    // outside the grip, so they show only the background.
    for (int y : {0, 91, 107, 199}) {
        EXPECT_EQ(pixel(0, y), rgbOf(GetSysColor(COLOR_3DLIGHT))) << y;
        EXPECT_EQ(pixel(1, y), rgbOf(GetSysColor(COLOR_BTNHIGHLIGHT))) << y;
        EXPECT_EQ(pixel(2, y), background) << y;
        EXPECT_EQ(pixel(3, y), background) << y;
        EXPECT_EQ(pixel(5, y), background) << y;
    }
    // The grip spans rows 92 to 106 around the middle, with the shadow in column 2 and the dark
    // shadow in column 3.
    for (int y : {92, 100, 106}) {
        EXPECT_EQ(pixel(2, y), rgbOf(GetSysColor(COLOR_BTNSHADOW))) << y;
        EXPECT_EQ(pixel(3, y), rgbOf(GetSysColor(COLOR_3DDKSHADOW))) << y;
        EXPECT_EQ(pixel(4, y), background) << y;
    }
}

TEST_F(SplitterBar, WithASkinItIsFilledWithTheSkinsSplitterColour) {
    CSplitterBar::SetSkinColourQuery(skinColour);
    InvalidateRect(m_bar.GetSafeHwnd(), nullptr, TRUE);
    UpdateWindow(m_bar.GetSafeHwnd());
    // The bar asks the skin for colour number 46 and fills its whole area with the answer, edge
    // and grip included.
    EXPECT_EQ(g_askedColour, 46);
    for (POINT point : {POINT{0, 0}, POINT{2, 100}, POINT{5, 199}}) {
        EXPECT_EQ(pixel(point.x, point.y), rgbOf(RGB(10, 20, 30))) << point.x << "," << point.y;
    }
}

} // namespace
