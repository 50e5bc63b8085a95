#pragma once
// What our Win32 subset offers beyond the Windows API: the clock behind
// GetTickCount and the timers, asynchronous procedure calls addressed by
// thread id, the descriptor of a thread's queue for attaching it to a
// toolkit's event loop, messages that carry an owned payload, injected input,
// the screen model and the log of what is not implemented.

#include <memory>
#include <string>
#include <vector>

#include <win32/types.h>
#include <win32/winbase.h>
#include <win32/winuser.h>

namespace win32core {

// The clock of the layer, in milliseconds. Null restores the monotonic clock.
// Tests install a clock they step; after a step they call wakeAllThreads so
// that waiting threads look at their timers again.
using TickSource = ULONGLONG (*)();
void setTickSource(TickSource source);
void wakeAllThreads();

// Queues a call of function(data) on the thread; it runs at the thread's next
// alertable point (SleepEx with alertable set, runAPCs). FALSE with
// ERROR_INVALID_THREAD_ID when the thread has no queue.
BOOL queueUserAPC(PAPCFUNC function, DWORD threadId, ULONG_PTR data);
// Runs the calling thread's queued calls; returns how many ran.
int runAPCs();

// The calling thread's queue descriptor (an epoll descriptor): readable when a
// message was posted, a call queued or a timer may be due.
int getThreadQueueFd();
// Makes the calling thread's queue descriptor unreadable until something new
// arrives. A toolkit's handler of the descriptor calls it before it takes
// what is queued, so that the toolkit does not call it again for the same
// arrival.
void resetThreadQueueFd();

// Posted messages with an owned payload. The message's lParam points to the
// payload. It is released after the message was dispatched; when the message
// is taken from the queue but not dispatched, when the thread next takes a
// message at the same or an outer dispatch level; and when the message is
// dropped (its window destroyed, its thread's queue ended, the post failed).
// A handler that needs the payload longer holds it with holdMessagePayload.
class MessagePayload {
public:
    virtual ~MessagePayload() = default;
};

BOOL postMessageWithPayload(HWND window, UINT message, WPARAM wParam, std::shared_ptr<MessagePayload> payload);
BOOL postThreadMessageWithPayload(DWORD threadId, UINT message, WPARAM wParam,
                                  std::shared_ptr<MessagePayload> payload);
// The payload of a message the calling thread has taken and not yet finished;
// null for any other lParam.
std::shared_ptr<MessagePayload> holdMessagePayload(const MSG& message);
template <class T>
T* messagePayload(LPARAM lParam) {
    return dynamic_cast<T*>(reinterpret_cast<MessagePayload*>(lParam));
}

// Input injected as the desktop would deliver it: routed through the core's
// own hit testing (capture first, then WindowFromPoint) for the mouse and to
// the focus of the foreground window's thread for keys, then queued to the
// target window's thread. The wx back end feeds the same functions.
enum class MouseButton { Left, Right, Middle };
void injectMouseMove(POINT screenPoint);
void injectMouseButton(POINT screenPoint, MouseButton button, bool down);
// A click: button down then up at the point.
void injectClick(POINT screenPoint, MouseButton button = MouseButton::Left);
// delta in WHEEL_DELTA units; horizontal gives WM_MOUSEHWHEEL.
void injectMouseWheel(POINT screenPoint, int delta, bool horizontal = false);
void injectKey(UINT virtualKey, bool down);
// Down then up.
void injectKeyPress(UINT virtualKey);
// Forgets every key and button held down (tests start from a clean state).
void resetInputState();

// A window that mouse hit testing passes through to what lies below it, as a
// group box or a static text that asks for no clicks.
void setHitTestTransparent(HWND window, bool transparent);

// The screen model: monitors in virtual-screen coordinates and their DPI.
// The default is one 1024 x 768 screen at 96 dots per inch, the headless
// display the framework answers; tests and the back end replace it.
struct Monitor {
    RECT bounds;
    RECT workArea;
    UINT dpi;
};
void setScreenModel(const std::vector<Monitor>& monitors);
std::vector<Monitor> getScreenModel();

// Logs "win32: not implemented: <what>" to stderr, once per name.
void logNotImplemented(const char* what);

// The program's application id (MFC's SetAppID): a window back end gives it
// to the desktop as the program class of the windows it shows from then on.
// Empty (the default) leaves the toolkit's own.
void setApplicationId(const std::u16string& id);
std::u16string getApplicationId();

// UTF-16 text (up to its terminating zero; null is empty) as UTF-8, for the
// paths and names the system takes; a unit of a broken surrogate pair is
// written as its own three bytes.
std::string utf8Of(LPCWSTR text);

// Names for the message log (WIN32_TRACE=msg): the layers above name their
// own messages (button, combo box ...).
void registerMessageName(UINT message, const char* name);
bool messageTraceEnabled();

} // namespace win32core
