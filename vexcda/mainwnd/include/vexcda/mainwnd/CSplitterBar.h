#pragma once
// A thin vertical bar between two panes of a page: a plain child window
// with the east-west sizing cursor. While the user drags it with the left
// button it sends its parent one message per mouse move with how far the
// pointer moved horizontally since the button went down (lParam); the
// parent moves the panes and the bar. It paints in the skin's splitter
// colour when a skin is active, else as a raised edge with a small grip.

#include <win32/types.h>

class CSplitterBar {
public:
    // The application's base skin provider, asked for a colour number; false
    // when no skin is active. The application sets it; none means no skin.
    using SkinColourQuery = bool (*)(int colourNumber, COLORREF* colour);
    static void SetSkinColourQuery(SkinColourQuery query);

    CSplitterBar() = default;
    // The window goes with the object: it finds the object through its
    // user data and must not outlive it.
    ~CSplitterBar() { destroy(); }
    CSplitterBar(const CSplitterBar&) = delete;
    CSplitterBar& operator=(const CSplitterBar&) = delete;

    // unused is kept for callers that pass it; it means nothing.
    BOOL create(HWND parent, UINT id, const RECT& rect, UINT notifyMessage, HBRUSH backgroundBrush, int unused);
    void destroy();

    HWND GetSafeHwnd() const { return m_windowHandle; }
    bool IsDragging() const { return m_dragging != 0; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND m_windowHandle = nullptr;
    UINT m_notifyMessage = 0;
    BYTE m_dragging = 0;
    int m_dragStartX = 0;
    HBRUSH m_backgroundBrush = nullptr;
};
