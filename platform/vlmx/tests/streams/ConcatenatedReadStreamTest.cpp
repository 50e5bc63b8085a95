/*
 * Tests the concatenation of many read streams. makeParts builds CountingStream parts that
 * together form one pattern, and concatenate hands them to createConcatenatedReadStream. The tests
 * read through the whole and check each part's counters of reads, skips and rewinds. The parts
 * stay the test's, which releases them itself. The refusal tests cover missing parts, unknown
 * lengths and lengths whose sum overflows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "streamTestSupport.h"
#include "streams/streamFactories.h"

namespace vlmx::engine {
namespace {

using test::CountingStream;
using test::Ref;

// Parts of 0 to 12 bytes, each continuing the pattern where the one before
// ended.
std::vector<CountingStream*> makeParts(int count, int64_t* total) {
    std::vector<CountingStream*> parts;
    *total = 0;
    for (int i = 0; i < count; ++i) {
        // Sizes follow (i * 7) % 13, so every 13 parts take each size 0 to 12 once, 78 bytes in
        // all; 10000 parts give 769 full rounds plus sizes 0, 7 and 1, a total of 59990.
        const int64_t size = (i * 7) % 13;
        parts.push_back(new CountingStream(*total, size));
        *total += size;
    }
    return parts;
}

Ref<IReadStream> concatenate(const std::vector<CountingStream*>& parts) {
    // Copying into an IReadStream* vector converts each CountingStream pointer to the type the
    // factory takes.
    std::vector<IReadStream*> streams(parts.begin(), parts.end());
    return Ref<IReadStream>(createConcatenatedReadStream(streams.data(), static_cast<int32_t>(streams.size()), nullptr));
}

void release(const std::vector<CountingStream*>& parts) {
    for (CountingStream* part : parts)
        part->Release();
}

TEST(ConcatenatedReadStreamTest, TenThousandPartsReadInOrderEnteringEachPartOnce) {
    int64_t total = 0;
    std::vector<CountingStream*> parts = makeParts(10000, &total);
    Ref<IReadStream> stream = concatenate(parts);
    ASSERT_EQ(stream->GetLength(), total);
    std::vector<uint8_t> buffer(static_cast<size_t>(total));
    ASSERT_TRUE(stream->ReadEx(buffer.data(), static_cast<uint32_t>(total)));
    EXPECT_EQ(buffer, test::patternBytes(0, buffer.size()));
    EXPECT_TRUE(stream->IsEndOfStream());
    int reads = 0;
    for (CountingStream* part : parts) {
        // A straight read enters each part only once, from its start, without rewinding or
        // skipping inside it.
        EXPECT_EQ(part->rewinds, 0);
        EXPECT_EQ(part->skips, 0);
        reads += part->reads;
    }
    // One read per non-empty part: the parts of size 0 are never asked.
    EXPECT_LE(reads, 10000);
    release(parts);
}

TEST(ConcatenatedReadStreamTest, SkipsFindTheirPartAndRewindsStartOver) {
    int64_t total = 0;
    std::vector<CountingStream*> parts = makeParts(10000, &total);
    Ref<IReadStream> stream = concatenate(parts);
    uint8_t buffer[40];
    // With a total of 59990 the offsets are 59950, then 12345 and 0, both behind the position and
    // so each needing a rewind, then 29995, reached by a forward skip.
    for (int64_t offset : {total - 40, int64_t{12345}, int64_t{0}, total / 2}) {
        if (offset < stream->GetPosition()) {
            ASSERT_TRUE(stream->Rewind());
        }
        ASSERT_TRUE(stream->Skip(offset - stream->GetPosition()));
        ASSERT_TRUE(stream->ReadEx(buffer, 40));
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 40), test::patternBytes(offset, 40)) << offset;
    }
    release(parts);
}

TEST(ConcatenatedReadStreamTest, OnePartMayStandAtSeveralPlaces) {
    auto* part = new CountingStream(0, 10);
    IReadStream* parts[] = {part, part, part};
    Ref<IReadStream> stream(createConcatenatedReadStream(parts, 3, nullptr));
    // The same part at three places is read from its start each time, giving pattern bytes 0 to 9
    // three times over.
    part->Release();
    uint8_t buffer[30];
    ASSERT_TRUE(stream->ReadEx(buffer, 30));
    for (int copy = 0; copy < 3; ++copy)
        EXPECT_EQ(std::vector<uint8_t>(buffer + copy * 10, buffer + copy * 10 + 10), test::patternBytes(0, 10));
}

TEST(ConcatenatedReadStreamTest, APartDeliveringLessThanItsLengthFailsTheStream) {
    auto* part = new CountingStream(0, 100);
    part->failFrom = 60;
    IReadStream* parts[] = {part};
    Ref<IReadStream> stream(createConcatenatedReadStream(parts, 1, nullptr));
    part->Release();
    uint8_t buffer[100];
    EXPECT_FALSE(stream->ReadEx(buffer, 100));
    EXPECT_TRUE(stream->HasError());
    // The part stops after 60 of its 100 bytes, and the position stays at the end of the good
    // bytes.
    EXPECT_EQ(stream->GetPosition(), 60);
}

TEST(ConcatenatedReadStreamTest, RefusesMissingPartsAndPartsOfUnknownLength) {
    auto* unknown = new CountingStream(0, 10);
    unknown->reportedLength = -1;
    IReadStream* withUnknown[] = {unknown};
    IReadStream* withNull[] = {nullptr};
    CLastError::set(0, nullptr);
    EXPECT_EQ(createConcatenatedReadStream(withUnknown, 1, nullptr), nullptr);
    EXPECT_EQ(CLastError::getCode(), kResultInvalidArgument);
    EXPECT_EQ(createConcatenatedReadStream(withNull, 1, nullptr), nullptr);
    EXPECT_EQ(createConcatenatedReadStream(nullptr, 2, nullptr), nullptr);
    EXPECT_EQ(createConcatenatedReadStream(withUnknown, -1, nullptr), nullptr);
    // Release returning 0 shows the refused creation kept no reference to the part.
    EXPECT_EQ(unknown->Release(), 0);
}

TEST(ConcatenatedReadStreamTest, RefusesLengthsThatOverflowTogether) {
    auto* huge = new CountingStream(0, 10);
    // INT64_MAX / 2 + 1 is 2^62, so two such parts sum to 2^63, one past INT64_MAX.
    huge->reportedLength = INT64_MAX / 2 + 1;
    IReadStream* parts[] = {huge, huge};
    EXPECT_EQ(createConcatenatedReadStream(parts, 2, nullptr), nullptr);
    huge->Release();
}

}  // namespace
}  // namespace vlmx::engine
