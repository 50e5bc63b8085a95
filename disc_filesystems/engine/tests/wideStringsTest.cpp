#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <cstring>
#include <string>

#include "disc_filesystems/engine/wideStrings.h"

namespace {

TEST(WideStringsTest, CopyAndAppendWriteTheTerminator) {
    char16_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(copyWide(buffer, u"AB"), buffer);
    EXPECT_EQ(std::u16string(buffer, 3), std::u16string(u"AB\0", 3));
    EXPECT_EQ(appendWide(buffer, u"CD"), buffer);
    EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"ABCD\0", 5));
    EXPECT_EQ(buffer[5], u'#');
}

TEST(WideStringsTest, CountedCopyWritesExactlyNUnits) {
    struct Case {
        const char16_t* source;
        size_t count;
        std::u16string written;  // the n units, then the untouched sentinel
    } const cases[] = {
        {u"ABCDEF", 3, std::u16string(u"ABC#", 4)},
        {u"AB", 4, std::u16string(u"AB\0\0#", 5)},
        {u"", 2, std::u16string(u"\0\0#", 3)},
        {u"XYZ", 0, std::u16string(u"#", 1)},
    };
    for (const Case& c : cases) {
        char16_t buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        copyWideCount(buffer, c.source, c.count);
        EXPECT_EQ(std::u16string(buffer, c.written.size()), c.written) << c.count;
    }
}

TEST(WideStringsTest, CountedAppendPadsWithZerosAndAddsNoTerminator) {
    struct Case {
        const char16_t* source;
        size_t count;
        std::u16string written;
    } const cases[] = {
        {u"CDEF", 2, std::u16string(u"ABCD#", 5)},
        {u"C", 3, std::u16string(u"ABC\0\0#", 6)},
    };
    for (const Case& c : cases) {
        char16_t buffer[10];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        copyWide(buffer, u"AB");
        appendWideCount(buffer, c.source, c.count);
        EXPECT_EQ(std::u16string(buffer, c.written.size()), c.written) << c.count;
    }
}

TEST(WideStringsTest, FindCompareAndLength) {
    const char16_t* text = u"dir\\name.ext";
    EXPECT_EQ(findAnyWide(text, u"./"), text + 8);
    EXPECT_EQ(findAnyWide(text, u"/\\"), text + 3);
    EXPECT_EQ(findAnyWide(text, u"?*"), nullptr);
    EXPECT_EQ(findAnyWide(text, u""), nullptr);
    EXPECT_EQ(lengthWide(text), 12u);
    EXPECT_EQ(lengthWide(u""), 0u);
    EXPECT_EQ(compareWide(u"abc", u"abc"), 0);
    EXPECT_EQ(compareWide(u"abc", u"abd"), -1);
    EXPECT_EQ(compareWide(u"b", u"a"), 1);
    EXPECT_EQ(compareWide(u"ab", u"abc"), -static_cast<int>(u'c'));
    // Units compare unsigned: a unit above 0x7FFF is larger, not negative.
    EXPECT_GT(compareWide(u"\uFF21", u"A"), 0);
}

TEST(WideStringsTest, LocaleConversionsRoundTripInAUtf8Locale) {
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no UTF-8 locale";
    const char16_t* wide = u"Gr\u00FC\u00DFe \U0001F4BF";
    EXPECT_EQ(wideToMultiByte(nullptr, wide, 0), 12u);
    char narrow[32];
    ASSERT_EQ(wideToMultiByte(narrow, wide, sizeof narrow), 12u);
    EXPECT_STREQ(narrow, "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x92\xBF");
    EXPECT_EQ(multiByteToWide(nullptr, narrow, 0), 8u);
    char16_t back[16];
    ASSERT_EQ(multiByteToWide(back, narrow, 16), 8u);
    EXPECT_EQ(std::u16string(back), wide);
    // A short buffer takes only whole characters and is not overrun.
    char small[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(wideToMultiByte(small, u"\u00FC\u00FC\u00FC", 3), 2u);
    EXPECT_EQ(small[3], '#');
    EXPECT_EQ(multiByteToWide(back, "\xFF", 16), static_cast<size_t>(-1));
    const char16_t lone[] = {u'a', 0xDC00, 0};
    EXPECT_EQ(wideToMultiByte(narrow, lone, sizeof narrow), static_cast<size_t>(-1));
    std::setlocale(LC_CTYPE, previous.c_str());
}

struct SplitCase {
    const char* label;
    std::u16string path;
    std::u16string drive;
    std::u16string directory;
    std::u16string name;
    std::u16string extension;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.label;
}

class SplitPathTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTest, SplitsIntoDriveDirectoryNameAndExtension) {
    const SplitCase& c = GetParam();
    std::u16string drive = u"x";
    std::u16string directory = u"x";
    std::u16string name = u"x";
    std::u16string extension = u"x";
    splitPathWide(c.path.c_str(), &drive, &directory, &name, &extension);
    EXPECT_EQ(drive, c.drive);
    EXPECT_EQ(directory, c.directory);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(extension, c.extension);
    std::u16string folder;
    std::u16string name2;
    std::u16string extension2;
    splitPath(c.path, &folder, &name2, &extension2);
    EXPECT_EQ(folder, c.drive + c.directory);
    EXPECT_EQ(name2, c.name);
    EXPECT_EQ(extension2, c.extension);
    EXPECT_EQ(getExtension(c.path), c.extension);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPathTest,
    ::testing::Values(SplitCase{"DriveDirectoryTwoDots", u"C:\\dir\\file.tar.gz", u"C:", u"\\dir\\", u"file.tar", u".gz"},
                      SplitCase{"BareName", u"README", u"", u"", u"README", u""},
                      SplitCase{"ForwardSlashes", u"/home/user/disc.iso", u"", u"/home/user/", u"disc", u".iso"},
                      SplitCase{"MixedSeparators", u"a/b\\c.d", u"", u"a/b\\", u"c", u".d"},
                      SplitCase{"DotInDirectoryOnly", u"C:\\v1.2\\README", u"C:", u"\\v1.2\\", u"README", u""},
                      SplitCase{"DriveAndName", u"D:setup.exe", u"D:", u"", u"setup", u".exe"},
                      SplitCase{"HiddenFile", u"dir/.profile", u"", u"dir/", u"", u".profile"},
                      SplitCase{"TrailingSeparator", u"C:\\dir\\", u"C:", u"\\dir\\", u"", u""},
                      SplitCase{"TrailingDot", u"name.", u"", u"", u"name", u"."},
                      SplitCase{"Empty", u"", u"", u"", u"", u""},
                      SplitCase{"ColonLater", u"ab:c", u"", u"", u"ab:c", u""}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.label; });

TEST(SplitPathOutputsTest, EveryOutputIsOptional) {
    std::u16string name;
    splitPathWide(u"C:\\a\\b.c", nullptr, nullptr, &name, nullptr);
    EXPECT_EQ(name, u"b");
    splitPathWide(nullptr, nullptr, nullptr, &name, nullptr);
    EXPECT_EQ(name, u"");
    splitPath(u"x/y.z", nullptr, nullptr, nullptr);
}

}  // namespace
