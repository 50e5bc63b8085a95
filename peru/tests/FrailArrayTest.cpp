// TFrailArray: listener lists, their notification order and their enumerator.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "peru/CEndOfEnumError.h"
#include "peru/CObject.h"
#include "peru/TFrailArray.h"
#include "peru/createObject.h"

namespace peru::test {
namespace {

// Callback interface stored in the lists below; the bool result of onEvent is what
// notifyUntilHandled checks to decide whether to stop.
class IListener : public virtual IBase {
public:
    virtual bool onEvent() = 0;
};

// Logs its id when called and then runs an optional action.
class CListener : public CObject, public IListener {
public:
    // The log is not owned and must outlive the listener; a null destroyed pointer means
    // destruction is not counted.
    CListener(int id, std::vector<int>* log, int* destroyed = nullptr)
        : m_id(id), m_log(log), m_destroyed(destroyed) {}
    ~CListener() override {
        // Counting destruction lets the ownership tests see exactly when the last reference went
        // away.
        if (m_destroyed) ++*m_destroyed;
    }
    bool onEvent() override {
        // Logging before running the action keeps the call recorded even when the action removes
        // this listener from the list.
        m_log->push_back(m_id);
        if (action) action();
        return handles;
    }

    // Runs inside the call, so tests use it to change the list in the middle of a notification;
    // set it to nullptr to stop.
    std::function<void()> action;
    bool handles = false;

private:
    int m_id;
    std::vector<int>* m_log;
    int* m_destroyed;
};

// Creates four listeners with ids 0 to 3, each held only by the vector; the list starts empty and
// each test adds what it needs.
class FrailArrayTest : public ::testing::Test {
protected:
    FrailArrayTest() {
        for (int id = 0; id < 4; ++id) {
            listeners.push_back(createObject<CListener>(__FILE__, __LINE__, id, &log));
        }
    }
    void notify() {
        log.clear();
        // Clearing first means the log holds the order of this one pass only.
        list.notify([](IListener* listener) { listener->onEvent(); });
    }

    std::vector<int> log;
    std::vector<P<CListener>> listeners;
    TFrailArray<IListener> list;
};

TEST_F(FrailArrayTest, NotifiesFromTheLastAddedToTheFirst) {
    for (int id = 0; id < 3; ++id) list.add(listeners[id]);
    notify();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
    // The count is still 1 after the pass: a frail entry adds no reference, and the one taken for
    // the call is given back.
    EXPECT_EQ(listeners[0]->getRefCount(), 1);
}

TEST_F(FrailArrayTest, HoldsAReferenceDuringTheCallOnly) {
    list.add(listeners[0]);
    int32_t during = 0;
    listeners[0]->action = [&] { during = listeners[0]->getRefCount(); };
    notify();
    // The count is 2 during the call: the fixture's reference plus the one notify holds while
    // calling.
    EXPECT_EQ(during, 2);
    EXPECT_EQ(listeners[0]->getRefCount(), 1);
}

TEST_F(FrailArrayTest, RemovalsDuringNotificationSkipNobody) {
    struct Case {
        const char* what;
        int actor;    // the listener that acts when called
        int removed;  // the listener it removes
        std::vector<int> firstPass;
        std::vector<int> secondPass;
    };
    // Example, "the one added just before it": 3 and 2 are called, 2 removes 1, and the pass goes
    // on to 0. The second pass is then 3, 2, 0.
    const Case cases[] = {
        {"itself, in the middle", 1, 1, {3, 2, 1, 0}, {3, 2, 0}},
        {"itself, last added", 3, 3, {3, 2, 1, 0}, {2, 1, 0}},
        {"itself, first added", 0, 0, {3, 2, 1, 0}, {3, 2, 1}},
        {"one added after it", 1, 3, {3, 2, 1, 0}, {2, 1, 0}},
        {"one added before it", 2, 0, {3, 2, 1}, {3, 2, 1}},
        {"the one added just before it", 2, 1, {3, 2, 0}, {3, 2, 0}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh list, so a removal in one case does not carry into the next; the
        // shared listeners get their action reset at the end.
        TFrailArray<IListener> local;
        for (const P<CListener>& listener : listeners) local.add(listener);
        listeners[c.actor]->action = [&] { local.remove(listeners[c.removed]); };
        log.clear();
        local.notify([](IListener* listener) { listener->onEvent(); });
        EXPECT_EQ(log, c.firstPass) << c.what;
        // With no action, the second pass shows only what the removal left behind.
        listeners[c.actor]->action = nullptr;
        log.clear();
        local.notify([](IListener* listener) { listener->onEvent(); });
        EXPECT_EQ(log, c.secondPass) << c.what;
    }
}

TEST_F(FrailArrayTest, ARemovalOfSeveralDuringTheCallSkipsPositionsPastTheEnd) {
    for (const P<CListener>& listener : listeners) list.add(listener);
    // Listener 3 is called first and leaves only 0. The pass calls 0 next and then ends, without
    // reading removed positions.
    listeners[3]->action = [&] {
        list.remove(listeners[3]);
        list.remove(listeners[2]);
        list.remove(listeners[1]);
    };
    notify();
    EXPECT_EQ(log, (std::vector<int>{3, 0}));
}

TEST_F(FrailArrayTest, AListenerAddedDuringThePassWaitsForTheNext) {
    list.add(listeners[0]);
    listeners[0]->action = [&] {
        // The contains check stops the second pass from adding 1 again; on that pass 1, added
        // last, is called first.
        if (!list.contains(listeners[1])) list.add(listeners[1]);
    };
    notify();
    EXPECT_EQ(log, (std::vector<int>{0}));
    notify();
    EXPECT_EQ(log, (std::vector<int>{1, 0}));
}

TEST_F(FrailArrayTest, AListenerAddedTwiceIsCalledTwiceAndRemovedOncePerCall) {
    list.add(listeners[0]);
    list.add(listeners[1]);
    list.add(listeners[0]);
    notify();
    EXPECT_EQ(log, (std::vector<int>{0, 1, 0}));
    // Remove takes the earliest equal entry, leaving 1 then 0 in add order, hence the log 0, 1.
    EXPECT_TRUE(list.remove(listeners[0]));
    notify();
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    EXPECT_TRUE(list.remove(listeners[0]));
    EXPECT_FALSE(list.remove(listeners[0]));
    EXPECT_EQ(list.getCount(), 1);
}

TEST_F(FrailArrayTest, StopsAtTheFirstHandlerThatHandles) {
    for (int id = 0; id < 3; ++id) list.add(listeners[id]);
    listeners[1]->handles = true;
    // Listener 2 is called first and 1 handles, so 0 is never reached and the result is true. With
    // no handler all three run and the result is false.
    EXPECT_TRUE(list.notifyUntilHandled([](IListener* listener) { return listener->onEvent(); }));
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    listeners[1]->handles = false;
    log.clear();
    EXPECT_FALSE(list.notifyUntilHandled([](IListener* listener) { return listener->onEvent(); }));
    EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
}

TEST(FrailArrayOwnershipTest, AStrongListenerLivesUntilRemoved) {
    std::vector<int> log;
    int destroyed = 0;
    TFrailArray<IListener> list;
    // The temporary P dies at the end of this statement, leaving the list's strong entry as the
    // only reference.
    list.add(createObject<CListener>(__FILE__, __LINE__, 7, &log, &destroyed).get(), true);
    EXPECT_EQ(destroyed, 0);
    list.notify([](IListener* listener) { listener->onEvent(); });
    EXPECT_EQ(log, (std::vector<int>{7}));
    // Removing the strong entry drops that last reference, so the listener is destroyed here.
    EXPECT_TRUE(list.remove(list.get(0)));
    EXPECT_EQ(destroyed, 1);
}

TEST(FrailArrayOwnershipTest, AStrongListenerIsReleasedWithTheList) {
    std::vector<int> log;
    int destroyed = 0;
    P<CListener> weak = createObject<CListener>(__FILE__, __LINE__, 1, &log, &destroyed);
    {
        TFrailArray<IListener> list;
        list.add(createObject<CListener>(__FILE__, __LINE__, 2, &log, &destroyed).get(), true);
        list.add(weak);
        EXPECT_TRUE(list.isEntryStrong(0));
        EXPECT_FALSE(list.isEntryStrong(1));
        // The frail entry takes no reference, and only the strong listener 2 dies with the list.
        EXPECT_EQ(weak->getRefCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(weak->getRefCount(), 1);
}

TEST(FrailArrayOwnershipTest, AStrongListenerThatRemovesItselfDuringTheCallSurvivesTheCall) {
    std::vector<int> log;
    int destroyed = 0;
    TFrailArray<IListener> list;
    P<CListener> listener = createObject<CListener>(__FILE__, __LINE__, 1, &log, &destroyed);
    CListener* raw = listener.get();
    list.add(raw, true);
    // From here on, the list's strong entry is the only reference.
    listener = nullptr;
    int destroyedDuringCall = -1;
    raw->action = [&] {
        list.remove(raw);
        // raw is still alive here because notify holds its own reference for the call; the
        // listener dies when that reference is released.
        destroyedDuringCall = destroyed;
    };
    list.notify([](IListener* l) { l->onEvent(); });
    EXPECT_EQ(destroyedDuringCall, 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(FrailArrayTest, EnumeratorYieldsListenersInTheOrderAdded) {
    list.add(listeners[2]);
    list.add(listeners[0], true);
    list.add(listeners[1]);
    P<IFrailEnum> entries = list.createEnum();
    // Enumeration runs in add order, the reverse of notify, and reports each entry's strong flag.
    EXPECT_EQ(entries->getCount(), 3);
    std::vector<IBase*> seen;
    std::vector<bool> strong;
    while (entries->hasMoreElements()) {
        PFrail<IBase> entry = entries->next();
        seen.push_back(entry.get());
        strong.push_back(entry.isStrong());
    }
    EXPECT_EQ(seen, (std::vector<IBase*>{listeners[2].get(), listeners[0].get(), listeners[1].get()}));
    EXPECT_EQ(strong, (std::vector<bool>{false, true, false}));
    // Past the end, next throws; reset rewinds, so hasMoreElements is true again.
    EXPECT_THROW(entries->next(), CEndOfEnumError);
    entries->reset();
    EXPECT_TRUE(entries->hasMoreElements());
}

TEST_F(FrailArrayTest, EnumeratorSeesChangesAndOutlivesTheList) {
    P<IFrailEnum> entries;
    {
        TFrailArray<IListener> local;
        local.add(listeners[0]);
        local.add(listeners[1], true);
        // The enumerator sees the add and the remove made after it was created, and it still works
        // after the list is gone.
        entries = local.createEnum();
        local.add(listeners[2]);
        EXPECT_EQ(entries->getCount(), 3);
        local.remove(listeners[0]);
    }
    EXPECT_EQ(entries->getCount(), 2);
    EXPECT_EQ(entries->next().get(), listeners[1].get());
    EXPECT_EQ(entries->next().get(), listeners[2].get());
    EXPECT_FALSE(entries->hasMoreElements());
    // The strong entry's reference outlives the list while the enumerator exists: the count is 2
    // with it and back to 1 once it is released.
    EXPECT_EQ(listeners[1]->getRefCount(), 2);
    entries = nullptr;
    EXPECT_EQ(listeners[1]->getRefCount(), 1);
}

TEST_F(FrailArrayTest, NullListenersAreNotAdded) {
    list.add(nullptr);
    list.add(nullptr, true);
    EXPECT_EQ(list.getCount(), 0);
    // Asking for an index past the count returns nullptr.
    EXPECT_EQ(list.get(0), nullptr);
}

} // namespace
} // namespace peru::test
