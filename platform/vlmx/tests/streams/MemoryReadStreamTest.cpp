/*
 * Tests the memory stream's ownership of its block. recordRelease logs each block handed to the
 * release function in g_released, which SetUp empties before every test. The tests check that the
 * release runs once and only at the last reference. They also check that it never runs without a
 * release function or on refusal, and that an empty block needs no data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "streamTestSupport.h"
#include "streams/streamFactories.h"

namespace vlmx::engine {
namespace {

std::vector<void*> g_released;

void recordRelease(void* block) {
    g_released.push_back(block);
}

class MemoryReadStreamTest : public testing::Test {
protected:
    void SetUp() override { g_released.clear(); }
    // Fifteen characters and the terminator fill all 16 bytes, so the whole array is the stream.
    char m_block[16] = "0123456789abcde";
};

TEST_F(MemoryReadStreamTest, TheReleaseFunctionRunsOnceWhenTheLastReferenceGoes) {
    IReadStream* stream = createMemoryReadStream(m_block, 16, recordRelease, nullptr);
    ASSERT_NE(stream, nullptr);
    void* second = nullptr;
    // QueryInterface adds a second reference, so the first Release returns 1 and the block is
    // released only by the second.
    ASSERT_TRUE(stream->QueryInterface(IReadStream::kId, &second));
    char buffer[16];
    ASSERT_TRUE(stream->ReadEx(buffer, 16));
    ASSERT_TRUE(stream->Rewind());
    EXPECT_EQ(stream->Release(), 1);
    EXPECT_TRUE(g_released.empty());
    EXPECT_EQ(static_cast<IReadStream*>(second)->Release(), 0);
    ASSERT_EQ(g_released.size(), 1u);
    EXPECT_EQ(g_released[0], m_block);
}

TEST_F(MemoryReadStreamTest, WithoutAReleaseFunctionTheBlockStaysTheCallers) {
    IReadStream* stream = createMemoryReadStream(m_block, 16, nullptr, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Release(), 0);
    EXPECT_TRUE(g_released.empty());
    EXPECT_STREQ(m_block, "0123456789abcde");
}

TEST_F(MemoryReadStreamTest, ARefusedBlockIsNotReleased) {
    struct Case {
        const void* data;
        int64_t size;
    };
    for (const Case& bad : {Case{nullptr, 1}, Case{m_block, -1}}) {
        CLastError::set(0, nullptr);
        // A null block with a size and a negative size are both refused, and the release function
        // is not called for either.
        EXPECT_EQ(createMemoryReadStream(bad.data, bad.size, recordRelease, nullptr), nullptr);
        EXPECT_EQ(CLastError::getCode(), kResultInvalidArgument);
    }
    EXPECT_TRUE(g_released.empty());
}

TEST_F(MemoryReadStreamTest, AnEmptyBlockWithoutDataIsAnEmptyStream) {
    test::Ref<IReadStream> stream(createMemoryReadStream(nullptr, 0, nullptr, nullptr));
    ASSERT_NE(stream.get(), nullptr);
    EXPECT_TRUE(stream->IsEndOfStream());
    EXPECT_EQ(stream->GetLength(), 0);
}

}  // namespace
}  // namespace vlmx::engine
