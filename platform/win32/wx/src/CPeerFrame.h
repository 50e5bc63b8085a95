#pragma once
// The peer of one of our top-level windows on the desktop: a frame set up
// from the window's styles whose client area (a CPeerCanvas) shows the
// window's client area at the same place on the screen. Geometry flows both
// ways: our window's moves reach the frame, and moves and resizes by the user
// or the window manager reach our window. Lives on the GUI thread.

#include <chrono>
#include <memory>

#include <win32/types.h>

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/frame.h>

namespace win32::wx {

class CPeerCanvas;
class CWxWindowBackend;
struct RetainedCanvas;

class CPeerFrame : public wxFrame {
public:
    CPeerFrame(CWxWindowBackend& backend, HWND window, std::shared_ptr<RetainedCanvas> canvas, long style);
    ~CPeerFrame() override;

    HWND window() const { return m_window; }
    CPeerCanvas* canvas() const { return m_canvas; }
    long peerStyle() const { return m_peerStyle; }

    // Our window's client area goes to the frame.
    void applyGeometry();
    // WM_GETMINMAXINFO of the window's thread becomes the frame's size limits.
    void applySizeLimits();
    // Part of the window (window coordinates) is to be shown again.
    void refreshWindowPart(const RECT& part);
    // Called once the backend has forgotten the peer.
    void detach() { m_backend = nullptr; }

private:
    void onActivate(wxActivateEvent& event);
    void onClose(wxCloseEvent& event);
    void onMove(wxMoveEvent& event);
    void onSize(wxSizeEvent& event);
    // Moves and resizes from the desktop go to our window.
    void adoptGeometry();
    RECT shownClientArea() const;

    CWxWindowBackend* m_backend;
    HWND m_window;
    long m_peerStyle;
    CPeerCanvas* m_canvas;
    // The client area last asked of the frame: the desktop's answers to a
    // request are not taken for the user's moves until they match it or a
    // moment has passed.
    RECT m_requested{0, 0, 0, 0};
    std::chrono::steady_clock::time_point m_requestedAt;
    bool m_settled = true;
};

} // namespace win32::wx
