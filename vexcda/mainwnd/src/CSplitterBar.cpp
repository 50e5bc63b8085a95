/*
 * Implements the splitter bar as a raw Win32 child window. Its window procedure finds the object
 * through the window's user data. create registers the class and makes the window. Handle tracks a
 * left-button drag under mouse capture and reports the horizontal offset to the parent, and Paint
 * draws the bar. The default procedure runs after Handle for every message.
 */
#include "vexcda/mainwnd/CSplitterBar.h"

#include <win32/winbase.h>
#include <win32/wingdi.h>
#include <win32/winuser.h>

namespace {

constexpr char16_t kClassName[] = u"corvane.mirelo.splitterBar";
// The colour number asked of the skin provider for the bar's fill.
constexpr int kSkinSplitterColour = 46;
// Grip size in pixels, centred in the bar by Paint.
constexpr int kGripWidth = 2;
constexpr int kGripHeight = 15;

CSplitterBar::SkinColourQuery g_skinColourQuery = nullptr;

} // namespace

void CSplitterBar::SetSkinColourQuery(SkinColourQuery query) { g_skinColourQuery = query; }

BOOL CSplitterBar::create(HWND parent, UINT id, const RECT& rect, UINT notifyMessage, HBRUSH backgroundBrush,
                          int unused) {
    (void)unused;
    m_notifyMessage = notifyMessage;
    m_backgroundBrush = backgroundBrush;
    HINSTANCE instance = GetModuleHandleW(nullptr);

    WNDCLASSW windowClass{};
    // The redraw styles repaint the whole bar whenever its width or height changes.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &CSplitterBar::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_SIZEWE);
    windowClass.lpszClassName = kClassName;
    // Every bar registers the class; the repeated registrations fail harmlessly.
    RegisterClassW(&windowClass);

    // The user data is set only after creation returns, so messages sent during creation find no
    // object and reach only the default procedure.
    m_windowHandle = CreateWindowExW(0, windowClass.lpszClassName, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                     rect.right - rect.left, rect.bottom - rect.top, parent,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
    if (!m_windowHandle) return FALSE;
    SetWindowLongPtrW(m_windowHandle, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return TRUE;
}

void CSplitterBar::destroy() {
    if (!m_windowHandle) return;
    DestroyWindow(m_windowHandle);
    // With the handle cleared, WindowProc stops passing messages to the object.
    m_windowHandle = nullptr;
}

LRESULT CALLBACK CSplitterBar::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* bar = reinterpret_cast<CSplitterBar*>(GetWindowLongPtrW(window, GWL_USERDATA));
    // Messages reach the object only while it holds its window. The default procedure runs either
    // way, so Handle adds to the default behaviour rather than replacing it.
    if (bar && bar->m_windowHandle) bar->Handle(message, wParam, lParam);
    return CallWindowProcW(DefWindowProcW, window, message, wParam, lParam);
}

void CSplitterBar::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        break;
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(m_windowHandle, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, m_backgroundBrush);
        break;
    }
    case WM_MOUSEMOVE:
        if (m_dragging) {
            // The offset runs from the x where the button went down, in the bar's client
            // coordinates, and is signed. Down at 3, a move to 10 sends 7, and a move to -4 sends
            // -7.
            SendMessageW(GetParent(m_windowHandle), m_notifyMessage, 0, GET_X_LPARAM(lParam) - m_dragStartX);
        }
        break;
    case WM_LBUTTONDOWN:
        // Capture keeps mouse moves arriving once the pointer leaves the thin bar.
        SetCapture(m_windowHandle);
        m_dragging = 1;
        m_dragStartX = GET_X_LPARAM(lParam);
        break;
    case WM_LBUTTONUP:
        if (m_dragging) {
            ReleaseCapture();
            m_dragging = 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing capture, to another window or through ReleaseCapture, ends the drag, so no
        // further offsets are sent.
        m_dragging = 0;
        break;
    default:
        break;
    }
}

void CSplitterBar::Paint() {
    // When nothing needs updating, painting is skipped.
    if (!GetUpdateRect(m_windowHandle, nullptr, FALSE)) return;
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_windowHandle, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(m_windowHandle, &client);

    COLORREF skinColour = 0;
    if (g_skinColourQuery && g_skinColourQuery(kSkinSplitterColour, &skinColour)) {
        // The brush is made for each paint and deleted straight after.
        HBRUSH brush = CreateSolidBrush(skinColour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    } else {
        DrawEdge(dc, &client, EDGE_RAISED, BF_LEFT);
        // The grip is centred: a 6×300 client area gives left 2 and top 142, so the grip spans 2
        // to 4 across and 142 to 157 down.
        const int left = (client.left + client.right - kGripWidth) / 2;
        const int top = (client.top + client.bottom - kGripHeight) / 2;
        RECT grip{left, top, left + kGripWidth, top + kGripHeight};
        DrawEdge(dc, &grip, EDGE_RAISED, BF_LEFT);
        DrawEdge(dc, &grip, EDGE_RAISED, BF_RIGHT);
    }
    EndPaint(m_windowHandle, &paint);
}
