#pragma once
// The client area of a peer: blits the retained canvas in paint events and
// turns the toolkit's mouse and key events into our core input, which the
// core routes through its own hit testing and posts to the window's thread.

#include <memory>
#include <string>

#include <win32/types.h>

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/window.h>

namespace win32::wx {

struct RetainedCanvas;

class CPeerCanvas : public wxWindow {
public:
    CPeerCanvas(wxWindow* parent, HWND window, std::shared_ptr<RetainedCanvas> canvas);

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onKey(wxKeyEvent& event);
    void onChar(wxKeyEvent& event);
    void flushKeyDown();
    POINT screenPointOf(const wxPoint& point) const;

    HWND m_window;
    std::shared_ptr<RetainedCanvas> m_canvas;
    // A key down waits for the characters the toolkit makes of it (layout,
    // dead keys, input method) in the char events that follow it.
    UINT m_pendingKey = 0;
    std::u16string m_pendingCharacters;
};

} // namespace win32::wx
