// The "Button" class: clicks by mouse, space and BM_CLICK, the automatic
// check states, radio groups, group boxes that let clicks through, and the
// classic painter's edges and marks.

#include <gtest/gtest.h>

#include <vector>

#include <win32/controls.h>
#include <win32/wingdi.h>

#include "controlsTestSupport.h"

using namespace win32test;

namespace {

// Holds one (control id, notification code) pair for each WM_COMMAND the parent receives. SetUp
// clears it so every test starts empty.
std::vector<std::pair<WORD, WORD>> g_commands;

LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

class Buttons : public ::testing::Test {
protected:
    // Input state is reset so that capture, focus or held keys from an earlier test cannot leak
    // in. RegisterClassExW's result is ignored, so a class registered by an earlier test still
    // serves CreateWindowExW. The background COLOR_3DFACE + 1 follows the system-colour brush
    // convention.
    void SetUp() override {
        win32core::resetInputState();
        g_commands.clear();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &parentProc;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_3DFACE + 1));
        windowClass.lpszClassName = u"win32test.ButtonParent";
        RegisterClassExW(&windowClass);
        parent = CreateWindowExW(0, u"win32test.ButtonParent", u"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        pump();
    }
    void TearDown() override {
        DestroyWindow(parent);
        pump();
        win32core::resetInputState();
    }
    // Converts the RECT to x, y, width and height, and passes the id through the HMENU slot as
    // child windows require. It sets DEFAULT_GUI_FONT without an immediate redraw.
    HWND button(DWORD style, int id, RECT rect, LPCWSTR text = u"Button") {
        HWND made = CreateWindowExW(0, WC_BUTTONW, text, style | WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top, parent,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return made;
    }
    HWND parent = nullptr;
};

WPARAM checkOf(HWND control) { return static_cast<WPARAM>(SendMessageW(control, BM_GETCHECK, 0, 0)); }

} // namespace

// The pump after each injection matters. For example, the press must have set the capture before
// the release is routed, or the release would never reach the button.
TEST_F(Buttons, AClickIsNotifiedOnReleaseInsideAndNotWhenReleasedOutside) {
    HWND push = button(BS_PUSHBUTTON, 7, RECT{10, 10, 90, 33});
    const POINT centre = centreOf(push);
    win32core::injectMouseButton(centre, win32core::MouseButton::Left, true);
    pump();
    EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(GetFocus(), push);
    EXPECT_TRUE(g_commands.empty());
    win32core::injectMouseButton(centre, win32core::MouseButton::Left, false);
    pump();
    EXPECT_EQ(g_commands, (std::vector<std::pair<WORD, WORD>>{{7, BN_CLICKED}}));

    // Input is routed when it is injected, so each step is taken before
    // the next one comes (the capture must be set by then).
    g_commands.clear();
    win32core::injectMouseButton(centre, win32core::MouseButton::Left, true);
    pump();
    win32core::injectMouseMove(POINT{250, 250});
    pump();
    EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "the mouse left the button";
    win32core::injectMouseButton(POINT{250, 250}, win32core::MouseButton::Left, false);
    pump();
    EXPECT_TRUE(g_commands.empty()) << "released away from the button";
    EXPECT_EQ(GetCapture(), nullptr);

    // Space reaches the push button because it still has the focus from the first press.
    win32core::injectKeyPress(VK_SPACE);
    pump();
    EXPECT_EQ(g_commands, (std::vector<std::pair<WORD, WORD>>{{7, BN_CLICKED}}));
    EnableWindow(push, FALSE);
    // BM_CLICK is sent after disabling, so the count staying at one shows that a disabled button
    // sends no BN_CLICKED.
    SendMessageW(push, BM_CLICK, 0, 0);
    EXPECT_EQ(g_commands.size(), 1u) << "a disabled button does not click";
}

// Starting from unchecked, each BM_CLICK on the three-state box advances it checked, then
// indeterminate, then unchecked. The manual box stays unchecked but still notifies its parent with
// id 3.
TEST_F(Buttons, CheckBoxesCycleTheirStates) {
    HWND two = button(BS_AUTOCHECKBOX, 1, RECT{10, 10, 120, 30});
    HWND three = button(BS_AUTO3STATE, 2, RECT{10, 40, 120, 60});
    HWND manual = button(BS_CHECKBOX, 3, RECT{10, 70, 120, 90});
    std::vector<WPARAM> states;
    for (int i = 0; i < 3; ++i) {
        SendMessageW(three, BM_CLICK, 0, 0);
        states.push_back(checkOf(three));
    }
    EXPECT_EQ(states, (std::vector<WPARAM>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
    click(two);
    pump();
    EXPECT_EQ(checkOf(two), BST_CHECKED);
    SendMessageW(two, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(checkOf(two), BST_CHECKED) << "a two-state box has no third state";
    click(manual);
    pump();
    EXPECT_EQ(checkOf(manual), BST_UNCHECKED) << "only automatic boxes check themselves";
    EXPECT_EQ(g_commands.back(), (std::pair<WORD, WORD>{3, BN_CLICKED}));
}

// The group box is created first and overlaps the first two radios. The click on the first radio
// only checks it if the group box lets the click through. The third radio's WS_GROUP starts a new
// group, so checking the second radio leaves it alone.
TEST_F(Buttons, ARadioButtonUnchecksTheOthersOfItsGroupInsideAGroupBox) {
    button(BS_GROUPBOX, 10, RECT{5, 5, 200, 120}, u"Mode");
    HWND first = button(BS_AUTORADIOBUTTON | WS_GROUP, 11, RECT{15, 25, 150, 45});
    HWND second = button(BS_AUTORADIOBUTTON, 12, RECT{15, 50, 150, 70});
    HWND outside = button(BS_AUTORADIOBUTTON | WS_GROUP, 13, RECT{15, 130, 150, 150});
    SendMessageW(outside, BM_SETCHECK, BST_CHECKED, 0);
    click(first);
    pump();
    EXPECT_EQ(checkOf(first), BST_CHECKED) << "the group box let the click through";
    click(second);
    pump();
    EXPECT_EQ(checkOf(first), BST_UNCHECKED);
    EXPECT_EQ(checkOf(second), BST_CHECKED);
    EXPECT_EQ(checkOf(outside), BST_CHECKED) << "another group";
}

// The push button is 80x23, so (79, 22) is its bottom-right pixel: dark shadow outside, light one
// pixel in. The default button carries an extra window-frame line at (0, 0), which pushes its
// highlight to (1, 1).
TEST_F(Buttons, ThePainterDrawsRaisedEdgesTheDefaultFrameAndTheCheckMark) {
    HWND push = button(BS_PUSHBUTTON, 1, RECT{10, 10, 90, 33});
    HWND defaultPush = button(BS_DEFPUSHBUTTON, 2, RECT{100, 10, 180, 33});
    HWND check = button(BS_AUTOCHECKBOX, 3, RECT{10, 50, 120, 70});
    pump();
    EXPECT_EQ(canvasPixel(push, 0, 0), pixelOfColour(GetSysColor(COLOR_3DHILIGHT)));
    EXPECT_EQ(canvasPixel(push, 79, 22), pixelOfColour(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_EQ(canvasPixel(push, 40, 1), pixelOfColour(GetSysColor(COLOR_3DLIGHT)));
    EXPECT_EQ(canvasPixel(defaultPush, 0, 0), pixelOfColour(GetSysColor(COLOR_WINDOWFRAME)));
    EXPECT_EQ(canvasPixel(defaultPush, 1, 1), pixelOfColour(GetSysColor(COLOR_3DHILIGHT)));
    // The box's middle is white until checked, then the mark crosses it.
    const int boxTop = (20 - 13) / 2;
    // The 20-pixel-high check box centres a 13-pixel box, giving boxTop = 7 / 2 = 3. The pixel (6,
    // 11) therefore lies inside the box, and (0, 3) is its top-left corner.
    EXPECT_EQ(canvasPixel(check, 6, boxTop + 8), 0xFFFFFFu);
    SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
    pump();
    EXPECT_EQ(canvasPixel(check, 5, boxTop + 8), 0x000000u);
    EXPECT_EQ(canvasPixel(check, 0, boxTop), pixelOfColour(GetSysColor(COLOR_3DSHADOW)));
}

// These are popups with no parent, so the dialog code depends only on the button style. A group
// box answers DLGC_STATIC, like a static control.
TEST(ButtonsWithoutParent, AnswerTheirDialogCodes) {
    struct Case {
        DWORD style;
        LRESULT code;
    };
    const Case cases[] = {{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                          {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                          {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
                          {BS_AUTOCHECKBOX, DLGC_BUTTON},
                          {BS_GROUPBOX, DLGC_STATIC}};
    for (const Case& c : cases) {
        HWND control = CreateWindowExW(0, u"BUTTON", u"", c.style | WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                       nullptr);
        EXPECT_EQ(SendMessageW(control, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(control);
    }
}
