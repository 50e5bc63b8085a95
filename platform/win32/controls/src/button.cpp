// The "Button" class: push and default buttons, check boxes (two and three
// states), radio buttons and group boxes, with a classic software painter.

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/win32core.h>
#include <win32/wingdi.h>

#include <algorithm>
#include <vector>

#include "controlSupport.h"

namespace win32controls {

namespace {

// One per button, attached on WM_NCCREATE and removed on WM_NCDESTROY; check holds BST_UNCHECKED,
// BST_CHECKED or BST_INDETERMINATE, pushed draws the pressed look, and focused adds the focus
// rectangle.
struct ButtonState {
    HFONT font = nullptr;
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
};

// The check box or radio circle is a square of this many pixels, with BOX_GAP pixels between it
// and the text.
constexpr int BOX_SIZE = 13;
constexpr int BOX_GAP = 4;

DWORD typeOf(HWND button) { return static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE)) & BS_TYPEMASK; }

// BS_PUSHBOX paints and answers WM_GETDLGCODE like a plain push button.
bool isPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX; }
bool isRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool isCheck(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

void redraw(HWND button) { InvalidateRect(button, nullptr, TRUE); }

// The auto radio buttons of the group lose their check when one is clicked.
void uncheckGroup(HWND button) {
    HWND dialog = GetParent(button);
    if (!dialog) return;
    std::vector<HWND> group;
    // Walks the siblings in window order and starts a new run at each WS_GROUP; when a run that
    // already holds the button ends, the walk stops. For example, with A(group), B, C(group), D,
    // clicking B keeps {A, B}, and clicking D keeps {C, D}.
    for (HWND sibling = GetWindow(button, GW_HWNDFIRST); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (GetWindowLongPtrW(sibling, GWL_STYLE) & WS_GROUP) {
            if (std::find(group.begin(), group.end(), button) != group.end()) break;
            group.clear();
        }
        group.push_back(sibling);
    }
    // Only auto radio buttons are cleared, through BM_SETCHECK so that each one repaints; plain
    // radio buttons keep their check.
    for (HWND sibling : group) {
        if (sibling == button || typeOf(sibling) != BS_AUTORADIOBUTTON) continue;
        SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void click(HWND button, ButtonState& state) {
    switch (typeOf(button)) {
    case BS_AUTOCHECKBOX: state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    // Cycles unchecked, then checked, then indeterminate, then back to unchecked.
    case BS_AUTO3STATE: state.check = (state.check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
        uncheckGroup(button);
        state.check = BST_CHECKED;
        break;
    default: break;
    }
    redraw(button);
    // Every type notifies, push buttons included, after the check has been updated.
    notifyParent(button, BN_CLICKED);
}

LRESULT dialogCodeOf(DWORD type) {
    switch (type) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

// The switch reads the two alignment bits: neither bit takes the caller's default (DT_CENTER for
// push buttons, DT_LEFT for check boxes), and both together mean centred.
UINT textFormat(DWORD style, UINT horizontalDefault) {
    UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
    switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= horizontalDefault; break;
    }
    return format;
}

void drawText(HWND button, HDC dc, RECT rect, UINT format) {
    char16_t text[512] = {};
    GetWindowTextW(button, text, 512);
    SetBkMode(dc, TRANSPARENT);
    // For a disabled button the grey overrides any text colour the caller set.
    if (!IsWindowEnabled(button)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text, -1, &rect, format);
}

void paintPush(HWND button, HDC dc, const ButtonState& state, RECT rect) {
    // The returned brush is unused here; the face is always filled with COLOR_3DFACE.
    parentBrush(button, dc, WM_CTLCOLORBTN);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    FillRect(dc, &rect, GetSysColorBrush(COLOR_3DFACE));
    // The focus rectangle is measured from the full client area, not from the rectangle that the
    // frames shrink.
    const RECT whole = rect;
    // A default button gets an extra one-pixel frame, and its edge and text move one pixel inward.
    if (typeOf(button) == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&rect, -1, -1);
    }
    // Pressed buttons get a flat shadow frame and text shifted one pixel down and right, in place
    // of the raised edge.
    if (state.pushed) {
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_3DSHADOW));
        OffsetRect(&rect, 1, 1);
    } else {
        DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    drawText(button, dc, rect, textFormat(static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE)), DT_CENTER));
    if (state.focused) {
        RECT focus = whole;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

void drawCheckMark(HDC dc, const RECT& box, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    // Draws the two-segment tick three times, one row apart, so the stroke is three pixels thick
    // inside the 13-pixel box.
    for (int row = 0; row < 3; ++row) {
        MoveToEx(dc, box.left + 3, box.top + 5 + row, nullptr);
        LineTo(dc, box.left + 5, box.top + 7 + row);
        LineTo(dc, box.left + 10, box.top + 2 + row);
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void paintMark(HWND button, HDC dc, const ButtonState& state, const RECT& box) {
    const bool enabled = IsWindowEnabled(button) != FALSE;
    // The interior is window-coloured only when the button is enabled, not indeterminate and not
    // held down; otherwise it is the face colour.
    const HBRUSH inside = GetSysColorBrush(enabled && state.check != BST_INDETERMINATE && !state.pushed ? COLOR_WINDOW : COLOR_3DFACE);
    if (isRadio(typeOf(button))) {
        // A shadow disc, a disc inset by one pixel with the interior brush, and for a checked
        // button a dot inset by four, which is 5 pixels wide in a 13-pixel box.
        SelectObject(dc, GetSysColorBrush(COLOR_3DSHADOW));
        SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, inside);
        Ellipse(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
        if (state.check == BST_CHECKED) {
            SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
        return;
    }
    RECT frame = box;
    // BF_ADJUST shrinks frame to the inside of the sunken edge, so the fill leaves the edge
    // intact.
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &frame, inside);
    if (state.check != BST_UNCHECKED) {
        // An indeterminate box draws the tick in grey.
        drawCheckMark(dc, box, GetSysColor(enabled && state.check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
}

void paintCheck(HWND button, HDC dc, const ButtonState& state, const RECT& client) {
    FillRect(dc, &client, parentBrush(button, dc, WM_CTLCOLORSTATIC));
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE));
    const bool boxOnRight = (style & BS_LEFTTEXT) != 0;
    // Centres the box vertically; for example, a client area 20 pixels high gives top = (20 - 13)
    // / 2 = 3.
    const int top = client.top + (client.bottom - client.top - BOX_SIZE) / 2;
    const RECT box = boxOnRight ? RECT{client.right - BOX_SIZE, top, client.right, top + BOX_SIZE}
                                : RECT{client.left, top, client.left + BOX_SIZE, top + BOX_SIZE};
    paintMark(button, dc, state, box);
    const RECT text = boxOnRight ? RECT{client.left, client.top, box.left - BOX_GAP, client.bottom}
                                 : RECT{box.right + BOX_GAP, client.top, client.right, client.bottom};
    const UINT format = textFormat(style, DT_LEFT);
    drawText(button, dc, text, format);
    if (!state.focused) return;
    char16_t caption[512] = {};
    GetWindowTextW(button, caption, 512);
    RECT extent = text;
    // DT_CALCRECT only measures and does not centre vertically, so the next line moves the
    // measured rectangle to match the drawn single-line text.
    DrawTextW(dc, caption, -1, &extent, format | DT_CALCRECT);
    if (format & DT_VCENTER) OffsetRect(&extent, 0, (text.bottom - text.top - (extent.bottom - extent.top)) / 2);
    InflateRect(&extent, 1, 1);
    DrawFocusRect(dc, &extent);
}

void paintGroup(HWND button, HDC dc, const RECT& client) {
    const HBRUSH background = parentBrush(button, dc, WM_CTLCOLORSTATIC);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    char16_t caption[512] = {};
    const int length = GetWindowTextW(button, caption, 512);
    // The frame starts half a text line down, so its top edge passes through the middle of the
    // caption.
    RECT frame{client.left, client.top + metrics.tmHeight / 2, client.right, client.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (length == 0) return;
    RECT text{client.left + 8, client.top, client.right - 8, client.top + metrics.tmHeight};
    DrawTextW(dc, caption, -1, &text, DT_SINGLELINE | DT_CALCRECT);
    // Erases two extra pixels on each side, so the frame line breaks with a small margin around
    // the caption.
    InflateRect(&text, 2, 0);
    FillRect(dc, &text, background);
    InflateRect(&text, -2, 0);
    drawText(button, dc, text, DT_SINGLELINE | DT_LEFT);
}

void paint(HWND button, ButtonState& state) {
    const ControlPaint painting(button, state.font);
    const DWORD type = typeOf(button);
    // Any type that is neither push nor group box is painted as a check box or radio button.
    if (isPush(type)) {
        paintPush(button, painting.dc(), state, painting.client());
    } else if (type == BS_GROUPBOX) {
        paintGroup(button, painting.dc(), painting.client());
    } else {
        paintCheck(button, painting.dc(), state, painting.client());
    }
}

void release(HWND button, ButtonState& state, bool clicked) {
    // Does nothing unless a press is in progress, so a stray key-up or capture loss never clicks.
    if (!state.pushed) return;
    state.pushed = false;
    redraw(button);
    if (clicked) click(button, state);
}

LRESULT CALLBACK buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_NCCREATE and after WM_NCDESTROY find no state and go straight to
    // DefWindowProcW.
    if (message == WM_NCCREATE) attachState<ButtonState>(button);
    ButtonState* state = stateOf<ButtonState>(button);
    if (!state) return DefWindowProcW(button, message, wParam, lParam);
    LRESULT result = 0;
    if (commonControlMessage(button, state->font, message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_CREATE: {
        const DWORD type = typeOf(button);
        if (type == BS_OWNERDRAW || type == BS_USERBUTTON) win32core::logNotImplemented("BS_OWNERDRAW and BS_USERBUTTON buttons");
        if (GetWindowLongPtrW(button, GWL_STYLE) & (BS_ICON | BS_BITMAP | BS_PUSHLIKE)) {
            win32core::logNotImplemented("BS_ICON, BS_BITMAP and BS_PUSHLIKE buttons");
        }
        // A group box lets clicks through to the controls inside it.
        win32core::setHitTestTransparent(button, type == BS_GROUPBOX);
        return 0;
    }
    case WM_NCDESTROY: detachState<ButtonState>(button); return DefWindowProcW(button, message, wParam, lParam);
    case WM_PAINT: paint(button, *state); return 0;
    case WM_GETDLGCODE: return dialogCodeOf(typeOf(button));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Group boxes take no focus, capture or press.
        if (typeOf(button) == BS_GROUPBOX) return 0;
        SetFocus(button);
        // Capture lets the button see the release even outside itself; WM_MOUSEMOVE then shows it
        // pressed only while the pointer is inside.
        SetCapture(button);
        state->pushed = true;
        redraw(button);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == button) {
            RECT client;
            GetClientRect(button, &client);
            const bool inside = PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
            if (inside != state->pushed) {
                state->pushed = inside;
                redraw(button);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        // A release without a press that started here is ignored.
        if (GetCapture() != button) return 0;
        // Not pushed any more before capture ends, so WM_CAPTURECHANGED does nothing.
        const bool clicked = state->pushed;
        state->pushed = false;
        ReleaseCapture();
        redraw(button);
        if (clicked) click(button, *state);
        return 0;
    }
    // Losing capture another way cancels the press without a click.
    case WM_CAPTURECHANGED: release(button, *state, false); return 0;
    case WM_KEYDOWN:
        // The pushed check ignores auto-repeated key-downs.
        if (wParam == VK_SPACE && !state->pushed) {
            state->pushed = true;
            redraw(button);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE) release(button, *state, true);
        return 0;
    case WM_SETFOCUS:
        state->focused = true;
        redraw(button);
        if (GetWindowLongPtrW(button, GWL_STYLE) & BS_NOTIFY) notifyParent(button, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        // Losing focus in the middle of a press cancels it without a click.
        if (GetCapture() == button) ReleaseCapture();
        release(button, *state, false);
        redraw(button);
        if (GetWindowLongPtrW(button, GWL_STYLE) & BS_NOTIFY) notifyParent(button, BN_KILLFOCUS);
        return 0;
    case BM_CLICK: {
        if (!IsWindowEnabled(button)) return 0;
        // As a mouse click in the middle of the button.
        RECT client;
        GetClientRect(button, &client);
        // For example, a 75 by 23 client area gives the point (37, 11).
        const LPARAM middle = MAKELPARAM(static_cast<WORD>(client.right / 2), static_cast<WORD>(client.bottom / 2));
        // The down message sets focus and capture and the up message then clicks, because the
        // point is inside; a group box takes no capture, so it never clicks this way.
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        SendMessageW(button, WM_LBUTTONUP, 0, middle);
        return 0;
    }
    // Push buttons and group boxes always answer 0.
    case BM_GETCHECK: return isCheck(typeOf(button)) || isRadio(typeOf(button)) ? static_cast<LRESULT>(state->check) : 0;
    case BM_SETCHECK: {
        const DWORD type = typeOf(button);
        if (!isCheck(type) && !isRadio(type)) return 0;
        const bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
        // Indeterminate on a two-state box becomes checked; for example, wParam 2 on BS_CHECKBOX
        // stores BST_CHECKED.
        state->check = wParam == BST_INDETERMINATE && !threeState ? BST_CHECKED : std::min<WPARAM>(wParam, 2);
        redraw(button);
        return 0;
    }
    case BM_GETSTATE:
        return static_cast<LRESULT>(state->check) | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Only the pressed look changes; no click or notification follows.
        state->pushed = wParam != 0;
        redraw(button);
        return 0;
    case BM_SETSTYLE: {
        const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
        // Replaces only the type bits, and repaints only when lParam asks for it.
        SetWindowLongPtrW(button, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK));
        if (lParam) redraw(button);
        return 0;
    }
    case BM_SETIMAGE:
    case BM_GETIMAGE: win32core::logNotImplemented("BM_SETIMAGE and BM_GETIMAGE"); return 0;
    default: return DefWindowProcW(button, message, wParam, lParam);
    }
}

} // namespace

// Returns the class procedure; buttonProc itself is in the anonymous namespace and cannot be named
// from outside this file.
WNDPROC buttonProcedure() { return &buttonProc; }

} // namespace win32controls
