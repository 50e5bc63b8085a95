// "Static": the parent's colours, icons from resources and SS_NOTIFY;
// "ComboBox": the model's messages, answers for bad indexes, the keyboard
// and the selection field's height.

#include <gtest/gtest.h>

#include <vector>

#include <win32/controls.h>
#include <win32/resources.h>
#include <win32/wingdi.h>

#include "controlsTestSupport.h"

using namespace win32test;

namespace {

// Each WM_COMMAND the host receives, as control id and notification code; SetUp clears it and the
// tests compare the whole list.
std::vector<std::pair<WORD, WORD>> g_notifications;
// When set, the host answers WM_CTLCOLORSTATIC with this brush and white text; when null the
// default colours apply. TearDown sets it back to null.
HBRUSH g_staticBrush = nullptr;

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_notifications.emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (message == WM_CTLCOLORSTATIC && g_staticBrush) {
        // The wParam of WM_CTLCOLORSTATIC is the static's device context, so the text colour set
        // on it is the one the label draws with.
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(g_staticBrush);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the core's input state first, so each test starts from the same input.
        win32core::resetInputState();
        g_notifications.clear();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &hostProc;
        windowClass.lpszClassName = u"win32test.Host";
        RegisterClassExW(&windowClass);
        host = CreateWindowExW(0, u"win32test.Host", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
        // Handles what creating and showing the host queued before the test body runs.
        pump();
    }
    void TearDown() override {
        DestroyWindow(host);
        // Pumps after DestroyWindow so the messages of the destruction are handled while the
        // test's brush setting still holds.
        pump();
        g_staticBrush = nullptr;
    }
    // Makes a visible child of the host; the control id travels in the HMENU argument and the
    // rectangle becomes position and size, e.g. {10, 10, 110, 30} gives 10,10 and 100 by 20.
    HWND child(LPCWSTR className, DWORD style, int id, RECT rect, LPCWSTR text = u"", HINSTANCE instance = nullptr) {
        return CreateWindowExW(0, className, text, style | WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, host,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance, nullptr);
    }
    HWND host = nullptr;
};

} // namespace

TEST_F(Host, StaticTextTakesTheParentsBrushAndColours) {
    g_staticBrush = CreateSolidBrush(RGB(0, 0, 128));
    HWND label = child(WC_STATICW, SS_LEFT, 1, RECT{10, 10, 110, 30}, u"Label");
    pump();
    // Point 99,19 is inside the 100 by 20 label, far from the start of its text, so it shows the
    // brush; canvasPixel gives 0x00RRGGBB, so RGB(0, 0, 128) reads as 0x000080.
    EXPECT_EQ(canvasPixel(label, 99, 19), 0x000080u);
    bool whiteInk = false;
    // Looks through the top-left 40 by 13 pixels, where "Label" starts, for any white pixel drawn
    // in the host's text colour.
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 13; ++y) whiteInk = whiteInk || canvasPixel(label, x, y) == 0xFFFFFFu;
    }
    EXPECT_TRUE(whiteInk) << "the parent's text colour";
    DeleteObject(g_staticBrush);
}

TEST_F(Host, AnIconStaticLoadsItsResourceTakesItsSizeAndShowsIt) {
    HMODULE module = reinterpret_cast<HMODULE>(uintptr_t{0x3B0000F0});
    // The file cannot be read, so the static made from resource 101 ends up with no icon.
    win32::resources::addIconFile(module, MAKEINTRESOURCEW(101), "/nonexistent/icon.png");
    HWND missing = child(WC_STATICW, SS_ICON, 2, RECT{10, 10, 20, 20}, MAKEINTRESOURCEW(101), reinterpret_cast<HINSTANCE>(module));
    EXPECT_EQ(SendMessageW(missing, STM_GETICON, 0, 0), 0) << "an unreadable file gives no icon";
    // No instance is given, so the icon named by the text comes from the system; the static is
    // made 1 by 1 but takes the icon's 32 by 32 size.
    HWND system = child(WC_STATICW, SS_ICON, 3, RECT{50, 10, 51, 11}, u"#32516");
    RECT rect;
    GetClientRect(system, &rect);
    EXPECT_EQ(rect.right, 32) << "sized to the system icon";
    pump();
    // The centre of the icon differs from the 3D face colour, showing the icon was drawn;
    // pixelOfColour turns GetSysColor's 0x00BBGGRR into the canvas order.
    EXPECT_NE(canvasPixel(system, 16, 16), pixelOfColour(GetSysColor(COLOR_3DFACE)));
    HICON small = static_cast<HICON>(LoadImageW(nullptr, IDI_ASTERISK, IMAGE_ICON, 16, 16, 0));
    // STM_SETICON returns the icon it replaces, and the static resizes to the new 16 by 16 icon.
    HICON previous = reinterpret_cast<HICON>(SendMessageW(system, STM_SETICON, reinterpret_cast<WPARAM>(small), 0));
    EXPECT_NE(previous, nullptr);
    GetClientRect(system, &rect);
    EXPECT_EQ(rect.right, 16);
    win32::resources::removeModule(module);
}

TEST_F(Host, AStaticIsClickedOnlyWithNotifyAndOtherwiseLetsClicksThrough) {
    HWND plain = child(WC_STATICW, SS_LEFT, 4, RECT{10, 10, 60, 30}, u"plain");
    HWND notifying = child(WC_STATICW, SS_LEFT | SS_NOTIFY, 5, RECT{10, 40, 60, 60}, u"notify");
    // Without SS_NOTIFY the static lets hit testing pass, so the point finds the host; with
    // SS_NOTIFY it finds the static itself.
    EXPECT_EQ(WindowFromPoint(centreOf(plain)), host);
    EXPECT_EQ(WindowFromPoint(centreOf(notifying)), notifying);
    click(notifying);
    pump();
    EXPECT_EQ(g_notifications, (std::vector<std::pair<WORD, WORD>>{{5, STN_CLICKED}}));
    EXPECT_EQ(SendMessageW(plain, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(Host, TheComboBoxModelAnswersTheMessagesTheDriveListsSend) {
    HWND combo = child(WC_COMBOBOXW, CBS_DROPDOWNLIST, 6, RECT{10, 10, 200, 200});
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // An unsorted combo appends and returns the new index; inserting "D:" at 0 then moves "E:" to
    // 1 and "F:" to 2.
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"E: [1:0] Writer")), 0);
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"F: [1:1] Reader")), 1);
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"D: [0:0] First")), 0);
    // Index 9 is past the three items, so the insertion fails; a bad index gives CB_ERR for item
    // data as well.
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    int drive = 0;
    // Item data holds any pointer-sized value; here "F:" at index 2 keeps an address and hands it
    // back unchanged.
    EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 2, reinterpret_cast<LPARAM>(&drive)), CB_OKAY);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), reinterpret_cast<LPARAM>(&drive));
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(-5), 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
    char16_t text[64];
    // Selecting index 1 copies "E: [1:0] Writer", 15 characters, into the combo's window text.
    EXPECT_EQ(GetWindowTextW(combo, text, 64), 15);
    EXPECT_EQ(std::u16string(text), u"E: [1:0] Writer");
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "a bad index clears the selection";
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    // With "F:" selected at index 2, deleting index 0 returns the 2 items left and moves the
    // selection to 1, still "F:".
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "the selection follows its item";
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 1, 0), 15);
    EXPECT_EQ(SendMessageW(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // A null string pointer is refused with CB_ERR.
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, 0), CB_ERR);
}

TEST_F(Host, ASortedComboInsertsInOrderAndTheKeyboardChangesTheSelection) {
    HWND combo = child(WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_SORT, 7, RECT{10, 10, 200, 200});
    // Added out of order; with CBS_SORT "Apple" is at index 0, then "banana", then "cherry".
    for (LPCWSTR text : {u"cherry", u"Apple", u"banana"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    char16_t first[16];
    SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(std::u16string(first), u"Apple");
    RECT rect;
    GetWindowRect(combo, &rect);
    // The window rectangle covers only the selection field, though 190 pixels of height were
    // asked.
    EXPECT_LT(rect.bottom - rect.top, 40) << "only the selection field, not the list's height";
    SetFocus(combo);
    g_notifications.clear();
    // Down sets a selection and 'C' moves to "cherry" at index 2; each change sends the host
    // CBN_SELCHANGE, hence two.
    win32core::injectKeyPress(VK_DOWN);
    win32core::injectKeyPress('C');
    pump();
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(g_notifications, (std::vector<std::pair<WORD, WORD>>{{7, CBN_SELCHANGE}, {7, CBN_SELCHANGE}}));
}
