// Dialogs from templates: creation with the template's font and dialog
// units, the default dialog procedure, the modal loop and its end.

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/resources.h>
#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/wingdi.h>

#include "DialogState.h"

using win32controls::DialogState;

namespace {

// Messages whose dialog-procedure answer is the message's result itself
// rather than DWLP_MSGRESULT.
bool answersDirectly(UINT message) {
    // WM_CTLCOLORMSGBOX through WM_CTLCOLORSTATIC are consecutive message numbers, so the range
    // covers every WM_CTLCOLOR* message. Their answer is a brush handle, and WM_INITDIALOG's is
    // the focus choice.
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG;
}

// A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the base
// height, rounded by MulDiv. With base units 6 by 13, x 10 and cx 50 give left 15 and right 90.
// Right and bottom come from x+cx and y+cy, so adjoining edges round alike.
RECT dialogUnitsToPixels(const SIZE& baseUnits, short x, short y, short cx, short cy) {
    return RECT{MulDiv(x, baseUnits.cx, 4), MulDiv(y, baseUnits.cy, 8), MulDiv(x + cx, baseUnits.cx, 4),
                MulDiv(y + cy, baseUnits.cy, 8)};
}

// Where a dialog goes: centred on its owner (or the work area) with
// DS_CENTER, else its template position from the owner's client corner.
POINT placeDialog(const DialogTemplate& dialogTemplate, HWND parent, const RECT& pixels, SIZE windowSize) {
    // A child dialog takes its template position as parent client coordinates, unchanged.
    if (dialogTemplate.style & WS_CHILD) return POINT{pixels.left, pixels.top};
    if (dialogTemplate.style & DS_CENTER) {
        RECT area{0, 0, 0, 0};
        // Centres on the parent's window rectangle, frame included, or on the work area when there
        // is no parent or the lookup fails.
        if (!parent || !GetWindowRect(parent, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        // A 1000-pixel-wide area starting at 0 and a 300-pixel-wide window give a left edge of
        // 350.
        return POINT{area.left + (area.right - area.left - windowSize.cx) / 2,
                     area.top + (area.bottom - area.top - windowSize.cy) / 2};
    }
    POINT origin{pixels.left, pixels.top};
    // Without DS_ABSALIGN the position counts from the owner's client origin; with it, or without
    // a parent, it is in screen coordinates.
    if (parent && !(dialogTemplate.style & DS_ABSALIGN)) ClientToScreen(parent, &origin);
    return origin;
}

// Creates each template control in template order as a child with its id and sends it the dialog
// font. It fails on the first control that cannot be made, unless DS_NOFAILCREATE skips it.
bool createControls(HWND dialog, HINSTANCE instance, const DialogTemplate& dialogTemplate, const DialogState& state) {
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        const RECT rect = dialogUnitsToPixels(state.baseUnits, item.x, item.y, item.cx, item.cy);
        // WS_EX_NOPARENTNOTIFY keeps the controls from sending WM_PARENTNOTIFY to the dialog, and
        // WS_CHILD is forced whatever the template says.
        HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className, item.text,
                                       item.style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                                       rect.bottom - rect.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr);
        if (!control) {
            if (dialogTemplate.style & DS_NOFAILCREATE) continue;
            return false;
        }
        // FALSE skips the redraw, since the dialog is still hidden.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    }
    return true;
}

// Shared by modeless and modal creation. Answers the dialog, or null with the last error set for a
// null template, a bad parent or a failed control. Also answers null when WM_INITDIALOG destroys
// the dialog.
HWND createDialog(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent, DLGPROC procedure,
                  LPARAM initParam, bool modal) {
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (parent && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Held through a shared pointer so the modal loop can keep its own reference and still read
    // the result after the window is gone.
    auto state = std::make_shared<DialogState>();
    state->modal = modal;
    state->instance = instance;
    state->font = win32controls::templateFont(*dialogTemplate);
    // Base units come from the template's font, so every dialog-unit conversion for this dialog
    // depends on that font.
    state->baseUnits = win32controls::fontBaseUnits(state->font);
    if (dialogTemplate->style & (DS_SYSMODAL | DS_CENTERMOUSE)) win32core::logNotImplemented("DS_SYSMODAL, DS_CENTERMOUSE");

    // WS_VISIBLE is dropped so the dialog stays hidden while controls are created and
    // WM_INITDIALOG runs. It is shown at the end, or by the modal loop.
    const DWORD style = dialogTemplate->style & ~WS_VISIBLE;
    DWORD exStyle = dialogTemplate->exStyle;
    if (dialogTemplate->style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (dialogTemplate->style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
    const RECT pixels = dialogUnitsToPixels(state->baseUnits, dialogTemplate->x, dialogTemplate->y,
                                            dialogTemplate->cx, dialogTemplate->cy);
    RECT frame{0, 0, pixels.right - pixels.left, pixels.bottom - pixels.top};
    // Turns the client size into a window size that includes the frame and caption; FALSE because
    // there is no menu.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const SIZE windowSize{frame.right - frame.left, frame.bottom - frame.top};
    const POINT position = placeDialog(*dialogTemplate, parent, pixels, windowSize);
    HWND dialog = CreateWindowExW(exStyle, dialogTemplate->className ? dialogTemplate->className : WC_DIALOG,
                                  dialogTemplate->title ? dialogTemplate->title : u"", style, position.x, position.y,
                                  windowSize.cx, windowSize.cy, parent, nullptr, instance, nullptr);
    if (!dialog) return nullptr;
    // Messages sent during CreateWindowExW arrive before the state and procedure are set, so
    // DefDlgProcW and defaultDialogProc have to work without either.
    win32controls::attachDialogState(dialog, state);
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    // This WM_SETFONT passes through the dialog procedure and default handling, which stores it as
    // state->font.
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    if (!createControls(dialog, instance, *dialogTemplate, *state)) {
        DestroyWindow(dialog);
        SetLastError(ERROR_CANNOT_MAKE);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // wParam is the first tab stop, and a nonzero answer asks for it to take the focus.
    const bool focusFirst = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) != 0;
    // The procedure may destroy the dialog during WM_INITDIALOG; then no handle is answered.
    if (!IsWindow(dialog)) return nullptr;
    // The focus the dialog takes whenever it is activated: the first control,
    // or the one the dialog procedure chose.
    HWND chosen = GetFocus();
    state->savedFocus = focusFirst ? first : (IsChild(dialog, chosen) ? chosen : nullptr);
    // The focus is set now only when the template is visible. A hidden dialog gets its saved focus
    // when it is activated or shown.
    if (focusFirst && IsWindow(first) && (dialogTemplate->style & WS_VISIBLE)) SetFocus(first);
    // Modal dialogs are shown by DialogBoxIndirectParamW instead.
    if ((dialogTemplate->style & WS_VISIBLE) && !modal) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// Fills the client area with the brush the dialog's own WM_CTLCOLORDLG answers, or the 3D face
// colour if none. Answering 1 reports the background as erased.
LRESULT eraseDialog(HWND dialog, HDC dc) {
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(dialog)));
    if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
    RECT client;
    GetClientRect(dialog, &client);
    FillRect(dc, &client, brush);
    return 1;
}

// Only a control reporting DLGC_DEFPUSHBUTTON loses the default style, and only one reporting
// DLGC_UNDEFPUSHBUTTON gains it. The id is stored even when no control has it, and DM_GETDEFID
// answers it. Both restyles redraw.
void setDefaultButton(HWND dialog, DialogState& state, WORD id) {
    HWND previous = GetDlgItem(dialog, state.defaultId);
    if (previous && (SendMessageW(previous, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
        SendMessageW(previous, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    state.defaultId = id;
    HWND next = GetDlgItem(dialog, id);
    if (next && (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
        SendMessageW(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

void restoreFocus(HWND dialog, DialogState& state) {
    HWND target = state.savedFocus;
    // Falls back to the first tab stop when the saved focus is unset, destroyed or no longer a
    // child.
    if (!target || !IsWindow(target) || !IsChild(dialog, target)) target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target) SetFocus(target);
}

LRESULT defaultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is null before attachDialogState and after WM_NCDESTROY, so every case that uses
    // it checks first.
    std::shared_ptr<DialogState> state = win32controls::dialogState(dialog);
    switch (message) {
    case WM_ERASEBKGND: return eraseDialog(dialog, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE: {
        // Closing is cancelling, unless Cancel is there and disabled.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) return 0;
        // Posted rather than sent, so IDCANCEL arrives after WM_CLOSE returns. Without a Cancel
        // control, lParam is null.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_ACTIVATE:
        if (!state) break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Remembers the focused child on deactivation and restores it on activation. Returning
            // 0 keeps DefWindowProcW from focusing the dialog window itself.
            if (focus && IsChild(dialog, focus)) state->savedFocus = focus;
        } else {
            restoreFocus(dialog, *state);
        }
        return 0;
    case WM_SETFOCUS:
        if (state) restoreFocus(dialog, *state);
        return 0;
    case WM_SHOWWINDOW:
        // Only on showing, when the dialog is active and the focus is not already inside it.
        if (wParam && state && !IsChild(dialog, GetFocus()) && GetActiveWindow() == dialog) restoreFocus(dialog, *state);
        return 0;
    case DM_GETDEFID:
        if (!state) return 0;
        // The high word is always DC_HASDEFID, even when no default id was ever set and the low
        // word is 0.
        return static_cast<LRESULT>(MAKELONG(state->defaultId, DC_HASDEFID));
    case DM_SETDEFID:
        if (state) setDefaultButton(dialog, *state, static_cast<WORD>(wParam));
        return TRUE;
    case WM_NEXTDLGCTL: {
        // A nonzero lParam makes wParam the control itself. Otherwise a nonzero wParam steps back
        // from the focus and zero steps forward.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target && IsChild(dialog, target)) SetFocus(target);
        return 0;
    }
    case WM_SETFONT:
        // Stored only for WM_GETFONT; the controls keep the font they were given.
        if (state) state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    // After the state is detached, the message still goes on to DefWindowProcW.
    case WM_NCDESTROY: win32controls::detachDialogState(dialog); break;
    default: break;
    }
    return DefWindowProcW(dialog, message, wParam, lParam);
}

} // namespace

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM initParam) {
    // Modeless: shown now if the template has WS_VISIBLE, and it lives until DestroyWindow.
    return createDialog(instance, dialogTemplate, parent, procedure, initParam, false);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM initParam) {
    const DialogTemplate* dialogTemplate = win32::resources::findDialog(instance, templateName);
    if (!dialogTemplate) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CreateDialogIndirectParamW(instance, dialogTemplate, parent, procedure, initParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam) {
    // The dialog is owned by the owner's top-level window, which is also the window disabled. An
    // owner with no root fails with -1.
    HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (owner && !ownerTop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // The owner is disabled before the dialog exists, as on Windows, so
    // WM_INITDIALOG already sees it disabled; it is enabled on every way out.
    const bool disabledOwner = ownerTop && IsWindowEnabled(ownerTop) && !EnableWindow(ownerTop, FALSE);
    HWND dialog = createDialog(instance, dialogTemplate, ownerTop, procedure, initParam, true);
    std::shared_ptr<DialogState> state = dialog ? win32controls::dialogState(dialog) : nullptr;
    INT_PTR result = -1;
    bool quit = false;
    int exitCode = 0;
    if (state) {
        // A modal dialog shows with or without WS_VISIBLE, unless it ended already.
        if (!state->ended) ShowWindow(dialog, SW_SHOWNORMAL);
        MSG message;
        while (!state->ended && IsWindow(dialog)) {
            const bool ownerHere = ownerTop && GetWindowThreadProcessId(ownerTop, nullptr) == GetCurrentThreadId();
            // WM_ENTERIDLE is sent just before GetMessageW would wait: only when the queue is
            // empty, the owner is on this thread and the template lacks DS_NOIDLEMSG.
            if (ownerHere && !(dialogTemplate->style & DS_NOIDLEMSG) && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
                SendMessageW(ownerTop, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
            }
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            // WM_QUIT ends the loop. Its exit code is posted again once the dialog is gone, so the
            // caller's own loop also quits.
            if (got == 0) {
                quit = true;
                exitCode = static_cast<int>(message.wParam);
                break;
            }
            // A GetMessageW failure leaves the loop with result -1.
            if (got == -1) break;
            // IsDialogMessageW dispatches every message of the dialog and its controls itself, so
            // only other windows' messages are dispatched here.
            if (!IsDialogMessageW(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // The EndDialog value; otherwise 0 after WM_QUIT, or -1 when the dialog vanished without
        // EndDialog.
        result = state->ended ? state->result.load() : (quit ? 0 : -1);
    }
    // The owner is enabled again before the dialog is destroyed. A failed creation also reaches
    // here, because a null state skips the loop.
    if (disabledOwner && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (quit) PostQuitMessage(exitCode);
    return result;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    const DialogTemplate* dialogTemplate = win32::resources::findDialog(instance, templateName);
    if (!dialogTemplate) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return DialogBoxIndirectParamW(instance, dialogTemplate, owner, procedure, initParam);
}

// Only records the result and wakes the loop. A modal dialog is destroyed by its loop, while a
// modeless one is only hidden and must still be destroyed by the caller.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    std::shared_ptr<DialogState> state = win32controls::dialogState(dialog);
    if (!state) {
        SetLastError(IsWindow(dialog) ? ERROR_WINDOW_NOT_DIALOG : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The result is stored before ended, so a loop that sees ended reads this result.
    state->result = result;
    state->ended = true;
    // Wakes the modal loop, whichever thread ends the dialog.
    PostMessageW(dialog, WM_NULL, 0, 0);
    // ShowWindow is called only from the dialog's own thread.
    if (!state->modal && GetWindowThreadProcessId(dialog, nullptr) == GetCurrentThreadId()) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
    if (procedure) {
        // Cleared first, so a value left from an earlier message is not answered when the
        // procedure sets none.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (handled) {
            if (answersDirectly(message)) return handled;
            // A nonzero answer means handled. Messages answered directly return it; others return
            // DWLP_MSGRESULT, or 0 if the procedure destroyed the dialog.
            return IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : 0;
        }
        // Unhandled messages get default handling, unless the procedure destroyed the dialog.
        if (!IsWindow(dialog)) return 0;
    }
    return defaultDialogProc(dialog, message, wParam, lParam);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    std::shared_ptr<DialogState> state = win32controls::dialogState(dialog);
    if (!state || !rect) {
        SetLastError(state ? ERROR_INVALID_PARAMETER : ERROR_WINDOW_NOT_DIALOG);
        return FALSE;
    }
    // The same scaling as templates: with base units 8 by 16, the rectangle 0, 0, 100, 50 becomes
    // 0, 0, 200, 100.
    rect->left = MulDiv(rect->left, state->baseUnits.cx, 4);
    rect->right = MulDiv(rect->right, state->baseUnits.cx, 4);
    rect->top = MulDiv(rect->top, state->baseUnits.cy, 8);
    rect->bottom = MulDiv(rect->bottom, state->baseUnits.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // Computed once from the system font; the width goes in the low word and the height in the
    // high word.
    static const SIZE units = win32controls::fontBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}
