// The wait indicator: wait cursor, main window disabled only in the calling
// thread's form, the delay, and the messages it pumps.

#include <gtest/gtest.h>

#include <mfc/CWinApp.h>
#include <mfc/CWnd.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "vexcda/controls/CPleaseWait.h"

namespace {

// The test drives GetTickCount through g_now, so the delay is crossed exactly when the test
// chooses.
ULONGLONG g_now = 0;
ULONGLONG steppedClock() { return g_now; }
int g_received = 0;

// Counts only the test's own message, so the test can check that PumpMessages dispatched it.
LRESULT CALLBACK countingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 5) ++g_received;
    return DefWindowProcW(window, message, wParam, lParam);
}

class PleaseWait : public testing::Test {
protected:
    // The tick source is replaced before each indicator is built, so m_start reads 5000. The
    // window is attached as the application's main window, which is where CPleaseWait looks for
    // it.
    PleaseWait() {
        g_now = 5000;
        win32core::setTickSource(steppedClock);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = countingProcedure;
        windowClass.lpszClassName = u"PleaseWaitTest.main";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, u"PleaseWaitTest.main", u"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                   nullptr, nullptr, nullptr);
        m_mainWindow.Attach(m_window);
        m_app.m_pMainWnd = &m_mainWindow;
    }
    // m_pMainWnd is cleared before the window is detached and destroyed, and the real tick source
    // comes back for later tests.
    ~PleaseWait() override {
        m_app.m_pMainWnd = nullptr;
        m_mainWindow.Detach();
        DestroyWindow(m_window);
        win32core::setTickSource(nullptr);
    }

    CWinApp m_app{u"PleaseWaitTest"};
    CWnd m_mainWindow;
    HWND m_window = nullptr;
};

TEST_F(PleaseWait, TheWaitCursorLastsAsLongAsTheIndicator) {
    {
        // Flags 0 add a wait cursor but leave the main window alone.
        CPleaseWait wait(u"Starting...", 500, 0, -1, 1);
        EXPECT_EQ(m_app.m_nWaitCursorCount, 1);
        EXPECT_TRUE(IsWindowEnabled(m_window)) << "only the calling thread's form disables the main window";
    }
    EXPECT_EQ(m_app.m_nWaitCursorCount, 0);
}

TEST_F(PleaseWait, TheCallingThreadFormDisablesTheMainWindowUntilItEnds) {
    {
        CPleaseWait wait(u"Please wait", 0, CPleaseWait::kCallingThread, -1, 1);
        EXPECT_FALSE(IsWindowEnabled(m_window));
    }
    EXPECT_TRUE(IsWindowEnabled(m_window));
}

TEST_F(PleaseWait, PumpingShowsTheWindowOnlyAfterTheDelayAndDispatchesMessages) {
    // With a delay of 100 ms, the first pump at 5000 only dispatches; the second, at exactly 100
    // ms elapsed, shows the indicator.
    CPleaseWait wait(u"Loading", 100, 0, -1, 1);
    g_received = 0;
    PostMessageW(m_window, WM_USER + 5, 0, 0);
    wait.PumpMessages();
    EXPECT_FALSE(wait.IsVisible());
    EXPECT_EQ(g_received, 1);
    g_now += 100;
    wait.PumpMessages();
    EXPECT_TRUE(wait.IsVisible());
    EXPECT_FALSE(wait.IsCancelled());
}

// PumpMessages takes the WM_QUIT out of the queue and posts it again, so it is still there
// afterwards with its exit code 3.
TEST_F(PleaseWait, AQuitMessageIsLeftForTheLoopThatWaitsForIt) {
    CPleaseWait wait(u"Loading", 0, 0, -1, 1);
    PostQuitMessage(3);
    wait.PumpMessages();
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
}

} // namespace
