/*
 * Tests the per-thread last-error store behind VLMX_SetLastError and VLMX_GetLastError. Each
 * thread has its own code and error object. The store holds one reference on the object and drops
 * it when the object is replaced, when the code is cleared with 0, or when the thread ends. Each
 * test on the main thread ends by setting 0, so no object carries over into the next test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/CLastError.h"
#include "core/CPropertySet.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

// A fresh thread starts with code 0 and no object, whatever other threads set.
int32_t codeOnNewThread() {
    // Starting at 1 means a read of 0 can only come from the new thread's answer.
    int32_t code = 1;
    std::thread([&] { code = VLMX_GetLastError(); }).join();
    return code;
}

TEST(CLastErrorTest, CodesAreKeptPerThread) {
    VLMX_SetLastError(-3, nullptr);
    EXPECT_EQ(VLMX_GetLastError(), -3);
    EXPECT_EQ(codeOnNewThread(), 0);
    EXPECT_EQ(VLMX_GetLastError(), -3);
    VLMX_SetLastError(0, nullptr);
    EXPECT_EQ(VLMX_GetLastError(), 0);
}

TEST(CLastErrorTest, PositiveCodesChangeNothing) {
    auto* error = new CPropertySet();
    VLMX_SetLastError(-104, error);
    // A positive code is ignored, so both the code and the stored object stay.
    VLMX_SetLastError(5, nullptr);
    EXPECT_EQ(VLMX_GetLastError(), -104);
    // getObject hands back a reference of its own, which is released right away.
    IInterface* kept = CLastError::getObject();
    EXPECT_EQ(kept, static_cast<IInterface*>(static_cast<IProperties*>(error)));
    kept->Release();
    VLMX_SetLastError(0, nullptr);
    EXPECT_EQ(error->Release(), 0);
}

TEST(CLastErrorTest, TheStoreHoldsOneReferenceOnTheErrorObject) {
    auto* first = new CPropertySet();
    auto* second = new CPropertySet();
    VLMX_SetLastError(-1, first);
    // 3 counts the test's own reference, the store's reference and this AddRef.
    EXPECT_EQ(first->AddRef(), 3);
    first->Release();
    VLMX_SetLastError(-2, second);
    EXPECT_EQ(first->AddRef(), 2) << "the replaced object is released";
    first->Release();
    VLMX_SetLastError(0, nullptr);
    EXPECT_EQ(second->Release(), 0);
    EXPECT_EQ(first->Release(), 0);
}

TEST(CLastErrorTest, SettingTheStoredObjectAgainKeepsItAlive) {
    auto* error = new CPropertySet();
    VLMX_SetLastError(-7, error);
    error->Release();
    IInterface* stored = CLastError::getObject();
    // Only the store and getObject's reference hold the object here; the count of 1 afterwards
    // shows that re-storing it neither freed it nor left an extra reference.
    VLMX_SetLastError(-8, stored);
    stored->Release();
    IInterface* again = CLastError::getObject();
    ASSERT_EQ(again, stored);
    EXPECT_EQ(again->Release(), 1);
    VLMX_SetLastError(0, nullptr);
}

TEST(CLastErrorTest, AThreadsObjectIsReleasedWhenTheThreadEnds) {
    auto* error = new CPropertySet();
    std::thread([&] { VLMX_SetLastError(-9, error); }).join();
    // The object was stored only on the other thread, so reaching 0 on one release shows the
    // thread's end released the store's reference.
    EXPECT_EQ(error->Release(), 0);
}

}  // namespace
}  // namespace vlmx::engine
