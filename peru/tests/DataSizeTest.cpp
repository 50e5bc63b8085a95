// formatDataSize: automatic and fixed units, signs, precision, the point as
// separator under every locale, and localised unit names.

#include <gtest/gtest.h>

#include <string>

#include "ContainerTestObjects.h"
#include "localeTestSupport.h"
#include "peru/CInvalidArgError.h"
#include "peru/IStringLocalizer.h"
#include "peru/formatDataSize.h"
#include "peru/getGlobalObject.h"

namespace peru::test {
namespace {

// Unit -1 lets formatDataSize pick the unit and 0 to 4 force Bytes, KB, MB, GB or TB. The rows pin
// the rule: a value moves to the next unit once it reaches 950 of the current one. So 949 stays in
// Bytes and 950 becomes 0.9 KB. 972800 is 950 * 1024 and becomes MB. 972799 / 1024 is 949.999,
// which stays in KB and only then rounds to 950. Negative sizes pick their unit by magnitude and
// keep the sign.
TEST(DataSizeTest, FormatsInTheGivenOrChosenUnit) {
    struct Case {
        int64_t size;
        int unit;
        int precision;
        const char* expected;
    };
    const Case cases[] = {
        {0, -1, 0, "0 Bytes"},
        {949, -1, 0, "949 Bytes"},
        {950, -1, 1, "0.9 KB"},
        {1536, -1, 1, "1.5 KB"},
        {-2048, -1, 0, "-2 KB"},
        {972800, -1, 2, "0.93 MB"},            // 950 KB moves on to MB
        {972799, -1, 0, "950 KB"},             // just below: 949.999 KB rounds up
        {int64_t(1) << 60, -1, 0, "1048576 TB"},  // TB is the largest unit
        {1048576, 1, 2, "1024.00 KB"},
        {1048576, 0, 0, "1048576 Bytes"},
        {5, 2, 3, "0.000 MB"},
        {int64_t(3) << 30, 3, 1, "3.0 GB"},
        {int64_t(1) << 40, 4, 0, "1 TB"},
        {-1536, 1, 1, "-1.5 KB"},
        {INT64_MAX, -1, 0, "8388608 TB"},
        {INT64_MIN, -1, 0, "-8388608 TB"},
    };
    // The streamed values name the failing row, since every row runs inside one test.
    for (const Case& c : cases)
        EXPECT_EQ(utf8(formatDataSize(c.size, c.unit, c.precision)), c.expected)
            << c.size << " unit " << c.unit << " precision " << c.precision;
}

TEST(DataSizeTest, NumberUsesAPointUnderEveryLocale) {
    // The expected text is fixed, so a comma or any other locale separator in the number fails
    // under whichever locale the helper has set at that moment.
    forEachLocale([] { EXPECT_EQ(utf8(formatDataSize(1536, -1, 2)), "1.50 KB"); });
}

TEST(DataSizeTest, LongNumbersAreCutToTheBuffer) {
    // Bytes is forced with 200 decimals, far more digits than the formatting buffer holds, so the
    // number is cut rather than overrunning.
    const std::string text = utf8(formatDataSize(1, 0, 200));
    EXPECT_EQ(text.substr(0, 4), "1.00");
    EXPECT_EQ(text.size(), 49u + 5u);  // 49 characters of number, then "Bytes"
}

TEST(DataSizeTest, UnitNamesComeFromTheLocalizer) {
    // The localizer is a global object, so the texts set here outlast this test; the null texts at
    // the end put the defaults back for later tests.
    IStringLocalizer* localizer = getGlobalObject<IStringLocalizer>().get();
    localizer->setText("peru.dataSize.KB", u"Ko");
    localizer->setText("peru.dataSize.Bytes", u"octets");
    EXPECT_EQ(utf8(formatDataSize(1536, -1, 1)), "1.5 Ko");
    EXPECT_EQ(utf8(formatDataSize(12, -1, 0)), "12 octets");
    // No text was set for MB, so its default name is kept while KB and Bytes use the set ones.
    EXPECT_EQ(utf8(formatDataSize(int64_t(5) << 20, -1, 0)), "5 MB");
    // A null text removes the translation again.
    localizer->setText("peru.dataSize.KB", String(null));
    localizer->setText("peru.dataSize.Bytes", String(null));
    // After the reset, KB reads in English again.
    EXPECT_EQ(utf8(formatDataSize(1536, -1, 1)), "1.5 KB");
}

TEST(DataSizeTest, UnitOutsideTheTableIsRefused) {
    // Only -1 through 4 are valid unit indices, so -2 and 5 are both refused.
    EXPECT_THROW(formatDataSize(1, -2, 0), CInvalidArgError);
    EXPECT_THROW(formatDataSize(1, 5, 0), CInvalidArgError);
}

} // namespace
} // namespace peru::test
