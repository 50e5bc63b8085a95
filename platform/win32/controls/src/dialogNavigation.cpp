// Keyboard navigation of dialogs: Tab over WS_TABSTOP controls, arrows in a
// WS_GROUP, Enter for the default button, Esc as IDCANCEL and mnemonics.

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/winbase.h>
#include <win32/winerror.h>

#include <algorithm>
#include <vector>

#include "DialogState.h"

namespace {

// Lists direct children only, in the order GW_CHILD and GW_HWNDNEXT give, so controls inside
// nested child windows are not listed. All navigation walks this list.
std::vector<HWND> controlsOf(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    return controls;
}

// By the control's own styles: a dialog looks for its first control before
// it is shown itself.
bool takesInput(HWND control) {
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// True when any of the given bits is set.
bool hasStyle(HWND control, DWORD style) { return (GetWindowLongPtrW(control, GWL_STYLE) & style) != 0; }

// The controls of the group the control is in: from the one with WS_GROUP
// at or before it up to the next WS_GROUP.
std::vector<HWND> groupOf(const std::vector<HWND>& controls, size_t index) {
    // With A (WS_GROUP), B, C, D (WS_GROUP) and E, the group for C (index 2) is A, B, C and the
    // group for D is D, E. The first control starts a group even without WS_GROUP, and a control
    // with WS_GROUP starts its own.
    size_t first = index;
    while (first > 0 && !hasStyle(controls[first], WS_GROUP)) --first;
    size_t last = index + 1;
    while (last < controls.size() && !hasStyle(controls[last], WS_GROUP)) ++last;
    return std::vector<HWND>(controls.begin() + static_cast<long>(first), controls.begin() + static_cast<long>(last));
}

// Steps through the list from the control (or from the edge when it is not
// in the list) and answers the first that fits, the control itself last.
template <class Fits>
HWND step(const std::vector<HWND>& list, HWND control, bool previous, Fits fits) {
    if (list.empty()) return nullptr;
    const auto found = std::find(list.begin(), list.end(), control);
    const long count = static_cast<long>(list.size());
    // For a control not in the list, or null, start sits one past the edge. Forward then tries
    // index 0 first, and backward tries count-1 first.
    long start = found == list.end() ? (previous ? count : -1) : found - list.begin();
    for (long n = 1; n <= count; ++n) {
        // The double modulo keeps backward steps in range: with count 4 and start 0, backward n=1
        // gives 3.
        const long index = ((start + (previous ? -n : n)) % count + count) % count;
        if (fits(list[static_cast<size_t>(index)])) return list[static_cast<size_t>(index)];
    }
    return nullptr;
}

LRESULT dialogCode(HWND control, MSG* message) {
    // wParam carries the message's key and lParam the message, so a control can answer per key;
    // both are null for a plain query.
    return SendMessageW(control, WM_GETDLGCODE, message ? message->wParam : 0, reinterpret_cast<LPARAM>(message));
}

void command(HWND dialog, int id, HWND control) {
    // Sends the same BN_CLICKED command a button would, with its id and handle.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void pressEnter(HWND dialog, HWND focus, LRESULT code) {
    // A focused push button is the one pressed; otherwise the default button.
    if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        // A disabled focused button does nothing; there is no fallback to the default button.
        if (IsWindowEnabled(focus)) command(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    const LRESULT defaultId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    // Without DC_HASDEFID in the high word, IDOK is the default.
    const int id = HIWORD(static_cast<ULONG_PTR>(defaultId)) == DC_HASDEFID ? LOWORD(static_cast<ULONG_PTR>(defaultId)) : IDOK;
    HWND button = GetDlgItem(dialog, id);
    // A missing button still sends the command, with a null handle; only a disabled one stops it.
    if (button && !IsWindowEnabled(button)) return;
    command(dialog, id, button);
}

// The control a mnemonic names, and what it does: buttons are pressed
// (radio and check boxes get the focus too); a static label or a group
// box hands the focus to the next control that takes it.
bool pressMnemonic(HWND dialog, HWND focus, char16_t character) {
    const char16_t wanted = win32controls::foldCase(character);
    const std::vector<HWND> controls = controlsOf(dialog);
    // The search starts after the focused control if it is a child, otherwise from the first
    // control.
    HWND start = focus && IsChild(dialog, focus) ? focus : nullptr;
    HWND match = step(controls, start, false, [wanted](HWND control) {
        if (!takesInput(control)) return false;
        const LRESULT code = dialogCode(control, nullptr);
        // Statics with SS_NOPREFIX have no mnemonic and are skipped. Only controls reporting
        // DLGC_BUTTON or DLGC_STATIC can match.
        if ((code & DLGC_STATIC) && hasStyle(control, SS_NOPREFIX) && !(code & DLGC_BUTTON)) return false;
        if (!(code & (DLGC_BUTTON | DLGC_STATIC))) return false;
        return win32controls::mnemonicOf(control) == wanted;
    });
    if (!match) return false;
    const LRESULT code = dialogCode(match, nullptr);
    if (code & DLGC_STATIC) {
        // The focus moves on to the next tab stop after the label.
        HWND next = GetNextDlgTabItem(dialog, match, FALSE);
        if (next) SetFocus(next);
        return true;
    }
    // Push buttons are clicked without taking the focus; other buttons take the focus first.
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) SetFocus(match);
    SendMessageW(match, BM_CLICK, 0, 0);
    return true;
}

} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A null or non-child control starts at the edge: forward gives the first tab stop and
    // backward the last. Candidates must be visible, enabled and WS_TABSTOP. If the control itself
    // is the only candidate, it is answered.
    return step(controlsOf(dialog), control, previous != FALSE,
                [](HWND candidate) { return takesInput(candidate) && hasStyle(candidate, WS_TABSTOP); });
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const std::vector<HWND> controls = controlsOf(dialog);
    const auto found = std::find(controls.begin(), controls.end(), control);
    // A control that is not a child gives the first or last tab stop.
    if (found == controls.end()) return GetNextDlgTabItem(dialog, nullptr, previous);
    // Within a group WS_TABSTOP is not needed; a control only has to be visible and enabled.
    return step(groupOf(controls, static_cast<size_t>(found - controls.begin())), control, previous != FALSE,
                takesInput);
}

BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
    if (!message || !IsWindow(dialog)) return FALSE;
    // Messages for other windows answer FALSE, so the caller dispatches them.
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
    const LRESULT code = dialogCode(message->hwnd, message);
    // A control asking DLGC_WANTMESSAGE receives the message unchanged.
    if (code & DLGC_WANTMESSAGE) {
        TranslateMessage(message);
        DispatchMessageW(message);
        return TRUE;
    }
    HWND focus = GetFocus();
    switch (message->message) {
    case WM_KEYDOWN:
        switch (message->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) break;
            // Shift steps backward. WM_NEXTDLGCTL with lParam TRUE lets the dialog procedure see
            // the move before defaultDialogProc sets the focus.
            HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0);
            if (next) SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            const bool backwards = message->wParam == VK_LEFT || message->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, backwards);
            if (next && next != focus) {
                SetFocus(next);
                // Moving onto a radio button also checks it, through BM_CLICK.
                if (dialogCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN:
            pressEnter(dialog, focus && IsChild(dialog, focus) ? focus : nullptr, code);
            return TRUE;
        // Esc sends IDCANCEL even when there is no such control or it is disabled.
        case VK_ESCAPE: command(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL)); return TRUE;
        default: break;
        }
        break;
    case WM_CHAR:
        // WM_CHAR tries mnemonics without Alt only when the control does not want characters,
        // while WM_SYSCHAR always tries them.
        if (code & DLGC_WANTCHARS) break;
        if (pressMnemonic(dialog, focus, static_cast<char16_t>(message->wParam))) return TRUE;
        break;
    case WM_SYSCHAR:
        if (pressMnemonic(dialog, focus, static_cast<char16_t>(message->wParam))) return TRUE;
        break;
    default: break;
    }
    // Every remaining message for the dialog is dispatched here and TRUE is answered, so the
    // caller must not dispatch it again.
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control answers 0, the same as a control's own 0.
    return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // For a missing control the buffer is emptied when it has room.
        if (text && maxCount > 0) text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(control, text, maxCount));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    // A missing control reads as 0, which is BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The range is inclusive and missing ids are skipped. A checkId outside the range unchecks
    // every button in it, and firstId greater than lastId changes nothing.
    for (int id = firstId; id <= lastId; ++id) {
        HWND control = GetDlgItem(dialog, id);
        if (control) SendMessageW(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}
