// The peer frames of our top-level windows on a real display: their wx
// styles follow the window's styles (also when these change at run time),
// WM_GETMINMAXINFO limits their size, real key presses and wheel events
// arrive as our key and wheel messages, and the Win32 screen model is the
// one wxDisplay reports; the application id is the peers' program class.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winuser.h>

#include "CPeerCanvas.h"
#include "CPeerFrame.h"
#include "CWxWindowBackend.h"
#include "win32/wx/test/guiTestEnvironment.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/display.h>
#include <wx/uiaction.h>

namespace win32::wx::test {
namespace {

// Track-size limits, in screen pixels, that the window procedure answers to WM_GETMINMAXINFO; the
// min-max test derives the expected client limits from them.
constexpr POINT MIN_TRACK{300, 200};
constexpr POINT MAX_TRACK{500, 400};

struct Seen {
    UINT message;
    WPARAM wParam;
};
// Points at the running fixture's list from SetUp to TearDown and is null otherwise, so the window
// procedure records only while a test owns it.
std::vector<Seen>* g_seen = nullptr;

// Window procedure of the test class: it fixes the track size, records key and wheel messages
// together with their wParam, and hands every other message to DefWindowProcW.
LRESULT CALLBACK peerTestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = MIN_TRACK;
        limits->ptMaxTrackSize = MAX_TRACK;
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_MOUSEWHEEL:
        // Recorded messages return 0 and are not passed on to the default procedure.
        if (g_seen) g_seen->push_back(Seen{message, wParam});
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Fixture that registers the window class once, points g_seen at its own list, and destroys every
// window it showed in TearDown.
class GuiPeerFrame : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        // The static lambda runs only in the first SetUp of the process; later tests reuse its
        // result, so the class is registered only once.
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &peerTestProc;
            windowClass.lpszClassName = u"GuiPeerFrameTest";
            return RegisterClassW(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        g_seen = &seen;
    }
    void TearDown() override {
        // The newest window comes first, so owned windows, which are shown after their owner, are
        // destroyed before it.
        for (HWND window : windows) DestroyWindow(window);
        g_seen = nullptr;
        // Pumping with a condition that already holds gives queued events a turn before the next
        // test starts.
        pumpUntil([] { return true; });
    }
    // Creates a 400x300 window of the test class at 200,150, shows and updates it, and returns
    // null when creation fails so that callers can assert on it.
    HWND show(DWORD style, DWORD exStyle, HWND owner = nullptr) {
        HWND window = CreateWindowExW(exStyle, u"GuiPeerFrameTest", u"Peer test", style, 200, 150, 400, 300, owner,
                                      nullptr, nullptr, nullptr);
        if (!window) return nullptr;
        // Inserting at the front keeps the newest window first for TearDown.
        windows.insert(windows.begin(), window);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        pumpUntil([] { return true; });
        return window;
    }
    // Finds the wx peer of a window through the installed back end; the tests assert a non-null
    // result before using it.
    static CPeerFrame* peerOf(HWND window) { return CWxWindowBackend::installed()->peerOf(window); }

    std::vector<HWND> windows;
    std::vector<Seen> seen;
};

// Every bit in present must be set on the peer and every bit in absent must be clear; owned makes
// the window owned by one shared overlapped window.
struct StyleCase {
    const char* name;
    DWORD style;
    DWORD exStyle;
    bool owned;
    long present;
    long absent;
};

const StyleCase STYLE_CASES[] = {
    {"overlapped", WS_OVERLAPPEDWINDOW, 0, false,
     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER,
     wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR},
    {"bare popup", WS_POPUP, 0, false, wxBORDER_NONE, wxCAPTION | wxRESIZE_BORDER},
    {"topmost tool window", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false,
     wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP, wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER},
    {"caption without system menu", WS_POPUP | WS_CAPTION, 0, false, wxCAPTION, wxCLOSE_BOX | wxSYSTEM_MENU},
    {"owned dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, true, wxCAPTION | wxFRAME_NO_TASKBAR, wxRESIZE_BORDER},
    {"owned window on the task bar", WS_POPUP | WS_CAPTION, WS_EX_APPWINDOW, true, wxCAPTION, wxFRAME_NO_TASKBAR},
};

// This one owner is shown first and serves every owned case; all of the windows stay until
// TearDown.
TEST_F(GuiPeerFrame, ThePeerFrameTakesItsStylesFromTheWindow) {
    HWND owner = show(WS_OVERLAPPEDWINDOW, 0);
    ASSERT_NE(owner, nullptr);
    for (const StyleCase& c : STYLE_CASES) {
        HWND window = show(c.style, c.exStyle, c.owned ? owner : nullptr);
        ASSERT_NE(window, nullptr) << c.name;
        CPeerFrame* peer = peerOf(window);
        ASSERT_NE(peer, nullptr) << c.name;
        const long style = peer->GetWindowStyleFlag();
        // Masking with present and comparing with present requires each listed bit, while masking
        // with absent and comparing with zero forbids each one.
        EXPECT_EQ(style & c.present, c.present) << c.name;
        EXPECT_EQ(style & c.absent, 0) << c.name;
    }
}

TEST_F(GuiPeerFrame, StylesChangedAtRunTimeReachTheShownPeer) {
    HWND window = show(WS_OVERLAPPEDWINDOW, 0);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peerOf(window), nullptr);
    // SetWindowPos with SWP_FRAMECHANGED and no move, size or z-order change makes the new styles
    // take effect on the frame.
    SetWindowLongPtrW(window, GWL_EXSTYLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    // WS_VISIBLE stays in the new style so the change does not hide the window; the maximize box
    // and the thick frame are removed.
    SetWindowLongPtrW(window, GWL_STYLE, (WS_OVERLAPPEDWINDOW | WS_VISIBLE) & ~(WS_MAXIMIZEBOX | WS_THICKFRAME));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    pumpUntil([] { return true; });
    CPeerFrame* peer = peerOf(window);
    ASSERT_NE(peer, nullptr);
    const long style = peer->GetWindowStyleFlag();
    EXPECT_EQ(style & (wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW), wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW);
    EXPECT_EQ(style & (wxMAXIMIZE_BOX | wxRESIZE_BORDER), 0);
    EXPECT_TRUE(peer->IsShown()) << "the restyled peer stays on the screen";
}

TEST_F(GuiPeerFrame, MinMaxInfoLimitsTheSizeOfAResizableFrame) {
    HWND window = show(WS_OVERLAPPEDWINDOW, 0);
    ASSERT_NE(window, nullptr);
    CPeerFrame* peer = peerOf(window);
    ASSERT_NE(peer, nullptr);
    RECT frame;
    RECT client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    // The border is the window rectangle minus the client rectangle; a 400x300 frame around a
    // 384x261 client gives 16 and 39, so the 300x200 minimum track size becomes a 284x161 minimum
    // client size.
    const int borderWidth = (frame.right - frame.left) - client.right;
    const int borderHeight = (frame.bottom - frame.top) - client.bottom;
    EXPECT_EQ(peer->GetMinClientSize(), wxSize(MIN_TRACK.x - borderWidth, MIN_TRACK.y - borderHeight));
    EXPECT_EQ(peer->GetMaxClientSize(), wxSize(MAX_TRACK.x - borderWidth, MAX_TRACK.y - borderHeight));
}

TEST_F(GuiPeerFrame, RealKeyPressesAndWheelEventsArriveAsOurMessages) {
    HWND window = show(WS_OVERLAPPEDWINDOW, 0);
    ASSERT_NE(window, nullptr);
    CPeerFrame* peer = peerOf(window);
    ASSERT_NE(peer, nullptr);
    // Raising the peer and focusing its canvas makes the simulated keys land on this window; the
    // wait is on the focus, not on a fixed time.
    peer->Raise();
    peer->canvas()->SetFocus();
    pumpUntil([&] { return peer->canvas()->HasFocus(); });
    wxUIActionSimulator simulator;
    // Each Char gives a press and a release, so two characters are awaited as four recorded
    // messages; the lower-case 'k' arrives as the virtual key 'K'.
    simulator.Char('k');
    simulator.Char(WXK_F5);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() >= 4; }));
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const Seen& s : seen) keys.emplace_back(s.message, s.wParam);
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'K'}, {WM_KEYUP, 'K'}, {WM_KEYDOWN, VK_F5}, {WM_KEYUP, VK_F5}};
    EXPECT_EQ(keys, expected);

    seen.clear();
    // The wheel event is built and processed on the canvas directly instead of being simulated; a
    // rotation of -240 with a delta of 120 is two notches down.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(peer->canvas());
    wheel.SetPosition(wxPoint(20, 20));
    wheel.m_wheelRotation = -240;
    wheel.m_wheelDelta = 120;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    peer->canvas()->GetEventHandler()->ProcessEvent(wheel);
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
    // The high word of wParam carries the signed wheel amount, so it is cast to short before it is
    // compared.
    EXPECT_EQ(static_cast<short>(HIWORD(seen[0].wParam)), -2 * WHEEL_DELTA) << "two notches down";
}

TEST_F(GuiPeerFrame, TheScreenModelIsTheOneWxDisplayReports) {
    ASSERT_GE(wxDisplay::GetCount(), 1u);
    const wxDisplay primary(0u);
    const wxRect geometry = primary.GetGeometry();
    const wxRect work = primary.GetClientArea();
    // The centre of the first wxDisplay locates its monitor; with MONITOR_DEFAULTTONULL no monitor
    // is returned when none holds that point, so the assertion stops the test.
    const POINT centre{geometry.x + geometry.width / 2, geometry.y + geometry.height / 2};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(centre, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(info.rcMonitor.left, geometry.x);
    EXPECT_EQ(info.rcMonitor.right, geometry.x + geometry.width);
    EXPECT_EQ(info.rcMonitor.bottom, geometry.y + geometry.height);
    EXPECT_EQ(info.rcWork.top, work.y);
    EXPECT_EQ(info.rcWork.right, work.x + work.width);
    EXPECT_EQ(info.rcWork.bottom, work.y + work.height);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), geometry.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), geometry.height);
    // Only on the test environment's own Xvfb is the width known in advance.
    if (onOwnXvfb()) {
        EXPECT_EQ(geometry.width, XVFB_WIDTH);
    }
}

// The class part of a peer's WM_CLASS on X11, read through the libraries
// loaded with wxWidgets (their headers are not at hand); empty when unknown.
std::string programClassOf(CPeerFrame* peer) {
    // Same field order as Xlib's XClassHint, which XGetClassHint fills: the instance name first,
    // then the class.
    struct ClassHint {
        char* name;
        char* programClass;
    };
    using GetGdkWindow = void* (*)(void* widget);
    using GetXid = unsigned long (*)(void* gdkWindow);
    using GetDefaultDisplay = void* (*)();
    using GetXDisplay = void* (*)(void* gdkDisplay);
    using GetClassHint = int (*)(void* display, unsigned long window, ClassHint* hint);
    using Free = int (*)(void* data);
    // Each symbol is looked up in the libraries already loaded, through RTLD_DEFAULT; if any one
    // is missing the function returns an empty string instead of calling through a null pointer.
    const auto gdkWindowOf = reinterpret_cast<GetGdkWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto xidOf = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    const auto defaultDisplay = reinterpret_cast<GetDefaultDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto xDisplayOf = reinterpret_cast<GetXDisplay>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    const auto getClassHint = reinterpret_cast<GetClassHint>(dlsym(RTLD_DEFAULT, "XGetClassHint"));
    const auto xFree = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "XFree"));
    if (!gdkWindowOf || !xidOf || !defaultDisplay || !xDisplayOf || !getClassHint || !xFree) return {};
    // GetHandle gives the toolkit widget, and its GDK window is null when the widget has no window
    // yet; the class is then unknown.
    void* gdkWindow = gdkWindowOf(peer->GetHandle());
    if (!gdkWindow) return {};
    ClassHint hint{nullptr, nullptr};
    // XGetClassHint returns zero on failure, and the empty string is returned then; on success
    // both strings belong to Xlib and are released with XFree.
    if (!getClassHint(xDisplayOf(defaultDisplay()), xidOf(gdkWindow), &hint)) return {};
    // The class is copied before the hint's strings are freed.
    std::string programClass = hint.programClass ? hint.programClass : "";
    if (hint.name) xFree(hint.name);
    if (hint.programClass) xFree(hint.programClass);
    return programClass;
}

TEST_F(GuiPeerFrame, TheApplicationIdIsTheProgramClassOfTheWindowsShownAfterIt) {
    // The id is set just around show and cleared right after it, so only windows shown in between
    // take it; the accented letter checks that non-ASCII text arrives unchanged.
    win32core::setApplicationId(u"Corvane.Burner.\u00c9dition");
    HWND window = show(WS_OVERLAPPEDWINDOW, 0);
    win32core::setApplicationId(u"");
    ASSERT_NE(window, nullptr);
    CPeerFrame* peer = peerOf(window);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(programClassOf(peer), "Corvane.Burner.\u00c9dition");
}

} // namespace
} // namespace win32::wx::test
