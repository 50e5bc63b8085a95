// Framework threads: joining, the thread's own reference, held and unheld
// targets, thread ids, the main thread, priorities, the release of a
// thread's thread-local objects when it ends, and alertable yields.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include <win32/win32core.h>
#include <win32/winbase.h>

#include "peru/CError.h"
#include "peru/CObject.h"
#include "peru/CThreadLocalStorage.h"
#include "peru/ISignalFactory.h"
#include "peru/IThreadManager.h"
#include "peru/createObject.h"

namespace peru::test {
namespace {

// A thread body that counts its destructions and waits for its stop signal.
class CWorker : public CObject {
public:
    // A null counter leaves destructions uncounted. A non-null one must outlive the worker.
    explicit CWorker(std::atomic<int>* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CWorker() override {
        if (m_destroyed) ++*m_destroyed;
    }

    // The started signal lets a test know the body is running before it blocks. stop->wait(-1) has
    // no time limit, so finishedBody turns true only after stop is set.
    void runUntilStopped() {
        started->set();
        stop->wait(-1);
        finishedBody = true;
    }
    void returnAtOnce() { finishedBody = true; }

    P<ISignal> started = createSignal();
    P<ISignal> stop = createSignal();
    std::atomic<bool> finishedBody{false};

private:
    // Not owned. It points into the test's stack frame.
    std::atomic<int>* m_destroyed;
};

// Every test reaches the same global manager through this accessor.
const P<IThreadManager>& threads() { return getGlobalObject<IThreadManager>(); }

// Polls until the condition holds or about ten seconds passed.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more check after the last sleep, so a condition that turns true during it is not missed.
    return condition();
}

TEST(ThreadTest, JoinOfAFinishedThreadReturnsTrueEveryTime) {
    P<CWorker> worker = createObject<CWorker>(__FILE__, __LINE__);
    // The final true makes the thread hold a reference to the worker. returnAtOnce ends the body
    // immediately.
    P<IThread> thread = threads()->createThread(CRunCallback(worker.get(), &CWorker::returnAtOnce, true));
    // join(0) waits until the body ends, so finishedBody is already set. Joining a finished thread
    // again, with any timeout, keeps returning true.
    EXPECT_TRUE(thread->join(0));
    EXPECT_TRUE(worker->finishedBody);
    EXPECT_TRUE(thread->join(0));
    EXPECT_TRUE(thread->join(50));
}

TEST(ThreadTest, JoinTimeOutThrowsAndLeavesTheThreadRunning) {
    P<CWorker> worker = createObject<CWorker>(__FILE__, __LINE__);
    P<IThread> thread =
        threads()->createThread(CRunCallback(worker.get(), &CWorker::runUntilStopped, true));
    // Waiting for started guarantees the body is blocked in stop->wait, so join(50) can only time
    // out.
    ASSERT_TRUE(worker->started->wait(-1));
    try {
        // A timeout does not return false. It throws a CError with the message checked below.
        thread->join(50);
        FAIL() << "join(50) returned";
    } catch (const CError& error) {
        EXPECT_EQ(error.getMessage(), String("timeout for thread join reached"));
        EXPECT_EQ(error.getTitle(), String("Error"));
    }
    EXPECT_FALSE(worker->finishedBody);
    // The stop signal comes from another thread, because the test thread is about to block in
    // join.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        worker->stop->set();
    });
    // A zero timeout waits without limit, until the stopper sets stop about 50 ms later.
    EXPECT_TRUE(thread->join(0));
    EXPECT_TRUE(worker->finishedBody);
    stopper.join();
}

TEST(ThreadTest, NegativeJoinTimeOutWaitsWithoutLimit) {
    P<CWorker> worker = createObject<CWorker>(__FILE__, __LINE__);
    P<IThread> thread =
        threads()->createThread(CRunCallback(worker.get(), &CWorker::runUntilStopped, true));
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        worker->stop->set();
    });
    // A negative timeout behaves like zero.
    EXPECT_TRUE(thread->join(-5));
    EXPECT_TRUE(worker->finishedBody);
    stopper.join();
}

TEST(ThreadTest, ReleasingTheLastPointerLeavesTheThreadRunning) {
    std::atomic<int> destroyed{0};
    P<CWorker> worker = createObject<CWorker>(__FILE__, __LINE__, &destroyed);
    // The signal is copied out so it can still be set after the worker pointer is dropped.
    P<ISignal> stop = worker->stop;
    P<IThread> thread =
        threads()->createThread(CRunCallback(worker.get(), &CWorker::runUntilStopped, true));
    ASSERT_TRUE(worker->started->wait(-1));
    // This raw pointer stays usable because the running thread still references the worker, as
    // destroyed == 0 confirms before it is read.
    CWorker* body = worker.get();
    thread = nullptr;
    worker = nullptr;
    // The thread object holds the target, and the thread holds its object.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_FALSE(body->finishedBody);
    stop->set();
    // Once the body returns, the thread drops its reference and the worker is destroyed exactly
    // once.
    EXPECT_TRUE(eventually([&] { return destroyed.load() == 1; }));
}

TEST(ThreadTest, HeldDecidesWhetherTheThreadReferencesItsTarget) {
    for (bool held : {false, true}) {
        P<CWorker> worker = createObject<CWorker>(__FILE__, __LINE__);
        // before already counts the test's own pointer.
        const int32_t before = worker->getRefCount();
        P<IThread> thread =
            threads()->createThread(CRunCallback(worker.get(), &CWorker::runUntilStopped, held));
        ASSERT_TRUE(worker->started->wait(-1));
        // With held the thread adds exactly one reference while running. Without it the count is
        // unchanged.
        EXPECT_EQ(worker->getRefCount(), before + (held ? 1 : 0)) << held;
        worker->stop->set();
        thread->join(0);
        thread = nullptr;
        // The thread gives its own reference back just after the body ends.
        EXPECT_TRUE(eventually([&] { return worker->getRefCount() == before; })) << held;
    }
}

TEST(ThreadTest, ThreadIdIsTheIdSeenInsideTheBody) {
    std::atomic<int64_t> inside{0};
    std::atomic<int64_t> systemId{0};
    std::atomic<bool> mainInside{true};
    // No target object and nothing held. The captured locals outlive the thread because join(0)
    // runs before the test returns.
    P<IThread> thread = threads()->createThread(CRunCallback(nullptr, false, [&] {
        inside = threads()->getCurrentThreadId();
        systemId = static_cast<int64_t>(syscall(SYS_gettid));
        mainInside = threads()->isMainThread();
    }));
    // Read right after creation, the id already equals the one seen inside the body.
    const int64_t reported = thread->getThreadId();
    thread->join(0);
    EXPECT_NE(reported, 0);
    EXPECT_EQ(reported, inside.load());
    // Thread ids are kernel thread ids from gettid.
    EXPECT_EQ(reported, systemId.load());
    EXPECT_NE(reported, threads()->getCurrentThreadId());
    EXPECT_FALSE(mainInside.load());
}

TEST(ThreadTest, TheStartUpThreadIsTheMainThread) {
    // gtest runs the tests on the thread that started the process.
    ASSERT_EQ(syscall(SYS_gettid), getpid());
    EXPECT_TRUE(threads()->isMainThread());
    // On Linux the kernel id of the first thread equals the process id.
    EXPECT_EQ(threads()->getCurrentThreadId(), static_cast<int64_t>(getpid()));
    std::atomic<bool> onStdThread{true};
    // A thread the manager did not create is not the main thread either.
    std::thread([&] { onStdThread = threads()->isMainThread(); }).join();
    EXPECT_FALSE(onStdThread.load());
}

// Whether this process may lower a nice value again (root, CAP_SYS_NICE or
// RLIMIT_NICE); tests must hold either way.
bool canRaisePriority() {
    // The checks run on a separate std::thread so niceness changes touch only that thread. Moving
    // to 19 always works. Returning to base proves the right to raise priority, and only when base
    // was below 19.
    bool allowed = false;
    std::thread([&] {
        const id_t self = static_cast<id_t>(syscall(SYS_gettid));
        const int base = getpriority(PRIO_PROCESS, self);
        setpriority(PRIO_PROCESS, self, 19);
        allowed = setpriority(PRIO_PROCESS, self, base) == 0 && base < 19;
    }).join();
    return allowed;
}

// The body waits on leveled so that both setPriority calls land before it reads its own nice
// value. The result is therefore the effect of the second level after the first.
int niceAfter(int32_t firstLevel, int32_t secondLevel) {
    std::atomic<int> nice{0};
    P<ISignal> leveled = createSignal();
    P<IThread> thread = threads()->createThread(CRunCallback(nullptr, false, [&] {
        leveled->wait(-1);
        nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    }));
    thread->setPriority(firstLevel);
    thread->setPriority(secondLevel);
    leveled->set();
    thread->join(0);
    return nice.load();
}

TEST(ThreadTest, PriorityLevelsMapToNiceValues) {
    // Recorded to check afterwards that only the target threads changed, not the test thread.
    const int base = getpriority(PRIO_PROCESS, 0);
    // Lowering never needs a privilege.
    EXPECT_EQ(niceAfter(3, 0), 19);
    if (!canRaisePriority()) {
        // Refused rises keep the priority and throw nothing.
        EXPECT_EQ(niceAfter(0, 6), 19);
        EXPECT_EQ(niceAfter(0, 3), 19);
        return;
    }
    struct Case {
        int32_t level;
        int nice;
    };
    // Every case starts from level 0. Levels 0 to 6 map to nice values from 19 down to -20. The
    // out-of-range levels 7, -1 and 100 give nice 0, the same as level 3.
    const Case cases[] = {{0, 19}, {1, 10}, {2, 5}, {3, 0}, {4, -5}, {5, -10},
                          {6, -20}, {7, 0}, {-1, 0}, {100, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(niceAfter(0, c.level), c.nice) << c.level;
    }
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), base);
}

TEST(ThreadTest, SetPriorityOnAFinishedThreadDoesNothing) {
    P<IThread> thread = threads()->createThread(CRunCallback(nullptr, false, [] {}));
    thread->join(0);
    // Once the thread has ended, setPriority is ignored for every level.
    EXPECT_NO_THROW(thread->setPriority(0));
    EXPECT_NO_THROW(thread->setPriority(6));
}

// Counts its destructions.
class CCounted : public CObject {
public:
    explicit CCounted(std::atomic<int>* destroyed) : m_destroyed(destroyed) {}
    // No null check, so the counter must be given and must outlive the object.
    ~CCounted() override { ++*m_destroyed; }

private:
    std::atomic<int>* m_destroyed;
};

TEST(ThreadTest, ThreadLocalObjectsAreFreedWhenTheThreadEnds) {
    std::atomic<int> destroyed{0};
    P<CThreadLocalStorage> slot = createObject<CThreadLocalStorage>(__FILE__, __LINE__);
    P<IThread> thread = threads()->createThread(CRunCallback(nullptr, false, [&] {
        // The object and value are set on the new thread only. The object is released exactly once
        // when that thread ends.
        slot->setObject(createObject<CCounted>(__FILE__, __LINE__, &destroyed));
        slot->setValue(7);
    }));
    thread->join(0);
    EXPECT_EQ(destroyed.load(), 1);
    // The 7 set inside the body is not seen from the test thread.
    EXPECT_EQ(slot->getValue(), 0);
}

TEST(ThreadTest, ManyShortThreadsAllRunOnce) {
    std::atomic<int> runs{0};
    std::vector<P<IThread>> started;
    // All 32 threads start before any join, so they may run at the same time. That is why runs is
    // atomic.
    for (int i = 0; i < 32; ++i) {
        started.push_back(threads()->createThread(CRunCallback(nullptr, false, [&] { ++runs; })));
    }
    for (const P<IThread>& thread : started) EXPECT_TRUE(thread->join(0));
    EXPECT_EQ(runs.load(), 32);
}

// The ULONG_PTR carries the address of an int, which is cast back and incremented.
void countCall(ULONG_PTR counter) { ++*reinterpret_cast<int*>(counter); }

TEST(ThreadTest, OnlyAnAlertableYieldRunsQueuedCalls) {
    int calls = 0;
    std::thread([&] {
        // The call is queued to this std::thread itself and can run only when it enters an
        // alertable wait. calls is a plain int because only this thread touches it.
        ASSERT_TRUE(win32core::queueUserAPC(&countCall, ::GetCurrentThreadId(), reinterpret_cast<ULONG_PTR>(&calls)));
        threads()->yield(false);
        threads()->sleep(5);
        // Neither a non-alertable yield nor sleep runs the queued call.
        EXPECT_EQ(calls, 0);
        threads()->yield(true);
        // The alertable yield runs the queued call exactly once.
        EXPECT_EQ(calls, 1);
    }).join();
}

} // namespace
} // namespace peru::test
