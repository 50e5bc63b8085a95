/*
 * Checks the mutex returned by createMutex and by the win32 factory. The owner may lock it again
 * while other threads are kept out, and CMutexLock releases it when its scope ends. Eight threads
 * increment a shared counter under the lock without losing updates. Every check made from a second
 * thread uses tryLock(0), so the check returns at once instead of blocking the test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "peru/CMutexLock.h"
#include "peru/IMutex.h"
#include "peru/win32/CMutexFactory.h"
#include "peru/createObject.h"

namespace peru {
namespace {

TEST(Mutex, OwnerMayLockAgainOthersMayNot) {
    P<IMutex> mutex = createMutex();
    CMutexLock outer(mutex);
    {
        CMutexLock nested(mutex);
        // Succeeds because this thread already owns the mutex; the matching unlock keeps the lock
        // count balanced with the outer and nested locks.
        EXPECT_TRUE(mutex->tryLock(0));
        mutex->unlock();
    }
    bool otherGotIt = true;
    // outer still holds the mutex here, so the other thread's tryLock(0) must fail at once.
    std::thread other([&] { otherGotIt = mutex->tryLock(0); });
    other.join();
    EXPECT_FALSE(otherGotIt);
}

TEST(Mutex, ScopedLockReleasesOnExit) {
    P<IMutex> mutex = createObject<win32::CMutexFactory>(__FILE__, __LINE__)->createMutex();
    { CMutexLock lock(mutex); }
    bool otherGotIt = false;
    std::thread other([&] {
        otherGotIt = mutex->tryLock(0);
        // Releases the mutex again if it was taken, so the thread does not end while owning it.
        if (otherGotIt) mutex->unlock();
    });
    other.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Mutex, SerialisesIncrementsFromManyThreads) {
    P<IMutex> mutex = createMutex();
    int counter = 0;  // guarded by mutex
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                CMutexLock lock(mutex);
                ++counter;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // 8 threads times 5000 increments is 40000; any increment lost to an unguarded race would show
    // as a smaller count.
    EXPECT_EQ(8 * 5000, counter);
}

} // namespace
} // namespace peru
