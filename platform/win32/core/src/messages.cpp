// Posting, peeking, waiting for and dispatching messages.

#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

#include "ThreadQueue.h"
#include "WindowTable.h"

using win32core::MessageFilter;
using win32core::ThreadQueue;
using win32core::WindowTable;

namespace {

MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}};
}

bool postTo(ThreadQueue& queue, const MSG& message) {
    if (queue.post(message)) return true;
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return false;
}

// False (with the last error set) when the window filter names no window.
bool makeFilter(MessageFilter& filter, HWND window, UINT first, UINT last) {
    filter.first = first;
    filter.last = last;
    if (window == nullptr) {
        filter.windows = MessageFilter::Windows::All;
        return true;
    }
    if (reinterpret_cast<intptr_t>(window) == -1) {
        filter.windows = MessageFilter::Windows::ThreadOnly;
        return true;
    }
    if (!WindowTable::instance().isValid(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    filter.windows = MessageFilter::Windows::One;
    filter.window = window;
    return true;
}

} // namespace

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    WindowTable& table = WindowTable::instance();
    if (window == HWND_BROADCAST) {
        for (HWND target : table.topLevelWindows()) PostMessageW(target, message, wParam, lParam);
        return TRUE;
    }
    auto info = table.lookup(window);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto queue = ThreadQueue::find(info->ownerThread);
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return postTo(*queue, makeMessage(window, message, wParam, lParam)) ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto queue = threadId == GetCurrentThreadId() ? ThreadQueue::current() : ThreadQueue::find(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return postTo(*queue, makeMessage(nullptr, message, wParam, lParam)) ? TRUE : FALSE;
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeOptions) {
    MessageFilter filter;
    if (message == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (!makeFilter(filter, window, filterMin, filterMax)) return FALSE;
    return ThreadQueue::current()->peek(*message, filter, (removeOptions & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    MessageFilter filter;
    if (message == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return -1;
    }
    if (!makeFilter(filter, window, filterMin, filterMax)) return -1;
    auto queue = ThreadQueue::current();
    for (;;) {
        if (queue->peek(*message, filter, true)) return message->message == WM_QUIT ? FALSE : TRUE;
        // The filtered window may have been destroyed while we waited.
        if (filter.windows == MessageFilter::Windows::One && !WindowTable::instance().isValid(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        queue->wait(-1);
    }
}

BOOL WaitMessage() {
    auto queue = ThreadQueue::current();
    MSG message;
    if (!queue->peek(message, MessageFilter{}, false)) queue->wait(-1);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (message == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (message->message == WM_TIMER && message->lParam != 0) {
        // Only a procedure of a live timer of this thread is called: a posted
        // WM_TIMER must not be able to call an arbitrary address.
        auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        if (!ThreadQueue::current()->hasTimerProcedure(procedure)) return 0;
        procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    if (message->hwnd == nullptr) return 0;
    auto info = WindowTable::instance().lookup(message->hwnd);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (info->ownerThread != GetCurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    if (!info->procedure) return 0;
    return info->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

void PostQuitMessage(int exitCode) { ThreadQueue::current()->postQuit(exitCode); }

UINT_PTR SetTimer(HWND window, UINT_PTR timerId, UINT elapse, TIMERPROC timerProc) {
    if (window != nullptr) {
        auto info = WindowTable::instance().lookup(window);
        if (!info) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (info->ownerThread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    return ThreadQueue::current()->setTimer(window, timerId, elapse, timerProc);
}

BOOL KillTimer(HWND window, UINT_PTR timerId) {
    std::shared_ptr<ThreadQueue> queue = ThreadQueue::current();
    if (window != nullptr) {
        auto info = WindowTable::instance().lookup(window);
        if (!info) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // The timer lives in the queue of the window's thread, whoever stops it.
        queue = ThreadQueue::find(info->ownerThread);
    }
    if (queue && queue->killTimer(window, timerId)) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
