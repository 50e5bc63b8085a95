// CWorkerManager: the combined interval (gcd of the workers' intervals), its
// climb up the worker tree, the run order of doWork, and ownership.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <vector>

#include "peru/CObject.h"
#include "peru/CWorkerManager.h"
#include "peru/createObject.h"
#include "peru/gcd.h"

namespace peru::test {
namespace {

// A worker with a settable interval that logs its runs and counts how often
// it was asked for its interval and told about managers.
class CTestWorker : public CObject, public IWorker {
public:
    // log and destroyed belong to the test and may be null. The worker only writes through them,
    // so they must outlive it.
    CTestWorker(int id, int interval, std::vector<int>* log = nullptr, int* destroyed = nullptr)
        : m_id(id), m_interval(interval), m_log(log), m_destroyed(destroyed) {}
    // Counting destructions through a shared int lets ownership tests see whether releasing a
    // manager's reference really destroyed the worker.
    ~CTestWorker() override {
        if (m_destroyed) ++*m_destroyed;
    }

    // The id is logged before the optional action runs, so the log shows run order even when the
    // action adds or removes workers in the middle of a doWork pass.
    void doWork() override {
        if (m_log) m_log->push_back(m_id);
        if (action) action();
    }
    // The count lets a test prove that the manager stopped asking later workers once the combined
    // interval reached 1.
    int getInterval() override {
        ++intervalQueries;
        return m_interval;
    }
    // Counts per manager so tests can see duplicate or missing notifications. onAddManager runs at
    // the moment of notification, so a test can read the manager's state as the worker first sees
    // it.
    void addManager(IWorkerManager* manager) override {
        ++added[manager];
        managers.push_back(manager);
        if (onAddManager) onAddManager(manager);
    }
    void removeManager(IWorkerManager* manager) override {
        ++removed[manager];
        // std::erase drops every entry equal to manager, so a worker told twice forgets the
        // manager in one call.
        std::erase(managers, manager);
    }

    // Changes the interval and tells the managers, as a real worker does.
    void setInterval(int interval) {
        m_interval = interval;
        // Walks a copy so that add/removeManager calls reached through workerChanged cannot
        // invalidate the loop over managers.
        for (IWorkerManager* manager : std::vector<IWorkerManager*>(managers)) manager->workerChanged(this);
    }

    std::function<void()> action;
    std::function<void(IWorkerManager*)> onAddManager;
    int intervalQueries = 0;
    std::map<IWorkerManager*, int> added;
    std::map<IWorkerManager*, int> removed;
    std::vector<IWorkerManager*> managers;

private:
    int m_id;
    int m_interval;
    std::vector<int>* m_log;
    int* m_destroyed;
};

// Builds through createObject with this helper's file and line. The returned P holds one
// reference, which tests read back through getRefCount.
P<CTestWorker> worker(int id, int interval, std::vector<int>* log = nullptr, int* destroyed = nullptr) {
    return createObject<CTestWorker>(__FILE__, __LINE__, id, interval, log, destroyed);
}

P<CWorkerManager> manager() { return createObject<CWorkerManager>(__FILE__, __LINE__); }

// The expected values are those of Euclid's loop with C++'s signed remainder, and any zero
// argument gives 1. For example, gcd(4,-6): 4 % -6 = 4 gives (-6,4); -6 % 4 = -2 gives (4,-2); 4 %
// -2 = 0 leaves -2.
TEST(WorkerManagerTest, GcdFollowsEuclidWithSignedRemainders) {
    struct Case {
        int a, b, expected;
    };
    const Case cases[] = {
        {50, 30, 10}, {30, 50, 10}, {50, 49, 1},  {12, 18, 6},     {7, 7, 7},
        {0, 5, 1},    {5, 0, 1},    {0, 0, 1},    {-4, 6, 2},      {4, -6, -2},
        {-4, -6, -2}, {1, 9, 1},    {INT_MIN, -1, -1}, {INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MAX - 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gcd(c.a, c.b), c.expected) << c.a << ", " << c.b;
    }
    // Also checked at compile time, so gcd must be usable in constant expressions.
    static_assert(gcd(50, 20) == 10);
}

// Workers with interval 0 have no period and are skipped, and no period at all gives 0. The
// negative case gives 1. {50, 0, 20}: 50, skip 0, gcd(50,20)=10; adding 7 then gives gcd(10,7)=1.
TEST(WorkerManagerTest, IntervalIsTheGcdOfTheWorkersIntervals) {
    struct Case {
        const char* what;
        std::vector<int> intervals;
        int expected;
    };
    const Case cases[] = {
        {"no workers", {}, 0},
        {"only workers without a period", {0, 0}, 0},
        {"one worker", {40}, 40},
        {"50 and 30", {50, 30}, 10},
        {"50, 0 and 20", {50, 0, 20}, 10},
        {"then 7 more", {50, 0, 20, 7}, 1},
        {"50 and 49", {50, 49}, 1},
        {"12, 18 and 8", {12, 18, 8}, 2},
        {"interval 1", {1}, 1},
        {"negative interval", {-4}, 1},
        {"zero first", {0, 25, 100}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P<CWorkerManager> workers = manager();
        std::vector<P<CTestWorker>> kept;
        for (size_t i = 0; i < c.intervals.size(); ++i) {
            // kept holds the test's own reference so each worker outlives the case, whatever the
            // manager does with its entry.
            kept.push_back(worker(int(i), c.intervals[i]));
            // Passing a P makes an owning entry; raw-pointer adds elsewhere do not take a
            // reference.
            workers->addWorker(P<IWorker>(kept.back()));
        }
        EXPECT_EQ(workers->getInterval(), c.expected);
    }
}

// a and b already give gcd(50,49)=1, so c's interval is never asked for. Once b is removed,
// gcd(50,10)=10 needs c again.
TEST(WorkerManagerTest, SearchStopsOnceTheIntervalReachesOne) {
    P<CWorkerManager> workers = manager();
    P<CTestWorker> a = worker(0, 50), b = worker(1, 49), c = worker(2, 10);
    // Raw pointers give non-owning entries, so every worker is removed again before the test's Ps
    // release them at the end.
    workers->addWorker(a.get());
    workers->addWorker(b.get());
    workers->addWorker(c.get());
    EXPECT_EQ(workers->getInterval(), 1);
    EXPECT_EQ(c->intervalQueries, 0);

    // Removing b gives c its say again.
    workers->removeWorker(b.get());
    EXPECT_EQ(workers->getInterval(), 10);
    EXPECT_EQ(c->intervalQueries, 1);
    workers->removeWorker(a.get());
    workers->removeWorker(c.get());
}

// 50 and 30 give 10; without b the interval falls back to 50; with no workers left it is 0.
TEST(WorkerManagerTest, RemovingWorkersRecomputesTheInterval) {
    P<CWorkerManager> workers = manager();
    P<CTestWorker> a = worker(0, 50), b = worker(1, 30);
    workers->addWorker(P<IWorker>(a));
    workers->addWorker(P<IWorker>(b));
    EXPECT_EQ(workers->getInterval(), 10);
    workers->removeWorker(b.get());
    EXPECT_EQ(workers->getInterval(), 50);
    workers->removeWorker(a.get());
    EXPECT_EQ(workers->getInterval(), 0);
}

// child counts as one worker of root: its 30 with sibling's 20 gives gcd 10 at the root.
TEST(WorkerManagerTest, ChangesClimbTheTree) {
    P<CWorkerManager> root = manager(), child = manager();
    P<CTestWorker> leaf = worker(0, 30), sibling = worker(1, 20);
    root->addWorker(P<IWorker>(sibling));
    child->addWorker(P<IWorker>(leaf));
    root->addWorker(P<IWorker>(child));
    EXPECT_EQ(child->getInterval(), 30);
    EXPECT_EQ(root->getInterval(), 10);

    struct Step {
        int leafInterval;
        int childExpected;
        int rootExpected;
    };
    // Each change runs leaf, child, root through workerChanged. For 7: child 7, root gcd(20,7)=1.
    // For 0: child has no period, so root sees only 20. For 60: gcd(20,60)=20.
    for (Step step : {Step{7, 7, 1}, Step{40, 40, 20}, Step{0, 0, 20}, Step{60, 60, 20}}) {
        leaf->setInterval(step.leafInterval);
        EXPECT_EQ(child->getInterval(), step.childExpected) << step.leafInterval;
        EXPECT_EQ(root->getInterval(), step.rootExpected) << step.leafInterval;
    }
}

// A derived root hears every recomputation, also those that come from below.
TEST(WorkerManagerTest, DerivedManagersExtendUpdateInterval) {
    // Calls the base first, so getInterval already holds the new value when it is recorded.
    class CRoot : public CWorkerManager {
    public:
        void updateInterval() override {
            CWorkerManager::updateInterval();
            seen.push_back(getInterval());
        }
        std::vector<int> seen;
    };
    P<CRoot> root = createObject<CRoot>(__FILE__, __LINE__);
    P<CWorkerManager> child = manager();
    P<CTestWorker> leaf = worker(0, 30);
    child->addWorker(P<IWorker>(leaf));
    root->addWorker(P<IWorker>(child));
    leaf->setInterval(45);
    // Only root's own recomputations are recorded: 30 when child was added, then 45 when the
    // leaf's change climbed through child.
    EXPECT_EQ(root->seen, (std::vector<int>{30, 45}));
}

TEST(WorkerManagerTest, AddWorkerTellsTheWorkerAfterRecomputing) {
    P<CWorkerManager> workers = manager();
    P<CTestWorker> a = worker(0, 25);
    int intervalSeen = -1;
    // Reads the manager's interval from inside addManager. Seeing 25 proves the recomputation
    // happened before the worker was told.
    a->onAddManager = [&](IWorkerManager* holder) { intervalSeen = holder->getInterval(); };
    workers->addWorker(a.get());
    EXPECT_EQ(intervalSeen, 25);
    EXPECT_EQ(a->added[workers.get()], 1);
    workers->removeWorker(a.get());
    EXPECT_EQ(a->removed[workers.get()], 1);
    EXPECT_TRUE(a->managers.empty());
}

// removeWorker still calls removeManager on a worker that was never added, but leaves the interval
// alone. Null arguments to add and remove change nothing.
TEST(WorkerManagerTest, RemovingAWorkerThatIsNotThereChangesNothingElse) {
    P<CWorkerManager> workers = manager();
    P<CTestWorker> member = worker(0, 20), stranger = worker(1, 3);
    workers->addWorker(member.get());
    workers->removeWorker(stranger.get());
    EXPECT_EQ(workers->getInterval(), 20);
    EXPECT_EQ(stranger->removed[workers.get()], 1);
    workers->removeWorker(nullptr);
    workers->addWorker(static_cast<IWorker*>(nullptr));
    EXPECT_EQ(workers->getInterval(), 20);
    workers->removeWorker(member.get());
}

// Workers 0, 1 and 2 are added in that order and run 2, 1, 0 on every pass.
TEST(WorkerManagerTest, DoWorkRunsEveryWorkerLastAddedFirst) {
    std::vector<int> log;
    P<CWorkerManager> workers = manager();
    std::vector<P<CTestWorker>> kept;
    for (int id = 0; id < 3; ++id) {
        kept.push_back(worker(id, id * 10, &log));
        workers->addWorker(P<IWorker>(kept.back()));
    }
    workers->doWork();
    workers->doWork();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 0, 2, 1, 0}));
}

// Four workers run 3, 2, 1, 0, and the actor acts once during the first pass. A worker that
// removes itself or one already run still lets the pass finish. Removing one still to run skips it
// at once. A worker added mid-pass first runs on the next pass, ahead of the others.
TEST(WorkerManagerTest, ChangesDuringDoWork) {
    struct Case {
        const char* what;
        int actor;
        enum { RemoveSelf, RemoveOther, AddNew } kind;
        int other;
        std::vector<int> firstPass;
        std::vector<int> secondPass;
    };
    const Case cases[] = {
        {"worker removes itself", 2, Case::RemoveSelf, 0, {3, 2, 1, 0}, {3, 1, 0}},
        {"last-run worker removes itself", 0, Case::RemoveSelf, 0, {3, 2, 1, 0}, {3, 2, 1}},
        {"worker removes one added after it", 1, Case::RemoveOther, 3, {3, 2, 1, 0}, {2, 1, 0}},
        {"worker removes one still to run", 2, Case::RemoveOther, 0, {3, 2, 1}, {3, 2, 1}},
        {"worker adds a new one", 1, Case::AddNew, 9, {3, 2, 1, 0}, {9, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> log;
        P<CWorkerManager> workers = manager();
        std::vector<P<CTestWorker>> kept;
        for (int id = 0; id < 4; ++id) {
            kept.push_back(worker(id, 0, &log));
            workers->addWorker(P<IWorker>(kept.back()));
        }
        P<CTestWorker> extra = worker(9, 0, &log);
        bool done = false;
        CWorkerManager* holder = workers.get();
        CTestWorker* actor = kept[c.actor].get();
        IWorker* other = c.kind == Case::RemoveOther ? kept[c.other].get() : extra.get();
        auto kind = c.kind;
        // done is captured by reference so the action fires only on the first of the two passes.
        actor->action = [&done, holder, actor, other, kind] {
            if (done) return;
            done = true;
            if (kind == Case::RemoveSelf) holder->removeWorker(actor);
            if (kind == Case::RemoveOther) holder->removeWorker(other);
            if (kind == Case::AddNew) holder->addWorker(other);
        };
        workers->doWork();
        EXPECT_EQ(log, c.firstPass);
        log.clear();
        workers->doWork();
        EXPECT_EQ(log, c.secondPass);
        // extra was added through a raw pointer and is no owning entry, so it is removed before
        // its P goes away.
        if (c.kind == Case::AddNew) workers->removeWorker(extra.get());
    }
}

// A raw-pointer add leaves the count at the test's single reference. A P add takes one, so made's
// end of scope destroys nothing, and removing the entry drops the last reference.
TEST(WorkerManagerTest, OnlyOwningEntriesKeepWorkersAlive) {
    int destroyed = 0;
    P<CWorkerManager> workers = manager();
    P<CTestWorker> plain = worker(0, 10, nullptr, &destroyed);
    workers->addWorker(plain.get());
    EXPECT_EQ(plain->getRefCount(), 1);

    CTestWorker* owned = nullptr;
    {
        P<CTestWorker> made = worker(1, 10, nullptr, &destroyed);
        owned = made.get();
        workers->addWorker(P<IWorker>(made));
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(owned->getRefCount(), 1);
    workers->removeWorker(owned);
    EXPECT_EQ(destroyed, 1);
    workers->removeWorker(plain.get());
}

TEST(WorkerManagerTest, DestructionTellsEachWorkerOnceAndReleasesOwnedOnes) {
    int destroyed = 0;
    P<CTestWorker> plain = worker(0, 10, nullptr, &destroyed);
    P<CTestWorker> owned = worker(1, 20, nullptr, &destroyed);
    P<CWorkerManager> workers = manager();
    IWorkerManager* holder = workers.get();
    workers->addWorker(plain.get());
    workers->addWorker(P<IWorker>(owned));
    // Dropping the only P destroys the manager, which tells each worker once through removeManager
    // and releases the reference held by the owning entry.
    workers = nullptr;

    EXPECT_EQ(plain->removed[holder], 1);
    EXPECT_EQ(owned->removed[holder], 1);
    EXPECT_TRUE(plain->managers.empty());
    EXPECT_EQ(owned->getRefCount(), 1);  // the manager's reference is gone
    EXPECT_EQ(destroyed, 0);
}

// After the parent is gone, a leaf change still updates the child, so the child must no longer
// point at the destroyed parent.
TEST(WorkerManagerTest, DestroyedParentLeavesItsChildManagers) {
    P<CWorkerManager> child = manager();
    P<CTestWorker> leaf = worker(0, 30);
    child->addWorker(leaf.get());
    {
        P<CWorkerManager> parent = manager();
        parent->addWorker(child.get());
    }
    // The child no longer reports to the destroyed parent.
    leaf->setInterval(15);
    EXPECT_EQ(child->getInterval(), 15);
    child->removeWorker(leaf.get());
}

// A child held without a reference that is destroyed first takes itself out
// of its parent, so the parent never runs a destroyed worker.
TEST(WorkerManagerTest, DestroyedChildLeavesItsParent) {
    // The child is a non-owning entry of parent, and leaf is owned by child. Leaving the block
    // destroys both, and the parent then sees only sibling: interval 20, log {1}.
    std::vector<int> log;
    P<CWorkerManager> parent = manager();
    P<CTestWorker> sibling = worker(1, 20, &log);
    parent->addWorker(sibling.get());
    {
        P<CWorkerManager> child = manager();
        P<CTestWorker> leaf = worker(0, 30, &log);
        child->addWorker(P<IWorker>(leaf));
        parent->addWorker(child.get());
        EXPECT_EQ(parent->getInterval(), 10);
    }
    EXPECT_EQ(parent->getInterval(), 20);
    parent->doWork();
    EXPECT_EQ(log, (std::vector<int>{1}));
    parent->removeWorker(sibling.get());
}

} // namespace
} // namespace peru::test
