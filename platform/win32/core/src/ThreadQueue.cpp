/*
 * Implements per-thread message queues on Linux descriptors, kept in a process-wide registry keyed
 * by thread id. Any thread can post, send, queue a call or post quit: each appends under the
 * queue's mutex and then writes the eventfd, which makes the epoll descriptor readable. The owner
 * thread pulls items through the pop and take methods and blocks in wait. The timerfd is rearmed
 * to the earliest due timer whenever the timer list changes or a timer fires. current creates a
 * thread's queue lazily, and a thread-local holder tears it down at thread exit by failing pending
 * sends and releasing the thread's windows.
 */
#include "ThreadQueue.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <stdexcept>

#include <win32/IBackend.h>

#include "WindowTable.h"

namespace win32core {

namespace {

// Leaked on purpose: threads may still end while static objects are destroyed.
struct QueueRegistry {
    std::mutex lock;
    // Maps a thread id to its queue, so other threads can reach it through find; guarded by lock.
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& registry() {
    // Allocated once and never deleted, so the registry outlives every static destructor.
    static QueueRegistry* instance = new QueueRegistry;
    return *instance;
}

// Set once the thread's queue has ended (the thread is finishing): calls made
// after that, from destructors of thread-local or static objects, get a
// queue of their own that nobody else can reach.
thread_local bool t_queueEnded = false;

// Ends the thread's queue when the thread ends: its windows die with it, as
// on Windows, without messages.
struct CurrentQueueHolder {
    std::shared_ptr<ThreadQueue> queue;

    // The flag is set first, so a current call made during teardown gets a private queue instead
    // of registering a new one. Pending sends are failed before the windows go, and removing the
    // registry entry makes find return null from then on.
    ~CurrentQueueHolder() {
        t_queueEnded = true;
        if (!queue) return;
        queue->abandonSentMessages();
        WindowTable& table = WindowTable::instance();
        // windowsOfThread returns a copy, so releasing while iterating does not disturb the list.
        for (HWND window : table.windowsOfThread(queue->getThreadId())) table.release(window);
        std::lock_guard<std::mutex> guard(registry().lock);
        registry().queues.erase(queue->getThreadId());
        queue.reset();
    }
};

thread_local CurrentQueueHolder t_currentQueue;

} // namespace

bool MessageFilter::matchesNumber(UINT message) const {
    // Zero for both bounds means no range, as in Get/PeekMessage. Otherwise the range is
    // inclusive: first 0x100 and last 0x109 match both ends, and first above last matches nothing.
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool MessageFilter::matchesWindow(HWND window) const {
    switch (windows) {
    case Windows::ThreadOnly: return window == nullptr;
    case Windows::Some: return std::find(targets.begin(), targets.end(), window) != targets.end();
    case Windows::All: return true;
    }
    return true;
}

bool MessageFilter::matches(const MSG& message) const {
    return matchesWindow(message.hwnd) && matchesNumber(message.message);
}

ThreadQueue::ThreadQueue(DWORD threadId) : m_threadId(threadId) {
    // All three descriptors are non-blocking, so drainFds can read until a descriptor is empty
    // without stalling.
    m_epollFd = epoll_create1(EPOLL_CLOEXEC);
    m_eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    // A throwing constructor skips the destructor, so descriptors that did open are closed here.
    if (m_epollFd < 0 || m_eventFd < 0 || m_timerFd < 0) {
        if (m_epollFd >= 0) close(m_epollFd);
        if (m_eventFd >= 0) close(m_eventFd);
        if (m_timerFd >= 0) close(m_timerFd);
        throw std::runtime_error("cannot create a thread message queue");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_eventFd;
    // Both descriptors are level-triggered on EPOLLIN, so the epoll descriptor stays readable
    // until drainFds empties their counters.
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_eventFd, &event);
    event.data.fd = m_timerFd;
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_timerFd, &event);
}

ThreadQueue::~ThreadQueue() {
    close(m_timerFd);
    close(m_eventFd);
    close(m_epollFd);
}

std::shared_ptr<ThreadQueue> ThreadQueue::current() {
    // After the thread's queue has ended, each call returns a fresh, unregistered queue that no
    // other thread can find.
    if (t_queueEnded) return std::make_shared<ThreadQueue>(GetCurrentThreadId());
    if (!t_currentQueue.queue) {
        auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
        std::lock_guard<std::mutex> guard(registry().lock);
        // operator[] replaces any earlier entry for the same thread id.
        registry().queues[queue->getThreadId()] = queue;
        t_currentQueue.queue = queue;
    }
    return t_currentQueue.queue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::find(DWORD threadId) {
    std::lock_guard<std::mutex> guard(registry().lock);
    auto found = registry().queues.find(threadId);
    return found == registry().queues.end() ? nullptr : found->second;
}

void ThreadQueue::wakeAll() {
    std::lock_guard<std::mutex> guard(registry().lock);
    for (auto& entry : registry().queues) entry.second->wake();
}

void ThreadQueue::wake() {
    // The backend, if any, is woken first; then the eventfd counter is raised, retrying if a
    // signal interrupts the write. A write that would overflow fails only while the counter is
    // already non-zero, so the descriptor is readable anyway.
    if (IBackend* backend = getBackend()) backend->wake(m_threadId);
    const uint64_t one = 1;
    ssize_t written;
    do {
        written = write(m_eventFd, &one, sizeof one);
    } while (written < 0 && errno == EINTR);
}

bool ThreadQueue::post(const MSG& message, std::shared_ptr<MessagePayload> payload) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The payload is not stored; it is released when the parameter goes out of scope.
        if (m_posted.size() >= POSTED_MESSAGE_LIMIT) return false;
        m_posted.push_back(Posted{message, std::move(payload)});
    }
    wake();
    return true;
}

void ThreadQueue::postInput(const MSG& message) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Unlike post, a full input queue drops the message without telling the caller.
        if (m_input.size() >= POSTED_MESSAGE_LIMIT) return;
        m_input.push_back(message);
    }
    wake();
}

void ThreadQueue::postQuit(int exitCode) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only one quit is kept: a later call replaces the exit code of an untaken one.
        m_quitPosted = true;
        m_quitCode = exitCode;
    }
    wake();
}

bool ThreadQueue::pushSent(const std::shared_ptr<SentMessage>& sent) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Once the queue has ended, a send is refused, so its sender does not wait for a reply
        // that never comes.
        if (m_ended) return false;
        m_sent.push_back(sent);
    }
    wake();
    return true;
}

std::shared_ptr<SentMessage> ThreadQueue::popSent() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_sent.empty()) return nullptr;
    std::shared_ptr<SentMessage> sent = m_sent.front();
    m_sent.pop_front();
    return sent;
}

void ThreadQueue::abandonSentMessages() {
    std::deque<std::shared_ptr<SentMessage>> abandoned;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // m_ended is set under the same lock that pushSent checks, so no send can slip in after
        // the swap. Senders are notified outside the lock.
        m_ended = true;
        abandoned.swap(m_sent);
    }
    for (const auto& sent : abandoned) {
        // error is written before the atomic done flag, so a sender that sees done also sees the
        // error. Waking the sender's queue lets its wait return and check the flag.
        sent->error = ERROR_INVALID_WINDOW_HANDLE;
        sent->done = true;
        if (auto sender = sent->sender.lock()) sender->wake();
    }
}

bool ThreadQueue::takePosted(MSG& message, const MessageFilter& filter, bool remove,
                             std::shared_ptr<MessagePayload>* payload) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Takes the oldest matching message; non-matching ones keep their place.
    for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
        if (!filter.matches(it->message)) continue;
        message = it->message;
        if (remove) {
            // The payload moves out only on removal, so peeking leaves it with the queued message.
            if (payload) *payload = std::move(it->payload);
            m_posted.erase(it);
        }
        return true;
    }
    return false;
}

bool ThreadQueue::takeQuit(MSG& message, const MessageFilter& filter, bool remove) {
    std::lock_guard<std::mutex> guard(m_lock);
    // WM_QUIT ignores the number range, as on Windows, but not a window filter:
    // it belongs to no window, and purging one window's messages must not eat it.
    if (!m_quitPosted || filter.windows != MessageFilter::Windows::All) return false;
    // Built fresh on each take, with the exit code in wParam.
    message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, GetTickCount(), {0, 0}};
    if (remove) m_quitPosted = false;
    return true;
}

bool ThreadQueue::takeInput(MSG& message, const MessageFilter& filter, bool remove) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_input.begin(); it != m_input.end(); ++it) {
        if (!filter.matches(*it)) continue;
        message = *it;
        if (remove) m_input.erase(it);
        return true;
    }
    return false;
}

bool ThreadQueue::takeTimer(MSG& message, const MessageFilter& filter, bool remove) {
    // Checked before taking the lock: a range that excludes WM_TIMER cannot match any tick.
    if (!filter.matchesNumber(WM_TIMER)) return false;
    const ULONGLONG time = now();
    std::lock_guard<std::mutex> guard(m_lock);
    for (Timer& timer : m_timers) {
        // Picks the first due timer in list order, not the one due earliest.
        if (timer.due > time) continue;
        MSG tick{timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure),
                 static_cast<DWORD>(time), {0, 0}};
        if (!filter.matches(tick)) continue;
        message = tick;
        if (remove) {
            // The next due time counts from now, not from the old due time. E.g. with a 100 ms
            // interval taken 350 ms late, one WM_TIMER is produced and the next comes 100 ms
            // later.
            timer.due = time + timer.interval;
            armTimerFdLocked();
        }
        return true;
    }
    return false;
}

void ThreadQueue::armTimerFdLocked() {
    itimerspec spec{};
    if (!m_timers.empty()) {
        // Linear scan for the earliest due time.
        ULONGLONG earliest = m_timers.front().due;
        for (const Timer& timer : m_timers) earliest = std::min(earliest, timer.due);
        const ULONGLONG current = now();
        // At least 1 ms: a zero value would disarm the timer.
        const ULONGLONG delay = earliest > current ? earliest - current : 1;
        // Milliseconds to timespec: a delay of 1500 becomes 1 s and 500000000 ns.
        spec.it_value.tv_sec = static_cast<time_t>(delay / 1000);
        spec.it_value.tv_nsec = static_cast<long>(delay % 1000) * 1000000L;
    }
    // An empty timer list leaves spec zeroed, which disarms the timerfd.
    timerfd_settime(m_timerFd, 0, &spec, nullptr);
}

void ThreadQueue::drainFds() {
    uint64_t value;
    // Reads until the non-blocking descriptor reports empty; this resets the eventfd counter and
    // the timerfd expiration count.
    while (read(m_eventFd, &value, sizeof value) > 0) {
    }
    while (read(m_timerFd, &value, sizeof value) > 0) {
    }
}

void ThreadQueue::wait(int timeoutMs) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Rearms first, so a timer that came due without being taken makes the wait return at
        // once.
        armTimerFdLocked();
    }
    IBackend* backend = getBackend();
    // The backend may do the waiting itself; when it reports true, the descriptors are drained and
    // epoll is skipped.
    if (backend && backend->wait(m_epollFd, timeoutMs)) {
        drainFds();
        return;
    }
    epoll_event events[2];
    // The returned events are not inspected: any readiness just means the take methods should look
    // again.
    const int count = epoll_wait(m_epollFd, events, 2, timeoutMs);
    if (count > 0) drainFds();
}

UINT_PTR ThreadQueue::setTimer(HWND window, UINT_PTR timerId, UINT elapse, TIMERPROC procedure) {
    // Clamps the interval into [USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM].
    const UINT interval = std::min(std::max(elapse, USER_TIMER_MINIMUM), USER_TIMER_MAXIMUM);
    std::lock_guard<std::mutex> guard(m_lock);
    // For thread timers, an id that names no existing thread timer is replaced by the next counter
    // value. A known id resets that timer instead.
    if (window == nullptr) {
        bool known = false;
        for (const Timer& timer : m_timers) known = known || (timer.window == nullptr && timer.id == timerId);
        if (!known) timerId = ++m_nextThreadTimerId;
    }
    const ULONGLONG due = now() + interval;
    for (Timer& timer : m_timers) {
        if (timer.window == window && timer.id == timerId) {
            // Replacing resets the interval, the due time and the procedure.
            timer = Timer{window, timerId, interval, due, procedure};
            armTimerFdLocked();
            return timerId;
        }
    }
    m_timers.push_back(Timer{window, timerId, interval, due, procedure});
    armTimerFdLocked();
    return timerId;
}

bool ThreadQueue::killTimer(HWND window, UINT_PTR timerId) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        // Both the window and the id must match; the same id under another window is a different
        // timer.
        if (it->window != window || it->id != timerId) continue;
        m_timers.erase(it);
        armTimerFdLocked();
        return true;
    }
    return false;
}

bool ThreadQueue::hasTimerProcedure(TIMERPROC procedure) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Timer& timer : m_timers) {
        if (timer.procedure == procedure) return true;
    }
    return false;
}

void ThreadQueue::forgetWindow(HWND window) {
    // Payloads are released after the lock: their destructors may post.
    std::vector<std::shared_ptr<MessagePayload>> dropped;
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_timers, [window](const Timer& timer) { return timer.window == window; });
    std::erase_if(m_posted, [window, &dropped](Posted& posted) {
        if (posted.message.hwnd != window) return false;
        if (posted.payload) dropped.push_back(std::move(posted.payload));
        return true;
    });
    std::erase_if(m_input, [window](const MSG& message) { return message.hwnd == window; });
    // Rearms, since removed timers may have set the earliest due time.
    armTimerFdLocked();
}

void ThreadQueue::queueAPC(PAPCFUNC function, ULONG_PTR data) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_apcs.push_back(APC{function, data});
    }
    wake();
}

bool ThreadQueue::hasAPCs() {
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_apcs.empty();
}

int ThreadQueue::runAPCs() {
    // Only the calls queued so far: a call that queues another does not keep
    // this pass going.
    std::deque<APC> due;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The batch is taken under the lock, and the calls run outside it, so a call can queue
        // more without deadlocking.
        due.swap(m_apcs);
    }
    int count = 0;
    while (!due.empty()) {
        const APC apc = due.front();
        due.pop_front();
        apc.function(apc.data);
        ++count;
    }
    return count;
}

} // namespace win32core
