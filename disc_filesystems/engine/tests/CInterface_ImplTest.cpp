/*
 * Runs the same reference-counting and interface-query checks against both the plain and the
 * thread-safe interface implementation over IString. Each test builds a probe that counts its own
 * destruction, so a test can see exactly which Release destroys it. A new object starts at one
 * reference. A successful QueryInterface adds one, and a refused query adds none and nulls the
 * output. A separate test hammers the thread-safe variant from several threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IString.h"

namespace {

// Reports its destruction so the tests see when Release destroys it.
template <class Base>
class CProbe : public Base {
public:
    // The counter is held by reference, so it must outlive the probe.
    explicit CProbe(int& destroyed) : m_destroyed(destroyed) {}
    ~CProbe() override { ++m_destroyed; }

    int32_t getLength() override { return 0; }
    const char* getText() override { return ""; }
    const char16_t* getWideText() override { return u""; }

private:
    int& m_destroyed;
};

using CPlainProbe = CProbe<vlmx::CInterface_Impl<vlmx::IString, vlmx::IString::kId>>;
using CSharedProbe = CProbe<vlmx::CThreadSafeInterface_Impl<vlmx::IString, vlmx::IString::kId>>;

template <class Probe>
class InterfaceImplTest : public ::testing::Test {};

using Probes = ::testing::Types<CPlainProbe, CSharedProbe>;
TYPED_TEST_SUITE(InterfaceImplTest, Probes);

TYPED_TEST(InterfaceImplTest, AnswersIdZeroAndItsOwnIdWithOneMoreReference) {
    int destroyed = 0;
    auto* probe = new TypeParam(destroyed);
    // Both 0 and 10 must be answered with the IString pointer, and each answer is undone by the
    // Release inside the loop.
    for (const int32_t id : {0, 10}) {
        void* out = nullptr;
        ASSERT_TRUE(probe->QueryInterface(id, &out)) << id;
        EXPECT_EQ(out, static_cast<vlmx::IString*>(probe));
        EXPECT_EQ(probe->Release(), 1) << "the query added exactly one reference";
    }
    EXPECT_EQ(probe->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(InterfaceImplTest, RefusesOtherIdsWithNullAndAddsNoReference) {
    int destroyed = 0;
    auto* probe = new TypeParam(destroyed);
    for (const int32_t id : {1, 11, 12, 41, -1, -4, 20000}) {
        // Output starts non-null so the test sees a refused query clear it.
        void* out = probe;
        EXPECT_FALSE(probe->QueryInterface(id, &out)) << id;
        EXPECT_EQ(out, nullptr) << id;
    }
    // A null output slot is refused even for id 0.
    EXPECT_FALSE(probe->QueryInterface(0, nullptr));
    EXPECT_EQ(probe->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(InterfaceImplTest, CountsFromOneAndDestroysOnTheLastRelease) {
    int destroyed = 0;
    auto* probe = new TypeParam(destroyed);
    // The initial reference makes the first AddRef return 2.
    EXPECT_EQ(probe->AddRef(), 2);
    EXPECT_EQ(probe->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(ThreadSafeInterfaceImplTest, ConcurrentReferencesLoseNoCount) {
    int destroyed = 0;
    auto* probe = new CSharedProbe(destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads each make 10000 AddRef and Release pairs. A lost update would show either
        // as early destruction or as a final Release that does not return 0.
        threads.emplace_back([probe] {
            for (int i = 0; i < 10000; ++i) {
                probe->AddRef();
                probe->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
