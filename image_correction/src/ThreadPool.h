#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace zep {

// The worker threads of one engine instance. They start with the pool, run
// tasks in the order they were handed in, and are stopped and joined when the
// pool is destroyed. The image operations cut their work into one task per
// thread and wait for all of them.
class ThreadPool {
public:
    using Task = std::function<void()>;

    // threadCount 0: one thread per hardware thread. The pool always has at
    // least one thread, also when the platform reports none.
    explicit ThreadPool(unsigned threadCount = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    std::size_t threadCount() const { return threads_.size(); }
    void enqueue(Task task);
    // Returns when every task handed in so far has ended; then rethrows the
    // first failure of a task since the last wait.
    void waitAll();
    // As waitAll, but drops a failure of a task instead of rethrowing it.
    void waitAllQuietly() noexcept;

private:
    void workerLoop();
    void waitForPending() noexcept;
    void stop() noexcept;

    std::vector<std::thread> threads_;
    std::list<Task> tasks_;            // guarded by queueLock_
    int pending_ = 0;                  // guarded by pendingLock_
    std::exception_ptr firstFailure_;  // guarded by pendingLock_
    bool running_ = true;              // guarded by queueLock_
    std::condition_variable taskAvailable_;
    std::condition_variable allDone_;
    std::mutex pendingLock_;
    std::mutex queueLock_;
};

}  // namespace zep
