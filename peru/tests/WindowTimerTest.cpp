// CWindowTimer on a stepped clock: one tick for a backlog, stop dropping
// queued ticks, interval rules, listener order and ownership.

#include <gtest/gtest.h>

#include <vector>

#include <win32/winuser.h>

#include "peru/CInvalidArgError.h"
#include "peru/CObject.h"
#include "peru/createObject.h"
#include "peru/win32/CWindowTimer.h"
#include "systemTestSupport.h"
#include "uriTestSupport.h"

namespace peru::test {
namespace {

using win32::CWindowTimer;

// This listener counts ticks and remembers the timer that called it. When given a log, it also
// appends its id so that the call order across listeners can be checked.
class CTickListener : public CObject, public CWindowTimer::ITimerListener {
public:
    CTickListener(int id = 0, std::vector<int>* log = nullptr) : m_id(id), m_log(log) {}
    void onTimer(CWindowTimer* timer) override {
        ++ticks;
        lastTimer = timer;
        if (m_log) m_log->push_back(m_id);
    }
    int ticks = 0;
    CWindowTimer* lastTimer = nullptr;

private:
    int m_id;
    std::vector<int>* m_log;
};

class WindowTimer : public ::testing::Test {
protected:
    void SetUp() override {
        timer = win32::createWindowTimer(nullptr);
        listener = createObject<CTickListener>(__FILE__, __LINE__);
        // Frail registration takes no reference, as the listener test's count of 1 shows. TearDown
        // removes the listener so the timer is not left pointing at it once the fixture's pointer
        // releases it.
        timer->addFrailTimerListener(listener.get());
    }
    void TearDown() override { timer->removeTimerListener(listener.get()); }

    // Dispatches what the thread's queue holds now, as a message loop would.
    int pump() {
        MSG message;
        int count = 0;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
            ++count;
        }
        return count;
    }

    // Timer periods elapse only when a test advances this clock.
    CSteppedClock clock;
    P<CWindowTimer> timer;
    P<CTickListener> listener;
};

TEST_F(WindowTimer, ABusyThreadGetsOneTickForTenPeriods) {
    timer->setInterval(100);
    timer->start();
    // Ten periods pass before any dispatch, yet only one tick reaches the listener; the next
    // period then adds exactly one more.
    clock.advance(1000);
    pump();
    EXPECT_EQ(listener->ticks, 1);
    EXPECT_EQ(listener->lastTimer, timer.get());
    clock.advance(100);
    pump();
    EXPECT_EQ(listener->ticks, 2);
}

TEST_F(WindowTimer, QueuedTicksArePurgedOnTickAndOnStop) {
    timer->setInterval(100);
    timer->start();
    // Ticks already in the queue (as Windows may hold them) count once.
    for (int i = 0; i < 3; ++i) PostMessageW(timer->getWindowHandle(), WM_TIMER, CWindowTimer::TIMER_ID, 0);
    pump();
    EXPECT_EQ(listener->ticks, 1);
    PostMessageW(timer->getWindowHandle(), WM_TIMER, CWindowTimer::TIMER_ID, 0);
    clock.advance(100);
    // Stopping must drop both the posted tick and the one the elapsed period would add, so the
    // queue ends up empty.
    timer->stop();
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(pump(), 0) << "stop leaves no tick behind";
    EXPECT_EQ(listener->ticks, 1);
}

TEST_F(WindowTimer, TicksOfAnotherIdentifierOrOfAStoppedTimerAreIgnored) {
    // The timer is not started yet, so a tick with the right identifier is ignored; after start, a
    // tick with identifier 99 is ignored as well.
    PostMessageW(timer->getWindowHandle(), WM_TIMER, CWindowTimer::TIMER_ID, 0);
    pump();
    EXPECT_EQ(listener->ticks, 0);
    timer->setInterval(100);
    timer->start();
    PostMessageW(timer->getWindowHandle(), WM_TIMER, 99, 0);
    pump();
    EXPECT_EQ(listener->ticks, 0);
}

TEST_F(WindowTimer, StartWithoutIntervalAsksForTimer17AtTheSystemMinimum) {
    timer->stop();
    timer->start();
    ASSERT_TRUE(timer->isRunning());
    // With no interval set, start still runs the timer, and after USER_TIMER_MINIMUM a WM_TIMER
    // with identifier 17 is waiting; PM_NOREMOVE leaves that message queued.
    clock.advance(USER_TIMER_MINIMUM);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, timer->getWindowHandle(), WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 17u);
}

TEST_F(WindowTimer, SetIntervalRestartsOnlyARunningTimer) {
    timer->setInterval(50);
    EXPECT_FALSE(timer->isRunning());
    // An interval set on a stopped timer must not start it, so no message arrives however far the
    // clock runs.
    clock.advance(500);
    EXPECT_EQ(pump(), 0);

    timer->setInterval(200);
    timer->start();
    clock.advance(150);
    // At 150 ms into a 200 ms period, the change restarts counting from zero: no tick arrives at
    // 49 ms and one arrives at 50.
    timer->setInterval(50);
    EXPECT_TRUE(timer->isRunning());
    EXPECT_EQ(timer->getInterval(), 50);
    clock.advance(49);
    pump();
    EXPECT_EQ(listener->ticks, 0) << "the new period starts at setInterval";
    clock.advance(1);
    pump();
    EXPECT_EQ(listener->ticks, 1);
}

TEST(WindowTimerInterval, ZeroIsAcceptedAtConstructionOnlyAndNegativeNever) {
    struct Case {
        const char* what;
        std::function<void()> call;
        bool throws;
    };
    P<CWindowTimer> timer = win32::createWindowTimer(nullptr);
    // Zero is allowed only in the constructor and negatives nowhere. Each rejection must be a
    // CInvalidArgError whose argument name carries the given text.
    const Case cases[] = {
        {"construct with 0", [] { win32::CWindowTimer unset(nullptr, 0); }, false},
        {"construct with -1", [] { win32::CWindowTimer negative(nullptr, -1); }, true},
        {"setInterval(0)", [&timer] { timer->setInterval(0); }, true},
        {"setInterval(-5)", [&timer] { timer->setInterval(-5); }, true},
        {"setInterval(1)", [&timer] { timer->setInterval(1); }, false},
    };
    for (const Case& c : cases) {
        bool thrown = false;
        try {
            c.call();
        } catch (const CInvalidArgError& error) {
            thrown = true;
            EXPECT_EQ(show(error.getArgumentName()), "window timer intervals have to be >=0") << c.what;
        }
        EXPECT_EQ(thrown, c.throws) << c.what;
    }
}

TEST(WindowTimerListeners, CalledLastFirstAndOwningEntriesKeepTheirListener) {
    CSteppedClock clock;
    P<CWindowTimer> timer = win32::createWindowTimer(nullptr);
    std::vector<int> order;
    P<CTickListener> frail = createObject<CTickListener>(__FILE__, __LINE__, 1, &order);
    P<CTickListener> owned = createObject<CTickListener>(__FILE__, __LINE__, 2, &order);
    timer->addFrailTimerListener(frail.get());
    timer->addTimerListener(owned.get());
    // addTimerListener takes a reference and addFrailTimerListener does not.
    EXPECT_EQ(owned->getRefCount(), 2);
    EXPECT_EQ(frail->getRefCount(), 1);
    timer->setInterval(10);
    timer->start();
    clock.advance(10);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // The listener added last is called first.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    timer->removeTimerListener(owned.get());
    EXPECT_EQ(owned->getRefCount(), 1);
    timer->addTimerListener(owned.get());
    // The frail listener is removed before the timer is released. Releasing the timer must then
    // give up its reference to the re-added owned listener, bringing the count back to 1.
    timer->removeTimerListener(frail.get());
    timer = nullptr;
    EXPECT_EQ(owned->getRefCount(), 1) << "destroying the timer released its listener";
}

} // namespace
} // namespace peru::test
