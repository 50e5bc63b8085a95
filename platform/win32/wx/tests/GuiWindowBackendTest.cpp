// The window back end on a real display: what a window procedure paints is
// on the screen pixel for pixel, a real click at a button arrives as
// BN_CLICKED, messages a worker posts arrive in order while a wx modal dialog
// runs, a message box on the screen answers the button pressed, and which
// window is in front.

#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/IBackend.h>
#include <win32/gdi.h>
#include <win32/messageBox.h>
#include <win32/winbase.h>
#include <win32/wingdi.h>
#include <win32/winuser.h>

#include "win32/wx/installWxBackends.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "win32/wx/test/screenPixels.h"
#include "win32/wx/wxWindowFromHWND.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/image.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace win32::wx::test {
namespace {

// Colours the window procedure paints: the whole client area in BACKGROUND, and a small square in
// MARK.
constexpr COLORREF BACKGROUND = RGB(51, 102, 230);
constexpr COLORREF MARK = RGB(200, 30, 40);
// Private message that the worker posts, with a running count in wParam.
constexpr UINT WM_COUNTED = WM_APP + 3;
// Control id of the push button; WM_COMMAND carries it in the low word of wParam.
constexpr WORD ID_BUTTON = 501;

// State shared between the fixture and the window procedure through g_record: the values counted,
// the button clicks, and whether every count arrived while the modal dialog ran.
struct Record {
    std::vector<int> counted;
    int clicks = 0;
    // Starts true and is cleared by the first WM_COUNTED handled without a running modal dialog.
    bool countedDuringModal = true;
    wxDialog* modal = nullptr;
};

Record* g_record = nullptr;

LRESULT CALLBACK testProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH background = CreateSolidBrush(BACKGROUND);
        FillRect(dc, &client, background);
        DeleteObject(background);
        HBRUSH mark = CreateSolidBrush(MARK);
        // The square covers x from 5 to 14 and y from 7 to 16 (right and bottom are exclusive), so
        // client point 10,10 lies inside it.
        RECT square{5, 7, 15, 17};
        FillRect(dc, &square, mark);
        DeleteObject(mark);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_COMMAND:
        // A click counts only from this button with BN_CLICKED, and only while a fixture has set
        // g_record.
        if (LOWORD(wParam) == ID_BUTTON && HIWORD(wParam) == BN_CLICKED && g_record) ++g_record->clicks;
        return 0;
    case WM_COUNTED:
        if (!g_record) return 0;
        g_record->counted.push_back(static_cast<int>(wParam));
        // A count that arrives with no dialog set, or after the dialog has closed, clears
        // countedDuringModal.
        if (!g_record->modal || !g_record->modal->IsModal()) g_record->countedDuringModal = false;
        // The twentieth value ends the modal loop with wxID_OK, which ShowModal then returns.
        if (g_record->counted.size() == 20 && g_record->modal) g_record->modal->EndModal(wxID_OK);
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Fixture that registers the test window class once, points g_record at its Record, and destroys
// the window it made in TearDown.
class GuiWindowBackend : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &testProc;
            windowClass.lpszClassName = u"GuiWindowBackendTest";
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            return RegisterClassW(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        g_record = &record;
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
        g_record = nullptr;
        // Pumping once more lets the destruction run before the next test.
        pumpUntil([] { return true; });
    }

    // The window is kept in the fixture so that TearDown destroys it; the return value is null
    // when creation fails.
    HWND makeWindow(DWORD style, int x, int y, int width, int height) {
        window = CreateWindowExW(0, u"GuiWindowBackendTest", u"Backend test", style, x, y, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
        return window;
    }

    Record record;
    HWND window = nullptr;
};

// Keeps a picture of part of the screen as a PNG where PERU_GUI_SCREENSHOTS
// names a folder, for a person to look at.
void keepScreenshot(const RECT& area, const char* name) {
    const char* folder = std::getenv("PERU_GUI_SCREENSHOTS");
    // Nothing is saved unless the variable names a folder and is not empty.
    if (!folder || !*folder) return;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const std::vector<uint32_t> pixels = screenPixels(area);
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels come row by row, width to a row, each as 0xRRGGBB; 0x3366E6 splits into 51,
            // 102 and 230.
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    image.SaveFile(std::string(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

// Puts a COLORREF into the 0xRRGGBB layout the screen pixels are compared in; BACKGROUND becomes
// 0x3366E6.
uint32_t rgbOf(COLORREF colour) { return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour); }

// Client rectangle in screen coordinates: the origin comes from ClientToScreen and the size from
// GetClientRect, whose left and top are zero.
RECT clientOnScreen(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

TEST_F(GuiWindowBackend, WhatTheWindowProcedurePaintsIsOnTheScreenPixelForPixel) {
    ASSERT_NE(makeWindow(WS_POPUP | WS_VISIBLE, 100, 120, 160, 90), nullptr);
    UpdateWindow(window);
    const RECT area = clientOnScreen(window);
    // Waits until the top-left pixel shows the background, meaning the paint has reached the
    // screen, before anything is compared.
    ASSERT_TRUE(pumpUntil([&] { return screenPixels(area)[0] == rgbOf(BACKGROUND); }));
    const std::vector<uint32_t> shown = screenPixels(area);
    // The canvas holds what the window painted; each screen pixel is compared with it and every
    // mismatch is counted.
    const win32::gdi::Canvas canvas = win32::gdi::copyCanvas(window);
    ASSERT_EQ(canvas.width, area.right - area.left);
    int different = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (shown[static_cast<size_t>(y) * canvas.width + x] != canvas.at(x, y)) ++different;
        }
    }
    EXPECT_EQ(different, 0);
    keepScreenshot(area, "paintedWindow");
    // Row 10, column 10 lies inside the marked square, so it must show MARK.
    EXPECT_EQ(shown[static_cast<size_t>(10) * canvas.width + 10], rgbOf(MARK));
}

TEST_F(GuiWindowBackend, ARealClickAtAButtonArrivesAsBnClicked) {
    ASSERT_NE(makeWindow(WS_POPUP | WS_VISIBLE, 300, 200, 200, 120), nullptr);
    // A child window's control id travels in the HMENU argument.
    HWND button = CreateWindowExW(0, WC_BUTTONW, u"Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 30, 100, 30, window,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_BUTTON)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    UpdateWindow(window);
    const RECT area = clientOnScreen(window);
    ASSERT_TRUE(pumpUntil([&] { return screenPixels(area)[0] == rgbOf(BACKGROUND); }));
    RECT buttonRect;
    GetWindowRect(button, &buttonRect);
    wxUIActionSimulator simulator;
    // The pointer goes to the button's centre in screen coordinates and the move is pumped before
    // the click.
    simulator.MouseMove((buttonRect.left + buttonRect.right) / 2, (buttonRect.top + buttonRect.bottom) / 2);
    pumpUntil([] { return true; });
    simulator.MouseClick();
    EXPECT_TRUE(pumpUntil([&] { return record.clicks == 1; }));
    // The click must also have brought the window to the front.
    EXPECT_EQ(GetForegroundWindow(), window);
}

TEST_F(GuiWindowBackend, MessagesOfAWorkerArriveInOrderWhileAWxModalDialogRuns) {
    // Never shown; it only receives the posted messages.
    ASSERT_NE(makeWindow(WS_POPUP, 0, 0, 10, 10), nullptr);
    wxDialog dialog(nullptr, wxID_ANY, "modal");
    record.modal = &dialog;
    std::thread worker([target = window] {
        // The pause lets ShowModal start before anything is posted, after which the worker posts
        // the values 0 to 19 in order.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (int i = 0; i < 20; ++i) PostMessageW(target, WM_COUNTED, static_cast<WPARAM>(i), 0);
    });
    // A safety net: the dialog ends after a while even if nothing arrives.
    wxTimer fallback;
    fallback.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
        if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    // After 10 seconds the dialog ends with wxID_CANCEL, so the answer check fails instead of the
    // test hanging.
    fallback.StartOnce(10000);
    // ShowModal blocks until the twentieth count or the timer ends it; only after that is the
    // worker joined.
    const int answer = dialog.ShowModal();
    worker.join();
    EXPECT_EQ(answer, wxID_OK);
    ASSERT_EQ(record.counted.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(record.counted[static_cast<size_t>(i)], i);
    EXPECT_TRUE(record.countedDuringModal);
}

// Clicks the "No" button of the message box on the screen once it is shown
// (the thread's active window: without a window manager on the test display
// the desktop does not always report it in front).
void CALLBACK pressNo(HWND, UINT, UINT_PTR timer, DWORD) {
    // The callback fires every 200 ms and returns at once until the box's No button is visible;
    // only then does it kill its timer, so the click happens once.
    HWND box = GetActiveWindow();
    HWND no = box ? GetDlgItem(box, IDNO) : nullptr;
    if (!no || !IsWindowVisible(no)) return;
    KillTimer(nullptr, timer);
    RECT boxRect;
    GetWindowRect(box, &boxRect);
    keepScreenshot(boxRect, "messageBox");
    RECT rect;
    GetWindowRect(no, &rect);
    wxUIActionSimulator simulator;
    simulator.MouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    simulator.MouseClick();
}

TEST_F(GuiWindowBackend, AMessageBoxOnTheScreenAnswersTheButtonPressed) {
    // A thread timer with no window is set before MessageBoxW blocks; the message box's loop
    // dispatches it, and pressNo clicks No.
    SetTimer(nullptr, 0, 200, &pressNo);
    const int answer = MessageBoxW(nullptr, u"Erase the disc?", u"Burn", MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDNO);
}

TEST_F(GuiWindowBackend, NoWxWindowStandsBehindOurWindows) {
    ASSERT_NE(makeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 30, 30), nullptr);
    // Our own windows have no wx window, and a null handle also gives null.
    EXPECT_EQ(wxWindowFromHWND(window), nullptr);
    EXPECT_EQ(wxWindowFromHWND(nullptr), nullptr);
}

TEST_F(GuiWindowBackend, ASecondInstallationAdoptsTheRunningOne) {
    ASSERT_TRUE(isWxRunning());
    wxEventLoopBase* loop = guiEventLoop();
    win32core::IBackend* backend = win32core::getBackend();
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(backend, nullptr);
    // Installing again while wx runs must keep the same event loop and back end.
    installWxBackends();
    EXPECT_EQ(guiEventLoop(), loop);
    EXPECT_EQ(win32core::getBackend(), backend);
}

} // namespace
} // namespace win32::wx::test
