/*
 * Tests the buffered reader over a block stream. The fixture builds a PatternBlockStream of ten
 * 512-byte blocks and wraps it with a buffer of three blocks. The tests count the block stream's
 * reads and read its position to see when data is buffered, passed straight through, or refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "streamTestSupport.h"
#include "streams/streamFactories.h"

namespace vlmx::engine {
namespace {

using test::PatternBlockStream;
using test::Ref;

class BufferedBlockReadStreamTest : public testing::Test {
protected:
    void SetUp() override {
        m_blocks = new PatternBlockStream(512, 10);
        // The 3 counts blocks, so each refill fetches up to 1536 bytes, as the first test's read
        // count of 4 shows.
        m_stream = Ref<IReadStream>(createBufferedBlockReadStream(m_blocks, 3, nullptr));
        ASSERT_NE(m_stream.get(), nullptr);
    }
    void TearDown() override { m_blocks->Release(); }

    PatternBlockStream* m_blocks = nullptr;
    Ref<IReadStream> m_stream;
};

TEST_F(BufferedBlockReadStreamTest, SmallReadsAcrossBlockBoundariesFetchThreeBlocksAtATime) {
    std::vector<uint8_t> all;
    uint8_t buffer[100];
    while (const uint32_t got = m_stream->ReadSome(buffer, 100))
        all.insert(all.end(), buffer, buffer + got);
    EXPECT_EQ(all, test::patternBytes(0, 5120));
    // Blocks 0-2, 3-5, 6-8 and 9.
    EXPECT_EQ(m_blocks->readCalls, 4);
}

TEST_F(BufferedBlockReadStreamTest, ReadsStraddlingABlockEdgeGetBothSides) {
    // 512 lies inside the first three-block fill, 1536 is where the first fill ends and the second
    // begins, and 4608 starts the last, single-block fill; each read takes 3 bytes before the edge
    // and 3 after.
    for (int64_t edge : {int64_t{512}, int64_t{1536}, int64_t{4608}}) {
        ASSERT_TRUE(m_stream->Rewind());
        ASSERT_TRUE(m_stream->Skip(edge - 3));
        uint8_t buffer[6];
        ASSERT_TRUE(m_stream->ReadEx(buffer, 6));
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), test::patternBytes(edge - 3, 6)) << edge;
    }
}

TEST_F(BufferedBlockReadStreamTest, AlignedReadsOfWholeBlocksGoStraightToTheCaller) {
    ASSERT_TRUE(m_stream->Skip(1024));
    std::vector<uint8_t> buffer(2048);
    ASSERT_TRUE(m_stream->ReadEx(buffer.data(), 2048));
    EXPECT_EQ(buffer, test::patternBytes(1024, 2048));
    // Skipping 1024 bytes passes two blocks, and the 2048-byte read covers blocks 2 to 5 in one
    // call that bypasses the buffer, leaving the block stream at block 6.
    EXPECT_EQ(m_blocks->readCalls, 1);
    EXPECT_EQ(m_blocks->getBlockPosition(), 6);
}

TEST_F(BufferedBlockReadStreamTest, ABlockStreamDeliveringTooLittleFailsTheRead) {
    m_blocks->deliverShort = true;
    std::vector<uint8_t> buffer(5120);
    EXPECT_FALSE(m_stream->ReadEx(buffer.data(), 5120));
    EXPECT_TRUE(m_stream->HasError());
}

TEST(BufferedBlockReadStreamRefusalTest, RefusesBadBlockStreamsAndBufferSizes) {
    auto* noBlockSize = new PatternBlockStream(0, 10);
    auto* blocks = new PatternBlockStream(2048, 4);
    // Clears the last error so the code checked next comes from the refused creation.
    CLastError::set(0, nullptr);
    EXPECT_EQ(createBufferedBlockReadStream(noBlockSize, 256, nullptr), nullptr);
    EXPECT_EQ(CLastError::getCode(), kResultInvalidArgument);
    EXPECT_EQ(createBufferedBlockReadStream(blocks, 0, nullptr), nullptr);
    EXPECT_EQ(createBufferedBlockReadStream(nullptr, 256, nullptr), nullptr);
    // A buffer of 0x7FFFFFFF blocks is accepted over a four-block stream, while a buffer of zero
    // is refused.
    Ref<IReadStream> hugeBuffer(createBufferedBlockReadStream(blocks, 0x7FFFFFFF, nullptr));
    EXPECT_NE(hugeBuffer.get(), nullptr);
    noBlockSize->Release();
    blocks->Release();
}

}  // namespace
}  // namespace vlmx::engine
