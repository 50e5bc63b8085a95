#pragma once
// The seam a window toolkit plugs into. The core keeps the window tree, the
// queues and the painting bookkeeping; a back end only presents top-level
// windows (their canvas is drawn by the drawing layer), wakes and waits for a
// thread's loop, and follows capture and the cursor. Without a back end the
// core is headless: nothing is presented and threads wait in epoll_wait.
//
// Windows owned by other threads: a window's procedure always runs on the
// thread that created it. A message box called on a worker thread is made,
// painted and pumped on that worker; the core calls present() on that worker
// after each paint, and the back end copies the canvas there and shows it
// when the GUI thread next pumps. While the GUI thread is blocked, such a
// window appears late or stands still: a deliberate deviation from Windows,
// where the desktop shows any thread's window at once.

#include <win32/types.h>

namespace win32core {

class IBackend {
public:
    enum class Change { Shown, Hidden, Geometry, Style, Text, Destroyed };

    virtual ~IBackend() = default;

    // A top-level window changed; peers are made lazily, at the first Shown.
    // Called on the window's thread.
    virtual void topLevelChanged(HWND window, Change change) = 0;
    // Part of a top-level window's canvas (window coordinates) was painted.
    // Called on the window's thread right after EndPaint.
    virtual void present(HWND window, const RECT& dirty) = 0;
    // Something arrived for the thread (any thread may call this).
    virtual void wake(DWORD threadId) = 0;
    // Waits on the calling thread until the queue descriptor is readable or
    // timeoutMs (-1: no limit) passed. False when the back end does not
    // serve this thread; the core then waits itself.
    virtual bool wait(int queueFd, int timeoutMs) = 0;
    // Null when capture ends.
    virtual void captureChanged(HWND window) = 0;
    virtual void cursorChanged(HCURSOR cursor) = 0;
    // PeekMessageW calls this on the calling thread before it looks: the
    // back end runs what its toolkit has pending there, without waiting.
    virtual void runPending() {}
    // The window in front on the desktop as the back end sees it (null when
    // another program is in front); false when the back end cannot tell, and
    // GetForegroundWindow answers from the core's own record.
    virtual bool foreground(HWND& window) {
        (void)window;
        return false;
    }
    // The program's application id changed (any thread may call this); it
    // is read with getApplicationId.
    virtual void applicationIdChanged() {}
};

// Null returns to headless. The back end must outlive its installation.
void setBackend(IBackend* backend);
IBackend* getBackend();

} // namespace win32core
