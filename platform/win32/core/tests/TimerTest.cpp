/*
 * Timer behaviour is tested against a stepped test clock. Each fixture test drains the queue,
 * makes a message-only window, and destroys it and drains again at the end. A test calls SetTimer,
 * moves FakeClock forward to make a tick due, and then takes the WM_TIMER messages out with
 * countTicks or PeekMessageW. The tests cover the period, merging of a backlog, order behind
 * posted messages, peeking without removing, restarting and killing a timer, the minimum interval,
 * thread timers with a procedure, window destruction and calls from other threads. The last test
 * uses real time, to check that a blocked GetMessageW wakes up for a timer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winuser.h>

#include "testSupport.h"

using namespace win32test;

namespace {

class Timer : public ::testing::Test {
protected:
    void SetUp() override {
        drainQueue();
        window = createMessageOnlyWindow();
    }
    void TearDown() override {
        DestroyWindow(window);
        drainQueue();
    }
    // Removes every WM_TIMER for the window; since the tests expect at most one per due state, the
    // count shows whether ticks were merged.
    int countTicks() {
        MSG message;
        int ticks = 0;
        while (PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) ++ticks;
        return ticks;
    }
    FakeClock clock;
    HWND window = nullptr;
};

// Atomic because it is a global shared by the procedure; the test zeroes it first.
std::atomic<int> procedureCalls{0};
void countingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++procedureCalls; }

} // namespace

TEST_F(Timer, TicksOncePerElapsedPeriodAndOnceForABacklog) {
    ASSERT_EQ(SetTimer(window, 17, 100, nullptr), 17u);
    clock.advance(99);
    EXPECT_EQ(countTicks(), 0);
    clock.advance(1);
    EXPECT_EQ(countTicks(), 1);
    clock.advance(1000);  // ten periods while the thread was busy
    EXPECT_EQ(countTicks(), 1);
    // The tick taken at 1100 sets the next due time to 1200: 1199 gives none, and 1200 gives one.
    clock.advance(99);
    EXPECT_EQ(countTicks(), 0) << "the next tick is one period after the last one taken";
    clock.advance(1);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 17u);
}

// The timer is due before the post, yet the posted message comes out first, because WM_TIMER is
// only made when no posted message is waiting.
TEST_F(Timer, PostedMessagesComeBeforeADueTimer) {
    SetTimer(window, 1, 10, nullptr);
    clock.advance(10);
    PostMessageW(window, WM_USER, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
}

TEST_F(Timer, PeekingWithoutRemovingLeavesTheTickDue) {
    SetTimer(window, 1, 50, nullptr);
    clock.advance(50);
    MSG message;
    // The tick is seen but left due, so countTicks still finds exactly one.
    EXPECT_TRUE(PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(countTicks(), 1);
}

TEST_F(Timer, KillTimerStopsTicksAndSetTimerAgainRestartsThePeriod) {
    SetTimer(window, 3, 100, nullptr);
    // Setting timer 3 again at 60 moves its due time to 160: at 120 nothing is due, and at 160 one
    // tick is due.
    clock.advance(60);
    SetTimer(window, 3, 100, nullptr);
    clock.advance(60);
    EXPECT_EQ(countTicks(), 0) << "setting the same timer again starts its period anew";
    clock.advance(40);
    EXPECT_EQ(countTicks(), 1);
    EXPECT_TRUE(KillTimer(window, 3));
    clock.advance(1000);
    EXPECT_EQ(countTicks(), 0);
    // A timer that is already killed cannot be killed again.
    EXPECT_FALSE(KillTimer(window, 3));
}

TEST_F(Timer, ZeroIntervalIsRaisedToTheMinimum) {
    SetTimer(window, 1, 0, nullptr);
    // A zero interval behaves as USER_TIMER_MINIMUM: one millisecond short gives nothing.
    clock.advance(USER_TIMER_MINIMUM - 1);
    EXPECT_EQ(countTicks(), 0);
    clock.advance(1);
    EXPECT_EQ(countTicks(), 1);
}

TEST_F(Timer, ThreadTimerWithProcedureIsCalledThroughDispatch) {
    procedureCalls = 0;
    // With no window and id 0, SetTimer chooses the id, which must be nonzero.
    const UINT_PTR id = SetTimer(nullptr, 0, 20, &countingTimerProc);
    ASSERT_NE(id, 0u);
    clock.advance(20);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, id);
    DispatchMessageW(&message);
    EXPECT_EQ(procedureCalls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
    // A forged timer message must not call anything.
    MSG forged{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(&countingTimerProc), 0, {0, 0}};
    // The procedure address in lParam is not called, so procedureCalls stays at 1.
    DispatchMessageW(&forged);
    EXPECT_EQ(procedureCalls, 1);
}

TEST_F(Timer, DestroyingTheWindowKillsItsTimers) {
    SetTimer(window, 1, 10, nullptr);
    DestroyWindow(window);
    clock.advance(100);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    // Recreated so TearDown has a live window to destroy.
    window = createMessageOnlyWindow();
}

TEST_F(Timer, AnotherThreadCannotSetAWindowsTimerButCanKillIt) {
    // Starts nonzero, so 0 afterwards shows that SetTimer ran and failed on the other thread.
    UINT_PTR result = 1;
    std::thread setter([&] { result = SetTimer(window, 1, 10, nullptr); });
    setter.join();
    EXPECT_EQ(result, 0u);
    SetTimer(window, 2, 10, nullptr);
    BOOL killed = FALSE;
    std::thread killer([&] { killed = KillTimer(window, 2); });
    killer.join();
    EXPECT_TRUE(killed);
    clock.advance(100);
    EXPECT_EQ(countTicks(), 0);
}

// Uses real time with no FakeClock, so GetMessageW must block and then wake on its own for the 20
// ms timer; the 5-second bound fails only a very late wake.
TEST(RealTimeTimer, GetMessageWakesUpForADueTimer) {
    drainQueue();
    HWND window = createMessageOnlyWindow();
    SetTimer(window, 5, 20, nullptr);
    const auto start = std::chrono::steady_clock::now();
    MSG message;
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    DestroyWindow(window);
}
