/*
 * Runs a thread's message loop and routes its messages. Run alternates between an idle phase,
 * which calls OnIdle with a rising count while the queue is empty, and a pump phase, in which
 * PumpMessage removes, pre-translates and dispatches each message. All of these share the one MSG
 * buffer that AfxGetCurrentMessage returns, so the message last pumped stays readable by
 * IsIdleMessage and ExitInstance. PreTranslateMessage offers windowless messages to the thread's
 * own message map first, then walks the window tree up to the main window. The free Afx functions
 * go through the current CWinThread when there is one and fall back to plain Win32 calls
 * otherwise.
 */
#include <mfc/afxwin.h>

#include <win32/winbase.h>

#include "afxState.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() : m_nThreadID(GetCurrentThreadId()) {}

// A window set as active takes precedence; the main window is returned only while m_pActiveWnd is
// null.
CWnd* CWinThread::GetMainWnd() {
    if (m_pActiveWnd) return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::InitInstance() { return FALSE; }

// The idle phase ends once OnIdle returns FALSE, and it resumes only after a message that
// IsIdleMessage accepts, with the count back at 0. With the base OnIdle that means one call,
// OnIdle(0), per idle stretch. When PumpMessage meets WM_QUIT, ExitInstance reads the quit code
// from the same buffer.
int CWinThread::Run() {
    bool idle = true;
    LONG idleCount = 0;
    MSG* message = AfxGetCurrentMessage();
    for (;;) {
        // PM_NOREMOVE only looks: the message stays queued for the GetMessageW call inside
        // PumpMessage.
        while (idle && !PeekMessageW(message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(message)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageW(message, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    MSG* message = AfxGetCurrentMessage();
    if (!GetMessageW(message, nullptr, 0, 0)) return FALSE;
    // WM_KICKIDLE is neither pre-translated nor dispatched.
    if (message->message != WM_KICKIDLE && !AfxPreTranslateMessage(message)) {
        TranslateMessage(message);
        DispatchMessageW(message);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* message) {
    // A message with no window is a thread message, so the thread's message map gets the first
    // try.
    if (!message->hwnd && DispatchThreadMessageEx(message)) return TRUE;
    CWnd* mainWindow = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(mainWindow ? mainWindow->m_hWnd : nullptr, message)) return TRUE;
    // A modeless window outside the main window: the main window's keys
    // still get their chance.
    if (mainWindow && message->hwnd) {
        CWnd* target = CWnd::FromHandle(message->hwnd);
        if (target->GetTopLevelParent() != mainWindow) return mainWindow->PreTranslateMessage(message);
    }
    return FALSE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* message) {
    // The chain is searched from the most derived map towards its bases; the first entry with the
    // thread signature wins and gets the message's wParam and lParam.
    for (const AFX_MSGMAP* map = GetMessageMap(); map->pfnGetBaseMap; map = map->pfnGetBaseMap()) {
        const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, message->message, 0, 0, AfxSig_thread);
        if (!entry) continue;
        AFX_HANDLER_CALL call{message->message, message->wParam, message->lParam, 0, nullptr, 0};
        entry->pfn(this, call);
        return TRUE;
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG count) {
    // For any count of 0 or more, temporary objects are cleaned up and FALSE ends the idle phase;
    // a negative count skips the cleanup and returns TRUE.
    if (count >= 0) afxDeleteTemporaryObjects();
    return count < 0;
}

// A mouse move to the point of the previous mouse move does not restart idle processing: two
// WM_MOUSEMOVE messages at (10,20) give TRUE and then FALSE. Any other message counts as idle
// unless it is excluded below.
BOOL CWinThread::IsIdleMessage(MSG* message) {
    AfxThreadState& state = afxThreadState();
    if (message->message == WM_MOUSEMOVE) {
        if (state.lastCursor.x == message->pt.x && state.lastCursor.y == message->pt.y &&
            state.lastMouseMessage == message->message) {
            return FALSE;
        }
        state.lastCursor = message->pt;
        state.lastMouseMessage = message->message;
        return TRUE;
    }
    // WM_PAINT, and WM_SYSTIMER of the caret blink.
    return message->message != WM_PAINT && message->message != 0x0118;
}

// Called only after PumpMessage failed, when the current message is WM_QUIT, so its wParam is the
// code that was given to PostQuitMessage.
int CWinThread::ExitInstance() { return static_cast<int>(AfxGetCurrentMessage()->wParam); }

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}

// Without a thread object there is no pre-translation, and WM_KICKIDLE is dispatched like any
// other message.
BOOL AfxPumpMessage() {
    if (CWinThread* thread = AfxGetThread()) return thread->PumpMessage();
    MSG* message = AfxGetCurrentMessage();
    if (!GetMessageW(message, nullptr, 0, 0)) return FALSE;
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}

BOOL AfxIsIdleMessage(MSG* message) {
    CWinThread* thread = AfxGetThread();
    // The fallback treats only WM_PAINT as not restarting idle work.
    return thread ? thread->IsIdleMessage(message) : message->message != WM_PAINT;
}

BOOL AfxPreTranslateMessage(MSG* message) {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->PreTranslateMessage(message) : FALSE;
}

void AfxPostQuitMessage(int exitCode) { PostQuitMessage(exitCode); }
