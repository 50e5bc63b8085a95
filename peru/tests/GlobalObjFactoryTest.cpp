/*
 * Tests a factory that keeps one object per key, made by a creator function that fills a P slot;
 * getOrCreate returns a pointer to that slot. The creators log through shared globals that SetUp
 * resets. The tests check that a key is created once even when threads race, that a failing
 * creator leaves no entry, and that clear and destruction release the newest object first. A last
 * test checks the process-wide accessor for a plain class.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "peru/CGlobalObjFactory.h"
#include "peru/CObject.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru {
namespace {

// Each test works on a factory of its own, so the process-wide one (which
// holds the encodings and shared strings) is left alone.

class CNamed : public CObject {
public:
    explicit CNamed(std::string name) : m_name(std::move(name)) {}
    ~CNamed() override;

private:
    std::string m_name;
};

// Destructors append here, so tests can read the release order.
std::vector<std::string> releasedLog;
CNamed::~CNamed() { releasedLog.push_back(m_name); }

// Only their addresses serve as keys, and each is a separate object, so the keys differ.
const char keyA = 0, keyB = 0, keyC = 0, keyOuter = 0, keyInner = 0, keyFailing = 0;
// Lets createOuter, a plain function, reach the test's factory.
CGlobalObjFactory* activeFactory = nullptr;
std::atomic<int> createdCount{0};
// Number of createFailing calls that throw before one succeeds.
int failuresLeft = 0;

// Each name gives a separate plain function that can be passed as a creator pointer. createdCount
// is atomic because the race test may run creators on several threads.
template <const char* Name>
P<CNamed>& createNamed(P<CNamed>& object) {
    ++createdCount;
    object = createObject<CNamed>(__FILE__, __LINE__, Name);
    return object;
}

constexpr char nameA[] = "A", nameB[] = "B", nameC[] = "C", nameInner[] = "inner",
               nameOuter[] = "outer", nameFailing[] = "failing";

P<CNamed>& createOuter(P<CNamed>& object) {
    // The inner object is finished first, so the outer one is newer and is released before it.
    activeFactory->getOrCreate<CNamed>(&keyInner, &createNamed<nameInner>);
    return createNamed<nameOuter>(object);
}

P<CNamed>& createSlowly(P<CNamed>& object) {
    // The delay widens the window in which all eight threads are inside their first request.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return createNamed<nameA>(object);
}

P<CNamed>& createFailing(P<CNamed>& object) {
    if (failuresLeft > 0) {
        --failuresLeft;
        throw std::runtime_error("creator failed");
    }
    return createNamed<nameFailing>(object);
}

class GlobalObjFactory : public ::testing::Test {
protected:
    void SetUp() override {
        releasedLog.clear();
        createdCount = 0;
        activeFactory = factory.get();
    }
    P<CGlobalObjFactory> factory = createObject<CGlobalObjFactory>(__FILE__, __LINE__);
};

TEST_F(GlobalObjFactory, SameKeyGivesSameObjectAndOtherKeysOthers) {
    P<CNamed>* first = factory->getOrCreate<CNamed>(&keyA, &createNamed<nameA>);
    P<CNamed>* again = factory->getOrCreate<CNamed>(&keyA, &createNamed<nameA>);
    P<CNamed>* other = factory->getOrCreate<CNamed>(&keyB, &createNamed<nameA>);
    EXPECT_EQ(first, again);
    EXPECT_NE(first->get(), other->get());
    EXPECT_EQ(2, createdCount);
    // The factory's reference is the only one.
    EXPECT_EQ(1, (*first)->getRefCount());
}

TEST_F(GlobalObjFactory, ClearReleasesNewestFirst) {
    factory->getOrCreate<CNamed>(&keyB, &createNamed<nameB>);
    factory->getOrCreate<CNamed>(&keyC, &createNamed<nameC>);
    factory->getOrCreate<CNamed>(&keyA, &createNamed<nameA>);
    factory->clear();
    // Created B, C, A; released A, C, B.
    EXPECT_EQ((std::vector<std::string>{"A", "C", "B"}), releasedLog);
}

TEST_F(GlobalObjFactory, ObjectRequestedByACreatorIsReleasedAfterTheRequester) {
    factory->getOrCreate<CNamed>(&keyOuter, &createOuter);
    factory->clear();
    EXPECT_EQ((std::vector<std::string>{"outer", "inner"}), releasedLog);
}

TEST_F(GlobalObjFactory, AfterClearTheCreatorRunsAgain) {
    CNamed* before = factory->getOrCreate<CNamed>(&keyA, &createNamed<nameA>)->get();
    // Keeping the old object alive stops the new one from reusing its address, which would make
    // the comparison below meaningless.
    P<CNamed> keep(before);
    factory->clear();
    CNamed* after = factory->getOrCreate<CNamed>(&keyA, &createNamed<nameA>)->get();
    EXPECT_NE(before, after);
    EXPECT_EQ(2, createdCount);
}

TEST_F(GlobalObjFactory, FailingCreatorLeavesNoEntry) {
    failuresLeft = 1;
    EXPECT_THROW(factory->getOrCreate<CNamed>(&keyFailing, &createFailing), std::runtime_error);
    P<CNamed>* created = factory->getOrCreate<CNamed>(&keyFailing, &createFailing);
    ASSERT_NE(nullptr, created->get());
    // The failing call threw before createNamed ran, so only the second call was counted.
    EXPECT_EQ(1, createdCount);
}

TEST_F(GlobalObjFactory, ConcurrentFirstRequestsCreateOnce) {
    constexpr int threadCount = 8;
    std::vector<std::thread> threads;
    std::vector<CNamed*> seen(threadCount, nullptr);
    std::atomic<bool> go{false};
    for (int i = 0; i < threadCount; ++i) {
        // Each thread spins until go is set, so the first requests overlap.
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            seen[static_cast<size_t>(i)] = factory->getOrCreate<CNamed>(&keyA, &createSlowly)->get();
        });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(1, createdCount);
    for (CNamed* object : seen) EXPECT_EQ(seen[0], object);
}

TEST_F(GlobalObjFactory, DestroyingTheFactoryReleasesNewestFirst) {
    factory->getOrCreate<CNamed>(&keyA, &createNamed<nameA>);
    factory->getOrCreate<CNamed>(&keyB, &createNamed<nameB>);
    // Dropping the only reference destroys the factory, which releases B and then A.
    factory = nullptr;
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), releasedLog);
}

class CAppService : public CObject {};

// getGlobalObject returns the same reference on each call for a default-constructible class.
TEST(GlobalObject, ProcessAccessorCreatesPlainClassesOnce) {
    const P<CAppService>& first = getGlobalObject<CAppService>();
    const P<CAppService>& second = getGlobalObject<CAppService>();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(nullptr, first.get());
}

} // namespace
} // namespace peru
