// CMersenneTwisterRandomNumberGenerator: the MT19937 reference sequence,
// block regeneration and seeding from the clock.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "peru/CMersenneTwisterRandomNumberGenerator.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru::test {
namespace {

using Generator = CMersenneTwisterRandomNumberGenerator;

TEST(RandomNumberTest, Seed5489GivesTheReferenceSequence) {
    // The published first outputs of MT19937 for its default seed 5489.
    const uint32_t expected[] = {3499211612u, 581869302u,  3890346734u, 3586334585u, 545404204u,
                                 4161255391u, 3922919429u, 949333985u,  2715962298u, 1323567403u};
    Generator generator(5489);
    for (uint32_t value : expected) EXPECT_EQ(generator.nextUInt32(), value);
}

TEST(RandomNumberTest, TenThousandthOutputOfSeed5489) {
    // The value the C++ standard requires of the 10000th output of mt19937.
    Generator generator(5489);
    for (int i = 1; i < 10000; ++i) generator.nextUInt32();
    EXPECT_EQ(generator.nextUInt32(), 4123659995u);
}

// Across several block regenerations (624 words each) the sequence matches
// the standard library's independent MT19937, with no break at the 625th call.
TEST(RandomNumberTest, MatchesReferenceAcrossBlocksForSeveralSeeds) {
    const uint32_t seeds[] = {0u, 1u, 5489u, 19650218u, 0x80000000u, 0xFFFFFFFFu};
    for (uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        Generator generator(seed);
        std::mt19937 reference(seed);
        for (int call = 1; call <= 3 * Generator::STATE_SIZE + 5; ++call) {
            ASSERT_EQ(generator.nextUInt32(), reference()) << "call " << call;
        }
    }
}

TEST(RandomNumberTest, EqualSeedsGiveEqualSequencesAndDifferentSeedsDiffer) {
    Generator first(42), second(42), other(43);
    bool anyDifference = false;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t value = first.nextUInt32();
        ASSERT_EQ(second.nextUInt32(), value);
        anyDifference |= other.nextUInt32() != value;
    }
    EXPECT_TRUE(anyDifference);
}

// A generator without a seed uses the current millisecond count; find that
// seed between the counts read just before and after its construction.
TEST(RandomNumberTest, UnseededGeneratorIsSeededWithTheCurrentMilliseconds) {
    const uint32_t before = Generator::currentTimeSeed();
    P<Generator> generator = createObject<Generator>(__FILE__, __LINE__);
    const uint32_t after = Generator::currentTimeSeed();
    const uint32_t first = generator->nextUInt32();

    bool found = false;
    for (uint32_t seed = before; seed != after + 1; ++seed) {
        if (Generator(seed).nextUInt32() == first) found = true;
    }
    EXPECT_TRUE(found);
    // Consecutive milliseconds are different seeds and so different sequences.
    EXPECT_NE(Generator(before).nextUInt32(), Generator(before + 1).nextUInt32());
}

uint64_t millisecondsSince1900() {
    const auto sinceUnix = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return uint64_t(sinceUnix.count()) + 2208988800ULL * 1000;
}

TEST(RandomNumberTest, CurrentTimeSeedIsTheLowWordOfMillisecondsSince1900) {
    const uint64_t before = millisecondsSince1900();
    const uint32_t seed = Generator::currentTimeSeed();
    const uint64_t after = millisecondsSince1900();
    // The count is far above 32 bits, so only its low word can be the seed.
    ASSERT_GT(before, uint64_t(UINT32_MAX));
    EXPECT_LE(uint32_t(seed - uint32_t(before)), uint32_t(after - before));
}

TEST(RandomNumberTest, ProcessWideInstanceIsShared) {
    const P<Generator>& first = getGlobalObject<Generator>();
    const P<Generator>& second = getGlobalObject<Generator>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
}

} // namespace
} // namespace peru::test
