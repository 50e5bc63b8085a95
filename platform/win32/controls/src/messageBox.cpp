// MessageBoxW: a dialog made from a template on the calling thread, laid
// out for its text, with the button sets of MB_OK to MB_CANCELTRYCONTINUE,
// and the responder that answers boxes in tests.

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/messageBox.h>
#include <win32/resources.h>
#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/wingdi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using win32::controls::MessageBoxRequest;
using win32::controls::MessageBoxResponder;

namespace {

// Control id of the icon; the text uses TEXT_ID. Neither value is among the button ids in BUTTONS,
// so GetDlgItem never confuses them.
constexpr WORD ICON_ID = 20;
constexpr WORD TEXT_ID = 0xFFFF;
// Posted to the box once it is up, when a responder answers it.
constexpr UINT WM_RESPOND = WM_APP + 0x3E0;
// Limit on response rounds per box. After this many answers that leave the box open, answerBox
// ends it with 0.
constexpr int MOST_ATTEMPTS = 8;

struct ButtonKind {
    int id;
    const char16_t* label;
    const char* name;
};

// For each button: its id, its label (where "&" marks the mnemonic letter) and the name
// WIN32_MESSAGEBOX_ANSWER may use. kindOf searches by id, answerFromEnvironment by name.
constexpr ButtonKind BUTTONS[] = {
    {IDOK, u"OK", "ok"},           {IDCANCEL, u"Cancel", "cancel"},        {IDABORT, u"&Abort", "abort"},
    {IDRETRY, u"&Retry", "retry"}, {IDIGNORE, u"&Ignore", "ignore"},       {IDYES, u"&Yes", "yes"},
    {IDNO, u"&No", "no"},          {IDTRYAGAIN, u"&Try Again", "tryagain"}, {IDCONTINUE, u"&Continue", "continue"},
};

// Returns nullptr for an id not in BUTTONS. MessageBoxW only passes ids from buttonsOf, and all of
// them are listed, so its dereference of the result holds.
const ButtonKind* kindOf(int id) {
    for (const ButtonKind& kind : BUTTONS) {
        if (kind.id == id) return &kind;
    }
    return nullptr;
}

// Button ids in display order for the button set in the MB_TYPEMASK bits. An unknown set yields an
// empty list, which MessageBoxW rejects with ERROR_INVALID_PARAMETER.
std::vector<int> buttonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {};
    }
}

// nullptr means MessageBoxW adds no icon control to the template.
LPCWSTR iconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

std::mutex g_responderLock;
MessageBoxResponder g_responder;  // guarded by g_responderLock

// A null pointer becomes an empty string rather than being read.
std::u16string textOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// WIN32_MESSAGEBOX_ANSWER as a responder: each box and its answer go to stderr.
int answerFromEnvironment(const MessageBoxRequest& request, const char* setting) {
    // The setting is tried in this order: "enter" or "escape", then a button name such as "retry",
    // then a number through atoi. Text that matches none of these gives atoi's result.
    int answer = 0;
    if (std::strcmp(setting, "enter") == 0) {
        answer = win32::controls::PRESS_ENTER;
    } else if (std::strcmp(setting, "escape") == 0) {
        answer = win32::controls::PRESS_ESCAPE;
    } else {
        for (const ButtonKind& kind : BUTTONS) {
            if (std::strcmp(setting, kind.name) == 0) answer = kind.id;
        }
        if (answer == 0) answer = std::atoi(setting);
    }
    // The log shows the raw setting, not the number it was resolved to.
    std::fprintf(stderr, "win32: message box \"%s\": %s -> %s\n", narrow(request.caption).c_str(),
                 narrow(request.text).c_str(), setting);
    return answer;
}

// An installed responder takes precedence over the environment variable. It is called while
// g_responderLock is held, so it must not call setMessageBoxResponder. Returns false when neither
// source is set, and the box then waits for the user.
bool respond(const MessageBoxRequest& request, int& answer) {
    {
        std::lock_guard<std::mutex> guard(g_responderLock);
        if (g_responder) {
            answer = g_responder(request);
            return true;
        }
    }
    const char* setting = std::getenv("WIN32_MESSAGEBOX_ANSWER");
    if (!setting || !*setting) return false;
    answer = answerFromEnvironment(request, setting);
    return true;
}

// Per-box state, passed as the WM_INITDIALOG parameter and kept in DWLP_USER. It lives on
// MessageBoxW's stack for as long as the modal loop runs.
struct Box {
    MessageBoxRequest request;
    int attempts = 0;
};

// Sends a made-up WM_KEYDOWN through IsDialogMessageW, so Enter and Esc take the dialog manager's
// usual path. The key goes to the focused control when it is inside the box, otherwise to the box
// itself.
void pressKey(HWND box, UINT key) {
    HWND focus = GetFocus();
    MSG message{focus && IsChild(box, focus) ? focus : box, WM_KEYDOWN, key, 1, GetTickCount(), {0, 0}};
    IsDialogMessageW(box, &message);
}

// One response round. A button id clicks that button through BM_CLICK, which reaches the
// WM_COMMAND case of boxProc. An id the box does not show ends it at once with 0. No responder
// means nothing happens and no further round is posted.
void answerBox(HWND box, Box& state) {
    int answer = 0;
    if (!respond(state.request, answer)) return;
    if (answer == win32::controls::PRESS_ENTER || answer == win32::controls::PRESS_ESCAPE) {
        pressKey(box, answer == win32::controls::PRESS_ENTER ? VK_RETURN : VK_ESCAPE);
    } else if (std::find(state.request.buttons.begin(), state.request.buttons.end(), answer) != state.request.buttons.end()) {
        SendMessageW(GetDlgItem(box, answer), BM_CLICK, 0, 0);
    } else {
        std::fprintf(stderr, "win32: message box answered %d, which is no button of it\n", answer);
        EndDialog(box, 0);
        return;
    }
    // A key the box ignores (Esc without Cancel) asks again, a few times.
    if (IsWindow(box) && ++state.attempts < MOST_ATTEMPTS) {
        // Posted rather than handled here, so the modal loop processes the click or key first and
        // the next round starts afterwards.
        PostMessageW(box, WM_RESPOND, 0, 0);
    } else if (IsWindow(box)) {
        std::fprintf(stderr, "win32: the answers did not close the message box\n");
        EndDialog(box, 0);
    }
}

// Places the icon, the text and the buttons, and sizes and centres the box.
void layOut(HWND box, const Box& state) {
    // Converts dialog units to pixels for this box's font. Left gives a 7-unit margin, right and
    // bottom give a 50 by 14 unit button, and gapUnits below gives 4 units between buttons.
    RECT units{7, 7, 50, 14};
    MapDialogRect(box, &units);
    const int margin = units.left;
    const SIZE button{units.right, units.bottom};
    RECT gapUnits{4, 0, 0, 0};
    MapDialogRect(box, &gapUnits);
    const int gap = gapUnits.left;
    HWND iconControl = GetDlgItem(box, ICON_ID);
    // Without an icon, both values are 0, so the text starts at the left margin.
    const int iconSize = iconControl ? GetSystemMetrics(SM_CXICON) : 0;
    const int iconSpace = iconControl ? iconSize + margin : 0;

    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Text wraps at three fifths of the work area width minus the icon column. For example, 1920
    // pixels with a 32-pixel icon and an 11-pixel margin gives 1152 - 43 = 1109. DT_CALCRECT
    // measures without drawing and writes the wrapped text's extent back into text.
    RECT text{0, 0, (work.right - work.left) * 3 / 5 - iconSpace, 0};
    HDC dc = GetDC(box);
    // The box's font is selected before measuring, so the measured size matches what the static
    // control draws.
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    DrawTextW(dc, state.request.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    ReleaseDC(box, dc);
    const int count = static_cast<int>(state.request.buttons.size());
    // Three 75-pixel buttons with 6-pixel gaps take 3*75 + 2*6 = 237 pixels. count is at least 1,
    // because MessageBoxW rejects an empty set.
    const int buttonsWidth = count * button.cx + (count - 1) * gap;
    const int contentHeight = std::max<int>(text.bottom, iconSize);
    // The client width is the wider of the text row and the button row, each with a margin on both
    // sides. With an 11-pixel margin and the 237-pixel row above, that is 259 at least.
    const int width = std::max<int>(margin * 2 + iconSpace + text.right, margin * 2 + buttonsWidth);
    const int buttonsTop = margin * 2 + contentHeight;
    const int height = buttonsTop + button.cy + margin;

    if (iconControl) MoveWindow(iconControl, margin, margin, iconSize, iconSize, FALSE);
    // When the icon is taller than the text, the text is centred vertically against it.
    const int textTop = margin + (contentHeight - text.bottom) / 2;
    MoveWindow(GetDlgItem(box, TEXT_ID), margin + iconSpace, textTop, text.right, text.bottom, FALSE);
    int x = (width - buttonsWidth) / 2;
    for (int id : state.request.buttons) {
        MoveWindow(GetDlgItem(box, id), x, buttonsTop, button.cx, button.cy, FALSE);
        x += button.cx + gap;
    }
    RECT frame{0, 0, width, height};
    // Turns the client size into the outer window size for the box's actual styles, so the frame
    // and caption do not eat into the laid-out area.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE)));
    RECT area = work;
    // Centres on the owner window if there is one, otherwise on the work area. A box larger than
    // its owner extends past the owner's edges.
    if (state.request.owner) GetWindowRect(state.request.owner, &area);
    const int boxWidth = frame.right - frame.left;
    const int boxHeight = frame.bottom - frame.top;
    SetWindowPos(box, nullptr, area.left + (area.right - area.left - boxWidth) / 2,
                 area.top + (area.bottom - area.top - boxHeight) / 2, boxWidth, boxHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The state is read from DWLP_USER on every message. It is null until WM_INITDIALOG stores it,
// which is why the later cases check it.
INT_PTR CALLBACK boxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    Box* state = reinterpret_cast<Box*>(GetWindowLongPtrW(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<Box*>(lParam);
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        state->request.box = box;
        layOut(box, *state);
        SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(state->request.defaultButton), 0);
        SetFocus(GetDlgItem(box, state->request.defaultButton));
        // The first round is posted, so it runs only once the modal loop is pumping messages for
        // the box.
        PostMessageW(box, WM_RESPOND, 0, 0);
        // FALSE keeps the focus just set on the default button, instead of letting the dialog
        // manager move it.
        return FALSE;
    }
    case WM_RESPOND:
        if (state) answerBox(box, *state);
        return TRUE;
    case WM_COMMAND: {
        if (!state) return FALSE;
        const std::vector<int>& buttons = state->request.buttons;
        const int id = LOWORD(wParam);
        const bool shown = std::find(buttons.begin(), buttons.end(), id) != buttons.end();
        // Esc (IDCANCEL) counts as Cancel where there is one and as OK for a
        // box with OK alone; otherwise it does nothing.
        if (shown) {
            // The id passed to EndDialog becomes MessageBoxW's return value.
            EndDialog(box, id);
        } else if (id == IDCANCEL && buttons == std::vector<int>{IDOK}) {
            EndDialog(box, IDOK);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

} // namespace

namespace win32::controls {

// Replaces any earlier responder. One that tests false makes respond fall back to
// WIN32_MESSAGEBOX_ANSWER.
void setMessageBoxResponder(MessageBoxResponder responder) {
    std::lock_guard<std::mutex> guard(g_responderLock);
    g_responder = std::move(responder);
}

} // namespace win32::controls

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // A null owner is allowed. A non-null handle that is not a window fails with 0 and
    // ERROR_INVALID_WINDOW_HANDLE.
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const std::vector<int> buttons = buttonsOf(type);
    if (buttons.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // These flags are only logged; the box is still shown as an ordinary modal box.
    if (type & (MB_SYSTEMMODAL | MB_TASKMODAL | MB_HELP)) win32core::logNotImplemented("MB_SYSTEMMODAL, MB_TASKMODAL and MB_HELP");
    // The MB_DEFMASK field shifted down gives the index, so MB_DEFBUTTON2 gives 1. An index past
    // the set, such as MB_DEFBUTTON3 with MB_OKCANCEL, falls back to the first button.
    const size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    // A null caption shows "Error".
    Box box{MessageBoxRequest{nullptr, owner, textOf(text), caption ? textOf(caption) : std::u16string(u"Error"), type,
                              buttons, buttons[defaultIndex < buttons.size() ? defaultIndex : 0], GetCurrentThreadId()},
            0};

    // Item positions and sizes are zero here; layOut sets them in WM_INITDIALOG once the font is
    // known.
    std::vector<DialogItemTemplate> items;
    if (LPCWSTR icon = iconOf(type)) {
        items.push_back({SS_ICON | WS_VISIBLE, 0, 0, 0, 0, 0, ICON_ID, WC_STATICW, icon});
    }
    items.push_back({SS_LEFT | SS_NOPREFIX | WS_VISIBLE | WS_GROUP, 0, 0, 0, 0, 0, TEXT_ID, WC_STATICW,
                     box.request.text.c_str()});
    for (size_t i = 0; i < buttons.size(); ++i) {
        const DWORD kind = buttons[i] == box.request.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        // WS_GROUP on the first button only puts all buttons into one group after the text.
        items.push_back({kind | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0), 0, 0, 0, 0, 0,
                         static_cast<WORD>(buttons[i]), WC_BUTTONW, kindOf(buttons[i])->label});
    }
    // The caption and item texts point into box.request, which stays alive until
    // DialogBoxIndirectParamW returns.
    const DialogTemplate dialogTemplate{DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                        (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0u,
                                        0, 0, 0, 0, box.request.caption.c_str(), u"Tahoma", 8, FW_NORMAL, 0,
                                        items};
    const INT_PTR result =
        DialogBoxIndirectParamW(nullptr, &dialogTemplate, owner, &boxProc, reinterpret_cast<LPARAM>(&box));
    // A failure result of -1 becomes 0, the same value a box ended by answerBox returns.
    return result < 0 ? 0 : static_cast<int>(result);
}
