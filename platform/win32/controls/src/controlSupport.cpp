/*
 * Helpers shared by the control window procedures: notifying the parent, asking it for a brush,
 * choosing the drawing font, scoping one paint pass, and answering the messages all controls
 * handle alike.
 */
#include "controlSupport.h"

namespace win32controls {

void notifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    // The id goes in the low word and the code in the high word, with the control as lParam;
    // without a parent nothing is sent.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

HBRUSH parentBrush(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    LRESULT answer = 0;
    if (parent) answer = SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    // A zero answer (no brush) from the parent falls back to the control's default procedure.
    if (!answer) answer = DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(answer);
}

void selectFont(HDC dc, HFONT font) { SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT)); }

ControlPaint::ControlPaint(HWND control, HFONT font) : m_control(control) {
    BeginPaint(control, &m_paint);
    // m_client is the whole client rectangle, not only the invalid part, so painters redraw
    // everything.
    GetClientRect(control, &m_client);
    selectFont(m_paint.hdc, font);
}

ControlPaint::~ControlPaint() { EndPaint(m_control, &m_paint); }

bool commonControlMessage(HWND control, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND: result = 1; return true;
    case WM_SETFONT:
        font = reinterpret_cast<HFONT>(wParam);
        // Repaints only when lParam, WM_SETFONT's redraw flag, asks for it.
        if (lParam) InvalidateRect(control, nullptr, TRUE);
        result = 0;
        return true;
    case WM_GETFONT: result = reinterpret_cast<LRESULT>(font); return true;
    case WM_SETTEXT:
    case WM_ENABLE:
        result = DefWindowProcW(control, message, wParam, lParam);
        InvalidateRect(control, nullptr, TRUE);
        return true;
    default: return false;
    }
}

SIZE iconSize(HICON icon) {
    ICONINFO info{};
    // GetIconInfo hands the caller its own bitmaps, so both are deleted after the size is read.
    if (!GetIconInfo(icon, &info)) return SIZE{0, 0};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

} // namespace win32controls
