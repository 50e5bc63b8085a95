/*
 * Keeps a toolkit frame in step with one core top-level window. applyGeometry pushes the window's
 * client rectangle to the frame and records it as a request. Move and size events run
 * adoptGeometry, which ignores the desktop's answers to that request until they match it or
 * SETTLING_TIME has passed. Only then does it write user moves back to the window with
 * SetWindowPos. Activation and close requests are passed on to the backend and to the window. The
 * destructor tells the backend the peer is gone unless it was detached first.
 */
#include "CPeerFrame.h"

#include <algorithm>

#include <win32/winbase.h>
#include <win32/winuser.h>

#include "CPeerCanvas.h"
#include "CWxWindowBackend.h"

namespace win32::wx {

namespace {

constexpr auto SETTLING_TIME = std::chrono::milliseconds(500);

// Screen rectangle of the window's client area; all zero if either call fails.
RECT clientAreaOnScreen(HWND window) {
    RECT client{0, 0, 0, 0};
    POINT origin{0, 0};
    if (!::GetClientRect(window, &client) || !::ClientToScreen(window, &origin)) return RECT{0, 0, 0, 0};
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool ownedByThisThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

} // namespace

CPeerFrame::CPeerFrame(CWxWindowBackend& backend, HWND window, std::shared_ptr<RetainedCanvas> canvas, long style)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style),
      m_backend(&backend), m_window(window), m_peerStyle(style) {
    m_canvas = new CPeerCanvas(this, window, std::move(canvas));
    Bind(wxEVT_ACTIVATE, &CPeerFrame::onActivate, this);
    Bind(wxEVT_CLOSE_WINDOW, &CPeerFrame::onClose, this);
    Bind(wxEVT_MOVE, &CPeerFrame::onMove, this);
    Bind(wxEVT_SIZE, &CPeerFrame::onSize, this);
}

CPeerFrame::~CPeerFrame() {
    // A detached peer is already out of the backend's map and must not reach back.
    if (m_backend) m_backend->peerGone(this);
}

RECT CPeerFrame::shownClientArea() const {
    const wxPoint origin = ClientToScreen(wxPoint(0, 0));
    const wxSize size = GetClientSize();
    return RECT{origin.x, origin.y, origin.x + size.GetWidth(), origin.y + size.GetHeight()};
}

void CPeerFrame::applyGeometry() {
    const RECT client = clientAreaOnScreen(m_window);
    m_requested = client;
    m_requestedAt = std::chrono::steady_clock::now();
    m_settled = false;
    // The window manager's decoration lies between the frame's position and
    // its client area; it is known once the frame is on the screen.
    const wxPoint decoration = IsShown() ? ClientToScreen(wxPoint(0, 0)) - GetPosition() : wxPoint(0, 0);
    // An empty client area still gives a frame of 1 by 1.
    SetClientSize(std::max<LONG>(client.right - client.left, 1), std::max<LONG>(client.bottom - client.top, 1));
    Move(client.left - decoration.x, client.top - decoration.y);
}

void CPeerFrame::applySizeLimits() {
    // Only resizable windows get limits, and only on the window's own thread, where the sent
    // message is answered at once.
    if (!ownedByThisThread(m_window) || !(GetWindowLongPtrW(m_window, GWL_STYLE) & WS_THICKFRAME)) return;
    RECT frame{0, 0, 0, 0};
    RECT client{0, 0, 0, 0};
    if (!::GetWindowRect(m_window, &frame) || !::GetClientRect(m_window, &client)) return;
    // The borders turn the window-size limits of MINMAXINFO into client-size limits: a minimum
    // track width of 136 with a 16-pixel border gives a minimum client width of 120.
    const int borderWidth = (frame.right - frame.left) - client.right;
    const int borderHeight = (frame.bottom - frame.top) - client.bottom;
    MINMAXINFO limits{};
    // Prefilled with the system values, which a window that leaves MINMAXINFO alone keeps.
    limits.ptMaxSize = POINT{::GetSystemMetrics(SM_CXMAXIMIZED), ::GetSystemMetrics(SM_CYMAXIMIZED)};
    limits.ptMinTrackSize = POINT{::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK)};
    limits.ptMaxTrackSize = POINT{::GetSystemMetrics(SM_CXMAXTRACK), ::GetSystemMetrics(SM_CYMAXTRACK)};
    ::SendMessageW(m_window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    SetMinClientSize(wxSize(std::max(limits.ptMinTrackSize.x - borderWidth, 1),
                            std::max(limits.ptMinTrackSize.y - borderHeight, 1)));
    SetMaxClientSize(wxSize(std::max(limits.ptMaxTrackSize.x - borderWidth, 1),
                            std::max(limits.ptMaxTrackSize.y - borderHeight, 1)));
}

void CPeerFrame::refreshWindowPart(const RECT& part) {
    RECT frame{0, 0, 0, 0};
    POINT client{0, 0};
    if (!::GetWindowRect(m_window, &frame) || !::ClientToScreen(m_window, &client)) return;
    // The part is relative to the window's top-left corner and the canvas to the client's, so the
    // client offset is subtracted; false skips erasing.
    const int dx = client.x - frame.left;
    const int dy = client.y - frame.top;
    m_canvas->RefreshRect(wxRect(part.left - dx, part.top - dy, part.right - part.left, part.bottom - part.top), false);
}

void CPeerFrame::onActivate(wxActivateEvent& event) {
    if (m_backend) m_backend->peerActivated(m_window, event.GetActive());
    // Activation puts keyboard focus into the canvas so key events reach the core.
    if (event.GetActive()) m_canvas->SetFocus();
    event.Skip();
}

void CPeerFrame::onClose(wxCloseEvent& event) {
    // A close that cannot be vetoed goes ahead in the toolkit.
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    // The close box asks the window, as the system menu's Close does.
    event.Veto();
    ::PostMessageW(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CPeerFrame::onMove(wxMoveEvent& event) {
    adoptGeometry();
    event.Skip();
}

void CPeerFrame::onSize(wxSizeEvent& event) {
    adoptGeometry();
    event.Skip();
}

void CPeerFrame::adoptGeometry() {
    // Hidden or detached peers are ignored, and only the window's own thread changes its geometry
    // here.
    if (!IsShown() || !m_backend || !ownedByThisThread(m_window)) return;
    const RECT shown = shownClientArea();
    // The frame reached the requested place, so later moves count as the user's.
    if (sameRect(shown, m_requested)) {
        m_settled = true;
        return;
    }
    // Within SETTLING_TIME of a request, an unmatched answer is taken as the desktop still placing
    // the frame.
    if (!m_settled && std::chrono::steady_clock::now() - m_requestedAt < SETTLING_TIME) return;
    const RECT ours = clientAreaOnScreen(m_window);
    // Nothing to do when the window already has this client area.
    if (sameRect(shown, ours)) return;
    RECT frame{0, 0, 0, 0};
    if (!::GetWindowRect(m_window, &frame)) return;
    m_requested = shown;
    m_settled = true;
    // The window rectangle moves and grows by the difference between the shown and current client
    // areas. Example: frame at 100,100 sized 320x240, ours at 108,130 sized 304x202, shown at
    // 208,130 sized 404x302: the new frame is at 200,100 sized 420x340.
    const int width = (frame.right - frame.left) + (shown.right - shown.left) - (ours.right - ours.left);
    const int height = (frame.bottom - frame.top) + (shown.bottom - shown.top) - (ours.bottom - ours.top);
    ::SetWindowPos(m_window, nullptr, frame.left + shown.left - ours.left, frame.top + shown.top - ours.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace win32::wx
