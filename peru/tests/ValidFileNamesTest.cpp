// Names and paths made acceptable for Windows-style file systems.

#include <gtest/gtest.h>

#include "peru/stringConv.h"
#include "peru/win32/validFileNames.h"

namespace peru::win32 {
namespace {

std::string utf8(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

TEST(ValidFileNamesTest, fileNames) {
    const struct {
        const char* name;
        String input;
        String replacement;
        const char* expected;
    } cases[] = {
        {"replaced", String("a:b?c"), String("_"), "a_b_c"},
        {"escaped", String("a:b?c"), String(null), "a%3Ab%3Fc"},
        {"removed", String("a:b?c"), String(""), "abc"},
        {"blanks trimmed", String("  song.mp3  "), String("_"), "song.mp3"},
        {"every invalid character", String("<>:\"/\\|?*"), String("_"), "_________"},
        {"controls and DEL", String("a\tb\nc\rd\x7f" "e"), String(null), "a%09b%0Ac%0Dd%7Fe"},
        {"longer replacement", String("a/b"), String("--"), "a--b"},
        {"non-ASCII kept", String(u"Caf\u00e9 \u65e5\u672c"), String("_"), "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"},
        {"blanks inside kept", String("a b"), String("_"), "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(makeValidFileNameText(c.input, c.replacement)), c.expected);
    }
}

TEST(ValidFileNamesTest, paths) {
    const struct {
        const char* name;
        const char* input;
        bool keepDriveColon;
        const char* expected;
    } cases[] = {
        {"drive colon kept after slash", "/C:/x<y", true, "/C:/x_y"},
        {"drive colon replaced", "/C:/x<y", false, "/C_/x_y"},
        {"drive colon at index 1", "C:/a:b", true, "C:/a_b"},
        {"slashes stay", "a/b/c", false, "a/b/c"},
        {"backslash replaced", "a\\b", false, "a_b"},
        {"colon elsewhere", "/ab:c", true, "/ab_c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(makeValidPathText(String(c.input), String("_"), c.keepDriveColon)), c.expected);
    }
}

} // namespace
} // namespace peru::win32
