#include "ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <vector>

namespace zep {
namespace {

TEST(ThreadPool, WaitAllWithNothingHandedInReturnsAtOnce) {
    ThreadPool pool(4);
    pool.waitAll();
    EXPECT_EQ(pool.threadCount(), 4u);
}

TEST(ThreadPool, AlwaysHasAWorker) {
    ThreadPool pool;
    EXPECT_GE(pool.threadCount(), 1u);
    const unsigned hardware = std::thread::hardware_concurrency();
    EXPECT_EQ(pool.threadCount(), hardware == 0 ? 1u : hardware);
}

TEST(ThreadPool, RunsEveryTaskOnceAndWaitsForTheLast) {
    ThreadPool pool(4);
    std::vector<std::atomic<int>> runs(10);
    std::atomic<int> finished{0};
    for (int i = 0; i < 10; ++i) {
        pool.enqueue([&, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 3));
            ++runs[i];
            ++finished;
        });
    }
    pool.waitAll();
    EXPECT_EQ(finished.load(), 10);
    for (const auto& count : runs)
        EXPECT_EQ(count.load(), 1);
}

TEST(ThreadPool, StartsTasksInTheOrderHandedIn) {
    ThreadPool pool(1);
    std::vector<int> order;
    for (int i = 0; i < 20; ++i)
        pool.enqueue([&order, i] { order.push_back(i); });
    pool.waitAll();
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
}

// A task that throws does not end the process: the other tasks run, waitAll
// rethrows the first failure once all have ended, and the pool stays usable.
TEST(ThreadPool, WaitAllRethrowsTheFirstFailureAfterAllTasksEnded) {
    ThreadPool pool(3);
    std::atomic<int> finished{0};
    for (int i = 0; i < 9; ++i) {
        pool.enqueue([&finished, i] {
            ++finished;
            if (i == 4)
                throw std::length_error("task four");
        });
    }
    EXPECT_THROW(pool.waitAll(), std::length_error);
    EXPECT_EQ(finished.load(), 9);
    pool.enqueue([&finished] { ++finished; });
    EXPECT_NO_THROW(pool.waitAll());
    EXPECT_EQ(finished.load(), 10);
}

TEST(ThreadPool, DestructionDropsQueuedTasks) {
    std::promise<void> release;
    std::atomic<int> started{0};
    std::atomic<int> queuedRuns{0};
    auto pool = std::make_unique<ThreadPool>(1);
    std::shared_future<void> released = release.get_future().share();
    pool->enqueue([&started, released] {
        ++started;
        released.wait();
    });
    for (int i = 0; i < 5; ++i)
        pool->enqueue([&queuedRuns] { ++queuedRuns; });
    while (started.load() == 0)
        std::this_thread::yield();
    std::thread destroyer([&pool] { pool.reset(); });
    // Give the destructor time to clear the running flag before the first task
    // ends; a late flag would only let queued tasks run, not hang.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    release.set_value();
    destroyer.join();
    EXPECT_EQ(queuedRuns.load(), 0);
}

TEST(ThreadPool, DestroyingAnIdlePoolJoinsItsThreads) {
    for (int i = 0; i < 20; ++i) {
        ThreadPool pool(8);
    }
    SUCCEED();
}

}  // namespace
}  // namespace zep
