// The Lua functions of the operations: argument forms, conversions and the
// operations-log lines, byte for byte.

#include "ImageAnalyzer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace zep {
namespace {

using test::Engine;
using test::GuardedBuffer;

// 8 × 6 pixels of three bytes each make 144 bytes per run.
constexpr std::uint32_t kWidth = 8;
constexpr std::uint32_t kHeight = 6;

// Log callback: lines is the vector given to ZEP_subscribeToOperationsLog, and each log line is
// copied into it.
void collect(const char* line, void* lines) {
    static_cast<std::vector<std::string>*>(lines)->push_back(line);
}

// Fixture with an engine whose log is subscribed, a guarded 144-byte buffer, and the original
// bytes each run starts from.
class LuaBindings : public ::testing::Test {
protected:
    // Two workers, and one subscription for the fixture's lifetime, so every run's lines land in
    // lines.
    LuaBindings() {
        EngineSettings settings;
        settings.workerCount = 2;
        engine = std::make_unique<Engine>(settings);
        ZEP_subscribeToOperationsLog(engine->handle(), collect, &lines);
    }

    // Runs body as a profile over the fixed random picture.
    int run(const std::string& body) {
        // Clearing the lines and restoring the original bytes keep each case independent of
        // earlier runs in the same test.
        lines.clear();
        buffer.assign(original);
        // Each load assigns profile_t again, and ZEP_execute with "t" runs that table's function
        // on the buffer.
        const int loaded = engine->load("profile_t = { function(img) " + body + " end }");
        EXPECT_EQ(loaded, 0) << engine->status();
        const int status = ZEP_execute(engine->handle(), "t", buffer.data(), kWidth, kHeight, 3, 8);
        // The guard bytes around the buffer must be untouched whatever the body did.
        EXPECT_TRUE(buffer.guardsIntact()) << body;
        return status;
    }

    std::unique_ptr<Engine> engine;
    std::vector<std::string> lines;
    const std::vector<std::uint8_t> original = test::randomPixels(kWidth * kHeight * 3, 11);
    GuardedBuffer buffer{kWidth * kHeight * 3};
};

// A profile body and the exact log lines it must produce, in order; an empty list means no line at
// all.
struct LogCase {
    const char* body;
    std::vector<std::string> lines;
};

TEST_F(LuaBindings, LogLines) {
    // Floats are logged with six decimals. gamma's 16777217 logs as 16777216 because a float
    // cannot hold 2^24 + 1, while s_curve keeps it. median_filter 4.9 logs 4, temperature 6500.8
    // logs 6500 and NaN logs 0. A saturation flag of 0 is true in Lua and an absent one defaults
    // to true, yet an explicit nil logs false. In {10, '20', 30} the string counts as 20 and 30 is
    // left out, and 'x' becomes 0. 'GrayWorld', or 'simplest' without its boolean, logs nothing
    // although the run returns 0.
    const LogCase cases[] = {
        {"gamma(img, 1.2)", {"gamma(img, 1.200000)"}},
        {"gamma(img, 16777217)", {"gamma(img, 16777216.000000)"}},
        {"box_blur(img)", {"box_blur(img, 3.000000)"}},
        {"box_blur(img, 2.5)", {"box_blur(img, 2.500000)"}},
        {"box_blur(img, 5, 'extra')", {"box_blur(img, 3.000000)"}},
        {"gaussian_blur(img)", {"gaussian_blur(img, 3.000000,1.000000)"}},
        {"gaussian_blur(img, 5.7, 2)", {"gaussian_blur(img, 5.000000,2.000000)"}},
        {"gaussian_blur(img, 4.5)", {"gaussian_blur(img, 4.500000,1.000000)"}},
        {"median_filter(img, 4.9)", {"median_filter(img, 4)"}},
        {"median_filter(img)", {"median_filter(img, 3)"}},
        {"exposure(img, 50)", {"exposure(img, 50.000000)"}},
        {"temperature(img, 6500.8)", {"temperature(img, 6500)"}},
        {"temperature(img, 0/0)", {"temperature(img, 0)"}},
        {"saturation(img, 1.5)", {"saturation(img, 1.500000,true)"}},
        {"saturation(img, 1.5, 0)", {"saturation(img, 1.500000,true)"}},
        {"saturation(img, 1.5, nil)", {"saturation(img, 1.500000,false)"}},
        {"linear_contrast_stretch(img, 0.5, 99.5)", {"linear_contrast_stretch(img, 0.500000, 99.500000, false, 0)"}},
        {"linear_contrast_stretch(img, 10, 200, true, 2.7)",
         {"linear_contrast_stretch(img, 10.000000, 200.000000, true, 2)"}},
        {"custom_curve(img, {0, 0, 0.5, 0.6, 1, 1})", {"custom_curve(img, {0, 0, 0.5, 0.6, 1, 1})"}},
        {"custom_curve(img, {})", {"custom_curve(img, {})"}},
        {"custom_curve(img, {10, '20', 30})", {"custom_curve(img, {10, 20})"}},
        {"custom_curve(img, {1e7, 1/3, 'x', 2})", {"custom_curve(img, {1e+07, 0.333333, 0, 2})"}},
        {"custom_kernel(img, {{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}})",
         {"custom_kernel(img, { {0, -1, 0}, {-1, 5, -1}, {0, -1, 0} })"}},
        {"custom_kernel(img, {{1/3}})", {"custom_kernel(img, { {0.333333} })"}},
        {"custom_kernel(img, {{0.5}, 'skipped', {2}})", {"custom_kernel(img, { {0.5}, {2} })"}},
        {"white_balance(img)", {"white_balance(img, \"grayworld\",true)"}},
        {"white_balance(img, false)", {"white_balance(img, \"grayworld\",false)"}},
        {"white_balance(img, 'grayworld', false)", {"white_balance(img, \"grayworld\",false)"}},
        {"white_balance(img, 'simplest', false, 0.01, 0.02)",
         {"white_balance(img, \"simplest\",false, 0.010000, 0.020000)"}},
        {"white_balance(img, 'simplest', 0.01, 0.02)", {}},
        {"white_balance(img, 'GrayWorld')", {}},
        {"unsharp_masking(img)", {"unsharp_masking(img)"}},
        {"sharpen(img)", {"sharpen(img, 1.000000)"}},
        {"sharpen(img, 0.75)", {"sharpen(img, 0.750000)"}},
        {"hue(img, 30)", {"hue(img, 30.000000)"}},
        {"specialized_s_curve(img, 2, 0.5)", {"specialized_s_curve(img, 2.000000, 0.500000)"}},
        {"s_curve(img, 16777217) lights_curve(img, 1) midtones_curve(img, -1) shadows_curve(img, 2) "
         "shadows_curve2(img, 0.5) highlights_curve(img, 2) darks_curve(img, 0.25)",
         {"s_curve(img, 16777217.000000)", "lights_curve(img, 1.000000)", "midtones_curve(img, -1.000000)",
          "shadows_curve(img, 2.000000)", "shadows_curve2(img, 0.500000)", "highlights_curve(img, 2.000000)",
          "darks_curve(img, 0.250000)"}},
    };
    // Each case is a fresh run, so lines holds only that body's output, in call order.
    for (const LogCase& c : cases) {
        EXPECT_EQ(run(c.body), 0) << c.body << ": " << engine->status();
        EXPECT_EQ(lines, c.lines) << c.body;
    }
}

// The arguments reach the operation converted as the log shows them.
TEST_F(LuaBindings, ConvertedArgumentsReachTheOperations) {
    // The expected picture comes from calling ImageOperations directly with one worker on a copy
    // of the original. box_blur 2.5 arrives as size 2 though it logs 2.500000, and exposure 50
    // arrives as the factor 1.5.
    const struct {
        const char* body;
        std::function<void(ImageOperations&, Image&)> operation;
    } cases[] = {
        {"box_blur(img, 2.5)", [](ImageOperations& o, Image& i) { o.boxBlur(i, 2); }},
        {"box_blur(img)", [](ImageOperations& o, Image& i) { o.boxBlur(i, 3); }},
        {"gaussian_blur(img, 5.7, 2)", [](ImageOperations& o, Image& i) { o.gaussianBlur(i, 5, 2); }},
        {"median_filter(img, 4.9)", [](ImageOperations& o, Image& i) { o.medianFilter(i, 4); }},
        {"exposure(img, 50)", [](ImageOperations& o, Image& i) { o.exposure(i, 1.5f); }},
        {"temperature(img, 6500.8)", [](ImageOperations& o, Image& i) { o.temperature(i, 6500); }},
        {"sharpen(img)", [](ImageOperations& o, Image& i) { o.sharpen(i, 1); }},
        {"custom_kernel(img, {{1, 2}})",
         [](ImageOperations& o, Image& i) {
             o.customKernel(i, {{1, 2}});
         }},
        {"saturation(img, 0.5, false)", [](ImageOperations& o, Image& i) { o.saturation(i, 0.5f, false); }},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run(c.body), 0) << c.body;
        test::TestImage expected(kWidth, kHeight, original);
        ImageOperations operations(1);
        c.operation(operations, expected.image);
        EXPECT_EQ(buffer.pixels(), expected.pixels) << c.body;
    }
}

TEST_F(LuaBindings, WrongArgumentsChangeAndLogNothing) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"gamma(img)", "bad argument #2 to 'gamma' (number expected, got no value)"},
        {"gamma(5, 2)", "bad argument #1 to 'gamma' (table expected, got number)"},
        {"linear_contrast_stretch(img, 1)",
         "bad argument #3 to 'linear_contrast_stretch' (number expected, got no value)"},
        {"linear_contrast_stretch(img, 1, 2, 'yes')",
         "bad argument #4 to 'linear_contrast_stretch' (boolean expected, got string)"},
        {"white_balance(img, 5)", "bad argument #2 to 'white_balance' (boolean expected, got number)"},
        {"custom_curve(img, 5)", "bad argument #2 to 'custom_curve' (table expected, got number)"},
    };
    for (const auto& c : cases) {
        // Status 100 marks a Lua error, whose message follows the "LuaError: " prefix and ends
        // with a newline.
        EXPECT_EQ(run(c.body), 100) << c.body;
        EXPECT_EQ(engine->status().rfind("LuaError: ", 0), 0u) << c.body;
        EXPECT_NE(engine->status().find(std::string(c.message) + "\n"), std::string::npos) << engine->status();
        // A rejected call leaves neither a log line nor a changed byte.
        EXPECT_TRUE(lines.empty()) << c.body;
        EXPECT_EQ(buffer.pixels(), original) << c.body;
    }
}

TEST_F(LuaBindings, LinesOfARunThatFailsLater) {
    // Level 0 in error() adds no position, so the status is exactly the message. The two
    // operations before it keep both their lines and their changes to the pixels.
    EXPECT_EQ(run("gamma(img, 1.2) hue(img, 10) error('late', 0)"), 100);
    EXPECT_EQ(engine->status(), "LuaError: late\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"gamma(img, 1.200000)", "hue(img, 10.000000)"}));
    EXPECT_NE(buffer.pixels(), original);
}

TEST_F(LuaBindings, UnsubscribingStopsTheLines) {
    // A null callback unsubscribes, so a successful run adds no line.
    ZEP_subscribeToOperationsLog(engine->handle(), nullptr, &lines);
    EXPECT_EQ(run("gamma(img, 1.2)"), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(LuaBindings, AnalysersCacheUntilReset) {
    // The first mean_r is cached: gamma 2 changes the pixels, but mean_r only moves after
    // reset_analyzer, and then the brighter picture gives a larger mean. sharpen keeps the cached
    // statistics while white_balance clears them. Levels and quantiles come back as Lua integers,
    // means and contrasts as floats.
    EXPECT_EQ(run(R"(
    local before = mean_r(img)
    gamma(img, 2)
    assert(mean_r(img) == before, 'cached')
    reset_analyzer(img)
    local after = mean_r(img)
    assert(after > before, 'reset')
    sharpen(img)
    assert(mean_r(img) == after, 'sharpen keeps the statistics')
    white_balance(img, false)
    assert(mean_r(img) ~= after, 'a balance resets')
    assert(math.type(min_r(img)) == 'integer' and math.type(quantile50l(img)) == 'integer')
    assert(math.type(mean_r(img)) == 'float' and math.type(contrast(img)) == 'float')
    assert(min_s(img) <= mean_s(img) and mean_s(img) <= max_s(img))
    assert(min_v(img) <= mean_v(img) and mean_v(img) <= max_v(img))
    assert(var_l(img) == std_l(img) ^ 2 or math.abs(var_l(img) - std_l(img) ^ 2) < 1e-9))"),
              0)
        << engine->status();
}

TEST_F(LuaBindings, AnalysersAnswerLikeTheAnalyser) {
    // The profile hands its values back through the error text, each printed with %.17g, enough
    // digits for a double to read back unchanged. Error level 0 adds no position.
    std::string body = "local v = {";
    const char* names[] = {"mean_g",      "std_b",    "var_l",        "min_l", "max_r", "quantile25b",
                           "quantile75l", "contrast", "contrast_rms", "max_s", "mean_v"};
    for (const char* name : names)
        body += std::string(name) + "(img), ";
    body +=
        "} local t = {} for i, x in ipairs(v) do t[i] = string.format('%.17g', x) end error(table.concat(t, ' '), 0)";
    // Status 100 is expected, since the values travel as an error.
    EXPECT_EQ(run(body), 100);

    // The analyser of an untouched copy of the original gives the expected values. quantile25b and
    // quantile75l correspond to quartile 1 of B and quartile 3 of L.
    test::TestImage image(kWidth, kHeight, original);
    ImageAnalyzer& analyzer = image.image.analyzer();
    using C = ImageAnalyzer::Channel;
    const double expected[] = {analyzer.mean(C::G),
                               analyzer.standardDeviation(C::B),
                               analyzer.variance(C::L),
                               double(analyzer.minLevel(C::L)),
                               double(analyzer.maxLevel(C::R)),
                               double(analyzer.quartile(1, C::B)),
                               double(analyzer.quartile(3, C::L)),
                               analyzer.contrast(),
                               analyzer.contrastRms(),
                               analyzer.maxS(),
                               analyzer.meanV()};
    std::string text;
    for (double value : expected) {
        char formatted[64];
        std::snprintf(formatted, sizeof formatted, "%.17g", value);
        if (!text.empty())
            text += ' ';
        text += formatted;
    }
    // Matching the formatted strings means each Lua result equals the C++ value bit for bit.
    EXPECT_EQ(engine->status(), "LuaError: " + text + "\n");
}

}  // namespace
}  // namespace zep
