#pragma once
// Helpers of the MFC tests: an application object for the test's thread, a
// dialog template with the controls the tests use, and pumping.

#include <mfc/afxwin.h>

#include <string>
#include <vector>

#include "gdiTestEnvironment.h"

namespace mfctest {

inline constexpr WORD ID_CHECK = 1001;
inline constexpr WORD ID_FIRST_RADIO = 1002;
inline constexpr WORD ID_SECOND_RADIO = 1003;
inline constexpr WORD ID_THIRD_RADIO = 1004;
inline constexpr WORD ID_COMBO = 1005;
inline constexpr WORD ID_LABEL = 1006;
inline constexpr WORD ID_PUSH = 1007;

inline const DialogItemTemplate TEST_ITEMS[] = {
    {BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 0, 7, 7, 80, 10, ID_CHECK, WC_BUTTONW, u"&Verify"},
    {BS_AUTORADIOBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 7, 20, 60, 10, ID_FIRST_RADIO, WC_BUTTONW, u"&Fast"},
    {BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 7, 32, 60, 10, ID_SECOND_RADIO, WC_BUTTONW, u"&Medium"},
    {BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 7, 44, 60, 10, ID_THIRD_RADIO, WC_BUTTONW, u"&Slow"},
    {CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 90, 7, 80, 60, ID_COMBO, WC_COMBOBOXW, u""},
    {SS_LEFT | WS_VISIBLE, 0, 90, 24, 80, 8, ID_LABEL, WC_STATICW, u"label"},
    {BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 7, 60, 50, 14, ID_PUSH, WC_BUTTONW, u"&Push"},
    {BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 60, 60, 50, 14, IDOK, WC_BUTTONW, u"OK"},
    {BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 113, 60, 50, 14, IDCANCEL, WC_BUTTONW, u"Cancel"},
};

inline const DialogTemplate TEST_DIALOG{DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                        0, 10, 10, 180, 80, u"Test", u"Tahoma", 8, FW_NORMAL, 0, TEST_ITEMS};

// Records what reaches it in order, as short words.
struct Log {
    std::vector<std::string> entries;
    void add(std::string entry) { entries.push_back(std::move(entry)); }
    std::string joined() const {
        std::string all;
        for (const std::string& entry : entries) all += (all.empty() ? "" : " ") + entry;
        return all;
    }
};

// Dispatches what the queue holds now through the thread's pump (and its
// PreTranslateMessage).
inline void pumpPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!AfxPumpMessage()) return;
    }
}

// Destroys the application's main window; the WM_QUIT that posts (its
// going ends the thread's loop) is taken off the queue.
inline bool destroyMainWindow(CWnd& window) {
    window.DestroyWindow();
    MSG message;
    bool quit = false;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quit = true;
    return quit;
}

// A left click at the window's centre, routed as the desktop's input is.
inline void clickAt(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    win32core::injectClick(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

} // namespace mfctest
