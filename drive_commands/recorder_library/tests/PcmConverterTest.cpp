/*
 * Tests of PcmConverter, which converts interleaved 16-bit samples between sample rates and
 * between one and two channels. Each run first sets rates and channel counts, and each setter
 * rejects values outside its range. It then hands over an input block and an output block, both
 * counted in frames, and calls Convert, which reports the frames consumed and produced. When rates
 * differ, the position in the stream carries from one Convert call to the next, so successive
 * input blocks form one continuous stream.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drive_commands/recorder_library/PcmConverter.h"

namespace {

using drive_commands::PcmConverter;

// Rates and channel counts of both sides, interleaved input samples, output room in frames, the
// expected interleaved output, and the expected number of input frames consumed.
struct Conversion {
    const char* name;
    int32_t inputRate;
    int32_t inputChannels;
    int32_t outputRate;
    int32_t outputChannels;
    std::vector<int16_t> input;
    int32_t outputRoom;
    std::vector<int16_t> expected;
    int32_t consumed;
};

// Lets a failing parameterised case print as its name rather than as raw bytes.
void PrintTo(const Conversion& c, std::ostream* out) {
    *out << c.name;
}

class PcmConversionTest : public testing::TestWithParam<Conversion> {};

TEST_P(PcmConversionTest, ConvertsAsThePartDescribes) {
    const Conversion& c = GetParam();
    PcmConverter converter;
    ASSERT_TRUE(converter.SetInputRate(c.inputRate));
    ASSERT_TRUE(converter.SetInputChannels(c.inputChannels));
    // SetOutputRate refuses 44100 (see the range test below), so cases at that rate keep the
    // default output rate.
    if (c.outputRate != 44100) {
        ASSERT_TRUE(converter.SetOutputRate(c.outputRate));
    }
    ASSERT_TRUE(converter.SetOutputChannels(c.outputChannels));
    // Samples are prefilled with 0x5555 so that output never written cannot pass as zeros. Only
    // the first expected.size() samples are compared.
    std::vector<int16_t> output(static_cast<size_t>(c.outputRoom * c.outputChannels), 0x5555);
    // The input length is passed in frames, which is the number of samples divided by the channel
    // count.
    converter.SetInput(c.input.data(), static_cast<int32_t>(c.input.size()) / c.inputChannels);
    converter.SetOutput(output.data(), c.outputRoom);
    int32_t consumed = -1;
    int32_t produced = -1;
    converter.Convert(&consumed, &produced);
    EXPECT_EQ(consumed, c.consumed);
    ASSERT_EQ(produced * c.outputChannels, static_cast<int32_t>(c.expected.size()));
    output.resize(c.expected.size());
    EXPECT_EQ(output, c.expected);
}

// Worked values. StereoToMonoMixes gives (-3 + -4) >> 1 = -4, not -3, because the shift rounds
// down. HalfRateMono averages frames 0, 2 and 4, giving 15, 35 and -20, and consumes all 5 frames.
// DoubleRateInterpolates repeats 300 because the last frame has no right neighbour. A room of 2 or
// 3 output frames stops OutputRoomLimits after 2 frames and UpsampledMonoToStereo after 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PcmConversionTest,
    testing::Values(
        // Equal rates: channels copied, duplicated or mixed with an arithmetic shift.
        Conversion{"StereoCopy", 44100, 2, 44100, 2, {1, -2, 3, -4}, 8, {1, -2, 3, -4}, 2},
        Conversion{"MonoToStereo", 44100, 1, 44100, 2, {5, -7}, 8, {5, 5, -7, -7}, 2},
        Conversion{"StereoToMonoMixes", 44100, 2, 44100, 1, {3, 4, -3, -4, -1, 0}, 8, {3, -4, -1}, 3},
        Conversion{"OutputRoomLimits", 44100, 2, 44100, 2, {1, 2, 3, 4, 5, 6}, 2, {1, 2, 3, 4}, 2},
        // 44100 stereo to 22050 mono: step 131072, the mean of every second frame.
        Conversion{"HalfRateMono", 44100, 2, 22050, 1, {10, 20, 1, 1, 30, 40, 1, 1, -10, -30}, 8, {15, 35, -20}, 5},
        // Doubling the rate interpolates halfway between neighbours.
        Conversion{"DoubleRateInterpolates", 11025, 1, 22050, 1, {0, 100, 300}, 8, {0, 50, 100, 200, 300, 300}, 3},
        Conversion{"UpsampledMonoToStereo", 11025, 1, 22050, 2, {0, 100}, 3, {0, 0, 50, 50, 100, 100}, 1}));

// The output rate must be at least 100 and below 44100, and the input rate from 100 to 44100. A
// channel count of 0, 3 or -1 is refused by both setters.
TEST(PcmConverterTest, RefusesRatesAndChannelCountsOutsideTheirRanges) {
    PcmConverter converter;
    EXPECT_FALSE(converter.SetOutputRate(44100));
    EXPECT_FALSE(converter.SetOutputRate(99));
    EXPECT_TRUE(converter.SetOutputRate(44099));
    EXPECT_TRUE(converter.SetInputRate(44100));
    EXPECT_FALSE(converter.SetInputRate(44101));
    EXPECT_FALSE(converter.SetInputRate(99));
    EXPECT_TRUE(converter.SetInputRate(100));
    for (int32_t channels : {0, 3, -1})
        EXPECT_FALSE(converter.SetInputChannels(channels) || converter.SetOutputChannels(channels)) << channels;
}

// With a rate change and zero input frames, Convert must consume and produce nothing and leave the
// output buffer untouched.
TEST(PcmConverterTest, ChangingTheRateWithoutInputReadsNothing) {
    PcmConverter converter;
    ASSERT_TRUE(converter.SetOutputRate(22050));
    // A zero-sized block: reading from it is an error the address sanitizer sees.
    std::unique_ptr<int16_t[]> empty(new int16_t[0]);
    std::vector<int16_t> output(8, 0x5555);
    converter.SetInput(empty.get(), 0);
    converter.SetOutput(output.data(), 4);
    int32_t consumed = -1;
    int32_t produced = -1;
    converter.Convert(&consumed, &produced);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(produced, 0);
    EXPECT_EQ(output[0], 0x5555);
}

// At half rate, every second frame of the whole stream is kept: frames 0 and 2 from the first
// block, then frame 4, which is the middle frame of the second block, value 5. The output pointer
// is not reset, so that frame lands after the first two. Passing nullptr for consumed is allowed.
TEST(PcmConverterTest, RateChangeCarriesThePhaseIntoTheNextInput) {
    PcmConverter converter;
    ASSERT_TRUE(converter.SetOutputRate(22050));
    const std::vector<int16_t> first = {1, 1, 2, 2, 3, 3};
    const std::vector<int16_t> second = {4, 4, 5, 5, 6, 6};
    std::vector<int16_t> output(8);
    converter.SetOutput(output.data(), 4);
    converter.SetInput(first.data(), 3);
    int32_t consumed = 0;
    int32_t produced = 0;
    converter.Convert(&consumed, &produced);
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(produced, 2);  // frames 0 and 2
    converter.SetInput(second.data(), 3);
    converter.Convert(nullptr, &produced);
    EXPECT_EQ(produced, 1);  // frame 4 of the whole stream
    EXPECT_EQ(output, (std::vector<int16_t>{1, 1, 3, 3, 5, 5, 0, 0}));
}

}  // namespace
