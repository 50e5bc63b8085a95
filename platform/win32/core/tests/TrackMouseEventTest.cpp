// Mouse tracking: WM_MOUSELEAVE when the mouse goes to another window or off
// every window, WM_MOUSEHOVER after the hover time at rest, on the stepped
// clock.

#include <gtest/gtest.h>

#include <algorithm>

#include <win32/win32core.h>
#include <win32/winuser.h>

#include "testSupport.h"

using namespace win32test;

namespace {

// Screen layout: top covers 100..300 on both axes; left covers x 100..200 and right covers x
// 200..300, both over y 100..300.
class TrackMouse : public ::testing::Test {
protected:
    void SetUp() override {
        // Input state is reset here and in TearDown so the cursor position and tracking requests
        // don't carry over between tests.
        win32core::resetInputState();
        drainQueue();
        top = createWindow(WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 300, 300});
        left = createWindow(WS_CHILD | WS_VISIBLE, top, RECT{0, 0, 100, 200}, 1);
        right = createWindow(WS_CHILD | WS_VISIBLE, top, RECT{100, 0, 200, 200}, 2);
        // Messages from creating and showing the windows are pumped, then forgotten, so the counts
        // see only the test's own input.
        pumpMessages();
        received.clear();
    }
    void TearDown() override {
        DestroyWindow(top);
        drainQueue();
        win32core::resetInputState();
    }
    int count(HWND window, UINT message) {
        const std::vector<UINT> seen = receivedMessages(window);
        return int(std::count(seen.begin(), seen.end(), message));
    }
    // Asserts that the request was accepted; hoverTime is used only with TME_HOVER.
    void track(HWND window, DWORD flags, DWORD hoverTime = 200) {
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), flags, window, hoverTime};
        ASSERT_TRUE(TrackMouseEvent(&request));
    }
    FakeClock clock;
    HWND top = nullptr;
    HWND left = nullptr;
    HWND right = nullptr;
};

} // namespace

TEST_F(TrackMouse, LeavingForAnotherWindowPostsOneLeave) {
    win32core::injectMouseMove(POINT{150, 150});
    pumpMessages();
    track(left, TME_LEAVE);
    // (160,150) is still inside left, so no leave yet.
    win32core::injectMouseMove(POINT{160, 150});
    pumpMessages();
    EXPECT_EQ(count(left, WM_MOUSELEAVE), 0);
    // (250,150) is in right; two moves there must still give left only one leave, and right, which
    // is not tracked, gets none.
    win32core::injectMouseMove(POINT{250, 150});
    win32core::injectMouseMove(POINT{260, 150});
    pumpMessages();
    EXPECT_EQ(count(left, WM_MOUSELEAVE), 1);
    EXPECT_EQ(count(right, WM_MOUSELEAVE), 0);
}

TEST_F(TrackMouse, LeavingEveryWindowPostsALeave) {
    win32core::injectMouseMove(POINT{150, 150});
    track(left, TME_LEAVE);
    // (900,700) lies outside top, so the mouse is over no window of the test.
    win32core::injectMouseMove(POINT{900, 700});
    pumpMessages();
    EXPECT_EQ(count(left, WM_MOUSELEAVE), 1);
}

TEST_F(TrackMouse, AskingWhileTheMouseIsElsewhereLeavesAtOnce) {
    // The mouse is already over right when tracking of left is asked for, so the leave is posted
    // at once.
    win32core::injectMouseMove(POINT{250, 150});
    track(left, TME_LEAVE);
    pumpMessages();
    EXPECT_EQ(count(left, WM_MOUSELEAVE), 1);
}

TEST_F(TrackMouse, HoverComesAfterTheHoverTimeAtRest) {
    win32core::injectMouseMove(POINT{150, 150});
    pumpMessages();
    track(left, TME_HOVER | TME_LEAVE, 200);
    clock.advance(150);
    pumpMessages();
    EXPECT_EQ(count(left, WM_MOUSEHOVER), 0);
    // 150 ms is short of 200; another 60 makes 210, so the hover is due.
    clock.advance(60);
    pumpMessages();
    ASSERT_EQ(count(left, WM_MOUSEHOVER), 1);
    const Received& hover = *std::find_if(received.begin(), received.end(),
                                          [](const Received& r) { return r.message == WM_MOUSEHOVER; });
    // The position is in client coordinates: screen (150,150) minus left's origin (100,100) gives
    // (50,50).
    EXPECT_EQ(LOWORD(hover.lParam), 50);
    EXPECT_EQ(HIWORD(hover.lParam), 50);
    // A hover ends the hover request, so another 500 ms at rest brings no second hover.
    clock.advance(500);
    pumpMessages();
    EXPECT_EQ(count(left, WM_MOUSEHOVER), 1);
}

TEST_F(TrackMouse, MovingRestartsTheHoverWait) {
    win32core::injectMouseMove(POINT{150, 150});
    track(left, TME_HOVER, 200);
    clock.advance(150);
    pumpMessages();
    // The move at 150 ms restarts the wait: 100 ms later nothing has come, and at 220 ms after the
    // move the hover comes.
    win32core::injectMouseMove(POINT{170, 150});
    clock.advance(100);
    pumpMessages();
    EXPECT_EQ(count(left, WM_MOUSEHOVER), 0);
    clock.advance(120);
    pumpMessages();
    EXPECT_EQ(count(left, WM_MOUSEHOVER), 1);
}

TEST_F(TrackMouse, CancelStopsTheLeave) {
    win32core::injectMouseMove(POINT{150, 150});
    track(left, TME_LEAVE);
    // TME_CANCEL with TME_LEAVE withdraws the leave request made just before.
    track(left, TME_LEAVE | TME_CANCEL);
    win32core::injectMouseMove(POINT{250, 150});
    pumpMessages();
    EXPECT_EQ(count(left, WM_MOUSELEAVE), 0);
}
