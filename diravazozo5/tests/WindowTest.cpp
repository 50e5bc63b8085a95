// The menu window base: message dispatch, the user data cleared before the
// window goes, entry and leave tracking, painting through the off-screen
// surface, and the strict cursor test.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <win32/gdi.h>
#include <win32/wingdi.h>
#include <win32/winuser.h>

#include "diravazozo5/CWindow.h"
#include "menuTestSupport.h"
#include "peru/createObject.h"

using namespace diravazozo5;

namespace {

// Records every message that reaches the overridden windowProc; it is global because messages
// arrive outside the fixture, and SetUp clears it.
std::vector<UINT> g_seen;

class TestWindow : public CWindow {
public:
    // A visible child of the test frame; the last argument is the hover time that the tests vary.
    TestWindow(HWND parent, int hover) : CWindow(nullptr, parent, 0, WS_CHILD | WS_VISIBLE, 7, hover) {}
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        g_seen.push_back(message);
        return CWindow::windowProc(message, wParam, lParam);
    }
    // Counts each paint. With gdiColour set, it fills through the raw device context; otherwise it
    // fills through IDraw, where 0x0000FF reads back from the canvas as 0xFF0000.
    void paint(HDC hdc, peru::gui::IDraw* draw) override {
        ++paints;
        if (gdiColour) {
            HBRUSH brush = CreateSolidBrush(gdiColour);
            const RECT all{0, 0, 5, 5};
            FillRect(hdc, &all, brush);
            // The brush is deleted right after use so that each paint releases its GDI object.
            DeleteObject(brush);
            return;
        }
        draw->setColor(0x0000FF);
        draw->fillRect(peru::CRect(0, 0, 5, 5));
    }
    COLORREF gdiColour = 0;
    void getRect(RECT& rect) override { getWindowRect(rect); }
    int measureHeight(int, int*) override { return 0; }
    void onMouseEnter(int, int) override { ++enters; }
    void onMouseHover(int x, int y) override {
        ++hovers;
        CWindow::onMouseHover(x, y);
    }
    void onMouseLeave(int x, int y) override {
        ++leaves;
        CWindow::onMouseLeave(x, y);
    }
    int paints = 0;
    int enters = 0;
    int hovers = 0;
    int leaves = 0;
};

// Occurrences of one message among all those recorded since SetUp.
int count(UINT message) { return int(std::count(g_seen.begin(), g_seen.end(), message)); }

class MenuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Input state is reset before the frame exists and again in TearDown, so capture or cursor
        // state from another test cannot leak in.
        win32core::resetInputState();
        top = menutest::testTopLevel(RECT{100, 100, 300, 300});
        g_seen.clear();
    }
    void TearDown() override {
        DestroyWindow(top);
        // Pumping after DestroyWindow delivers the destruction messages before the next test
        // resets input.
        menutest::pumpMessages();
        win32core::resetInputState();
    }
    // Replaces the tick source for the whole test, so hover timing moves only through advance.
    menutest::FakeClock clock;
    HWND top = nullptr;
};

}  // namespace

TEST_F(MenuWindow, MessagesBeforeTheUserDataAndWhileGoingTakeTheDefaultProcedure) {
    auto window = peru::createObject<TestWindow>(__FILE__, __LINE__, top, 0);
    EXPECT_EQ(count(WM_CREATE), 0);
    EXPECT_EQ(count(WM_NCCREATE), 0);
    const HWND handle = window->getHandle();
    ASSERT_TRUE(IsWindow(handle));
    // Dropping the last reference destroys the window. No creation or destruction message reaches
    // the override, because these go to the default procedure.
    window = nullptr;
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(count(WM_DESTROY), 0);
    EXPECT_EQ(count(WM_NCDESTROY), 0);
}

TEST_F(MenuWindow, PaintGoesThroughTheOffscreenSurfaceOnlyWithAnUpdateRegion) {
    auto window = peru::createObject<TestWindow>(__FILE__, __LINE__, top, 0);
    // The frame sits at (100, 100) on screen, so this child covers screen 110–129. Its 5×5 fill
    // covers frame pixels 10–14, which leaves (16, 10) black.
    window->setBounds(10, 10, 20, 20);
    menutest::pumpMessages();
    ASSERT_EQ(window->paints, 1);
    const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(top);
    EXPECT_EQ(canvas.at(10, 10), 0xFF0000u);
    EXPECT_EQ(canvas.at(16, 10), 0x000000u);
    // Without an update region, a direct WM_PAINT paints nothing, so the count stays 1.
    window->windowProc(WM_PAINT, 0, 0);
    EXPECT_EQ(window->paints, 1);
}

TEST_F(MenuWindow, WhatIsDrawnWithGdiOnTheOffscreenContextReplacesTheOldFrame) {
    auto window = peru::createObject<TestWindow>(__FILE__, __LINE__, top, 0);
    window->setBounds(10, 10, 20, 20);
    menutest::pumpMessages();
    window->gdiColour = RGB(0, 128, 0);
    window->invalidate();
    menutest::pumpMessages();
    ASSERT_EQ(window->paints, 2);
    // The GDI frame replaces the first frame on screen instead of being blended over it.
    EXPECT_EQ(win32::gdi::copyCanvas(top).at(11, 11), 0x008000u);
}

TEST_F(MenuWindow, EnterOnceLeaveAndHoverWithTracking) {
    auto window = peru::createObject<TestWindow>(__FILE__, __LINE__, top, 1);
    window->setBounds(10, 10, 50, 50);
    menutest::pumpMessages();
    // The child spans screen 110–159, so both moves land inside, yet they give only one enter.
    win32core::injectMouseMove(POINT{120, 120});
    win32core::injectMouseMove(POINT{125, 120});
    menutest::pumpMessages();
    EXPECT_EQ(window->enters, 1);
    // 250 ms of hover time produce one hover for the hover argument 1.
    clock.advance(250);
    menutest::pumpMessages();
    EXPECT_EQ(window->hovers, 1);
    win32core::injectMouseMove(POINT{250, 250});
    menutest::pumpMessages();
    EXPECT_EQ(window->leaves, 1);
    // Re-entering after a leave counts as a new enter.
    win32core::injectMouseMove(POINT{120, 120});
    menutest::pumpMessages();
    EXPECT_EQ(window->enters, 2);
}

TEST_F(MenuWindow, ANegativeHoverTimeGivesLeavesButNoHover) {
    // With a hover time of -5, no hover fires even after 1000 ms, but leave tracking still works.
    auto window = peru::createObject<TestWindow>(__FILE__, __LINE__, top, -5);
    window->setBounds(10, 10, 50, 50);
    menutest::pumpMessages();
    win32core::injectMouseMove(POINT{120, 120});
    menutest::pumpMessages();
    clock.advance(1000);
    menutest::pumpMessages();
    EXPECT_EQ(window->hovers, 0);
    win32core::injectMouseMove(POINT{280, 280});
    menutest::pumpMessages();
    EXPECT_EQ(window->leaves, 1);
}

TEST_F(MenuWindow, TheCursorOnTheLeftOrTopEdgeIsNotInside) {
    auto window = peru::createObject<TestWindow>(__FILE__, __LINE__, top, 0);
    window->setBounds(10, 10, 50, 50);
    struct Case {
        POINT point;
        bool inside;
    };
    // The child spans screen 110 to 160 on both axes: 110 on the left or top edge and 160 on the
    // far edges are outside, while 111 and 159 are inside.
    const Case cases[] = {{{110, 130}, false}, {{130, 110}, false}, {{111, 111}, true},
                          {{159, 159}, true},  {{160, 130}, false}, {{130, 160}, false}};
    for (const Case& c : cases) {
        win32core::injectMouseMove(c.point);
        EXPECT_EQ(window->isCursorInside(), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST_F(MenuWindow, WheelAndSizeArguments) {
    struct Recorder : TestWindow {
        using TestWindow::TestWindow;
        void onMouseWheel(int vertical_, int keys_, int delta_, int x_, int y_) override {
            vertical = vertical_;
            keys = keys_;
            delta = delta_;
            x = x_;
            y = y_;
        }
        int vertical = -1, keys = 0, delta = 0, x = 0, y = 0;
    };
    auto window = peru::createObject<Recorder>(__FILE__, __LINE__, top, 0);
    // Called directly, without the queue. The horizontal wheel gives vertical 0, keys come from
    // the low word of wParam, and the high word is read as the signed -120. The coordinates come
    // from lParam as signed words, so 0xFFFD reads back as -3.
    window->windowProc(WM_MOUSEHWHEEL, MAKEWPARAM(4, static_cast<WORD>(-120)), MAKELPARAM(static_cast<WORD>(-3), 9));
    EXPECT_EQ(window->vertical, 0);
    EXPECT_EQ(window->keys, 4);
    EXPECT_EQ(window->delta, -120);
    EXPECT_EQ(window->x, -3);
    EXPECT_EQ(window->y, 9);
}
