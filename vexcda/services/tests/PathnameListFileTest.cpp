/*
 * Checks that CPathnameListFile reads a UTF-16 text file with a byte order mark into trimmed path
 * entries. Each case is written as raw bytes in one byte order, loaded, and its entries compared
 * in order. Further tests cover a missing file, indices outside the list and a stray final byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servicesTestSupport.h"
#include "vexcda/services/CPathnameListFile.h"
#include "vexcda/services/textConversion.h"

namespace {

using namespace std::string_literals;

// Splits each UTF-16 unit into two bytes in the order asked for, so the leading U+FEFF becomes FF
// FE (little endian) or FE FF (big endian), which tells the reader the byte order.
std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::vector<std::u16string> entriesOf(const CPathnameListFile& list) {
    std::vector<std::u16string> entries;
    // Collects the entries by index so a whole list can be compared in one expectation.
    for (int i = 0; i < list.Count(); ++i) entries.push_back(list.Entry(i).str());
    return entries;
}

struct ListCase {
    const char* name;
    std::u16string text;
    bool bigEndian;
    std::vector<std::u16string> expected;
};

TEST(PathnameListFile, ReadsTrimmedLinesOfEitherByteOrder) {
    // Spaces, tabs and CR around a line are trimmed and blank lines are dropped. The NUL case
    // needs the s suffix, because without it the literal would end at the NUL.
    const ListCase cases[] = {
        {"little endian", u"\uFEFF/home/u/a.mp3\r\n  /home/u/b c.wav \n\n\t\n/x", false,
         {u"/home/u/a.mp3", u"/home/u/b c.wav", u"/x"}},
        {"swapped", u"\uFEFF/home/\u00e4\u4e2d.flac\n/y\n", true, {u"/home/\u00e4\u4e2d.flac", u"/y"}},
        {"only the mark", u"\uFEFF", false, {}},
        {"a line with a NUL is dropped", u"\uFEFF/a\n/b\u0000/c\n/d"s, false, {u"/a", u"/d"}},
    };
    services_test::TempFolder folder;
    for (const ListCase& c : cases) {
        // Every case writes the same file name, so each Load reads only the bytes of its own case.
        const std::string path = folder.file("list.txt");
        services_test::writeFile(path, utf16(c.text, c.bigEndian));
        CPathnameListFile list;
        EXPECT_TRUE(list.Load(FromUtf8(path))) << c.name;
        EXPECT_EQ(entriesOf(list), c.expected) << c.name;
    }
}

TEST(PathnameListFile, AMissingFileIsNotReadAndOutOfRangeEntriesAreEmpty) {
    services_test::TempFolder folder;
    CPathnameListFile list;
    services_test::writeFile(folder.file("one.txt"), utf16(u"\uFEFF/a", false));
    ASSERT_TRUE(list.Load(FromUtf8(folder.file("one.txt"))));
    // A failed Load also clears what the earlier Load read, leaving no entries.
    EXPECT_FALSE(list.Load(FromUtf8(folder.file("missing.txt"))));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Entry(0).IsEmpty());
    // Negative and past-the-end indices answer an empty entry instead of failing.
    EXPECT_TRUE(list.Entry(-1).IsEmpty());
}

TEST(PathnameListFile, AnOddTrailingByteIsIgnored) {
    services_test::TempFolder folder;
    // A single extra byte cannot form a UTF-16 unit and is dropped, which leaves the last line
    // "/b" intact.
    services_test::writeFile(folder.file("odd.txt"), utf16(u"\uFEFF/a\n/b", false) + "x");
    CPathnameListFile list;
    ASSERT_TRUE(list.Load(FromUtf8(folder.file("odd.txt"))));
    EXPECT_EQ(entriesOf(list), (std::vector<std::u16string>{u"/a", u"/b"}));
}

} // namespace
