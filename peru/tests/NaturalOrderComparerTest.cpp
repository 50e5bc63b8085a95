// Natural-order comparison of strings: digit runs by value, text runs by
// code point or ignoring case, fewer runs first.

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "textArgumentTestSupport.h"
#include "peru/CNumericBasedStringComparer.h"

namespace peru {
namespace {

using test::allEncodings;
using test::Encoding;
using test::makeString;

// Maps any comparer result to -1, 0 or 1, for example 7 to 1 and -3 to -1, because the tests check
// only the sign.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// Expected signs of compare(a, b); the reverse order is checked against their negation.
struct OrderCase {
    std::u32string a;
    std::u32string b;
    int withCase;    // sign of the result when case counts
    int ignoreCase;  // sign of the result when case is ignored
};

const OrderCase orderCases[] = {
    {U"file2", U"file10", -1, -1},
    {U"file10", U"file9", 1, 1},
    {U"2", U"10", -1, -1},
    {U"10", U"a", -1, -1},  // a number sorts before text at the same place
    {U"a", U"10", 1, 1},
    {U"1a", U"a1", -1, -1},
    {U"x2y", U"x10y", -1, -1},
    {U"x10y", U"x10z", -1, -1},
    {U"a01", U"a1", 0, 0},  // leading zeros do not count
    {U"007", U"7", 0, 0},
    {U"0", U"00", 0, 0},
    {U"", U"x", -1, -1},
    {U"x", U"", 1, 1},
    {U"", U"", 0, 0},
    {U"a1b", U"a1", 1, 1},  // more runs sort after
    {U"ABC", U"abc", -1, 0},
    {U"B2", U"a10", -1, 1},  // 'B' < 'a' by code point, 'b' > 'a' ignoring case
    {U"B", U"a", -1, 1},
    {U"Item 3", U"item 20", -1, -1},
    {U"\u00c92", U"\u00e910", -1, -1},
    {U"\u00c93", U"\u00e93", -1, 0},
    // Only 0-9 are digits: U+0661 is text.
    {U"a\u0661", U"a1", 1, 1},
    // Numbers beyond 32 bits still order by value.
    {U"4294967296", U"4294967295", 1, 1},
    {U"3000000000", U"2", 1, 1},
    {U"2147483648", U"2147483647", 1, 1},
    {U"99999999999999999999", U"100000000000000000000", -1, -1},
    {U"f0000000000000000000001", U"f1", 0, 0},
    {U"\U00010348 9", U"\U00010348 10", -1, -1},
};

TEST(NaturalOrderComparerTest, ordersRunsInBothCaseModesAndEveryEncoding) {
    // The constructor flag turns case folding on: false gives the withCase column, true the
    // ignoreCase column.
    const CNumericBasedStringComparer withCase(false);
    const CNumericBasedStringComparer ignoringCase(true);
    for (const OrderCase& c : orderCases) {
        for (Encoding encodingA : allEncodings) {
            // The first string goes through every encoding, the second through three. canHold
            // drops pairs an encoding cannot represent, such as U+0661 or U+10348 in Latin-1.
            for (Encoding encodingB : {Encoding::UTF16, Encoding::UTF8, Encoding::Latin1}) {
                if (!test::canHold(encodingA, c.a) || !test::canHold(encodingB, c.b)) continue;
                const String a = makeString(encodingA, c.a);
                const String b = makeString(encodingB, c.b);
                // The case index is the element's distance from the start of the table.
                SCOPED_TRACE(testing::Message() << "case " << (&c - orderCases) << ", "
                                                << test::encodingName(encodingA) << " against "
                                                << test::encodingName(encodingB));
                EXPECT_EQ(sign(withCase.compare(a, b)), c.withCase);
                EXPECT_EQ(sign(ignoringCase.compare(a, b)), c.ignoreCase);
                // Swapping the operands must flip the sign, and equal pairs must stay equal.
                EXPECT_EQ(sign(withCase.compare(b, a)), -c.withCase) << "reversed";
                EXPECT_EQ(sign(ignoringCase.compare(b, a)), -c.ignoreCase) << "reversed";
            }
        }
    }
}

TEST(NaturalOrderComparerTest, nullStringComparesAsEmpty) {
    const CNumericBasedStringComparer comparer(true);
    // A null string compares as equal to an empty one and, like an empty one, sorts before "1".
    EXPECT_EQ(comparer.compare(String(null), String()), 0);
    EXPECT_LT(comparer.compare(String(null), String("1")), 0);
}

TEST(NaturalOrderComparerTest, sortsFileNames) {
    std::vector<String> names = {String("file10.txt"), String("File2.txt"), String("file1.txt"),
                                 String("readme"), String("10"), String("file2.TXT")};
    const IStringComparer* comparer = CNumericBasedStringComparer::getInstance();
    // The shared instance ignores case, so "File2.txt" and "file2.TXT" compare equal. stable_sort
    // keeps their input order. "10" comes first because a number sorts before text, and "readme"
    // sorts after the file names because 'r' > 'f'.
    std::stable_sort(names.begin(), names.end(), [&](const String& a, const String& b) {
        return comparer->compare(a, b) < 0;
    });
    const char* const expected[] = {"10", "file1.txt", "File2.txt", "file2.TXT", "file10.txt", "readme"};
    ASSERT_EQ(names.size(), std::size(expected));
    for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(names[i] == String(expected[i])) << i;
}

TEST(NaturalOrderComparerTest, processWideInstanceIgnoresCaseAndIsShared) {
    IStringComparer* first = CNumericBasedStringComparer::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->compare(String("ABC"), String("abc")), 0);
    // "B2" sorts after "a10" because, ignoring case, 'b' > 'a' settles it before the numbers are
    // looked at.
    EXPECT_GT(first->compare(String("B2"), String("a10")), 0);

    // Four threads fetch the instance at the same time, and each must get the same pointer as the
    // first call.
    std::vector<IStringComparer*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = CNumericBasedStringComparer::getInstance(); });
    for (std::thread& thread : threads) thread.join();
    for (IStringComparer* instance : seen) EXPECT_EQ(instance, first);
}

} // namespace
} // namespace peru
