/*
 * Tests sub-range windows over a shared source. CountingStream serves pattern bytes, so each
 * window's reads can be compared with the pattern at the absolute offset in the source. The cases
 * cover two windows interleaving reads on one source, ranges that are refused with the last error
 * set to invalid argument, a source whose length is unknown, and a source that fails partway
 * through a window.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "streamTestSupport.h"
#include "streams/streamFactories.h"

namespace vlmx::engine {
namespace {

using test::CountingStream;
using test::Ref;

TEST(SubRangeReadStreamTest, WindowsSharingOneSourceDoNotDisturbEachOther) {
    // The source is released right after the windows are made; the reads below rely on the windows
    // keeping it alive.
    auto* source = new CountingStream(0, 10000);
    Ref<IReadStream> first(createSubRangeReadStream(source, 100, 1000, nullptr));
    Ref<IReadStream> second(createSubRangeReadStream(source, 5000, 1000, nullptr));
    source->Release();
    uint8_t a[10], b[10];
    // Reads alternate between the two windows, so each must seek to its own place instead of
    // trusting the source's shared position.
    for (int64_t step = 0; step < 5; ++step) {
        ASSERT_TRUE(first->ReadEx(a, 10));
        ASSERT_TRUE(second->ReadEx(b, 10));
        EXPECT_EQ(std::vector<uint8_t>(a, a + 10), test::patternBytes(100 + step * 10, 10));
        EXPECT_EQ(std::vector<uint8_t>(b, b + 10), test::patternBytes(5000 + step * 10, 10));
    }
}

TEST(SubRangeReadStreamTest, RefusesRangesOutsideTheSource) {
    struct Case {
        int64_t offset;
        int64_t length;
    };
    // A length of -1 means "to the end of the source". {1001, -1} and {1001, 0} start past the
    // 1000-byte end, {990, 11} ends at 1001, and {1, INT64_MAX} overflows offset plus length.
    const Case cases[] = {{-1, 10}, {0, -2}, {1001, -1}, {1001, 0}, {990, 11}, {0, 1001}, {1, INT64_MAX}};
    auto* source = new CountingStream(0, 1000);
    for (const Case& bad : cases) {
        // The last error is cleared before each call so that the code check proves this call set
        // it.
        CLastError::set(0, nullptr);
        EXPECT_EQ(createSubRangeReadStream(source, bad.offset, bad.length, nullptr), nullptr)
            << bad.offset << "+" << bad.length;
        EXPECT_EQ(CLastError::getCode(), kResultInvalidArgument);
    }
    EXPECT_EQ(createSubRangeReadStream(nullptr, 0, 0, nullptr), nullptr);
    // An offset equal to the source length with -1 gives an empty window, unlike offset 1001,
    // which is refused.
    Ref<IReadStream> emptyAtEnd(createSubRangeReadStream(source, 1000, -1, nullptr));
    ASSERT_NE(emptyAtEnd.get(), nullptr);
    EXPECT_EQ(emptyAtEnd->GetLength(), 0);
    source->Release();
}

TEST(SubRangeReadStreamTest, ASourceOfUnknownLengthNeedsAnExplicitLength) {
    auto* source = new CountingStream(0, 1000);
    // GetLength now reports -1 (unknown), while the source still holds 1000 real bytes.
    source->reportedLength = -1;
    // "To the end" cannot be resolved without a known length, but an explicit 10 + 20 window below
    // still works.
    EXPECT_EQ(createSubRangeReadStream(source, 0, -1, nullptr), nullptr);
    Ref<IReadStream> window(createSubRangeReadStream(source, 10, 20, nullptr));
    ASSERT_NE(window.get(), nullptr);
    uint8_t buffer[20];
    EXPECT_TRUE(window->ReadEx(buffer, 20));
    source->Release();
}

TEST(SubRangeReadStreamTest, ASourceThatEndsEarlyFailsTheWindow) {
    auto* source = new CountingStream(0, 1000);
    // Reads stop at offset 500, so the 400..600 window gets only 100 of its 200 bytes; ReadEx
    // fails and the window reports the error.
    source->failFrom = 500;
    Ref<IReadStream> window(createSubRangeReadStream(source, 400, 200, nullptr));
    source->Release();
    uint8_t buffer[200];
    EXPECT_FALSE(window->ReadEx(buffer, 200));
    EXPECT_TRUE(window->HasError());
}

}  // namespace
}  // namespace vlmx::engine
