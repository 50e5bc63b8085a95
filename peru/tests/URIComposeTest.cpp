// Tests of composing URIs from parts, escaping, resolution against a base and
// relativization.

#include <gtest/gtest.h>

#include "peru/CParseError.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "uriTestSupport.h"

namespace peru {
namespace {

using test::show;
using test::utf8;

// The text show gives for a null String, as escape(null) yields below; tables use it where a
// getter must return null.
constexpr const char* N = "<null>";

String part(const char* text) { return text ? utf8(text) : String(null); }

// One row holds the seven parts passed to the CURI constructor, with nullptr for an absent part,
// plus the expected full text and decoded path.
struct ComposeCase {
    const char* scheme;
    const char* path;
    const char* host;
    const char* port;
    const char* userInfo;
    const char* query;
    const char* fragment;
    const char* text;
    const char* decodedPath;
};

// Rows show the constructor escaping each part: backslash, space, '@' in user info, '#' in the
// fragment and '%' itself, while '<' and '>' are escaped but non-ASCII bytes stay. Dot segments
// are removed without climbing above the root of an absolute path, a relative path keeps a leading
// "..", and no parts at all give "".
const ComposeCase COMPOSE_CASES[] = {
    {"file", "/C:/dir/", "", nullptr, nullptr, nullptr, nullptr, "file:///C:/dir/", "/C:/dir/"},
    {"registry", "HKEY_CURRENT_USER\\Software", nullptr, nullptr, nullptr, nullptr, nullptr,
     "registry:HKEY_CURRENT_USER%5CSoftware", "HKEY_CURRENT_USER\\Software"},
    {"s", "/a/./b/../c", nullptr, nullptr, nullptr, nullptr, nullptr, "s:/a/c", "/a/c"},
    {"s", "x", "h", "80", "u:p@", "a=1&b 2", "f#g", "s://u:p%40@h:80/x?a=1&b%202#f%23g", "/x"},
    {"s", "/%41 b", nullptr, nullptr, nullptr, nullptr, nullptr, "s:/%2541%20b", "/%41 b"},
    {"s", "/\xC3\xA4<>", nullptr, nullptr, nullptr, nullptr, nullptr, "s:/\xC3\xA4%3C%3E",
     "/\xC3\xA4<>"},
    {nullptr, "a/../../b", nullptr, nullptr, nullptr, nullptr, nullptr, "../b", "../b"},
    {"s", "/../../etc", nullptr, nullptr, nullptr, nullptr, nullptr, "s:/etc", "/etc"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", N},
};

// Each row must come out hierarchical, and relative exactly when no scheme is given. The raw
// scheme-specific part is non-null even for the all-null row.
TEST(URICompose, TableOfParts) {
    for (const ComposeCase& c : COMPOSE_CASES) {
        SCOPED_TRACE(c.text);
        const CURI uri(part(c.scheme), part(c.path), part(c.host), part(c.port), part(c.userInfo),
                       part(c.query), part(c.fragment));
        EXPECT_EQ(c.text, show(uri.toString()));
        EXPECT_EQ(c.decodedPath, show(uri.getPath()));
        EXPECT_EQ(c.scheme == nullptr, uri.isRelative());
        EXPECT_TRUE(uri.isHierarchical());
        EXPECT_NE(N, show(uri.getRawSchemeSpecificPart()));
    }
}

// Port text is parsed as plain decimal: empty text, a sign, trailing letters or a leading space
// each throw CParseError with the integer message. Leading zeros pass, so "0443" gives port 443
// while the text is kept as written.
TEST(URICompose, PortMustBeUnsignedDecimal) {
    const char* bad[] = {"", "-1", "+1", "8a", " 80"};
    for (const char* port : bad) {
        SCOPED_TRACE(port);
        try {
            CURI(utf8("s"), utf8("/"), utf8("h"), utf8(port), String(null), String(null),
                 String(null));
            FAIL() << "no error";
        } catch (const CParseError& error) {
            EXPECT_EQ("Error parsing integer.", show(error.getMessage()));
        }
    }
    const CURI uri(utf8("s"), utf8("/"), utf8("h"), utf8("0443"), String(null), String(null),
                   String(null));
    EXPECT_EQ(443, uri.getPort());
    EXPECT_EQ("0443", show(uri.getPortText()));
}

// escape leaves the unreserved marks and the characters listed in its second argument unchanged
// and escapes all others, except that '%' is escaped even when listed. encodeCodePoint gives the
// UTF-8 bytes as %XX escapes, and an empty string for 0x110000, past the Unicode range.
TEST(URICompose, EscapeAndEncodeCodePoint) {
    EXPECT_EQ("a%20b%25%2F", show(CURI::escape(utf8("a b%/"), "")));
    EXPECT_EQ("a/b", show(CURI::escape(utf8("a/b"), "/")));
    EXPECT_EQ("%25", show(CURI::escape(utf8("%"), "%")));
    EXPECT_EQ("-_.!~*'()", show(CURI::escape(utf8("-_.!~*'()"), "")));
    EXPECT_EQ(N, show(CURI::escape(String(null), "")));
    EXPECT_EQ("%C3%A4", show(CURI::encodeCodePoint(0xE4)));
    EXPECT_EQ("%F0%9F%98%80", show(CURI::encodeCodePoint(0x1F600)));
    EXPECT_EQ("", show(CURI::encodeCodePoint(0x110000)));
}

// setQuery stores the escaped form, and getQuery decodes it. A null query removes the query
// together with its '?'.
TEST(URICompose, SetQuery) {
    CURI uri(utf8("s:/p?old"));
    uri.setQuery(utf8("a b"));
    EXPECT_EQ("a%20b", show(uri.getRawQuery()));
    EXPECT_EQ("a b", show(uri.getQuery()));
    uri.setQuery(String(null));
    EXPECT_EQ("s:/p", show(uri.toString()));
}

struct ResolveCase {
    const char* base;
    const char* reference;
    const char* result;
};

// A fragment-only reference keeps the base path, and an empty reference drops the base's fragment.
// "?q" keeps the base's folder, "/y" replaces the whole path and "//srv" replaces the authority. A
// reference with a scheme stays as it is, climbing above the root stops at the root, and an opaque
// base still takes the reference path.
const ResolveCase RESOLVE_CASES[] = {
    {"file:///C:/a/b/c.txt", "../x", "file:///C:/a/x"},
    {"file:///C:/a/b/c.txt", "#f", "file:///C:/a/b/c.txt#f"},
    {"file:///C:/a/b/c.txt?q#g", "", "file:///C:/a/b/c.txt?q"},
    {"file:///C:/a/b/c.txt", "?q", "file:///C:/a/b/?q"},
    {"file:///C:/a/b/c.txt", "/y", "file:///y"},
    {"file:///C:/a/b/c.txt", "//srv/z", "file://srv/z"},
    {"file:///C:/a/b/c.txt", "http:/x", "http:/x"},
    {"file:///C:/a/b/c.txt", "d/./e", "file:///C:/a/b/d/e"},
    {"file:///C:/a/b/c.txt", "../../../../etc/passwd", "file:///etc/passwd"},
    {"s://u@h:1/a/b", "c", "s://u@h:1/a/c"},
    {"s:opaque", "x", "s:x"},
};

// resolve in place and the two-argument constructor must produce the same text, and the result is
// never relative.
TEST(URIResolve, TableOfReferences) {
    for (const ResolveCase& c : RESOLVE_CASES) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
        CURI uri(utf8(c.reference));
        uri.resolve(CURI(utf8(c.base)));
        EXPECT_EQ(c.result, show(uri.toString()));
        EXPECT_FALSE(uri.isRelative());
        EXPECT_EQ(c.result, show(CURI(CURI(utf8(c.base)), CURI(utf8(c.reference))).toString()));
    }
}

// The authority inherited from the base is split into host, port and user info, and the
// reference's escaped segment is decoded in getPath and getName.
TEST(URIResolve, SplitsTheInheritedAuthority) {
    CURI uri(utf8("x/%41"));
    uri.resolve(CURI(utf8("s://u@h:1/a/b")));
    EXPECT_EQ("h", show(uri.getHost()));
    EXPECT_EQ(1, uri.getPort());
    EXPECT_EQ("u", show(uri.getUserInfo()));
    EXPECT_EQ("/a/x/A", show(uri.getPath()));
    EXPECT_EQ("A", show(uri.getName()));
}

struct RelativizeCase {
    const char* uri;
    const char* base;
    const char* result;
};

// Against a base that is a path prefix, the result is the remaining path, and a shared folder
// gives ".." steps. A different drive, a different scheme or an already relative URI leaves the
// text unchanged. Query and fragment are carried into the result.
const RelativizeCase RELATIVIZE_CASES[] = {
    {"file:///C:/x/y.txt", "file:///C:/", "x/y.txt"},
    {"file:///C:/x/y.txt", "file:///", "C:/x/y.txt"},
    {"file:///C:/x/y.txt", "file:///D:/", "file:///C:/x/y.txt"},
    {"file:///C:/a/c/d.txt", "file:///C:/a/b/", "../c/d.txt"},
    {"file:///C:/a/c/", "file:///C:/a/b/", "../c/"},
    {"file:///C:/a/c/d.txt?q#f", "file:///C:/a/", "c/d.txt?q#f"},
    {"http:///C:/x", "file:///C:/", "http:///C:/x"},
    {"x/y", "file:///", "x/y"},
};

TEST(URIRelativize, TableOfBases) {
    for (const RelativizeCase& c : RELATIVIZE_CASES) {
        SCOPED_TRACE(std::string(c.uri) + " - " + c.base);
        CURI uri(utf8(c.uri));
        uri.relativize(CURI(utf8(c.base)));
        EXPECT_EQ(c.result, show(uri.toString()));
    }
    // The URI with authority "h:5" still becomes relative against a base with an empty authority,
    // and its host and port are cleared, leaving port -1.
    CURI uri(utf8("file://h:5/C:/x/y.txt"));
    uri.relativize(CURI(utf8("file:///C:/")));
    EXPECT_TRUE(uri.isRelative());
    EXPECT_FALSE(uri.hasHost());
    EXPECT_EQ(-1, uri.getPort());
    EXPECT_EQ("y.txt", show(uri.getFileName()));
}

// clone makes a new object equal to the original. Assigning through the IURI base also copies the
// derived parts, such as the parent path and the scheme-specific part.
TEST(URICopy, CopiesEveryMember) {
    const CURI original(utf8("s://u@h:2/a/%2E%2E/b.c?q#f"));
    const P<IURI> copy = original.clone();
    EXPECT_TRUE(original.equals(*copy));
    EXPECT_EQ(show(original.getPath()), show(copy->getPath()));
    EXPECT_EQ(2, copy->getPort());
    CURI assigned;
    assigned = static_cast<const IURI&>(original);
    EXPECT_EQ(show(original.getParentPath()), show(assigned.getParentPath()));
    EXPECT_EQ(show(original.getRawSchemeSpecificPart()),
              show(assigned.getRawSchemeSpecificPart()));
}

} // namespace
} // namespace peru
