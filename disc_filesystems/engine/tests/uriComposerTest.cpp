#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "disc_filesystems/engine/uriComposer.h"

namespace {

struct UriCase {
    const char* label;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    const char* port;
    const char* path;
    const char* uri;
};

void PrintTo(const UriCase& c, std::ostream* out) {
    *out << c.label;
}

class ComposeUriTest : public ::testing::TestWithParam<UriCase> {};

TEST_P(ComposeUriTest, ComposesAndEscapes) {
    const UriCase& c = GetParam();
    const size_t needed = composeUri(c.scheme, c.user, c.password, c.host, c.port, c.path, nullptr, 0);
    EXPECT_EQ(needed, std::string(c.uri).size() + 1);
    std::string buffer(needed + 4, '#');
    EXPECT_EQ(composeUri(c.scheme, c.user, c.password, c.host, c.port, c.path, buffer.data(), needed), needed);
    EXPECT_STREQ(buffer.c_str(), c.uri);
    EXPECT_EQ(buffer[needed], '#') << "nothing is written behind the terminator";
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ComposeUriTest,
    ::testing::Values(
        UriCase{"WindowsPathWithBlank", "file", nullptr, nullptr, nullptr, nullptr, "C:\\a b", "file:///C:/a%20b"},
        UriCase{"Everything", "ftp", "anna", "s3cret!", "host.example", "21", "pub/x?y", "ftp://anna:s3cret%21@host.example:21/pub/x?y"},
        UriCase{"PasswordWithoutUser", "http", nullptr, "pw", nullptr, nullptr, nullptr, "http://:pw/"},
        UriCase{"NoScheme", nullptr, nullptr, nullptr, "server", nullptr, "share", "server/share"},
        UriCase{"EscapesInHostAndUser", "smb", "DOMAIN\\me", nullptr, "my host", nullptr, "", "smb://DOMAIN%5cme@my%20host/"},
        UriCase{"PathKeepsItsPunctuation", "x", nullptr, nullptr, nullptr, nullptr, "a-b.c_d/e:f?g&h#i%", "x:///a-b.c_d/e:f?g%26h%23i%25"},
        UriCase{"NonAsciiBytesLowerHex", "file", nullptr, nullptr, nullptr, nullptr, "M\xC3\xBCller", "file:///M%c3%bcller"},
        UriCase{"EmptyPartsCountAsMissing", "", "", "", "", "", "", "/"}),
    [](const ::testing::TestParamInfo<UriCase>& info) { return info.param.label; });

TEST(ComposeUriBufferTest, AShortBufferIsLeftUntouched) {
    char buffer[8] = "#######";
    EXPECT_EQ(composeUri("file", nullptr, nullptr, nullptr, nullptr, "C:\\a b", buffer, sizeof buffer), 17u);
    EXPECT_STREQ(buffer, "#######");
}

}  // namespace
