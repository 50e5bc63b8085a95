/*
 * Tests the timer service of the Win32 layer against a clock that moves only when a test steps it.
 * SetUp installs steppedTicks as the layer's tick source, so time advances only when advance adds
 * milliseconds and wakes the threads. Ticks reach the starting thread as queued calls, and these
 * run only inside an alertable wait. So each test steps the clock and then either waits alertably
 * with runQueuedCalls or checks briefly with nothingQueued that no call was queued. The tests
 * cover interval rules, one-shot starts, backlogs, changes to the callback list during a tick, use
 * from other threads and releasing a timer while its ticks are queued.
 */
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <win32/win32core.h>
#include <win32/winbase.h>

#include "peru/IThreadManager.h"
#include "peru/ITimerManager.h"
#include "peru/getGlobalObject.h"

namespace peru {
namespace {

// Clock value read by the layer through steppedTicks. It is atomic so that reads made on other
// threads see each step whole.
std::atomic<ULONGLONG> g_ticks{0};
// Tick source handed to win32core::setTickSource. It returns the stepped count instead of real
// time, with advance adding milliseconds to it.
ULONGLONG steppedTicks() { return g_ticks.load(); }

// Every test drives the layer's clock by hand, so ticks come exactly when a
// test steps it. The waits for a tick are generous; the checks that nothing
// happened wait briefly, with the clock standing still.
class TimerTest : public ::testing::Test {
protected:
    // Starts each test at the same non-zero tick count and installs the stepped clock. It then
    // calls runAPCs so that calls still queued on this thread are handled before the test begins.
    void SetUp() override {
        g_ticks = 5000000;
        win32core::setTickSource(&steppedTicks);
        win32core::runAPCs();
    }
    // Puts back the layer's default tick source by passing nullptr, then drains this thread's
    // queue again so a tick left over from one test cannot run in the next.
    void TearDown() override {
        win32core::setTickSource(nullptr);
        win32core::runAPCs();
    }

    // Moves the clock forward, then wakes all threads so that waits blocked under the old time
    // notice the new one and queue any tick now due.
    static void advance(ULONGLONG milliseconds) {
        g_ticks += milliseconds;
        win32core::wakeAllThreads();
    }
    // Waits alertably until queued calls ran; false when none came in time.
    static bool runQueuedCalls() { return SleepEx(20000, TRUE) == WAIT_IO_COMPLETION; }
    // SleepEx returns 0 when the 30 ms pass with no queued call run. The clock stands still
    // meanwhile, so true means no tick was due at the current time.
    static bool nothingQueued() { return SleepEx(30, TRUE) == 0; }

    // Creates a timer whose every tick adds one to calls. The callback holds calls by reference,
    // so the counter must outlive every tick of the timer.
    static P<ITimer> makeTimer(int32_t interval, std::atomic<int>& calls) {
        P<ITimer> timer = getGlobalObject<ITimerManager>()->createTimer();
        timer->setInterval(interval);
        timer->addCallback([&calls](ITimer&) { ++calls; });
        return timer;
    }
};

// createTimer gives a distinct object on each call. A new timer has an interval of 1000 and is not
// running, and stop on a stopped timer leaves it stopped.
TEST_F(TimerTest, ANewTimerIsStoppedWithASecondInterval) {
    P<ITimer> timer = getGlobalObject<ITimerManager>()->createTimer();
    P<ITimer> other = getGlobalObject<ITimerManager>()->createTimer();
    EXPECT_NE(timer.get(), other.get());
    EXPECT_EQ(timer->getInterval(), 1000);
    EXPECT_FALSE(timer->isRunning());
    timer->setInterval(20);
    EXPECT_EQ(timer->getInterval(), 20);
    timer->stop();
    EXPECT_FALSE(timer->isRunning());
}

// With interval 100 started at tick 5000000, the first tick is due at 5000100. After 99 ms nothing
// is queued, the 100th ms queues it, and 100 more queue the second. Both calls run on this thread,
// which started the timer, and receive the timer itself.
TEST_F(TimerTest, TicksEveryIntervalOnTheStartingThreadWithTheTimer) {
    P<ITimer> timer = getGlobalObject<ITimerManager>()->createTimer();
    timer->setInterval(100);
    std::vector<DWORD> threads;
    std::vector<ITimer*> timers;
    timer->addCallback([&](ITimer& ticking) {
        threads.push_back(GetCurrentThreadId());
        timers.push_back(&ticking);
    });
    timer->start();
    EXPECT_TRUE(timer->isRunning());
    advance(99);
    EXPECT_TRUE(nothingQueued());
    advance(1);
    ASSERT_TRUE(runQueuedCalls());
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(threads, (std::vector<DWORD>{GetCurrentThreadId(), GetCurrentThreadId()}));
    EXPECT_EQ(timers, (std::vector<ITimer*>{timer.get(), timer.get()}));
    EXPECT_TRUE(timer->isRunning());
    timer->stop();
    EXPECT_FALSE(timer->isRunning());
    // After stop, even a 1000 ms jump queues nothing, and the thread list keeps its two entries.
    advance(1000);
    EXPECT_TRUE(nothingQueued());
    EXPECT_EQ(threads.size(), 2u);
}

// Sleep is not alertable, so the due tick stays queued and the count stays 0 until SleepEx runs
// it.
TEST_F(TimerTest, NoTickWithoutAnAlertableWait) {
    std::atomic<int> calls{0};
    P<ITimer> timer = makeTimer(50, calls);
    timer->start();
    advance(50);
    Sleep(30);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(calls, 1);
}

// Stepping 550 ms past a 100 ms start passes five due times, yet only one tick is queued. The next
// due time stays on the grid of multiples of 100 from the start, at 5000600. That is 50 ms after
// 5000550, so 49 ms give nothing and the 50th gives the second tick.
TEST_F(TimerTest, ABacklogGivesOneTickAndKeepsThePeriodsGrid) {
    std::atomic<int> calls{0};
    P<ITimer> timer = makeTimer(100, calls);
    timer->start();
    advance(550);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_TRUE(nothingQueued());
    EXPECT_EQ(calls, 1);
    advance(49);
    EXPECT_TRUE(nothingQueued());
    advance(1);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(calls, 2);
}

// setInterval on a running timer does not change the current 100 ms period. After stop and start
// at 5000100 the 500 interval applies, so the next tick is due at 5000600.
TEST_F(TimerTest, AnIntervalChangeAppliesAtTheNextStart) {
    std::atomic<int> calls{0};
    P<ITimer> timer = makeTimer(100, calls);
    timer->start();
    timer->setInterval(500);
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    timer->stop();
    timer->start();
    advance(499);
    EXPECT_TRUE(nothingQueued());
    advance(1);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(calls, 2);
}

// startOnce runs the timer for a single tick and then leaves it stopped. The later start also
// ticks just once and then stops, so the one-shot mode is kept after the first run.
TEST_F(TimerTest, StartOnceTicksOnceAndEveryLaterStartToo) {
    std::atomic<int> calls{0};
    P<ITimer> timer = makeTimer(100, calls);
    timer->startOnce();
    EXPECT_TRUE(timer->isRunning());
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer->isRunning());
    advance(1000);
    EXPECT_TRUE(nothingQueued());

    timer->start();
    EXPECT_TRUE(timer->isRunning());
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    advance(1000);
    EXPECT_TRUE(nothingQueued());
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(timer->isRunning());
}

// A second start 60 ms in does not reset the due time. The tick comes 100 ms after the first
// start, and only one is queued.
TEST_F(TimerTest, StartingARunningTimerChangesNothing) {
    std::atomic<int> calls{0};
    P<ITimer> timer = makeTimer(100, calls);
    timer->start();
    advance(60);
    timer->start();
    advance(40);
    ASSERT_TRUE(runQueuedCalls()) << "the first start sets the due time";
    EXPECT_TRUE(nothingQueued());
    EXPECT_EQ(calls, 1) << "one run, not two";
}

// An interval of 0 is accepted but gives a single tick right after start and nothing afterwards. A
// negative interval leaves the timer stopped and queues nothing. Each case uses a fresh timer and
// counter, and SCOPED_TRACE names the interval in failures.
TEST_F(TimerTest, ZeroIntervalTicksOnceAndNegativeIntervalDoesNotStart) {
    struct Case {
        int32_t interval;
        bool running;
        int calls;
    };
    const Case cases[] = {{0, true, 1}, {-1, false, 0}, {-1000, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        std::atomic<int> calls{0};
        P<ITimer> timer = makeTimer(c.interval, calls);
        timer->start();
        EXPECT_EQ(timer->isRunning(), c.running);
        // Only the zero case waits for a call; that call is queued without the clock moving.
        if (c.calls > 0) {
            EXPECT_TRUE(runQueuedCalls());
        }
        advance(1000);
        EXPECT_TRUE(nothingQueued());
        EXPECT_EQ(calls, c.calls);
    }
}

// stop inside the first callback shows at once through isRunning, yet the second callback of the
// same tick still runs, giving order 1 then 2. A later start works as for any stopped timer and
// adds two more entries.
TEST_F(TimerTest, StoppingInsideItsOwnCallbackStillRunsTheRestOfTheTick) {
    P<ITimer> timer = getGlobalObject<ITimerManager>()->createTimer();
    timer->setInterval(100);
    std::vector<int> order;
    timer->addCallback([&order](ITimer& ticking) {
        order.push_back(1);
        ticking.stop();
        EXPECT_FALSE(ticking.isRunning());
    });
    timer->addCallback([&order](ITimer&) { order.push_back(2); });
    timer->start();
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(timer->isRunning());
    advance(1000);
    EXPECT_TRUE(nothingQueued());

    timer->start();
    advance(100);
    ASSERT_TRUE(runQueuedCalls()) << "a timer stopped by its callback starts again";
    EXPECT_EQ(order.size(), 4u);
}

// First tick: callback 1 adds callback 4 and removes callback 3 before 3 can run, and callback 2
// removes itself. Callback 4 does not run in the tick that added it, so the order is 1, 2. The
// second tick runs 1 and 4. removeCallback is true for a present id and false once that id is
// gone.
TEST_F(TimerTest, CallbacksMayChangeTheListTheyRunFrom) {
    P<ITimer> timer = getGlobalObject<ITimerManager>()->createTimer();
    timer->setInterval(100);
    std::vector<int> order;
    // Ids returned by addCallback. The lambdas capture them by reference, so they see the values
    // assigned after the callbacks were added.
    int32_t selfRemoving = 0;
    int32_t removedByFirst = 0;
    bool added = false;
    timer->addCallback([&](ITimer& ticking) {
        order.push_back(1);
        // The list's mutex is held here; the same thread may take it again.
        if (!added) ticking.addCallback([&order](ITimer&) { order.push_back(4); });
        added = true;
        ticking.removeCallback(removedByFirst);
    });
    selfRemoving = timer->addCallback([&](ITimer& ticking) {
        order.push_back(2);
        EXPECT_TRUE(ticking.removeCallback(selfRemoving));
    });
    removedByFirst = timer->addCallback([&order](ITimer&) { order.push_back(3); });
    EXPECT_NE(selfRemoving, removedByFirst);
    timer->start();
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 4}));
    EXPECT_FALSE(timer->removeCallback(selfRemoving));
}

// addCallback from a second thread adds to the same list. Its callback runs on the starting thread
// alongside the first one, giving 1 plus 10.
TEST_F(TimerTest, CallbacksAddedOnAnotherThreadRunOnTheStartingThread) {
    std::atomic<int> calls{0};
    P<ITimer> timer = makeTimer(100, calls);
    timer->start();
    std::atomic<DWORD> callingThread{0};
    std::thread([&] {
        timer->addCallback([&](ITimer&) {
            calls += 10;
            callingThread = GetCurrentThreadId();
        });
    }).join();
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(callingThread, GetCurrentThreadId());
}

// Dropping the only P reference on another thread stops the timer, so no tick is queued even after
// 1000 ms.
TEST_F(TimerTest, ReleasingTheLastReferenceStopsTheTimer) {
    std::atomic<int> calls{0};
    P<ITimer> timer = makeTimer(100, calls);
    timer->start();
    std::thread([&timer] { timer = nullptr; }).join();
    advance(1000);
    EXPECT_TRUE(nothingQueued());
    EXPECT_EQ(calls, 0);
}

// The callback clears the test's only reference, yet the timer still reports running until the
// tick ends. Afterwards the reference is null and no further tick comes.
TEST_F(TimerTest, ReleasingTheLastReferenceInsideTheCallback) {
    P<ITimer> timer = getGlobalObject<ITimerManager>()->createTimer();
    timer->setInterval(100);
    int calls = 0;
    timer->addCallback([&](ITimer& ticking) {
        ++calls;
        timer = nullptr;
        EXPECT_TRUE(ticking.isRunning()) << "alive until the tick ends";
    });
    timer->start();
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    EXPECT_TRUE(timer.isNull());
    advance(1000);
    EXPECT_TRUE(nothingQueued());
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, AQueuedTickOfAReleasedTimerDoesNothing) {
    // Both ticks are queued in one pass of the timer service; whichever runs
    // first releases the other timer, whose queued tick must then find nothing.
    int calls = 0;
    P<ITimer> first = getGlobalObject<ITimerManager>()->createTimer();
    P<ITimer> second = getGlobalObject<ITimerManager>()->createTimer();
    first->setInterval(100);
    second->setInterval(100);
    first->addCallback([&](ITimer&) {
        ++calls;
        second = nullptr;
    });
    second->addCallback([&](ITimer&) {
        ++calls;
        first = nullptr;
    });
    first->start();
    second->start();
    advance(100);
    ASSERT_TRUE(runQueuedCalls());
    SleepEx(30, TRUE);  // the other tick, when it was queued after the pass began
    // Exactly one callback ran, and exactly one pointer was cleared, whichever timer went first.
    EXPECT_EQ(calls, 1);
    EXPECT_NE(first.isNull(), second.isNull());
}

// The tick may be queued for the thread before it ends, but it never runs. The timer still reports
// running because nothing stopped it. A stop and start on this thread then makes ticks come here.
TEST_F(TimerTest, TicksForAnEndedStartingThreadAreDropped) {
    std::atomic<int> calls{0};
    P<ITimer> timer = makeTimer(100, calls);
    std::promise<void> started;
    std::promise<void> end;
    std::thread starter([&] {
        timer->start();
        started.set_value();
        end.get_future().wait();
    });
    started.get_future().wait();
    advance(100);  // a tick may be queued for the thread before it ends
    end.set_value();
    starter.join();
    advance(1000);
    EXPECT_TRUE(nothingQueued());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(timer->isRunning());
    timer->stop();
    EXPECT_FALSE(timer->isRunning());
    timer->start();
    advance(100);
    ASSERT_TRUE(runQueuedCalls()) << "started again here, it ticks here";
    EXPECT_EQ(calls, 1);
}

// IThreadManager::yield(true) counts as an alertable wait, so looping on it runs the queued tick.
// The 20 s limit ends the loop if no tick comes.
TEST_F(TimerTest, AnAlertableYieldOfTheThreadManagerRunsTicks) {
    std::atomic<int> calls{0};
    P<ITimer> timer = makeTimer(20, calls);
    timer->start();
    advance(20);
    const P<IThreadManager>& threads = getGlobalObject<IThreadManager>();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (calls == 0 && std::chrono::steady_clock::now() < limit) threads->yield(true);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace peru
