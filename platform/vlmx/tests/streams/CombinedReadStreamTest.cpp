/*
 * Tests the combined stream, which joins a source with a companion of zeros under a mode number.
 * combine builds one from a CountingStream of sourceLength bytes that fails from failFrom. The
 * tests check modes 2 and 3 for the same results.
 */
#include <gtest/gtest.h>

#include <vector>

#include "streamTestSupport.h"
#include "streams/streamFactories.h"

namespace vlmx::engine {
namespace {

using test::CountingStream;
using test::Ref;

Ref<IReadStream> combine(int64_t sourceLength, int64_t failFrom, int64_t companionLength, int32_t mode) {
    auto* source = new CountingStream(0, sourceLength);
    source->failFrom = failFrom;
    Ref<IReadStream> companion(createZeroReadStream(companionLength, nullptr));
    Ref<IReadStream> stream(createCombinedReadStream(source, companion.get(), mode));
    // Drops this function's own reference to the source once the combined stream is built.
    source->Release();
    return stream;
}

TEST(CombinedReadStreamTest, ASourceLongerThanTheRecordedSizeIsCut) {
    for (int32_t mode : {2, 3}) {
        Ref<IReadStream> stream = combine(300, -1, 200, mode);
        std::vector<uint8_t> buffer(300);
        // A 300-byte source against a 200-byte companion yields exactly the first 200 pattern
        // bytes, with no error.
        EXPECT_EQ(stream->ReadSome(buffer.data(), 300), 200u);
        buffer.resize(200);
        EXPECT_EQ(buffer, test::patternBytes(0, 200));
        EXPECT_FALSE(stream->HasError());
    }
}

// Zeros from the companion in place of the missing bytes would burn a
// damaged file and report success.
TEST(CombinedReadStreamTest, AShortOrFailingSourceFailsTheStreamInEitherMode) {
    for (int32_t mode : {2, 3}) {
        for (int64_t failFrom : {int64_t{-1}, int64_t{50}}) {
            Ref<IReadStream> stream = combine(100, failFrom, 200, mode);
            std::vector<uint8_t> buffer(200);
            EXPECT_FALSE(stream->ReadEx(buffer.data(), 200)) << mode << " " << failFrom;
            EXPECT_TRUE(stream->HasError());
            // With failFrom -1 the source delivers its full 100 bytes and then runs short; with 50
            // it fails there, so the position marks where the good bytes end.
            EXPECT_EQ(stream->GetPosition(), failFrom < 0 ? 100 : 50);
        }
    }
}

TEST(CombinedReadStreamTest, RefusesMissingStreams) {
    Ref<IReadStream> zero(createZeroReadStream(10, nullptr));
    EXPECT_EQ(createCombinedReadStream(nullptr, zero.get(), 2), nullptr);
    EXPECT_EQ(createCombinedReadStream(zero.get(), nullptr, 2), nullptr);
}

}  // namespace
}  // namespace vlmx::engine
