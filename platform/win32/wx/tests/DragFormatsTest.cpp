// The desktop forms of the exchange formats, without a display: CF_HDROP to
// text/uri-list and back, and the URL to text/x-moz-url and back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dragFormats.h"

namespace win32::wx::test {
namespace {

// The whole literal, zero characters inside included.
template <std::size_t N>
std::u16string withZeros(const char16_t (&text)[N]) {
    // N counts the zero the literal ends with, so N - 1 keeps the inner zeros and drops only that
    // one: u"\0" has N 2 and gives one zero character.
    return std::u16string(text, N - 1);
}

std::vector<uint8_t> wide(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

std::vector<uint8_t> dropFiles(const std::u16string& pathsWithZeros) {
    // A fixed 20-byte header with the wide paths placed right after it; the tests compare whole
    // buffers against this.
    std::vector<uint8_t> memory = {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    std::vector<uint8_t> paths = wide(pathsWithZeros);
    memory.insert(memory.end(), paths.begin(), paths.end());
    return memory;
}

TEST(DragFormats, DropFilesBecomeAURIList) {
    EXPECT_EQ(uriListOfDropFiles(dropFiles(withZeros(u"/tmp/a b\0/tmp/\u00E9\0\0"))),
              "file:///tmp/a%20b\r\nfile:///tmp/%C3%A9\r\n");
    // A list that holds only its terminating zero gives an empty URI list.
    EXPECT_EQ(uriListOfDropFiles(dropFiles(withZeros(u"\0"))), "");
    // A buffer shorter than the header gives an empty list.
    EXPECT_EQ(uriListOfDropFiles({20, 0}), "");
    // This header differs from the one dropFiles builds and gives an empty list rather than a
    // failure.
    EXPECT_EQ(uriListOfDropFiles({0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "");
}

struct URIListCase {
    const char* list;
    std::u16string paths;
};

// Comment lines, blank lines and non-file URIs are dropped, and the last line needs no line end.
// Input with no usable URI gives a list holding only its terminating zero.
TEST(DragFormats, AURIListBecomesDropFilesOfLocalFiles) {
    const URIListCase cases[] = {
        {"file:///tmp/a%20b\r\nfile:///tmp/%C3%A9\r\n", withZeros(u"/tmp/a b\0/tmp/\u00E9\0\0")},
        {"# comment\nfile:///tmp/a\n\nhttp://example.org/\n", withZeros(u"/tmp/a\0\0")},
        {"file:///tmp/last-without-line-end", withZeros(u"/tmp/last-without-line-end\0\0")},
        {"", withZeros(u"\0")},
        {"::not a uri::\n", withZeros(u"\0")},
    };
    // Streaming c.list names the failing case in the message.
    for (const URIListCase& c : cases) EXPECT_EQ(dropFilesOfURIList(c.list), dropFiles(c.paths)) << c.list;
}

TEST(DragFormats, TheURLTravelsWithoutItsZeroAndComesBackWithIt) {
    // The emoji takes a surrogate pair, so a two-unit character must survive both ways.
    std::vector<uint8_t> url = wide(withZeros(u"http://example.org/\U0001F600\0"));
    std::vector<uint8_t> moz = mozURLOfURLMemory(url);
    EXPECT_EQ(moz, wide(u"http://example.org/\U0001F600"));
    EXPECT_EQ(urlMemoryOfMozURL(moz), url);
    // Everything from the first newline on is dropped and the zero is added back.
    EXPECT_EQ(urlMemoryOfMozURL(wide(u"http://a/\nTitle")), wide(withZeros(u"http://a/\0")));
    // Empty input gives just a terminating zero.
    EXPECT_EQ(urlMemoryOfMozURL({}), (std::vector<uint8_t>{0, 0}));
}

} // namespace
} // namespace win32::wx::test
