#pragma once
// MFC's thread object: its message loop (Run, PumpMessage), idle processing
// with the idle count (OnIdle, IsIdleMessage), the pre-translation of every
// message it pumps and its own message map for thread messages
// (ON_THREAD_MESSAGE).

#include <win32/types.h>
#include <win32/winuser.h>

#include <mfc/CCmdTarget.h>

class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread();

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;

    virtual CWnd* GetMainWnd();
    virtual BOOL InitInstance();
    // Pumps messages, with idle processing whenever the queue is empty, until
    // WM_QUIT; then ExitInstance.
    virtual int Run();
    // Thread messages go to the thread's message map, the rest walk from
    // their window up to the main window.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Takes, pre-translates and dispatches one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // Count 0 first, then 1, 2 ... while it answers TRUE; temporary objects
    // are released from count 0 on.
    virtual BOOL OnIdle(LONG count);
    // Whether the message restarts idle processing: not WM_PAINT, not the
    // caret blink, not a mouse move that moved nothing.
    virtual BOOL IsIdleMessage(MSG* message);
    virtual int ExitInstance();
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) const;
    BOOL DispatchThreadMessageEx(MSG* message);
};

// The thread object of the calling thread (the application for the thread
// that made it); the message its loop pumped last.
CWinThread* AfxGetThread();
MSG* AfxGetCurrentMessage();
BOOL AfxPumpMessage();
BOOL AfxIsIdleMessage(MSG* message);
BOOL AfxPreTranslateMessage(MSG* message);
void AfxPostQuitMessage(int exitCode);
