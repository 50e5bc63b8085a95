/*
 * Shows a wait indicator for the life of the object. Construction adds a wait cursor, and for the
 * kCallingThread flag disables the main window. Destruction undoes both. PumpMessages makes the
 * indicator visible once the delay has passed and dispatches the thread's pending messages.
 * Visibility is only a flag here.
 */
#include "vexcda/controls/CPleaseWait.h"

#include <mfc/CWinApp.h>
#include <mfc/CWnd.h>
#include <win32/winbase.h>
#include <win32/winuser.h>

// The last two arguments, value and mode, are not stored.
CPleaseWait::CPleaseWait(const CString& text, DWORD delayMs, int flags, int, int)
    : m_text(text), m_start(GetTickCount()), m_delayMs(delayMs), m_flags(flags) {
    CWinApp* app = AfxGetApp();
    if (app) app->DoWaitCursor(1);
    if (!(m_flags & kCallingThread)) return;
    CWnd* mainWindow = app ? app->m_pMainWnd : nullptr;
    HWND window = mainWindow ? mainWindow->GetSafeHwnd() : nullptr;
    // The window is disabled, and remembered, only if it was enabled, so the destructor re-enables
    // only what this object disabled.
    if (window && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        m_disabledMainWindow = window;
    }
}

CPleaseWait::~CPleaseWait() {
    m_visible = false;
    // IsWindow guards against the main window having been destroyed meanwhile.
    if (m_disabledMainWindow && IsWindow(m_disabledMainWindow)) EnableWindow(m_disabledMainWindow, TRUE);
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}

void CPleaseWait::Show() { m_visible = true; }

void CPleaseWait::SetVisible(bool visible) { m_visible = visible; }

void CPleaseWait::PumpMessages() {
    // The DWORD subtraction is modular, so the elapsed time stays right across a tick-count
    // wraparound; an elapsed time equal to the delay already shows the indicator.
    if (!m_visible && GetTickCount() - m_start >= m_delayMs) Show();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The loop that waits for it takes it again.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
