// Signals: manual reset, waits that never consume the signal, time-outs that
// use only the low 32 bits, and every waiter woken by one set.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "peru/ISignalFactory.h"

namespace peru::test {
namespace {

// A fresh signal starts cleared, so isSet, a zero wait and a 20 ms wait all report false; the 20
// ms wait returns after its time-out instead of blocking.
TEST(SignalTest, NewSignalIsCleared) {
    P<ISignal> signal = createSignal();
    EXPECT_FALSE(signal->isSet());
    EXPECT_FALSE(signal->wait(0));
    EXPECT_FALSE(signal->wait(20));
}

TEST(SignalTest, SetStaysSetForEveryLaterWaitUntilReset) {
    P<ISignal> signal = getGlobalObject<ISignalFactory>()->createSignal();
    signal->set();
    // No wait consumes the signal: the unbounded wait (-1) and the zero wait after it both still
    // see it set, and only reset clears it.
    for (int64_t timeout : {int64_t(0), int64_t(10), int64_t(-1), int64_t(0)}) {
        EXPECT_TRUE(signal->wait(timeout)) << timeout;
    }
    EXPECT_TRUE(signal->isSet());
    signal->reset();
    EXPECT_FALSE(signal->isSet());
    EXPECT_FALSE(signal->wait(0));
}

TEST(SignalTest, IsSetEqualsWaitOfZero) {
    P<ISignal> signal = createSignal();
    for (bool set : {false, true, false}) {
        if (set) signal->set(); else signal->reset();
        EXPECT_EQ(signal->isSet(), set);
        // isSet and wait(0) agree in both states and after going back from set to cleared.
        EXPECT_EQ(signal->wait(0), set);
    }
}

TEST(SignalTest, OnlyTheLowThirtyTwoBitsOfTheTimeOutCount) {
    P<ISignal> signal = createSignal();
    const auto start = std::chrono::steady_clock::now();
    // 2^32 ms has the low word 0: a wait that does not block.
    EXPECT_FALSE(signal->wait(int64_t(1) << 32));
    // A wait that honoured all 64 bits would last about 49.7 days (2^32 ms is 4294967 s), so
    // finishing under 20 seconds shows the high word was dropped.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(SignalTest, WaitWithoutLimitReturnsWhenAnotherThreadSets) {
    P<ISignal> signal = createSignal();
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        signal->set();
    });
    // A time-out of -1 waits without limit; the setter sleeps 50 ms first so the wait usually
    // blocks before the set arrives.
    EXPECT_TRUE(signal->wait(-1));
    setter.join();
}

TEST(SignalTest, OneSetWakesEveryWaiter) {
    P<ISignal> signal = createSignal();
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            if (signal->wait(-1)) ++woken;
        });
    }
    signal->set();
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(woken.load(), 4);
    // Waking the waiters leaves the signal set.
    EXPECT_TRUE(signal->isSet());
}

} // namespace
} // namespace peru::test
