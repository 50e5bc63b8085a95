// CAllocationTracker: announcements reach the listeners in the order they
// were added; owned listeners are kept alive; changes during a pass.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "peru/CAllocationTracker.h"
#include "peru/CObject.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru::test {
namespace {

// Logs "<name>+<bytes>" and "<name>-<bytes>" and runs an optional action.
class CListener : public CObject, public IAllocationTrackerListener {
public:
    // log is not owned and must outlive the listener. destroyed, when given, counts the destructor
    // calls.
    CListener(std::string name, std::vector<std::string>* log, int* destroyed = nullptr)
        : m_name(std::move(name)), m_log(log), m_destroyed(destroyed) {}
    // Counting destructions lets a test see exactly when the tracker lets go of a listener it
    // owns.
    ~CListener() override {
        if (m_destroyed) ++*m_destroyed;
    }
    void onAllocated(int bytes) override {
        m_log->push_back(m_name + "+" + std::to_string(bytes));
        // action runs after the entry is logged, so it can inspect or change the tracker in the
        // middle of a pass.
        if (action) action();
    }
    void onReleased(int bytes) override {
        m_log->push_back(m_name + "-" + std::to_string(bytes));
        if (action) action();
    }

    std::function<void()> action;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    int* m_destroyed;
};

class AllocationTrackerTest : public ::testing::Test {
protected:
    // Every listener logs into the fixture's shared log, so one vector shows the order of calls
    // across listeners.
    P<CListener> listener(const char* name, int* destroyed = nullptr) {
        return createObject<CListener>(__FILE__, __LINE__, name, &log, destroyed);
    }

    std::vector<std::string> log;
    P<CAllocationTracker> tracker = createObject<CAllocationTracker>(__FILE__, __LINE__);
};

using Log = std::vector<std::string>;

// Removing null, or a listener that was never added, must do nothing and must not disturb later
// announcements.
TEST_F(AllocationTrackerTest, WithoutListenersAnnouncementsDoNothing) {
    tracker->allocated(100);
    tracker->released(100);
    tracker->removeListener(nullptr);
    P<CListener> stranger = listener("x");
    tracker->removeListener(stranger);  // never added
    tracker->allocated(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(AllocationTrackerTest, ListenersHearEachAnnouncementInTheOrderAdded) {
    P<CListener> a = listener("a"), b = listener("b");
    // a is added as a plain pointer and b as an owned reference; both kinds are called in the
    // order they were added.
    tracker->addListener(a.get());
    tracker->addListener(P<IAllocationTrackerListener>(b));
    tracker->allocated(4096);
    // Negative and zero byte counts are passed through unchanged, which is why the log reads
    // "a--7" and "a-0".
    tracker->released(-7);
    tracker->released(0);
    EXPECT_EQ(log, (Log{"a+4096", "b+4096", "a--7", "b--7", "a-0", "b-0"}));
}

// Each case drops the local reference, leaving the tracker as the only owner, and expects the
// listener to be destroyed exactly once.
TEST_F(AllocationTrackerTest, OwnedListenerIsReleasedByRemovalOrTrackerDestruction) {
    struct Case {
        const char* what;
        bool removeFirst;
    };
    for (Case c : {Case{"removed", true}, Case{"tracker destroyed", false}}) {
        SCOPED_TRACE(c.what);
        int destroyed = 0;
        P<CAllocationTracker> own = createObject<CAllocationTracker>(__FILE__, __LINE__);
        CListener* raw = nullptr;
        {
            P<CListener> owned = listener("a", &destroyed);
            raw = owned.get();
            own->addListener(P<IAllocationTrackerListener>(owned));
        }
        EXPECT_EQ(destroyed, 0);
        // A count of 1 means the tracker holds the only reference, and that reference keeps raw
        // valid.
        EXPECT_EQ(raw->getRefCount(), 1);
        if (c.removeFirst) {
            own->removeListener(raw);
            EXPECT_EQ(destroyed, 1);
        }
        own = nullptr;
        EXPECT_EQ(destroyed, 1);
    }
}

// A count of 2 inside the call and 1 outside it means the tracker holds an extra reference only
// while it calls a plain listener.
TEST_F(AllocationTrackerTest, PlainListenerIsNotKeptAndHeldOnlyDuringItsCall) {
    P<CListener> a = listener("a");
    tracker->addListener(a.get());
    EXPECT_EQ(a->getRefCount(), 1);
    int32_t during = 0;
    a->action = [&] { during = a->getRefCount(); };
    tracker->allocated(1);
    EXPECT_EQ(during, 2);
    EXPECT_EQ(a->getRefCount(), 1);
    tracker->removeListener(a.get());
    tracker->allocated(2);
    EXPECT_EQ(log, (Log{"a+1"}));
}

// a is entered twice; the removal takes out the first entry, so the remaining order is b, then a.
TEST_F(AllocationTrackerTest, RemoveTakesOutOnlyTheFirstEntry) {
    P<CListener> a = listener("a"), b = listener("b");
    tracker->addListener(a.get());
    tracker->addListener(b.get());
    tracker->addListener(a.get());
    tracker->removeListener(a.get());
    tracker->allocated(3);
    EXPECT_EQ(log, (Log{"b+3", "a+3"}));
}

// The guard adds late only once; the log shows that late is still called in the pass that added
// it.
TEST_F(AllocationTrackerTest, ListenerAddedDuringAPassIsCalledInIt) {
    P<CListener> a = listener("a"), late = listener("late");
    tracker->addListener(a.get());
    bool added = false;
    a->action = [&] {
        if (!added) tracker->addListener(late.get());
        added = true;
    };
    tracker->allocated(5);
    EXPECT_EQ(log, (Log{"a+5", "late+5"}));
}

// Removing the listener being called, or an earlier one, must not make the pass skip the next
// listener. A later one that is removed is not called.
TEST_F(AllocationTrackerTest, RemovalsDuringAPassSkipNobody) {
    struct Case {
        const char* what;
        int actor;   // the listener that acts when called
        int victim;  // the listener it removes
        Log expected;
    };
    // In "removes a later one", listener 1 removes listener 2 during its call, so 2 is never heard
    // but 3 still is.
    const Case cases[] = {
        {"removes itself", 1, 1, {"0+1", "1+1", "2+1", "3+1"}},
        {"removes an earlier one", 2, 0, {"0+1", "1+1", "2+1", "3+1"}},
        {"removes a later one", 1, 2, {"0+1", "1+1", "3+1"}},
        {"last removes itself", 3, 3, {"0+1", "1+1", "2+1", "3+1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        P<CAllocationTracker> own = createObject<CAllocationTracker>(__FILE__, __LINE__);
        std::vector<P<CListener>> listeners;
        for (const char* name : {"0", "1", "2", "3"}) {
            listeners.push_back(listener(name));
            own->addListener(listeners.back().get());
        }
        IAllocationTrackerListener* victim = listeners[c.victim].get();
        listeners[c.actor]->action = [&own, victim] { own->removeListener(victim); };
        own->allocated(1);
        EXPECT_EQ(log, c.expected);
    }
}

// Each call moves its listener to the end of the list. The bounds of 2 to 4 entries only require
// that the pass ends instead of cycling, and leave the exact count open.
TEST_F(AllocationTrackerTest, ListenersThatRemoveAndAddThemselvesEndThePass) {
    P<CListener> a = listener("a"), b = listener("b");
    tracker->addListener(a.get());
    tracker->addListener(b.get());
    for (P<CListener>* self : {&a, &b}) {
        CListener* raw = self->get();
        raw->action = [this, raw] {
            tracker->removeListener(raw);
            tracker->addListener(raw);
        };
    }
    tracker->allocated(1);
    EXPECT_GE(log.size(), 2u);
    EXPECT_LE(log.size(), 4u);
}

// The listener is removed before released, so only the allocation reaches the log and the
// process-wide tracker keeps no listener from this test.
TEST_F(AllocationTrackerTest, ProcessWideTrackerIsCreatedOnce) {
    const P<IAllocationTracker>& first = getGlobalObject<IAllocationTracker>();
    const P<IAllocationTracker>& second = getGlobalObject<IAllocationTracker>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    P<CListener> a = listener("global");
    first->addListener(a.get());
    first->allocated(64);
    first->removeListener(a.get());
    first->released(64);
    EXPECT_EQ(log, (Log{"global+64"}));
}

} // namespace
} // namespace peru::test
