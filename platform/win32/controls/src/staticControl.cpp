// The "Static" class: text with its alignment, ellipses and prefix, icons
// (SS_ICON) and etched lines and frames.

#include <win32/controls.h>
#include <win32/dialog.h>
#include <win32/resources.h>
#include <win32/win32core.h>
#include <win32/wingdi.h>

#include "controlSupport.h"

namespace win32controls {

namespace {

// Per-window state that staticProc attaches on WM_NCCREATE and detaches on WM_NCDESTROY.
// commonControlMessage receives font by reference, and setIcon and the STM_ messages read and
// write icon.
struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
};

DWORD styleOf(HWND control) { return static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE)); }

// Builds the DrawTextW flags from the static style. For example, SS_CENTER | SS_ENDELLIPSIS gives
// DT_WORDBREAK | DT_EXPANDTABS | DT_CENTER | DT_END_ELLIPSIS. Every other type, including SS_LEFT,
// keeps the plain word-wrapping left format.
UINT textFormat(DWORD style) {
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER; break;
    case SS_RIGHT: format |= DT_RIGHT; break;
    case SS_SIMPLE:
    // This is an assignment, not an OR, so DT_WORDBREAK is dropped and the text stays on one line.
    case SS_LEFTNOWORDWRAP: format = DT_SINGLELINE | DT_EXPANDTABS; break;
    default: break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // This runs after the prefix test, so DT_NOPREFIX and the alignment bits survive. Only word
    // breaking is cleared, because DT_VCENTER works only with DT_SINGLELINE.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
    default: break;
    }
    return format;
}

// Stores the new icon and repaints. A null icon clears the image without resizing. A non-null one
// resizes the window to the icon's size, keeping the position and Z order. Callers that need the
// old handle must read state.icon before calling.
void setIcon(HWND control, StaticState& state, HICON icon) {
    state.icon = icon;
    // The control takes the icon's size unless it centres the image.
    if (icon && !(styleOf(control) & (SS_CENTERIMAGE | SS_REALSIZEIMAGE))) {
        const SIZE size = iconSize(icon);
        SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(control, nullptr, TRUE);
}

// GetWindowTextW fills at most 1024 units including the terminator, so longer text is cut. The -1
// length makes DrawTextW stop at that terminator.
void paintText(HWND control, HDC dc, const RECT& client, DWORD style) {
    char16_t text[1024] = {};
    GetWindowTextW(control, text, 1024);
    RECT area = client;
    // Only the disabled case sets a colour here; an enabled control draws with whatever text
    // colour the DC already has.
    if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text, -1, &area, textFormat(style));
}

// The etched types draw only their edge, with no background fill. The icon and text types first
// fill the client area with the brush the parent returns for WM_CTLCOLORSTATIC.
void paint(HWND control, const StaticState& state) {
    const ControlPaint painting(control, state.font);
    HDC dc = painting.dc();
    RECT client = painting.client();
    const DWORD style = styleOf(control);
    const DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_ETCHEDHORZ: DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP); break;
    case SS_ETCHEDVERT: DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT); break;
    case SS_ETCHEDFRAME: DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT); break;
    case SS_ICON: {
        FillRect(dc, &client, parentBrush(control, dc, WM_CTLCOLORSTATIC));
        if (!state.icon) break;
        POINT at{0, 0};
        if (style & SS_CENTERIMAGE) {
            const SIZE size = iconSize(state.icon);
            // Centring example: with a 32x32 client and a 16x16 icon, the icon is drawn at (8, 8).
            // An icon larger than the client gets negative offsets and is clipped on both sides.
            at = POINT{(client.right - size.cx) / 2, (client.bottom - size.cy) / 2};
        }
        // Zero width and height with DI_NORMAL draw the icon at its own size.
        DrawIconEx(dc, at.x, at.y, state.icon, 0, 0, 0, nullptr, DI_NORMAL);
        break;
    }
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        FillRect(dc, &client, parentBrush(control, dc, WM_CTLCOLORSTATIC));
        paintText(control, dc, client, style);
        break;
    default: win32core::logNotImplemented("static styles other than text, SS_ICON and etched"); break;
    }
    // This runs after the switch, so the sunken border is drawn over whatever the type painted,
    // including for the unsupported styles.
    if (style & SS_SUNKEN) DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
}

// The state is attached before the lookup so that WM_NCCREATE itself already finds it. Messages
// that arrive before attaching or after detaching go straight to DefWindowProcW. Anything
// commonControlMessage claims returns its result without reaching the switch.
LRESULT CALLBACK staticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) attachState<StaticState>(control);
    StaticState* state = stateOf<StaticState>(control);
    if (!state) return DefWindowProcW(control, message, wParam, lParam);
    LRESULT result = 0;
    if (commonControlMessage(control, state->font, message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Without SS_NOTIFY a static lets clicks through, as its HTTRANSPARENT does on Windows.
        win32core::setHitTestTransparent(control, !(create->style & SS_NOTIFY));
        if ((create->style & SS_TYPEMASK) == SS_ICON && create->lpszName) {
            // The text names the icon resource ("#101" or an id).
            setIcon(control, *state, LoadIconW(create->hInstance, create->lpszName));
        }
        return 0;
    }
    // The state is detached first, so any message after this one finds no state and goes to
    // DefWindowProcW.
    case WM_NCDESTROY: detachState<StaticState>(control); return DefWindowProcW(control, message, wParam, lParam);
    case WM_PAINT: paint(control, *state); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        if (styleOf(control) & SS_NOTIFY) notifyParent(control, STN_CLICKED);
        return 0;
    case STM_SETICON: {
        // The previous handle is captured before setIcon overwrites it, because it is the
        // message's result. This code does not destroy it.
        HICON previous = state->icon;
        setIcon(control, *state, reinterpret_cast<HICON>(wParam));
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(state->icon);
    case STM_SETIMAGE:
        if (wParam != IMAGE_ICON) {
            win32core::logNotImplemented("STM_SETIMAGE with bitmaps");
            return 0;
        }
        // The icon moves from lParam to wParam, so STM_SETIMAGE returns the previous icon exactly
        // as STM_SETICON does.
        return SendMessageW(control, STM_SETICON, static_cast<WPARAM>(lParam), 0);
    case STM_GETIMAGE: return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(state->icon) : 0;
    default: return DefWindowProcW(control, message, wParam, lParam);
    }
}

} // namespace

// Exposes the window procedure to the code that registers the "Static" class.
WNDPROC staticProcedure() { return &staticProc; }

} // namespace win32controls
