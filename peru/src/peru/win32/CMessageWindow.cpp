#include "peru/win32/CMessageWindow.h"

#include "peru/CError.h"
#include "peru/createObject.h"

namespace peru::win32 {

namespace {

// The system colour brush value the class names as its background; the
// window is never shown, so it is never painted with it.
const HBRUSH CLASS_BACKGROUND = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(5));

} // namespace

const char16_t* const CMessageWindow::WINDOW_CLASS_NAME = u"peru.win32.CMessageWindow.WindowClass";

CMessageWindow::CMessageWindow(HWND owner) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &CMessageWindow::staticWindowProc;
    windowClass.hbrBackground = CLASS_BACKGROUND;
    windowClass.lpszClassName = WINDOW_CLASS_NAME;
    // The first registration of the process stays in force; later ones fail
    // and that is fine.
    RegisterClassExW(&windowClass);
    m_window = CreateWindowExW(0, WINDOW_CLASS_NAME, u"", WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    if (!m_window) throw CError(String("Error creating window."), null);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CMessageWindow::~CMessageWindow() { destroyWindow(); }

void CMessageWindow::destroyWindow() {
    if (!m_window) return;
    HWND window = m_window;
    m_window = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Only the owning thread may destroy the window; from another thread it
    // is asked to close, which the default procedure does on its own thread.
    if (!DestroyWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
}

void CMessageWindow::addMessageListener(IMessageListener* listener) { m_listeners.add(listener, false); }

bool CMessageWindow::removeMessageListener(IMessageListener* listener) { return m_listeners.remove(listener); }

bool CMessageWindow::postMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_window && PostMessageW(m_window, message, wParam, lParam) != FALSE;
}

void CMessageWindow::processNextMessage() {
    MSG message;
    const BOOL result = GetMessageW(&message, m_window, 0, 0);
    if (result == 0 || result == -1) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

LRESULT CMessageWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A listener may release the last reference to this window.
    P<CMessageWindow> keepAlive(this);
    HWND window = m_window;
    m_listeners.notify([&](IMessageListener* listener) { listener->onMessage(message, wParam, lParam); });
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CMessageWindow::staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* object = reinterpret_cast<CMessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!object) return DefWindowProcW(window, message, wParam, lParam);
    return object->windowProc(message, wParam, lParam);
}

P<CMessageWindow> createMessageWindow() { return createObject<CMessageWindow>(__FILE__, __LINE__); }

} // namespace peru::win32
