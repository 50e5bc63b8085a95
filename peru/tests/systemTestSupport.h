#pragma once
// Helpers of the system-object and message-window tests: a stepped clock for
// the window layer, a thread that owns a system object and runs its loop, and
// recording actions, workers and listeners.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <win32/win32core.h>
#include <win32/winbase.h>

#include "peru/CObject.h"
#include "peru/IAction.h"
#include "peru/IWorker.h"
#include "peru/IWorkerManager.h"
#include "peru/createObject.h"
#include "peru/win32/CSystem.h"

namespace peru::test {

inline std::atomic<ULONGLONG> steppedNow{5000000};
inline ULONGLONG steppedTicks() { return steppedNow.load(); }

// Replaces the window layer's clock while it lives.
struct CSteppedClock {
    CSteppedClock() { win32core::setTickSource(&steppedTicks); }
    ~CSteppedClock() { win32core::setTickSource(nullptr); }
    void advance(ULONGLONG ms) {
        steppedNow += ms;
        win32core::wakeAllThreads();
    }
};

// Generous: CI runs many sanitized test processes on two cores.
inline constexpr auto PATIENCE = std::chrono::seconds(20);

// Records the thread and order of its runs into a shared log.
class CRecordingAction : public CObject, public IAction {
public:
    CRecordingAction(int id, std::vector<int>* log, std::mutex* lock, std::function<void()> extra = {})
        : m_id(id), m_log(log), m_lock(lock), m_extra(std::move(extra)) {}
    void execute() override {
        {
            std::lock_guard<std::mutex> guard(*m_lock);
            m_log->push_back(m_id);
            threadId = GetCurrentThreadId();
        }
        if (m_extra) m_extra();
    }
    std::atomic<DWORD> threadId{0};

private:
    int m_id;
    std::vector<int>* m_log;
    std::mutex* m_lock;
    std::function<void()> m_extra;
};

class CCountingWorker : public CObject, public IWorker {
public:
    explicit CCountingWorker(int interval = 0) : m_interval(interval) {}
    void doWork() override {
        ++runs;
        if (action) action();
    }
    int getInterval() override { return m_interval; }
    void addManager(IWorkerManager* manager) override { managers.push_back(manager); }
    void removeManager(IWorkerManager* manager) override { removedManagers.push_back(manager); }

    std::atomic<int> runs{0};
    std::function<void()> action;
    std::vector<IWorkerManager*> managers;
    std::vector<IWorkerManager*> removedManagers;

private:
    int m_interval;
};

// A system object made on a thread of its own, as the GUI thread makes the
// process-wide one; tasks run on that thread, run() included.
class CSystemThread {
public:
    CSystemThread() {
        std::promise<void> ready;
        auto started = ready.get_future();
        m_thread = std::thread([this, &ready] {
            system = createObject<win32::CSystem>(__FILE__, __LINE__);
            threadId = GetCurrentThreadId();
            ready.set_value();
            serve();
            system = nullptr;
        });
        started.wait();
    }
    ~CSystemThread() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Runs the task on the system's thread and returns once it finished.
    void call(std::function<void()> task) {
        auto done = post(std::move(task));
        done.wait();
    }
    // Starts the task on the system's thread; the future tells when it ends.
    std::future<void> post(std::function<void()> task) {
        auto packaged = std::make_shared<std::packaged_task<void()>>(std::move(task));
        auto future = packaged->get_future();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_tasks.push_back([packaged] { (*packaged)(); });
        }
        m_wake.notify_all();
        return future;
    }

    P<win32::CSystem> system;
    DWORD threadId = 0;

private:
    void serve() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_wake.wait(guard, [this] { return m_stop || !m_tasks.empty(); });
                if (m_tasks.empty()) return;
                task = std::move(m_tasks.front());
                m_tasks.erase(m_tasks.begin());
            }
            task();
        }
    }

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<std::function<void()>> m_tasks;
    bool m_stop = false;
};

} // namespace peru::test
