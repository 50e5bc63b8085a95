// Posting, sending, peeking, waiting for and dispatching messages.

#include <win32/IBackend.h>
#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

#include "ThreadQueue.h"
#include "WindowTable.h"
#include "internal.h"

using win32core::MessageFilter;
using win32core::MessagePayload;
using win32core::SentMessage;
using win32core::ThreadQueue;
using win32core::WindowTable;

namespace {

// How many DispatchMessageW calls are running on this thread.
thread_local int t_dispatchLevel = 0;
// How many sent messages from other threads this thread is serving.
thread_local int t_servingSent = 0;
// Holds the time of the last message this thread removed from its queue. retrieve sets it only
// when removing, so peeking leaves GetMessageTime unchanged.
thread_local DWORD t_messageTime = 0;

// Stamps the message with the current tick count. The cursor position is always left at 0,0.
MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}};
}

// The queue refusing the message is the only failure here, and it is reported as
// ERROR_NOT_ENOUGH_QUOTA.
bool postTo(ThreadQueue& queue, const MSG& message, std::shared_ptr<MessagePayload> payload) {
    if (queue.post(message, std::move(payload))) return true;
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return false;
}

// HWND_BROADCAST posts to each top-level window, ignores the result of each post and returns TRUE.
// Every target shares the same payload. Any other window goes to the queue of the thread that owns
// it. An unknown window, or an owner thread without a queue, fails with
// ERROR_INVALID_WINDOW_HANDLE.
BOOL postToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  const std::shared_ptr<MessagePayload>& payload) {
    WindowTable& table = WindowTable::instance();
    if (window == HWND_BROADCAST) {
        for (HWND target : table.topLevelWindows()) postToWindow(target, message, wParam, lParam, payload);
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
    return postTo(*queue, makeMessage(window, message, wParam, lParam), payload) ? TRUE : FALSE;
}

// The message gets a null hwnd, which makes it a thread message. DispatchMessageW ignores such
// messages unless they are WM_TIMER with a procedure.
BOOL postToThread(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam,
                  std::shared_ptr<MessagePayload> payload) {
    auto queue = threadId == GetCurrentThreadId() ? ThreadQueue::current() : ThreadQueue::find(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return postTo(*queue, makeMessage(nullptr, message, wParam, lParam), std::move(payload)) ? TRUE : FALSE;
}

// False (with the last error set) when the window filter names no window.
bool makeFilter(MessageFilter& filter, HWND window, UINT first, UINT last) {
    filter.first = first;
    filter.last = last;
    if (window == nullptr) {
        filter.windows = MessageFilter::Windows::All;
        return true;
    }
    // A window argument of -1 selects ThreadOnly instead of naming a window.
    if (reinterpret_cast<intptr_t>(window) == -1) {
        filter.windows = MessageFilter::Windows::ThreadOnly;
        return true;
    }
    // A window filter takes the window's children's messages too.
    filter.targets = WindowTable::instance().windowAndDescendants(window);
    // An empty list means the handle is not in the window table.
    if (filter.targets.empty()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    filter.windows = MessageFilter::Windows::Some;
    return true;
}

// Payloads of messages taken at this level or deeper and not dispatched are
// done with once the thread takes its next message here.
void releaseUndispatchedPayloads(ThreadQueue& queue) {
    // Released entries are moved into a local vector, so their payloads are destroyed only when
    // this function returns, after erase_if has finished. Example: a procedure at level 1 peeks
    // with removal. An undispatched entry taken at level 0 stays, because an outer loop may still
    // dispatch it. Entries taken at level 1 or deeper are dropped.
    auto& taken = queue.takenPayloads();
    std::vector<std::shared_ptr<MessagePayload>> released;
    std::erase_if(taken, [&released](ThreadQueue::TakenPayload& entry) {
        if (entry.dispatching || entry.dispatchLevel < t_dispatchLevel) return false;
        released.push_back(std::move(entry.payload));
        return true;
    });
}

// Sent messages are served before anything is taken. After that the sources are tried in order:
// posted, quit, input, paint, timer. WM_PAINT is synthesized from the update regions and never
// removed, so it keeps coming back until the window validates. Answers false when nothing matches
// the filter.
bool retrieve(ThreadQueue& queue, MSG& message, const MessageFilter& filter, bool remove) {
    win32core::serveSentMessages(queue);
    if (remove) releaseUndispatchedPayloads(queue);
    std::shared_ptr<MessagePayload> payload;
    if (queue.takePosted(message, filter, remove, &payload)) {
        // The payload is recorded with the current dispatch level. DispatchMessageW and
        // holdMessagePayload find it again by comparing lParam with its address.
        if (payload) queue.takenPayloads().push_back({std::move(payload), t_dispatchLevel, false});
    } else if (queue.takeQuit(message, filter, remove)) {
    } else if (queue.takeInput(message, filter, remove)) {
        // Key state and WM_SETCURSOR change only when the input message is removed, not when it is
        // just peeked.
        if (remove) win32core::inputMessageTaken(message);
    } else if (!win32core::findPaintMessage(queue.getThreadId(), filter, message) &&
               !queue.takeTimer(message, filter, remove)) {
        return false;
    }
    if (remove) t_messageTime = message.time;
    return true;
}

} // namespace

namespace win32core {

// Calls with no procedure answer 0 and are not traced. Every call through here is logged as
// "sent". DispatchMessageW logs its own calls as "posted".
LRESULT callWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto info = WindowTable::instance().lookup(window);
    if (!info || !info->procedure) return 0;
    const bool trace = messageTraceEnabled();
    if (trace) traceCall(window, message, wParam, lParam, "sent");
    const LRESULT result = info->procedure(window, message, wParam, lParam);
    if (trace) traceResult(window, message, result);
    return result;
}

// Drains the whole sent list. A message whose window is gone, or is owned by another thread, gets
// ERROR_INVALID_WINDOW_HANDLE instead of a call. done is set only after result or error is
// written. The sender is reached through a weak reference, so a sender that has gone is simply not
// woken.
void serveSentMessages(ThreadQueue& queue) {
    while (std::shared_ptr<SentMessage> sent = queue.popSent()) {
        auto info = WindowTable::instance().lookup(sent->window);
        if (!info || info->ownerThread != GetCurrentThreadId()) {
            sent->error = ERROR_INVALID_WINDOW_HANDLE;
        } else {
            ++t_servingSent;
            sent->result = callWindow(sent->window, sent->message, sent->wParam, sent->lParam);
            --t_servingSent;
        }
        sent->done = true;
        if (auto sender = sent->sender.lock()) sender->wake();
    }
}

// The payload's address becomes lParam, and the queue keeps the payload alive until the message is
// taken and dispatched. A null window posts to the calling thread.
BOOL postMessageWithPayload(HWND window, UINT message, WPARAM wParam, std::shared_ptr<MessagePayload> payload) {
    if (window == nullptr) return postThreadMessageWithPayload(GetCurrentThreadId(), message, wParam, payload);
    return postToWindow(window, message, wParam, reinterpret_cast<LPARAM>(payload.get()), payload);
}

BOOL postThreadMessageWithPayload(DWORD threadId, UINT message, WPARAM wParam,
                                  std::shared_ptr<MessagePayload> payload) {
    const LPARAM lParam = reinterpret_cast<LPARAM>(payload.get());
    return postToThread(threadId, message, wParam, lParam, std::move(payload));
}

// Only the calling thread's taken list is searched. The returned reference keeps the payload alive
// after the queue releases its own. It answers nullptr once that entry has been released.
std::shared_ptr<MessagePayload> holdMessagePayload(const MSG& message) {
    for (const auto& entry : ThreadQueue::current()->takenPayloads()) {
        if (reinterpret_cast<LPARAM>(entry.payload.get()) == message.lParam) return entry.payload;
    }
    return nullptr;
}

} // namespace win32core

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    return postToWindow(window, message, wParam, lParam, nullptr);
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return postToThread(threadId, message, wParam, lParam, nullptr);
}

// A broadcast sends to each top-level window in turn and always answers 0. A window of the calling
// thread is called directly with no queueing. For a window of another thread, a SentMessage is
// pushed to that thread's queue and this thread waits for it to be marked done.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowTable& table = WindowTable::instance();
    if (window == HWND_BROADCAST) {
        for (HWND target : table.topLevelWindows()) SendMessageW(target, message, wParam, lParam);
        return 0;
    }
    auto info = table.lookup(window);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (info->ownerThread == GetCurrentThreadId()) return win32core::callWindow(window, message, wParam, lParam);

    auto target = ThreadQueue::find(info->ownerThread);
    auto self = ThreadQueue::current();
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = self;
    // A target thread with no queue, or a queue that refuses the message, fails like an unknown
    // window.
    if (!target || !target->pushSent(sent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Messages sent to this thread meanwhile are served, so two threads
    // sending to each other do not wait for ever.
    while (!sent->done) {
        win32core::serveSentMessages(*self);
        if (sent->done) break;
        self->wait(-1);
    }
    // An error found on the serving thread, such as the window being gone there, becomes this
    // thread's last error.
    if (sent->error != 0) SetLastError(sent->error);
    return sent->result;
}

// Counts only messages from other threads. A same-thread SendMessageW is a direct call and leaves
// this FALSE.
BOOL InSendMessage() { return t_servingSent > 0 ? TRUE : FALSE; }

// The back end runs its pending work before the queue is looked at.
BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeOptions) {
    MessageFilter filter;
    if (message == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (!makeFilter(filter, window, filterMin, filterMax)) return FALSE;
    if (win32core::IBackend* backend = win32core::getBackend()) backend->runPending();
    return retrieve(*ThreadQueue::current(), *message, filter, (removeOptions & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Answers -1 for a null MSG or an unknown filter window, FALSE for WM_QUIT and TRUE otherwise. It
// loops, waiting on the queue, until a message matches.
BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    MessageFilter filter;
    if (message == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return -1;
    }
    if (!makeFilter(filter, window, filterMin, filterMax)) return -1;
    auto queue = ThreadQueue::current();
    for (;;) {
        if (retrieve(*queue, *message, filter, true)) return message->message == WM_QUIT ? FALSE : TRUE;
        // The filtered window may have been destroyed while we waited.
        if (filter.windows == MessageFilter::Windows::Some && !WindowTable::instance().isValid(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        queue->wait(-1);
    }
}

// Peeks without removing anything, which also serves sent messages, and waits only when nothing at
// all is available. Sent messages that woke the wait are served before returning.
BOOL WaitMessage() {
    auto queue = ThreadQueue::current();
    MSG message;
    if (!retrieve(*queue, message, MessageFilter{}, false)) queue->wait(-1);
    win32core::serveSentMessages(*queue);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (message == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A WM_TIMER with a nonzero lParam goes to the timer procedure instead of the window. The
    // procedure gets the current tick count as its last argument, and dispatch answers 0.
    if (message->message == WM_TIMER && message->lParam != 0) {
        // Only a procedure of a live timer of this thread is called: a posted
        // WM_TIMER must not be able to call an arbitrary address.
        auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        if (!ThreadQueue::current()->hasTimerProcedure(procedure)) return 0;
        procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    // Thread messages without a timer procedure are not dispatched.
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

    // Marks the first entry with this lParam that is not already being dispatched. A nested
    // dispatch of the same payload therefore finds no free entry and leaves the outer dispatch's
    // entry alone.
    auto& taken = ThreadQueue::current()->takenPayloads();
    MessagePayload* payload = nullptr;
    for (auto& entry : taken) {
        if (reinterpret_cast<LPARAM>(entry.payload.get()) != message->lParam || entry.dispatching) continue;
        entry.dispatching = true;
        payload = entry.payload.get();
        break;
    }
    const bool trace = win32core::messageTraceEnabled();
    if (trace) win32core::traceCall(message->hwnd, message->message, message->wParam, message->lParam, "posted");
    // The raised level makes retrieve calls inside the procedure keep payloads taken outside this
    // dispatch.
    ++t_dispatchLevel;
    const LRESULT result = info->procedure(message->hwnd, message->message, message->wParam, message->lParam);
    --t_dispatchLevel;
    if (trace) win32core::traceResult(message->hwnd, message->message, result);
    // The entry is found again by pointer identity, because the list may have grown or shrunk
    // during the call. The payload moved into released is destroyed when this block ends.
    if (payload) {
        // The procedure may have taken messages itself; the list is looked up again.
        std::shared_ptr<MessagePayload> released;
        auto& list = ThreadQueue::current()->takenPayloads();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->payload.get() != payload || !it->dispatching) continue;
            released = std::move(it->payload);
            list.erase(it);
            break;
        }
    }
    return result;
}

// Goes to the calling thread's queue. No window is involved.
void PostQuitMessage(int exitCode) { ThreadQueue::current()->postQuit(exitCode); }

DWORD GetMessageTime() { return t_messageTime; }

// A window must belong to the calling thread, or the call fails with ERROR_ACCESS_DENIED. A null
// window is allowed. The timer is always set on the calling thread's queue.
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

// A null window stops a timer of the calling thread's queue. Any failure, including an owner
// thread without a queue, is reported as ERROR_INVALID_PARAMETER.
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
