#include <gtest/gtest.h>

#include <thread>

#include "countedObject.h"
#include "disc_filesystems/engine/lastResult.h"
#include "vlmx/entryPoints.h"

namespace {

using dfs_test::CCountedObject;

int32_t resultOnNewThread() {
    int32_t code = 1;
    std::thread([&] { code = getLastResult(); }).join();
    return code;
}

class LastResultTest : public ::testing::Test {
protected:
    void TearDown() override { setLastResult(0, nullptr); }
};

TEST_F(LastResultTest, PositiveCodesChangeNothingAndOtherThreadsSeeTheirOwn) {
    setLastResult(-3);
    setLastResult(5);
    EXPECT_EQ(getLastResult(), -3);
    EXPECT_EQ(resultOnNewThread(), 0);
    EXPECT_EQ(getLastResult(), -3) << "another thread's work leaves this thread's result alone";
}

TEST_F(LastResultTest, APositiveCodeKeepsTheStoredObject) {
    int destroyed = 0;
    auto* error = new CCountedObject(&destroyed);
    setLastResult(-114, error);
    setLastResult(79, nullptr);
    vlmx::IInterface* kept = getLastResultObject();
    EXPECT_EQ(kept, error);
    kept->Release();
    error->Release();
    EXPECT_EQ(destroyed, 0);
    setLastResult(0, nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(LastResultTest, ANewResultReleasesThePreviousObject) {
    int destroyed = 0;
    auto* first = new CCountedObject(&destroyed);
    auto* second = new CCountedObject(&destroyed);
    setLastResult(-1, first);
    EXPECT_EQ(first->count(), 2);
    setLastResult(-2, second);
    EXPECT_EQ(first->count(), 1);
    first->Release();
    EXPECT_EQ(destroyed, 1);
    setLastResult(-2, second);
    EXPECT_EQ(second->count(), 2) << "storing the stored object again keeps one reference";
    second->Release();
    EXPECT_EQ(destroyed, 1);
    setLastResult(0);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(getLastResultObject(), nullptr);
}

TEST_F(LastResultTest, AThreadsObjectIsReleasedWhenTheThreadEnds) {
    int destroyed = 0;
    auto* error = new CCountedObject(&destroyed);
    std::thread([&] {
        setLastResult(-107, error);
        EXPECT_EQ(getLastResult(), -107);
    }).join();
    EXPECT_EQ(error->count(), 1) << "the ended thread's entry let go of its reference";
    error->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(LastResultTest, ManyThreadsKeepTheirOwnResults) {
    constexpr int kThreads = 8;
    int destroyed = 0;
    bool ownResult[kThreads] = {};
    std::thread threads[kThreads];
    for (int t = 0; t < kThreads; ++t) {
        threads[t] = std::thread([&, t] {
            auto* error = new CCountedObject();
            for (int i = 0; i < 200; ++i)
                setLastResult(-t - 1, error);
            error->Release();
            ownResult[t] = getLastResult() == -t - 1;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(ownResult[t]) << t;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(getLastResult(), 0);
}

TEST_F(LastResultTest, TheEnginesEntryPointsShareTheStore) {
    setLastResult(-113);
    EXPECT_EQ(VLMX_GetLastError(), -113);
    VLMX_SetLastError(-105, nullptr);
    EXPECT_EQ(getLastResult(), -105);
    int destroyed = 0;
    auto* error = new CCountedObject(&destroyed);
    VLMX_SetLastError(-1, error);
    error->Release();
    vlmx::IInterface* kept = getLastResultObject();
    EXPECT_EQ(kept, error);
    kept->Release();
    setLastResult(0);
    EXPECT_EQ(destroyed, 1);
}

TEST(IsNonPositiveTest, ZeroAndNegativeCodesOnly) {
    const struct {
        int32_t code;
        bool expected;
    } cases[] = {{0, true}, {-1, true}, {INT32_MIN, true}, {1, false}, {79, false}, {INT32_MAX, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isNonPositive(c.code), c.expected) << c.code;
}

}  // namespace
