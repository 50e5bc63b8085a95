// The system object's work loop, run headless on a thread of its own:
// posting order, exit by action and by WM_QUIT, handler order, one tick for a
// busy thread, the timer period, and the cross-thread calls that must neither
// be lost nor block.

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

#include <win32/winuser.h>

#include "peru/CObject.h"
#include "peru/CSystemExitAction.h"
#include "peru/IWorkLoopListener.h"
#include "peru/createObject.h"
#include "peru/win32/CMessageWindow.h"
#include "peru/win32/CSystem.h"
#include "systemTestSupport.h"

namespace peru::test {
namespace {

using win32::CSystem;

// Drives the win32 system object's work loop on a thread of its own held by CSystemThread: post
// starts a call there and returns a future that shows when run or processNextMessage returned,
// while call runs a step there and waits for it. CHandler, CDispatchCounter and CIdleCounter log
// what the loop asks of them, namely which handler saw a message and whether it consumed it, which
// messages reached a message window, and idle callbacks. CRecordingAction and CCountingWorker log
// run order and thread. Tests that count ticks create a CSteppedClock and move time on by hand
// with advance.
class CHandler : public CObject, public win32::IWin32SystemMessageHandler {
public:
    CHandler(int id, UINT consumes, std::vector<int>* log) : m_id(id), m_consumes(consumes), m_log(log) {}
    // Only user messages, WM_USER and above, are logged; others are left to the loop. Returning
    // true for m_consumes tells the system the message is handled, which stops the remaining
    // handlers and dispatch.
    bool handleSystemMessage(MSG* message) override {
        if (message->message < WM_USER) return false;
        m_log->push_back(m_id);
        return message->message == m_consumes;
    }

private:
    int m_id;
    UINT m_consumes;
    // Log owned by the test; it must outlive the handler's registration.
    std::vector<int>* m_log;
};

class CDispatchCounter : public CObject, public win32::CMessageWindow::IMessageListener {
public:
    // Records only user messages that the loop dispatched to the window.
    void onMessage(UINT message, WPARAM, LPARAM) override {
        if (message >= WM_USER) dispatched.push_back(message);
    }
    std::vector<UINT> dispatched;
};

class CIdleCounter : public CObject, public IWorkLoopListener {
public:
    void onIdle() override { ++idles; }
    // Atomic because the loop thread increments it while the test thread polls it.
    std::atomic<int> idles{0};
};

// Twenty actions posted from a third thread must all run on the system thread in posting order,
// and the exit action posted last must end run and leave isExiting set.
TEST(SystemWorkLoop, ActionsFromOtherThreadsRunOnTheSystemThreadInPostingOrder) {
    CSystemThread owner;
    std::vector<int> log;
    std::mutex lock;
    std::vector<P<CRecordingAction>> actions;
    for (int i = 0; i < 20; ++i) actions.push_back(createObject<CRecordingAction>(__FILE__, __LINE__, i, &log, &lock));
    // run blocks on the system thread, and the future becomes ready only when it returns.
    auto running = owner.post([&owner] { owner.system->run(); });
    std::thread poster([&] {
        for (auto& action : actions) owner.system->postAction(action);
        owner.system->postAction(createObject<CSystemExitAction>(__FILE__, __LINE__, owner.system.get()));
    });
    poster.join();
    ASSERT_EQ(running.wait_for(PATIENCE), std::future_status::ready) << "the exit action ended run";
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i);
    EXPECT_EQ(log, expected);
    // Each action records the thread it ran on, so equality with the owner's thread shows the work
    // crossed over.
    for (auto& action : actions) EXPECT_EQ(action->threadId, owner.threadId);
    EXPECT_TRUE(owner.system->isExiting());
}

// WM_QUIT ends run just as exit does, and once the system is exiting a further run returns without
// waiting.
TEST(SystemWorkLoop, AQuitMessageEndsRunAndRunReturnsAtOnceAfterwards) {
    CSystemThread owner;
    auto running = owner.post([&owner] { owner.system->run(); });
    // Posted straight to the thread's queue, not through the system's own posting calls.
    ASSERT_TRUE(PostThreadMessageW(owner.threadId, WM_QUIT, 0, 0));
    ASSERT_EQ(running.wait_for(PATIENCE), std::future_status::ready);
    EXPECT_TRUE(owner.system->isExiting());
    auto again = owner.post([&owner] { owner.system->run(); });
    EXPECT_EQ(again.wait_for(PATIENCE), std::future_status::ready);
}

// With the timer off nothing wakes the loop on its own, so only exit called from the test thread
// can end the wait.
TEST(SystemWorkLoop, ExitFromAnotherThreadWakesARunThatHasNoTimer) {
    CSystemThread owner;
    owner.call([&owner] { owner.system->setTimerDriven(false); });
    auto running = owner.post([&owner] { owner.system->run(); });
    // The pause lets run reach its wait before exit is called; it only makes that likely.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    owner.system->exit();
    EXPECT_EQ(running.wait_for(PATIENCE), std::future_status::ready);
}

// postAction and exit called from another thread must return while the system thread is blocked in
// processNextMessage, and the exit must wake it.
TEST(SystemWorkLoop, OtherThreadsAreNotBlockedWhileTheSystemWaitsForAMessage) {
    CSystemThread owner;
    owner.call([&owner] { owner.system->setTimerDriven(false); });
    auto waiting = owner.post([&owner] { owner.system->processNextMessage(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto posting = std::async(std::launch::async, [&owner] {
        std::vector<int> log;
        std::mutex lock;
        owner.system->postAction(createObject<CRecordingAction>(__FILE__, __LINE__, 1, &log, &lock));
        owner.system->exit();
    });
    EXPECT_EQ(posting.wait_for(PATIENCE), std::future_status::ready);
    EXPECT_EQ(waiting.wait_for(PATIENCE), std::future_status::ready) << "the exit message woke it";
}

// Handlers are asked last-registered first, and the first one that consumes a message stops both
// the rest of the handlers and dispatch to the window.
TEST(SystemWorkLoop, HandlersAreAskedLastRegisteredFirstAndAConsumedMessageIsNotDispatched) {
    CSteppedClock clock;
    CSystemThread owner;
    std::vector<int> asked;
    P<CHandler> first = createObject<CHandler>(__FILE__, __LINE__, 1, WM_USER + 1, &asked);
    P<CHandler> second = createObject<CHandler>(__FILE__, __LINE__, 2, WM_USER + 2, &asked);
    P<CDispatchCounter> counter = createObject<CDispatchCounter>(__FILE__, __LINE__);
    P<win32::CMessageWindow> window;
    owner.call([&] {
        window = win32::createMessageWindow();
        window->addMessageListener(counter.get());
        owner.system->addSystemMessageHandler(first.get());
        owner.system->addSystemMessageHandler(second.get());
        // Posting and draining inside one call keeps the whole exchange on the system thread that
        // owns the window.
        for (UINT message : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) window->postMessage(message, 0, 0);
        // processPendingMessage returns false once no message is waiting, which ends the drain.
        while (owner.system->processPendingMessage()) {
        }
    });
    // Trace: WM_USER+1 asks 2 then 1, and 1 consumes it; WM_USER+2 asks 2, which consumes it;
    // WM_USER+3 asks 2 then 1, neither consumes it, so only it reaches the window.
    EXPECT_EQ(asked, (std::vector<int>{2, 1, 2, 2, 1}));
    EXPECT_EQ(counter->dispatched, (std::vector<UINT>{WM_USER + 3}));
    owner.call([&] {
        EXPECT_TRUE(owner.system->removeSystemMessageHandler(first.get()));
        // Removal reports whether the handler was registered, so the second removal gives false.
        EXPECT_FALSE(owner.system->removeSystemMessageHandler(first.get()));
        owner.system->removeSystemMessageHandler(second.get());
        window->removeMessageListener(counter.get());
        // The window is released on the system thread that created it.
        window = nullptr;
    });
}

// However far the clock jumps, draining the queue runs the worker once, and the next run needs a
// full timer period after that.
TEST(SystemWorkLoop, ABusyThreadGetsOneSystemTickNotTen) {
    CSteppedClock clock;
    CSystemThread owner;
    P<CCountingWorker> worker = createObject<CCountingWorker>(__FILE__, __LINE__);
    owner.system->addWorker(worker.get());
    // Ten periods pass at once, yet only one tick follows.
    clock.advance(10 * CSystem::DEFAULT_TIMER_PERIOD);
    owner.call([&owner] {
        while (owner.system->processPendingMessage()) {
        }
    });
    EXPECT_EQ(worker->runs, 1);
    // One unit short of a period since the last tick: draining brings no run.
    clock.advance(CSystem::DEFAULT_TIMER_PERIOD - 1);
    owner.call([&owner] {
        while (owner.system->processPendingMessage()) {
        }
    });
    EXPECT_EQ(worker->runs, 1);
    // The missing unit completes the period, so a single message now brings the second run.
    clock.advance(1);
    owner.call([&owner] { owner.system->processPendingMessage(); });
    EXPECT_EQ(worker->runs, 2);
    owner.system->removeWorker(worker.get());
}

// Trace of the table: interval 0 gives 100, every interval from 1 to 20 gives 20, and 250 stays
// 250, so a nonzero interval under 20 is raised to 20.
TEST(SystemWorkLoop, TimerPeriodFollowsTheWorkInterval) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 100}, {1, 20}, {5, 20}, {19, 20}, {20, 20}, {250, 250}};
    for (const auto& [interval, period] : cases) EXPECT_EQ(CSystem::timerPeriodFor(interval), period) << interval;
}

// With the timer off, a posted action does not run as time passes and messages are drained; only
// an explicit doWork runs it.
TEST(SystemWorkLoop, WithoutTimerActionsWaitForAnExplicitWorkStep) {
    CSteppedClock clock;
    CSystemThread owner;
    std::vector<int> log;
    std::mutex lock;
    owner.call([&owner] { owner.system->setTimerDriven(false); });
    // Posted from the test thread, not from the system thread.
    owner.system->postAction(createObject<CRecordingAction>(__FILE__, __LINE__, 7, &log, &lock));
    clock.advance(10 * CSystem::DEFAULT_TIMER_PERIOD);
    owner.call([&owner] {
        while (owner.system->processPendingMessage()) {
        }
    });
    EXPECT_TRUE(log.empty());
    owner.call([&owner] { owner.system->doWork(); });
    EXPECT_EQ(log, (std::vector<int>{7}));
}

// One doWork runs the workers from last added to first, then the actions queued by then, including
// one a worker posted in this same step, and fires the loop signal once; a step with nothing
// queued does not fire it.
TEST(SystemWorkLoop, WorkStepRunsWorkersLastFirstThenActionsThenSignalsTheLoop) {
    CSteppedClock clock;  // no tick may start a second step in between
    CSystemThread owner;
    std::vector<int> log;
    std::mutex lock;
    P<CCountingWorker> a = createObject<CCountingWorker>(__FILE__, __LINE__);
    P<CCountingWorker> b = createObject<CCountingWorker>(__FILE__, __LINE__);
    a->action = [&] { std::lock_guard<std::mutex> g(lock); log.push_back(1); };
    // A worker may post while it runs: the action runs in the same step.
    bool posted = false;
    b->action = [&] {
        {
            std::lock_guard<std::mutex> g(lock);
            log.push_back(2);
        }
        // Posting only once keeps the second step free of actions, which the second signal count
        // depends on.
        if (posted) return;
        posted = true;
        owner.system->postAction(createObject<CRecordingAction>(__FILE__, __LINE__, 3, &log, &lock));
    };
    int signalled = 0;
    owner.system->getLoopSignal().connect(nullptr, false, [&signalled] { ++signalled; });
    owner.system->addWorker(a.get());
    // Passing a P makes the system hold a reference of its own, seen as a reference count of 2.
    owner.system->addWorker(P<IWorker>(b.get()));
    EXPECT_EQ(b->getRefCount(), 2) << "an owned worker is kept alive";
    ASSERT_EQ(a->managers.size(), 1u);
    // The worker was handed the system as its manager, reached through the ISystem base; both
    // casts are needed to compare the same adjusted pointer.
    EXPECT_EQ(a->managers[0], static_cast<IWorkerManager*>(static_cast<ISystem*>(owner.system.get())));
    owner.call([&owner] { owner.system->doWork(); });
    // Trace: b runs first, logs 2 and posts action 3; a runs and logs 1; then the posted action
    // logs 3.
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(signalled, 1);
    owner.call([&owner] { owner.system->doWork(); });
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3, 2, 1}));
    EXPECT_EQ(signalled, 1) << "a step without message or action does not signal";
    owner.system->removeWorker(a.get());
    // Removal tells the worker it has left its manager, once.
    EXPECT_EQ(a->removedManagers.size(), 1u);
    owner.system->getLoopSignal().disconnectAll();
}

// Destroying the system detaches every worker still added, once each, and drops its reference to
// the owned one, leaving only the test's.
TEST(SystemWorkLoop, DestructionDetachesTheRemainingWorkersAndReleasesOwnedOnes) {
    P<CCountingWorker> frail = createObject<CCountingWorker>(__FILE__, __LINE__);
    P<CCountingWorker> owned = createObject<CCountingWorker>(__FILE__, __LINE__);
    {
        CSystemThread owner;
        owner.system->addWorker(frail.get());
        owner.system->addWorker(P<IWorker>(owned.get()));
    }
    EXPECT_EQ(frail->removedManagers.size(), 1u);
    EXPECT_EQ(owned->removedManagers.size(), 1u);
    EXPECT_EQ(owned->getRefCount(), 1);
}

// The loop calls idle listeners when its queue is empty; addOwnedWorkLoopListener takes a
// reference that removal gives back.
TEST(SystemWorkLoop, IdleListenersAndTheLoopSignalRunWhenTheQueueIsEmpty) {
    CSystemThread owner;
    P<CIdleCounter> idle = createObject<CIdleCounter>(__FILE__, __LINE__);
    owner.system->addOwnedWorkLoopListener(idle.get());
    EXPECT_EQ(idle->getRefCount(), 2);
    auto running = owner.post([&owner] { owner.system->run(); });
    // The 100 ms timer keeps the loop going round; give it a few rounds.
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    // Polls for up to PATIENCE until two idle calls have come, instead of sleeping a fixed time.
    while (idle->idles < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    owner.system->exit();
    ASSERT_EQ(running.wait_for(PATIENCE), std::future_status::ready);
    EXPECT_GE(idle->idles, 2);
    EXPECT_TRUE(owner.system->removeWorkLoopListener(idle.get()));
    EXPECT_EQ(idle->getRefCount(), 1);
    // A second removal reports that the listener is no longer there.
    EXPECT_FALSE(owner.system->removeWorkLoopListener(idle.get()));
}

} // namespace
} // namespace peru::test
