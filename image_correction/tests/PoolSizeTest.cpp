// Results do not depend on the number of workers, on the side of the size
// thresholds an image lies, or on other instances running at the same time.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace zep {
namespace {

using Apply = std::function<void(ImageOperations&, Image&)>;

// A named operation; the name appears only in failure messages and test names.
struct Operation {
    const char* name;
    Apply apply;
};

// Each parameter set must change a random picture, since expectSameOnEveryPool rejects an
// unchanged reference.
const Operation kToneOperations[] = {
    {"gamma", [](ImageOperations& o, Image& i) { o.gamma(i, 1.7f); }},
    {"exposure", [](ImageOperations& o, Image& i) { o.exposure(i, 1.3f); }},
    {"specializedSCurve", [](ImageOperations& o, Image& i) { o.specializedSCurve(i, 0.7f, 0.4f); }},
    {"relativeStretch", [](ImageOperations& o, Image& i) { o.linearContrastStretch(i, 0.02f, 0.03f, false, 0); }},
    {"channelStretch", [](ImageOperations& o, Image& i) { o.linearContrastStretch(i, 20, 220, true, 2); }},
    {"hue", [](ImageOperations& o, Image& i) { o.hue(i, 40); }},
    {"saturation", [](ImageOperations& o, Image& i) { o.saturation(i, 1.4f, true); }},
    {"temperature", [](ImageOperations& o, Image& i) { o.temperature(i, 4500); }},
    {"grayWorld", [](ImageOperations& o, Image& i) { o.whiteBalanceGrayWorld(i, false, 128); }},
    {"simplest", [](ImageOperations& o, Image& i) { o.whiteBalanceSimplest(i, false, 0.01f, 0.01f); }},
    {"darksCurve", [](ImageOperations& o, Image& i) { o.darksCurve(i, 2); }},
    {"highlightsCurve", [](ImageOperations& o, Image& i) { o.highlightsCurve(i, 0.5f); }},
    {"lightsCurve", [](ImageOperations& o, Image& i) { o.lightsCurve(i, 1); }},
    {"midtonesCurve", [](ImageOperations& o, Image& i) { o.midtonesCurve(i, 1); }},
    {"sCurve", [](ImageOperations& o, Image& i) { o.sCurve(i, 1); }},
    {"shadowsCurve", [](ImageOperations& o, Image& i) { o.shadowsCurve(i, 1); }},
    {"shadowsCurve2", [](ImageOperations& o, Image& i) { o.shadowsCurve2(i, 1); }},
    {"customCurve",
     [](ImageOperations& o, Image& i) {
         o.customCurve(i, {{64, 80}, {192, 180}});
     }},
};

const Operation kConvolutions[] = {
    {"boxBlur", [](ImageOperations& o, Image& i) { o.boxBlur(i, 3); }},
    {"gaussianBlur", [](ImageOperations& o, Image& i) { o.gaussianBlur(i, 5, 1.5f); }},
    {"sharpen", [](ImageOperations& o, Image& i) { o.sharpen(i, 1); }},
    {"unsharpMasking", [](ImageOperations& o, Image& i) { o.unsharpMasking(i); }},
    {"customKernel",
     [](ImageOperations& o, Image& i) {
         o.customKernel(i, {{0.25f, 0.5f, 0.25f}, {0.1f, 0.2f, 0.1f}});
     }},
};

const Operation kMedian = {"medianFilter", [](ImageOperations& o, Image& i) { o.medianFilter(i, 3); }};

// One worker comes first, so the single-threaded result is the reference the other pool sizes must
// match.
const unsigned kPoolSizes[] = {1, 2, 3, 8};

void expectSameOnEveryPool(const Operation& operation, std::uint32_t width, std::uint32_t height, bool alpha) {
    const auto original = test::randomPixels(std::size_t{width} * height * (alpha ? 4 : 3), width * 31 + height);
    std::vector<std::uint8_t> reference;
    for (unsigned threads : kPoolSizes) {
        ImageOperations operations(threads);
        test::TestImage image(width, height, original, alpha);
        operation.apply(operations, image.image);
        if (reference.empty()) {
            reference = image.pixels;
            // An operation that left the picture unchanged would let every later comparison pass
            // trivially, so the reference must differ from the original.
            EXPECT_NE(reference, original) << operation.name;
            continue;
        }
        // EXPECT_TRUE on the comparison keeps a failure from printing whole pixel vectors.
        EXPECT_TRUE(image.pixels == reference)
            << operation.name << " on " << threads << " workers, " << width << " x " << height;
    }
}

TEST(PoolSizes, ToneOperationsAndFiltersOnSmallImages) {
    for (bool alpha : {false, true}) {
        for (const Operation& operation : kToneOperations) {
            // 37 × 23 has 23 rows, which 2, 3 and 8 workers do not divide evenly.
            expectSameOnEveryPool(operation, 37, 23, alpha);
            // More workers than rows.
            expectSameOnEveryPool(operation, 16, 5, alpha);
        }
        // Convolutions and the median run only on 16 × 5 here; their pooled paths are reached by
        // the threshold sizes below.
        for (const Operation& operation : kConvolutions)
            expectSameOnEveryPool(operation, 16, 5, alpha);
        expectSameOnEveryPool(kMedian, 16, 5, alpha);
    }
}

// Convolutions use the pool above 1,000,000 pixels, the median above 125,000.
// One operation of each code path (separable, two-dimensional square and
// non-square, median) on either side of its threshold.
struct ThresholdCase {
    Operation operation;
    std::uint32_t side;
};

class PoolSizesAtThresholds : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(PoolSizesAtThresholds, FiltersOnEitherSideOfTheThreshold) {
    const ThresholdCase& c = GetParam();
    // Side + 1 by side lies just above the threshold and side − 1 by side just below. For the
    // convolutions that is 1001 × 1000 = 1,001,000 and 999 × 1000 = 999,000 pixels. For the median
    // it is 355 × 354 = 125,670 and 353 × 354 = 124,962.
    expectSameOnEveryPool(c.operation, c.side + 1, c.side, false);
    expectSameOnEveryPool(c.operation, c.side - 1, c.side, false);
}

// kConvolutions 0, 2 and 4 are boxBlur, sharpen and the two-row, three-column custom kernel. Each
// test is named after its operation.
INSTANTIATE_TEST_SUITE_P(Filters, PoolSizesAtThresholds,
                         ::testing::Values(ThresholdCase{kConvolutions[0], 1000}, ThresholdCase{kConvolutions[2], 1000},
                                           ThresholdCase{kConvolutions[4], 1000}, ThresholdCase{kMedian, 354}),
                         [](const ::testing::TestParamInfo<ThresholdCase>& info) {
                             return std::string(info.param.operation.name);
                         });

// Six steps of different kinds in one profile, run alone and then by two engines at once.
const char* kProfile = R"(profile_mix = { function(img)
  white_balance(img, false)
  gaussian_blur(img, 5, 1.2)
  s_curve(img, 0.4)
  median_filter(img, 3)
  sharpen(img, 1)
  hue(img, 10)
end })";

std::vector<std::uint8_t> runProfile(const std::vector<std::uint8_t>& original, std::uint32_t width,
                                     std::uint32_t height) {
    // Each call builds its own engine with two workers, so concurrent calls share no engine.
    EngineSettings settings;
    settings.workerCount = 2;
    test::Engine engine(settings);
    EXPECT_EQ(engine.load(kProfile), 0);
    std::vector<std::uint8_t> pixels = original;
    EXPECT_EQ(ZEP_execute(engine.handle(), "mix", pixels.data(), int(width), int(height), 3, 8), 0);
    return pixels;
}

TEST(PoolSizes, InstancesRunningAtOnceGiveTheirResultsAlone) {
    const auto first = test::randomPixels(300 * 200 * 3, 21);
    const auto second = test::randomPixels(200 * 300 * 3, 22);
    // Each picture is processed alone first, and the concurrent results must equal these byte for
    // byte. 300 × 200 and 200 × 300 have equal pixel counts but different row counts.
    const auto firstAlone = runProfile(first, 300, 200);
    const auto secondAlone = runProfile(second, 200, 300);
    std::vector<std::uint8_t> firstTogether;
    std::vector<std::uint8_t> secondTogether;
    std::thread a([&] { firstTogether = runProfile(first, 300, 200); });
    std::thread b([&] { secondTogether = runProfile(second, 200, 300); });
    a.join();
    b.join();
    EXPECT_TRUE(firstTogether == firstAlone);
    EXPECT_TRUE(secondTogether == secondAlone);
}

int callSharpen(std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height) {
    // ZEP_call runs one operation without an engine handle. The array holds the image record, with
    // width and height as doubles, 3 channels and 8 bits, then the float 1.5 for sharpen.
    ZEP_Argument arguments[2] = {};
    arguments[0].kind = ZEP_ARG_IMAGE;
    arguments[0].value.image = {{pixels.data()}, double(width), double(height), 3, 8};
    arguments[1].kind = ZEP_ARG_FLOAT;
    arguments[1].value.real = 1.5f;
    return ZEP_call("sharpen", arguments, 2);
}

TEST(PoolSizes, CallsFromEightThreadsGiveTheirResultsAlone) {
    std::vector<std::vector<std::uint8_t>> originals;
    std::vector<std::vector<std::uint8_t>> alone;
    for (std::uint32_t i = 0; i < 8; ++i) {
        originals.push_back(test::randomPixels(64 * 40 * 3, 100 + i));
        alone.push_back(originals.back());
        ASSERT_EQ(callSharpen(alone.back(), 64, 40), 0);
    }
    std::vector<std::vector<std::uint8_t>> together = originals;
    // −1 differs from the expected 0, so a thread that never stored its status fails the check.
    std::vector<int> statuses(8, -1);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { statuses[i] = callSharpen(together[i], 64, 40); });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(statuses[i], 0);
        EXPECT_TRUE(together[i] == alone[i]) << i;
    }
}

}  // namespace
}  // namespace zep
