#pragma once
// The wait indicator: the wait cursor from construction to destruction and,
// once the delay has passed, a wait window with the text. The window itself
// comes with the application's dialogs; until then the indicator keeps its
// state (text, visibility) and does what the callers rely on: the wait
// cursor, the main window disabled for flag 2, the calling thread's
// messages pumped.

#include <win32/types.h>

#include <mfc/CString.h>

class CPleaseWait {
public:
    // Shown in the calling thread with the application's main window disabled.
    static constexpr int kCallingThread = 2;

    // text; delay before the window shows, in ms; flags; value and mode as
    // the callers pass them (-1 and 1 for the start-up's indicators).
    CPleaseWait(const CString& text, DWORD delayMs, int flags, int value, int mode);
    virtual ~CPleaseWait();
    CPleaseWait(const CPleaseWait&) = delete;
    CPleaseWait& operator=(const CPleaseWait&) = delete;

    // Shows the window over the main window now.
    void Show();
    void SetVisible(bool visible);
    // Shows the window once its delay has passed, then dispatches the
    // messages waiting for the calling thread.
    void PumpMessages();
    // No window to cancel from yet: false.
    bool IsCancelled() const { return m_cancelled; }

    bool IsVisible() const { return m_visible; }
    const CString& GetText() const { return m_text; }

private:
    CString m_text;
    DWORD m_start;
    DWORD m_delayMs;
    int m_flags;
    bool m_visible = false;
    bool m_cancelled = false;
    HWND m_disabledMainWindow = nullptr;
};
