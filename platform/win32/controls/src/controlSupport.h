#pragma once
// What the control classes share: their state in the window's extra bytes,
// notifications to the parent, the parent's WM_CTLCOLOR* answer and the
// font to draw with.

#include <win32/wingdi.h>
#include <win32/winuser.h>

namespace win32controls {

// The state object a control keeps in its first extra bytes (made at
// WM_NCCREATE, deleted at WM_NCDESTROY).
template <class State>
State* stateOf(HWND window) {
    return reinterpret_cast<State*>(GetWindowLongPtrW(window, 0));
}

template <class State>
void attachState(HWND window) {
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(new State));
}

template <class State>
void detachState(HWND window) {
    delete stateOf<State>(window);
    SetWindowLongPtrW(window, 0, 0);
}

// WM_COMMAND to the parent with the control's id and the code.
void notifyParent(HWND control, WORD code);
// Asks the parent for the control's colours (WM_CTLCOLOR*); the default
// procedure's answer when there is no parent or it answers no brush.
HBRUSH parentBrush(HWND control, HDC dc, UINT message);
// Selects the control's font (the system font without WM_SETFONT).
void selectFont(HDC dc, HFONT font);

// BeginPaint and EndPaint around a control's painter, with its font selected.
class ControlPaint {
public:
    ControlPaint(HWND control, HFONT font);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;

    HDC dc() const { return m_paint.hdc; }
    const RECT& client() const { return m_client; }

private:
    HWND m_control;
    PAINTSTRUCT m_paint{};
    RECT m_client{};
};

// The messages every control answers alike: its font, and a repaint after a
// new text or enabled state; no background erasing (the painter fills).
// False for any other message.
bool commonControlMessage(HWND control, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The size of an icon; zero for a bad handle.
SIZE iconSize(HICON icon);

} // namespace win32controls
