// The dialog manager, driven by messages and injected input only: templates
// in dialog units, the font on every control, Tab, arrows, Enter, Esc and
// mnemonics, the modal loop's result and its owner.

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/wingdi.h>

#include "controlsTestSupport.h"

using namespace win32test;

namespace {

// Control ids used in ITEMS. WM_STEP is a private message that the dialog posts to itself from
// WM_INITDIALOG, so each test's step runs inside the modal loop once initialisation is done.
constexpr WORD ID_NAME_LABEL = 100;
constexpr WORD ID_FIRST_RADIO = 101;
constexpr WORD ID_SECOND_RADIO = 102;
constexpr WORD ID_THIRD_RADIO = 103;
constexpr WORD ID_CHECK = 104;
constexpr WORD ID_DISABLED = 105;
constexpr WORD ID_NO = 106;
constexpr WORD ID_COMBO = 107;
constexpr UINT WM_STEP = WM_APP + 1;

// Template order is tab and group order. The label precedes the combo, so its mnemonic moves to
// it. WS_GROUP on the first radio, on the check box and on OK closes the radio group at its third
// button. Only the first radio has WS_TABSTOP, and "Later" is disabled. Positions and sizes are in
// dialog units.
const DialogItemTemplate ITEMS[] = {
    {SS_LEFT | WS_VISIBLE, 0, 7, 7, 60, 8, ID_NAME_LABEL, WC_STATICW, u"&Writer:"},
    {CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, 0, 70, 5, 100, 80, ID_COMBO, WC_COMBOBOXW, u""},
    {BS_GROUPBOX | WS_VISIBLE, 0, 7, 22, 120, 50, IDC_STATIC & 0xFFFF, WC_BUTTONW, u"Speed"},
    {BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 14, 34, 60, 10, ID_FIRST_RADIO, WC_BUTTONW, u"&Fast"},
    {BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 14, 46, 60, 10, ID_SECOND_RADIO, WC_BUTTONW, u"&Medium"},
    {BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 14, 58, 60, 10, ID_THIRD_RADIO, WC_BUTTONW, u"&Slow"},
    {BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 7, 78, 100, 10, ID_CHECK, WC_BUTTONW, u"&Verify"},
    {BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, 7, 95, 50, 14, ID_DISABLED, WC_BUTTONW, u"&Later"},
    {BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 60, 95, 50, 14, IDOK, WC_BUTTONW, u"OK"},
    {BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 113, 95, 50, 14, IDCANCEL, WC_BUTTONW, u"Cancel"},
    {BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 166, 95, 50, 14, ID_NO, WC_BUTTONW, u"&No"},
};

// A dialog 230 by 116 dialog units in Tahoma 8. The template has no WS_VISIBLE, so
// CreateDialogIndirectParamW leaves it hidden.
const DialogTemplate DIALOG{DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 10, 10, 230, 116,
                            u"Burn", u"Tahoma", 8, FW_NORMAL, 0, ITEMS};

// What the tests' dialog procedure records and does.
struct Script {
    std::vector<std::pair<WORD, WORD>> commands;
    std::function<void(HWND)> onStep;
    bool endInInit = false;
    HBRUSH staticBrush = nullptr;
};
// The dialog procedure reaches the fixture's Script through this pointer, because the dialogs are
// created with a zero lParam. SetUp sets it and TearDown clears it.
Script* g_script = nullptr;

// With endInInit, EndDialog runs before the modal loop starts, and WM_STEP is still posted. IDOK,
// IDCANCEL and ID_NO end the dialog with their own id as the result. The static brush is null
// until a test sets one.
INT_PTR CALLBACK scriptedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        if (g_script->endInInit) EndDialog(dialog, 77);
        PostMessageW(dialog, WM_STEP, 0, 0);
        return TRUE;
    case WM_STEP:
        if (g_script->onStep) g_script->onStep(dialog);
        return TRUE;
    case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        g_script->commands.emplace_back(id, HIWORD(wParam));
        if (id == IDOK || id == IDCANCEL || id == ID_NO) EndDialog(dialog, id);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: return reinterpret_cast<INT_PTR>(g_script->staticBrush);
    default: return FALSE;
    }
}

class DialogManager : public ::testing::Test {
protected:
    void SetUp() override {
        win32core::resetInputState();
        g_script = &script;
        owner = CreateWindowExW(0, WC_STATICW, u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
        pump();
    }
    void TearDown() override {
        DestroyWindow(owner);
        pump();
        g_script = nullptr;
        win32core::resetInputState();
    }
    // Installs the step that WM_STEP will run, then blocks in the modal loop. It returns
    // EndDialog's value, or whatever the loop yields on another way out.
    INT_PTR run(std::function<void(HWND)> step) {
        script.onStep = std::move(step);
        return DialogBoxIndirectParamW(nullptr, &DIALOG, owner, &scriptedProc, 0);
    }
    Script script;
    HWND owner = nullptr;
};

HWND item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

} // namespace

TEST_F(DialogManager, ControlsLieAtTheirDialogUnitPositionsInTheTemplateFont) {
    HWND dialog = CreateDialogIndirectParamW(nullptr, &DIALOG, owner, &scriptedProc, 0);
    ASSERT_NE(dialog, nullptr);
    // Base units measured independently: Tahoma 8 at 96 dpi.
    HDC dc = GetDC(nullptr);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    SelectObject(dc, font);
    SIZE letters{};
    GetTextExtentPoint32W(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(nullptr, dc);
    // A worked example: if the 52 letters measured 286 pixels, 286 / 26 = 11 and (11 + 1) / 2 = 6,
    // so baseX would be 6. By definition, 4 horizontal and 8 vertical dialog units equal one base
    // unit each.
    const int baseX = (letters.cx / 26 + 1) / 2;
    const int baseY = metrics.tmHeight;
    EXPECT_EQ(baseY, 13);
    RECT mapped{4, 8, 8, 16};
    ASSERT_TRUE(MapDialogRect(dialog, &mapped));
    EXPECT_EQ(mapped.left, baseX);
    EXPECT_EQ(mapped.top, baseY);

    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, MulDiv(230, baseX, 4));
    // MulDiv rounds the product. With baseY 13, 116 * 13 / 8 = 188.5 becomes 189.
    EXPECT_EQ(client.bottom, MulDiv(116, baseY, 8));
    RECT okRect;
    GetWindowRect(item(dialog, IDOK), &okRect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&okRect), 2);
    EXPECT_EQ(okRect.left, MulDiv(60, baseX, 4));
    EXPECT_EQ(okRect.top, MulDiv(95, baseY, 8));
    EXPECT_EQ(okRect.right, MulDiv(110, baseX, 4));
    EXPECT_EQ(okRect.bottom, MulDiv(109, baseY, 8));
    // Every control has the dialog's font.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), font) << GetDlgCtrlID(child);
    }
    // The popup's template position counts from its owner's client corner.
    RECT window;
    GetWindowRect(dialog, &window);
    // The owner is a popup at the screen origin, so its client corner and the screen's coincide.
    // The dialog's screen left is then just 10 dialog units.
    EXPECT_EQ(window.left, MulDiv(10, baseX, 4));
    EXPECT_FALSE(IsWindowVisible(dialog)) << "no WS_VISIBLE in the template";
    DestroyWindow(dialog);
}

// Focus starts on the first tab stop, the combo. Tab skips the two radios without WS_TABSTOP and
// the disabled button, then wraps from No back to the combo. Shift is held only around the last
// Tab.
TEST_F(DialogManager, TabWalksTheTabStopsInOrderAndShiftTabGoesBack) {
    std::vector<int> visited;
    const INT_PTR result = run([&visited](HWND dialog) {
        visited.push_back(GetDlgCtrlID(GetFocus()));
        for (int i = 0; i < 6; ++i) {
            win32core::injectKeyPress(VK_TAB);
            pump(dialog);
            visited.push_back(GetDlgCtrlID(GetFocus()));
        }
        win32core::injectKey(VK_SHIFT, true);
        win32core::injectKeyPress(VK_TAB);
        win32core::injectKey(VK_SHIFT, false);
        pump(dialog);
        visited.push_back(GetDlgCtrlID(GetFocus()));
        EndDialog(dialog, 5);
    });
    EXPECT_EQ(result, 5);
    // The disabled button is skipped; after the last stop comes the first again.
    EXPECT_EQ(visited, (std::vector<int>{ID_COMBO, ID_FIRST_RADIO, ID_CHECK, IDOK, IDCANCEL, ID_NO, ID_COMBO, ID_NO}));
}

// Down moves within the radio group and checks where it lands. From the third radio it wraps to
// the first, because the check box after it starts a new group.
TEST_F(DialogManager, ArrowsMoveThroughARadioGroupAndCheckWhereTheyLand) {
    run([](HWND dialog) {
        SetFocus(item(dialog, ID_FIRST_RADIO));
        win32core::injectKeyPress(VK_DOWN);
        pump(dialog);
        EXPECT_EQ(GetFocus(), item(dialog, ID_SECOND_RADIO));
        EXPECT_EQ(IsDlgButtonChecked(dialog, ID_SECOND_RADIO), BST_CHECKED);
        win32core::injectKeyPress(VK_DOWN);
        win32core::injectKeyPress(VK_DOWN);
        pump(dialog);
        EXPECT_EQ(GetFocus(), item(dialog, ID_FIRST_RADIO)) << "the group wraps";
        EXPECT_EQ(IsDlgButtonChecked(dialog, ID_FIRST_RADIO), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, ID_SECOND_RADIO), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, ID_THIRD_RADIO), BST_UNCHECKED);
        EndDialog(dialog, 0);
    });
}

// With the focus on a check box, Enter presses the default button. With the focus on a push
// button, Enter presses that button. DM_SETDEFID moves the default to Cancel and turns OK back
// into a plain push button.
TEST_F(DialogManager, EnterPressesTheDefaultButtonOrTheFocusedOne) {
    EXPECT_EQ(run([](HWND dialog) {
                  SetFocus(item(dialog, ID_CHECK));
                  win32core::injectKeyPress(VK_RETURN);
              }),
              IDOK);
    EXPECT_EQ(script.commands.back(), (std::pair<WORD, WORD>{IDOK, BN_CLICKED}));
    EXPECT_EQ(run([](HWND dialog) {
                  SetFocus(item(dialog, ID_NO));
                  win32core::injectKeyPress(VK_RETURN);
              }),
              ID_NO);
    EXPECT_EQ(run([](HWND dialog) {
                  SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
                  EXPECT_EQ(LOWORD(static_cast<ULONG_PTR>(SendMessageW(dialog, DM_GETDEFID, 0, 0))), IDCANCEL);
                  EXPECT_EQ(GetWindowLongPtrW(item(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
                  SetFocus(item(dialog, ID_CHECK));
                  win32core::injectKeyPress(VK_RETURN);
              }),
              IDCANCEL);
}

TEST_F(DialogManager, EscapeEndsWithCancelAndSoDoesClosing) {
    EXPECT_EQ(run([](HWND) { win32core::injectKeyPress(VK_ESCAPE); }), IDCANCEL);
    EXPECT_EQ(run([](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }), IDCANCEL);
}

// Alt+V checks and focuses the check box. Alt+W on the label passes the focus to the combo after
// it. Alt+L names the disabled button, and nothing happens. The plain 'N' is pressed while a push
// button has the focus and still ends the dialog with ID_NO.
TEST_F(DialogManager, MnemonicsPressButtonsToggleChecksAndFollowLabels) {
    EXPECT_EQ(run([](HWND dialog) {
                  altKey('V');
                  pump(dialog);
                  EXPECT_EQ(IsDlgButtonChecked(dialog, ID_CHECK), BST_CHECKED);
                  EXPECT_EQ(GetFocus(), item(dialog, ID_CHECK));
                  altKey('W');
                  pump(dialog);
                  EXPECT_EQ(GetFocus(), item(dialog, ID_COMBO)) << "a label hands the focus on";
                  altKey('L');
                  pump(dialog);
                  EXPECT_TRUE(IsWindowEnabled(item(dialog, ID_DISABLED)) == FALSE);
                  SetFocus(item(dialog, IDOK));
                  win32core::injectKeyPress('N');
              }),
              ID_NO);
    for (const auto& command : script.commands) EXPECT_NE(command.first, ID_DISABLED) << "a disabled button is never pressed";
}

// Each run checks the owner again after a different exit: EndDialog, ending inside WM_INITDIALOG,
// a quit message, destroying the dialog, a template with an unknown class, and a null template. A
// quit ends the loop with 0 and leaves WM_QUIT in the queue with its code 9. Destroying the dialog
// and both failures return -1.
TEST_F(DialogManager, TheOwnerIsDisabledWhileTheDialogRunsAndEnabledOnEveryWayOut) {
    EXPECT_EQ(run([this](HWND dialog) {
                  EXPECT_FALSE(IsWindowEnabled(owner));
                  EXPECT_EQ(GetParent(dialog), owner);
                  // A corner of the owner that the dialog does not cover.
                  win32core::injectClick(POINT{395, 295});
                  pump(dialog);
                  EndDialog(dialog, 3);
              }),
              3);
    EXPECT_TRUE(IsWindowEnabled(owner));

    script.endInInit = true;
    EXPECT_EQ(run(nullptr), 77) << "ended in WM_INITDIALOG";
    EXPECT_TRUE(IsWindowEnabled(owner));
    script.endInInit = false;

    EXPECT_EQ(run([](HWND) { PostQuitMessage(9); }), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "WM_QUIT is posted again";
    EXPECT_EQ(quit.wParam, 9u);

    EXPECT_EQ(run([](HWND dialog) { DestroyWindow(dialog); }), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));

    const DialogItemTemplate broken[] = {{0, 0, 0, 0, 10, 10, 1, u"win32test.NoSuchClass", u""}};
    const DialogTemplate failing{WS_POPUP, 0, 0, 0, 50, 50, u"", nullptr, 0, 0, 0, broken};
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &failing, owner, &scriptedProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, owner, &scriptedProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    for (const auto& command : script.commands) {
        EXPECT_NE(command.second, BN_CLICKED) << "the click on the disabled owner went nowhere";
    }
}

// The dialog procedure supplies a green brush for statics. The pixel two in from the label's right
// edge lies beside the text, so it shows the brush rather than the text cell's background.
TEST_F(DialogManager, ClicksNotifyTheDialogAndStaticsAskItForTheirBrush) {
    script.staticBrush = CreateSolidBrush(RGB(0, 128, 0));
    run([this](HWND dialog) {
        pump(dialog);
        click(item(dialog, ID_CHECK));
        pump(dialog);
        EXPECT_EQ(script.commands.back(), (std::pair<WORD, WORD>{ID_CHECK, BN_CLICKED}));
        EXPECT_EQ(IsDlgButtonChecked(dialog, ID_CHECK), BST_CHECKED);
        // Beside the text: the text cell itself has the context's background
        // colour, which the dialog procedure left white.
        RECT label;
        GetClientRect(item(dialog, ID_NAME_LABEL), &label);
        EXPECT_EQ(canvasPixel(item(dialog, ID_NAME_LABEL), label.right - 2, 5), 0x008000u);
        click(item(dialog, IDCANCEL));
    });
    EXPECT_EQ(script.commands.back(), (std::pair<WORD, WORD>{IDCANCEL, BN_CLICKED}));
    DeleteObject(script.staticBrush);
}

// EndDialog from another thread ends the loop with 12. A plain window fails with
// ERROR_WINDOW_NOT_DIALOG. A destroyed dialog's handle fails EndDialog with
// ERROR_INVALID_WINDOW_HANDLE, and MapDialogRect and IsDialogMessageW reject it as well.
TEST_F(DialogManager, EndDialogOfAnotherThreadEndsTheLoopAndStaleHandlesFail) {
    EXPECT_EQ(run([](HWND dialog) {
                  std::thread other([dialog] { EndDialog(dialog, 12); });
                  other.join();
              }),
              12);
    EXPECT_FALSE(EndDialog(owner, 1)) << "not a dialog";
    EXPECT_EQ(GetLastError(), ERROR_WINDOW_NOT_DIALOG);
    HWND gone = CreateDialogIndirectParamW(nullptr, &DIALOG, owner, &scriptedProc, 0);
    DestroyWindow(gone);
    pump();
    EXPECT_FALSE(EndDialog(gone, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    RECT rect{};
    EXPECT_FALSE(MapDialogRect(gone, &rect));
    MSG message{gone, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageW(gone, &message));
}
