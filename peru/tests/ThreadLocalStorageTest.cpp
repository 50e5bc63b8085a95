// Thread-local storage: the system slot, the manager's slot numbers and
// records, per-thread values and the release of objects when slots are
// released and threads end.

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "peru/CObject.h"
#include "peru/CThreadLocalStorage.h"
#include "peru/CThreadLocalStorageManager.h"
#include "peru/ISimpleThreadLocalStorageFactory.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru::test {
namespace {

// Counts its destructions and runs an optional action in its destructor.
class CTracked : public CObject {
public:
    // destroyed must outlive the object; several objects may share one counter, which then sums
    // their destructions.
    explicit CTracked(int* destroyed, std::function<void()> onDestroy = {})
        : m_destroyed(destroyed), m_onDestroy(std::move(onDestroy)) {}
    // The count goes up before onDestroy runs, so the action already sees this object counted.
    ~CTracked() override {
        ++*m_destroyed;
        if (m_onDestroy) m_onDestroy();
    }

private:
    int* m_destroyed;
    std::function<void()> m_onDestroy;
};

// The returned pointer is the only reference, so unless a slot keeps the object, dropping the
// result destroys it.
P<IBase> tracked(int* destroyed, std::function<void()> onDestroy = {}) {
    return createObject<CTracked>(__FILE__, __LINE__, destroyed, std::move(onDestroy));
}

P<CThreadLocalStorageManager> newManager() {
    return createObject<CThreadLocalStorageManager>(__FILE__, __LINE__);
}

// Each slot takes its number from the given manager, which keeps the manager reachable after
// newManager's temporary result is gone.
P<CThreadLocalStorage> newSlot(const P<CThreadLocalStorageManager>& manager) {
    return createObject<CThreadLocalStorage>(__FILE__, __LINE__, manager);
}

TEST(ThreadLocalStorageTest, SystemSlotIsPerThreadAndNullWhenNeverSet) {
    // The system slot holds raw pointers, with no reference counting.
    P<ISimpleThreadLocalStorage> slot =
        getGlobalObject<ISimpleThreadLocalStorageFactory>()->createSimpleThreadLocalStorage();
    int mine = 0, theirs = 0;
    EXPECT_EQ(slot->getValue(), nullptr);
    slot->setValue(&mine);
    // Starts non-null, so the check below passes only if the other thread really read its own
    // null.
    void* seenByOther = &mine;
    std::thread other([&] {
        seenByOther = slot->getValue();
        slot->setValue(&theirs);
    });
    other.join();
    EXPECT_EQ(seenByOther, nullptr);
    EXPECT_EQ(slot->getValue(), &mine);

    // Two slots are independent.
    P<ISimpleThreadLocalStorage> second =
        getGlobalObject<ISimpleThreadLocalStorageFactory>()->createSimpleThreadLocalStorage();
    EXPECT_EQ(second->getValue(), nullptr);
}

// The latch makes both threads store their values before either reads, so 11 and 22 live in the
// slot at the same time; the third thread and the main thread never set a value and read 0.
TEST(ThreadLocalStorageTest, EachThreadReadsItsOwnValue) {
    P<CThreadLocalStorage> slot = newSlot(newManager());
    std::latch bothSet(2);
    int readByFirst = -1, readBySecond = -1, readByThird = -1;
    std::thread first([&] {
        slot->setValue(11);
        bothSet.arrive_and_wait();
        readByFirst = slot->getValue();
    });
    std::thread second([&] {
        slot->setValue(22);
        bothSet.arrive_and_wait();
        readBySecond = slot->getValue();
    });
    first.join();
    second.join();
    std::thread third([&] { readByThird = slot->getValue(); });
    third.join();

    EXPECT_EQ(readByFirst, 11);
    EXPECT_EQ(readBySecond, 22);
    EXPECT_EQ(readByThird, 0);
    EXPECT_EQ(slot->getValue(), 0);
}

// A value and an object set on the same slot are kept apart: setting one leaves the other as it
// was.
TEST(ThreadLocalStorageTest, ValueAndObjectAreSeparate) {
    P<CThreadLocalStorage> slot = newSlot(newManager());
    slot->setValue(5);
    EXPECT_EQ(slot->getObject(), nullptr);

    int destroyed = 0;
    P<IBase> object = tracked(&destroyed);
    slot->setObject(object);
    EXPECT_EQ(slot->getObject(), object.get());
    EXPECT_EQ(slot->getValue(), 5);
}

TEST(ThreadLocalStorageTest, SetObjectHoldsAReferenceAndReleasesThePrevious) {
    P<CThreadLocalStorage> slot = newSlot(newManager());
    int firstDestroyed = 0, secondDestroyed = 0;
    // The temporary returned by tracked dies at the end of this statement, so a count of 0 shows
    // the slot holds its own reference.
    slot->setObject(tracked(&firstDestroyed));
    EXPECT_EQ(firstDestroyed, 0);  // kept alive by the slot alone

    slot->setObject(tracked(&secondDestroyed));
    EXPECT_EQ(firstDestroyed, 1);
    EXPECT_EQ(secondDestroyed, 0);

    // Clearing with nullptr drops the slot's reference, destroying the last object.
    slot->setObject(nullptr);
    EXPECT_EQ(secondDestroyed, 1);
    EXPECT_EQ(slot->getObject(), nullptr);
}

// Slot numbers come from the top; a slot released below the top is reused
// only after every slot above it was released.
TEST(ThreadLocalStorageTest, SlotNumbersFollowReleases) {
    struct Case {
        const char* what;
        int allocated;
        std::vector<int> releases;
        int nextAllocation;
    };
    // Traces: in "gap stays", 0 to 4 are handed out and 1, 3, 4 released; 4 and 3 come off the
    // top, 1 stays unusable under the live 2, so 3 comes next. Releasing 1 twice counts once, and
    // -1, 7 and the never-issued 2 change nothing.
    const Case cases[] = {
        {"nothing released", 3, {}, 3},
        {"middle then top", 3, {1, 2}, 1},
        {"top only", 3, {2}, 2},
        {"middle only", 3, {1}, 3},
        {"all from the bottom", 3, {0, 1, 2}, 0},
        {"all from the top", 3, {2, 1, 0}, 0},
        {"two below then top", 4, {0, 2, 3}, 2},
        {"gap stays", 5, {1, 3, 4}, 3},
        {"released twice", 3, {1, 1, 2}, 1},
        {"unknown numbers ignored", 2, {-1, 2, 7}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P<CThreadLocalStorageManager> manager = newManager();
        for (int i = 0; i < c.allocated; ++i) EXPECT_EQ(manager->allocateSlot(), i);
        for (int slot : c.releases) manager->releaseSlot(slot);
        EXPECT_EQ(manager->allocateSlot(), c.nextAllocation);
    }
}

TEST(ThreadLocalStorageTest, ReleasingASlotReleasesTheObjectsOfAllThreads) {
    P<CThreadLocalStorageManager> manager = newManager();
    P<CThreadLocalStorage> released = newSlot(manager);
    P<CThreadLocalStorage> kept = newSlot(manager);
    int mainDestroyed = 0, otherDestroyed = 0, keptDestroyed = 0;
    released->setObject(tracked(&mainDestroyed));
    released->setValue(3);
    kept->setObject(tracked(&keptDestroyed));

    // stored makes sure the other thread's object and value exist before the release; slotReleased
    // keeps its reads until after it.
    std::latch stored(1), slotReleased(1);
    int valueAfterRelease = -1;
    IBase* objectAfterRelease = nullptr;
    // Kept because released is set to null below, and the manager is then read by number.
    const int releasedNumber = released->getSlot();
    std::thread other([&] {
        released->setObject(tracked(&otherDestroyed));
        manager->setValue(releasedNumber, 9);
        stored.count_down();
        slotReleased.wait();
        valueAfterRelease = manager->getValue(releasedNumber);
        objectAfterRelease = manager->getObject(releasedNumber);
    });
    stored.wait();
    released = nullptr;  // releases the slot while the other thread is alive
    // Both threads' objects under the released number are destroyed at once, not when the other
    // thread exits; the second slot's object is untouched.
    EXPECT_EQ(mainDestroyed, 1);
    EXPECT_EQ(otherDestroyed, 1);
    slotReleased.count_down();
    other.join();

    EXPECT_EQ(valueAfterRelease, 0);
    EXPECT_EQ(objectAfterRelease, nullptr);
    EXPECT_EQ(manager->getValue(releasedNumber), 0);
    EXPECT_EQ(keptDestroyed, 0);
    EXPECT_NE(kept->getObject(), nullptr);
}

// A record made while one slot existed grows when a later slot is written.
TEST(ThreadLocalStorageTest, LaterSlotGrowsTheThreadsRecord) {
    P<CThreadLocalStorageManager> manager = newManager();
    P<CThreadLocalStorage> early = newSlot(manager);
    early->setValue(1);
    int destroyed = 0;
    early->setObject(tracked(&destroyed));

    std::vector<P<CThreadLocalStorage>> later;
    for (int i = 0; i < 20; ++i) later.push_back(newSlot(manager));
    // The last slot's number lies beyond the record this thread made for the single early slot,
    // yet reading it yields 0 and null.
    EXPECT_EQ(later.back()->getValue(), 0);  // reading does not grow or create
    EXPECT_EQ(later.back()->getObject(), nullptr);

    // Writing to the high number grows the record; the early value and object must survive the
    // growth.
    later.back()->setValue(42);
    later[3]->setValue(7);
    EXPECT_EQ(later.back()->getValue(), 42);
    EXPECT_EQ(later[3]->getValue(), 7);
    EXPECT_EQ(early->getValue(), 1);
    EXPECT_EQ(destroyed, 0);  // the grown record kept the object
    EXPECT_NE(early->getObject(), nullptr);
}

TEST(ThreadLocalStorageTest, WritesToSlotsNotHandedOutAreIgnored) {
    P<CThreadLocalStorageManager> manager = newManager();
    const int slot = manager->allocateSlot();
    int destroyed = 0;
    // Neither -1 nor slot + 1 was handed out, so these writes are dropped and reading them back
    // gives 0.
    manager->setValue(-1, 5);
    manager->setValue(slot + 1, 5);
    // The object is not stored for an unknown number either, so its last reference goes at the end
    // of the statement.
    manager->setObject(slot + 100, tracked(&destroyed));
    EXPECT_EQ(destroyed, 1);  // not kept anywhere
    EXPECT_EQ(manager->getValue(-1), 0);
    EXPECT_EQ(manager->getValue(slot + 1), 0);
    EXPECT_EQ(manager->getObject(slot + 100), nullptr);
    EXPECT_EQ(manager->getValue(slot), 0);
}

// threadEnded with CALLING_THREAD destroys the object at once and clears the value. A later
// setValue starts a new record, and destroyed staying 1 shows the real exit of the thread destroys
// nothing twice.
TEST(ThreadLocalStorageTest, ThreadEndedReleasesTheCallingThreadsObjects) {
    P<CThreadLocalStorageManager> manager = newManager();
    P<CThreadLocalStorage> slot = newSlot(manager);
    int destroyed = -1, destroyedAfterEnd = -1, valueAfterEnd = -1, valueAfterRestart = -1;
    IBase* objectAfterEnd = nullptr;
    std::thread worker([&] {
        int count = 0;
        slot->setValue(8);
        slot->setObject(tracked(&count));
        manager->threadEnded(CThreadLocalStorageManager::CALLING_THREAD);
        destroyedAfterEnd = count;
        valueAfterEnd = slot->getValue();
        objectAfterEnd = slot->getObject();
        // Using the storage again starts a fresh record.
        slot->setValue(3);
        valueAfterRestart = slot->getValue();
        destroyed = count;
    });
    worker.join();
    EXPECT_EQ(destroyedAfterEnd, 1);
    EXPECT_EQ(valueAfterEnd, 0);
    EXPECT_EQ(objectAfterEnd, nullptr);
    EXPECT_EQ(valueAfterRestart, 3);
    EXPECT_EQ(destroyed, 1);
}

// The main thread ends the worker's record by its id, which destroys the worker's object before
// the worker exits; the count is still 1 after join, so there is no second release at exit.
TEST(ThreadLocalStorageTest, ThreadEndedForAnotherThreadReleasesItsObjects) {
    P<CThreadLocalStorageManager> manager = newManager();
    P<CThreadLocalStorage> slot = newSlot(manager);
    int destroyed = 0;
    uint64_t workerId = 0;
    std::latch stored(1), ended(1);
    std::thread worker([&] {
        slot->setObject(tracked(&destroyed));
        workerId = CThreadLocalStorageManager::getCurrentThreadId();
        stored.count_down();
        ended.wait();  // does not touch the storage after being ended
    });
    stored.wait();
    manager->threadEnded(workerId);
    EXPECT_EQ(destroyed, 1);
    ended.count_down();
    worker.join();
    EXPECT_EQ(destroyed, 1);
}

// Threads not started by the framework are cleaned up when they exit.
TEST(ThreadLocalStorageTest, ExitingThreadReleasesItsObjectsInEveryManager) {
    // Four threads each store one object in three slots over two managers and the global one;
    // after join all 12 are destroyed by thread exit alone, since nothing else drops them.
    P<CThreadLocalStorageManager> firstManager = newManager();
    P<CThreadLocalStorageManager> secondManager = newManager();
    P<CThreadLocalStorage> first = newSlot(firstManager);
    P<CThreadLocalStorage> second = newSlot(secondManager);
    P<CThreadLocalStorage> process = createObject<CThreadLocalStorage>(__FILE__, __LINE__);
    int destroyed = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            first->setObject(tracked(&destroyed));
            second->setObject(tracked(&destroyed));
            process->setObject(tracked(&destroyed));
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(destroyed, 12);
}

// An object released at thread exit may itself use thread-local storage.
TEST(ThreadLocalStorageTest, ObjectReleasedAtThreadExitMayUseTheStorage) {
    P<CThreadLocalStorageManager> manager = newManager();
    P<CThreadLocalStorage> slot = newSlot(manager);
    P<CThreadLocalStorage> other = newSlot(manager);
    int destroyed = 0, lateDestroyed = 0;
    std::thread worker([&] {
        // At thread exit the first object's destructor stores a new object in another slot; that
        // late object must still be destroyed, so lateDestroyed is 1 after join.
        slot->setObject(tracked(&destroyed, [&] { other->setObject(tracked(&lateDestroyed)); }));
    });
    worker.join();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(lateDestroyed, 1);
}

// Dropping the last reference to the manager while the worker is alive destroys both threads'
// objects at once; the worker exiting later adds no destruction.
TEST(ThreadLocalStorageTest, DestroyingTheManagerReleasesEveryRecord) {
    int destroyed = 0;
    {
        P<CThreadLocalStorageManager> manager = newManager();
        const int slot = manager->allocateSlot();
        manager->setObject(slot, tracked(&destroyed));
        std::latch stored(1), done(1);
        std::thread worker([&] {
            manager->setObject(slot, tracked(&destroyed));
            stored.count_down();
            done.wait();
        });
        stored.wait();
        manager = nullptr;
        EXPECT_EQ(destroyed, 2);
        done.count_down();
        worker.join();
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(ThreadLocalStorageTest, ProcessWideSlotsShareTheGlobalManager) {
    // Created without a manager, these slots draw from the global one, so their numbers differ and
    // their values stay apart.
    P<CThreadLocalStorage> first = createObject<CThreadLocalStorage>(__FILE__, __LINE__);
    P<CThreadLocalStorage> second = createObject<CThreadLocalStorage>(__FILE__, __LINE__);
    EXPECT_NE(first->getSlot(), second->getSlot());
    first->setValue(1);
    second->setValue(2);
    EXPECT_EQ(first->getValue(), 1);
    EXPECT_EQ(second->getValue(), 2);
}

TEST(ThreadLocalStorageTest, CurrentThreadIdIsTheSystemIdInTheLowWord) {
    // Checked here: the id is non-zero, its high 32 bits are zero, and another thread gets a
    // different one.
    const uint64_t id = CThreadLocalStorageManager::getCurrentThreadId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(id >> 32, 0u);
    uint64_t otherId = id;
    std::thread other([&] { otherId = CThreadLocalStorageManager::getCurrentThreadId(); });
    other.join();
    EXPECT_NE(otherId, id);
}

} // namespace
} // namespace peru::test
