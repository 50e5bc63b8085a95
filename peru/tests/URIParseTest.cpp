// Tests of parsing URI texts: the component split, the derived path
// components, escapes and hostile input.

#include <gtest/gtest.h>

#include "peru/CURI.h"
#include "peru/createObject.h"
#include "uriTestSupport.h"

namespace peru {
namespace {

using test::show;
using test::utf8;

// The text show gives for a null String; rows use it where a getter must return null.
constexpr const char* N = "<null>";

// One row holds a text and what each getter should return, with N where the getter yields null.
// authority and rawPath are raw, while path is decoded.
struct ParseCase {
    const char* text;  // UTF-8
    const char* scheme;
    const char* authority;  // raw
    const char* host;
    const char* portText;
    int port;
    const char* rawPath;
    const char* path;
    const char* fileName;
    const char* name;
    const char* extension;
    const char* parentPath;
    const char* query;
    const char* fragment;
    bool hierarchical;
};

const ParseCase PARSE_CASES[] = {
    {"file:///C:/dir/name.ext", "file", "", "", N, -1, "/C:/dir/name.ext", "/C:/dir/name.ext",
     "name.ext", "name.ext", ".ext", "/C:/dir/", N, N, true},
    {"file:///C:/dir/sub/", "file", "", "", N, -1, "/C:/dir/sub/", "/C:/dir/sub/", N, "sub", N,
     "/C:/dir/", N, N, true},
    {"file:///", "file", "", "", N, -1, "/", "/", N, N, N, "/", N, N, true},
    {"file:/x", "file", N, N, N, -1, "/x", "/x", "x", "x", N, "/", N, N, true},
    {"file://server/share/x.iso", "file", "server", "server", N, -1, "/share/x.iso",
     "/share/x.iso", "x.iso", "x.iso", ".iso", "/share/", N, N, true},
    {"C:\\dir\\x.txt", "C", N, N, N, -1, "\\dir\\x.txt", "\\dir\\x.txt", "\\dir\\x.txt",
     "\\dir\\x.txt", ".txt", N, N, N, false},
    {"registry:HKEY_CURRENT_USER\\Software", "registry", N, N, N, -1,
     "HKEY_CURRENT_USER\\Software", "HKEY_CURRENT_USER\\Software", "HKEY_CURRENT_USER\\Software",
     "HKEY_CURRENT_USER\\Software", N, N, N, N, false},
    {"file:///C:/a%20b/%C3%A4.txt", "file", "", "", N, -1, "/C:/a%20b/\xC3\xA4.txt",
     "/C:/a b/\xC3\xA4.txt", "\xC3\xA4.txt", "\xC3\xA4.txt", ".txt", "/C:/a b/", N, N, true},
    {"svc://node:/x", "svc", "node:", N, N, -1, "/x", "/x", "x", "x", N, "/", N, N, true},
    {"svc://node:ab/x", "svc", "node:ab", N, N, -1, "/x", "/x", "x", "x", N, "/", N, N, true},
    {"svc://[::1]/", "svc", "[::1]", "[::1]", N, -1, "/", "/", N, N, N, "/", N, N, true},
    {"http://u:pw@h:8080/p?q=1#f", "http", "u:pw@h:8080", "h", "8080", 8080, "/p", "/p", "p",
     "p", N, "/", "q=1", "f", true},
    {"/a/./b/../c", N, N, N, N, -1, "/a/./b/../c", "/a/c", "c", "c", N, "/a/./b/../", N, N,
     true},
    {"", N, N, N, N, -1, N, N, N, N, N, N, N, N, true},
    {"?q", N, N, N, N, -1, N, N, N, N, N, N, "q", N, true},
    {"#f", N, N, N, N, -1, N, N, N, N, N, N, N, "f", true},
    {"abc/", N, N, N, N, -1, "abc/", "abc/", N, N, N, N, N, N, true},
    {":x", "", N, N, N, -1, "x", "x", "x", "x", N, N, N, N, false},
    {"x:", "x", N, N, N, -1, "", "", "", "", N, N, N, N, false},
    {"s://", "s", "", "", N, -1, N, N, N, N, N, N, N, N, true},
    {"s://h?x#y", "s", "h", "h", N, -1, N, N, N, N, N, N, "x", "y", true},
    // Hostile input: malformed escapes stay, escaped delimiters stay raw.
    {"s:/a%zz%4/%", "s", N, N, N, -1, "/a%zz%4/%", "/a%zz%4/%", "%", "%", N, "/a%zz%4/", N, N,
     true},
    {"s:/a%2Fb", "s", N, N, N, -1, "/a%2Fb", "/a/b", "a%2Fb", "a%2Fb", N, "/", N, N, true},
    {"s:/%C3", "s", N, N, N, -1, "/\xC3\x83", "/\xC3\x83", "\xC3\x83", "\xC3\x83", N, "/", N, N,
     true},
    {"s:/%E4x", "s", N, N, N, -1, "/\xC3\xA4x", "/\xC3\xA4x", "\xC3\xA4x", "\xC3\xA4x", N, "/",
     N, N, true},
    {"s:/%2E%2E/x", "s", N, N, N, -1, "/%2E%2E/x", "/x", "x", "x", N, "/../", N, N, true},
    {"s://h:99999999999/", "s", "h:99999999999", "h", "99999999999", -1, "/", "/", N, N, N, "/",
     N, N, true},
    {"s:/../../x", "s", N, N, N, -1, "/../../x", "/x", "x", "x", N, "/../../", N, N, true},
    {"../../x", N, N, N, N, -1, "../../x", "../../x", "x", "x", N, "../../", N, N, true},
};

// Each row is parsed through createObject and checked getter by getter, and isRelative must match
// a null scheme in every row.
TEST(URIParse, ComponentsOfTheTable) {
    for (const ParseCase& c : PARSE_CASES) {
        SCOPED_TRACE(c.text);
        const P<CURI> uri = createObject<CURI>(__FILE__, __LINE__, utf8(c.text));
        EXPECT_EQ(c.scheme, show(uri->getScheme()));
        EXPECT_EQ(c.authority, show(uri->getRawAuthority()));
        EXPECT_EQ(c.host, show(uri->getHost()));
        EXPECT_EQ(c.portText, show(uri->getPortText()));
        EXPECT_EQ(c.port, uri->getPort());
        EXPECT_EQ(c.rawPath, show(uri->getRawPath()));
        EXPECT_EQ(c.path, show(uri->getPath()));
        EXPECT_EQ(c.fileName, show(uri->getRawFileName()));
        EXPECT_EQ(c.name, show(uri->getRawName()));
        EXPECT_EQ(c.extension, show(uri->getExtension()));
        EXPECT_EQ(c.parentPath, show(uri->getParentPath()));
        EXPECT_EQ(c.query, show(uri->getQuery()));
        EXPECT_EQ(c.fragment, show(uri->getFragment()));
        EXPECT_EQ(c.hierarchical, uri->isHierarchical());
        EXPECT_EQ(uri->getScheme()->isNull(), uri->isRelative());
    }
}

// toString keeps each text as written, malformed escapes included. For escaped non-ASCII, toString
// and toUTF8String show the decoded characters, while toASCIIString keeps them escaped.
TEST(URIParse, TextFormsRoundTrip) {
    const char* texts[] = {"file:///C:/dir/name.ext", "svc://node:ab/x", "a%20b?c#d",
                           "registry:HKEY_CURRENT_USER\\Software", "s:/a%zz%"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(text, show(CURI(utf8(text)).toString()));
    }
    const CURI umlaut(utf8("file:///C:/a%20b/%C3%A4.txt"));
    EXPECT_EQ("file:///C:/a%20b/\xC3\xA4.txt", show(umlaut.toString()));
    EXPECT_EQ("file:///C:/a%20b/%C3%A4.txt", show(umlaut.toASCIIString()));
    EXPECT_EQ("file:///C:/a%20b/\xC3\xA4.txt", show(umlaut.toUTF8String()));
}

// Empty text and the default constructor both give the empty URI: relative, without a path, with
// port -1 and hierarchical.
TEST(URIParse, EmptyTextGivesTheEmptyURI) {
    const CURI uri{String(u"")};
    EXPECT_TRUE(uri.isEmpty());
    EXPECT_TRUE(uri.isRelative());
    EXPECT_FALSE(uri.hasPath());
    EXPECT_EQ("", show(uri.toString()));
    const CURI defaulted;
    EXPECT_TRUE(defaulted.isEmpty());
    EXPECT_EQ(-1, defaulted.getPort());
    EXPECT_TRUE(defaulted.isHierarchical());
}

// The root is its own parent and a folder. A file's parent and its folder are the same URI, a
// folder's folder is itself, and "abc/" has no parent, so getParent returns null.
TEST(URIParse, RootAndFolderPredicates) {
    const CURI root(utf8("file:///"));
    EXPECT_TRUE(root.isRoot());
    EXPECT_TRUE(root.isFolder());
    EXPECT_TRUE(root.isParentRoot());
    EXPECT_FALSE(root.hasName());
    EXPECT_EQ("file:///", show(root.getParent()->toString()));

    const CURI file(utf8("file:///C:/dir/name.ext"));
    EXPECT_EQ("file:///C:/dir/", show(file.getParent()->toString()));
    EXPECT_EQ("file:///C:/dir/", show(file.getFolder()->toString()));
    const CURI folder(utf8("file:///C:/dir/sub/"));
    EXPECT_EQ("file:///C:/dir/sub/", show(folder.getFolder()->toString()));
    EXPECT_FALSE(folder.hasFileName());
    EXPECT_EQ(nullptr, CURI(utf8("abc/")).getParent().get());
}

// The empty extension matches only a name with no extension. Matching ignores case but needs the
// whole extension, so ".tx" fails.
TEST(URIParse, ExtensionTest) {
    EXPECT_TRUE(CURI(utf8("file:///x")).isExtension(String(u"")));
    EXPECT_FALSE(CURI(utf8("file:///x.txt")).isExtension(String(u"")));
    EXPECT_TRUE(CURI(utf8("file:///x.txt")).isExtension(String(u".TXT")));
    EXPECT_FALSE(CURI(utf8("file:///x.txt")).isExtension(String(u".tx")));
}

// A URI without a scheme matches no scheme, not even the empty one.
TEST(URIParse, SchemeTestIgnoresCase) {
    const CURI uri(utf8("FILE:///x"));
    EXPECT_TRUE(uri.isScheme(String(u"file")));
    EXPECT_FALSE(uri.isScheme(String(u"fil")));
    EXPECT_FALSE(CURI(utf8("/x")).isScheme(String(u"")));
}

// getQueryParameters lists the names in order, and lookup ignores the case of the name. A name
// without '=' has a null value, like an absent name, and a URI with no query gives an empty list.
TEST(URIParse, QueryParameters) {
    const CURI uri(utf8("s:/p?a=1&b=%2541&c"));
    const P<IConstArray> names = uri.getQueryParameters();
    ASSERT_EQ(3, names->getSize());
    const char* expected[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(expected[i], show(String(const_cast<IString*>(
                                   dynamic_cast<const IString*>(names->get(i))))));
    EXPECT_EQ("A", show(uri.getQueryParameter(String(u"b"))));
    EXPECT_EQ("A", show(uri.getQueryParameter(String(u"B"))));
    EXPECT_EQ("1", show(uri.getQueryParameter(String(u"a"))));
    EXPECT_EQ(N, show(uri.getQueryParameter(String(u"c"))));
    EXPECT_EQ(N, show(uri.getQueryParameter(String(u"x"))));
    EXPECT_EQ(0, CURI(utf8("s:/p")).getQueryParameters()->getSize());
}

// The 10 UTF-16 units hold an embedded NUL and a non-ASCII character, and both survive into the
// raw path. getPath also turns %00 into NUL, so the expected strings carry explicit lengths of 10
// and 8. toASCIIString escapes the non-ASCII bytes and keeps the existing escapes.
TEST(URIParse, EmbeddedNulAndNonASCIISurvive) {
    const char16_t text[] = {u's', u':', u'/', u'a', 0, u'b', u'%', u'0', u'0', 0x20AC};
    const CURI uri(stringFromWChar(text, 10));
    EXPECT_EQ(std::string("/a\0b%00\xE2\x82\xAC", 10), show(uri.getRawPath()));
    EXPECT_EQ(std::string("/a\0b\0\xE2\x82\xAC", 8), show(uri.getPath()));
    EXPECT_EQ("s:/a%00b%2500%E2%82%AC", show(CURI(utf8("s:/a%00b%2500\xE2\x82\xAC")).toASCIIString()));
}

// Only well-formed UTF-8 makes one character of several escapes. Over-long
// forms, encoded surrogates and values above U+10FFFF are bytes, each its
// Windows-1252 character, so they can never become ".", "/" or NUL.
TEST(URIParse, EscapedBytesOfMalformedUTF8AreWindows1252Characters) {
    struct Case {
        const char* text;
        const char* path;  // UTF-8
    };
    const Case cases[] = {
        {"s:/%C3%A4", "/\u00E4"},
        {"s:/%F0%9F%98%80", "/\U0001F600"},
        {"s:/%F4%8F%BF%BF", "/\U0010FFFF"},
        {"s:/%E0%80%AE", "/\u00E0\u20AC\u00AE"},              // "." over-long
        {"s:/%C0%AE%C0%AE/x", "/\u00C0\u00AE\u00C0\u00AE/x"},  // ".." over-long
        {"s:/a%C0%AFb", "/a\u00C0\u00AFb"},                     // "/" over-long
        {"s:/%E0%80%80", "/\u00E0\u20AC\u20AC"},              // NUL over-long
        {"s:/%C0%80", "/\u00C0\u20AC"},
        {"s:/%ED%A0%80x", "/\u00ED\u00A0\u20ACx"},             // encoded surrogate
        {"s:/%F4%90%80%80", "/\u00F4\u0090\u20AC\u20AC"},    // above U+10FFFF
        {"s:/%F8%88%80%80%80", "/\u00F8\u02C6\u20AC\u20AC\u20AC"},
        {"s:/%80%9F", "/\u20AC\u0178"},
        {"s:/%E2%82", "/\u00E2\u201A"},                          // cut short
        {"s:/%C3%2E", "/\u00C3."},
        {"s:/%E4x", "/\u00E4x"},
    };
    // Each row is checked twice: through getPath, and through CURI::decode on the text without its
    // "s:" prefix, with 0 as the second argument.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CURI uri(utf8(c.text));
        EXPECT_EQ(c.path, show(uri.getPath()));
        EXPECT_EQ(c.path, show(CURI::decode(utf8(std::string(c.text).substr(2)), 0)));
    }
}

// Dot segments come only from dots, written or escaped as "%2E".
TEST(URIParse, OverlongDotsAreNoDotSegments) {
    // Over-long escapes of dots stay literal characters in getPath, and resolving such a reference
    // keeps it under the base folder, while "%2E%2E" does climb. A sequence for an encoded
    // surrogate is not dropped, so the URI differs from "s:/x". An over-long NUL leaves no NUL
    // byte in the path.
    const CURI hostile(utf8("file:///srv/%E0%80%AE%E0%80%AE/%E0%80%AE%E0%80%AE/etc/passwd"));
    EXPECT_EQ("/srv/\u00E0\u20AC\u00AE\u00E0\u20AC\u00AE/\u00E0\u20AC\u00AE\u00E0\u20AC\u00AE/etc/passwd",
              show(hostile.getPath()));
    const CURI base(utf8("file:///srv/www/"));
    const CURI resolved(base, CURI(utf8("%C0%AE%C0%AE/%C0%AE%C0%AE/etc/passwd")));
    EXPECT_EQ("/srv/www/\u00C0\u00AE\u00C0\u00AE/\u00C0\u00AE\u00C0\u00AE/etc/passwd", show(resolved.getPath()));
    EXPECT_EQ("/etc/passwd", show(CURI(utf8("file:///srv/%2E%2E/etc/passwd")).getPath()));
    EXPECT_FALSE(CURI(utf8("s:/%ED%A0%80x")).equals(CURI(utf8("s:/x"))));
    EXPECT_EQ(std::string::npos, show(CURI(utf8("file:///a%E0%80%80b")).getPath()).find('\0'));
}

// A 100000-character host is still split correctly into user info, host, port and path.
TEST(URIParse, LongAuthorityIsKeptWhole) {
    const std::string host(100000, 'h');
    const CURI uri(utf8("s://u@" + host + ":12/x"));
    EXPECT_EQ(host, show(uri.getHost()));
    EXPECT_EQ(12, uri.getPort());
    EXPECT_EQ("u", show(uri.getUserInfo()));
    EXPECT_EQ("/x", show(uri.getPath()));
}

// equals compares the texts: the case of the scheme matters, and a null pointer is never equal.
// makeURI escapes the backslash that the parsed text keeps raw, so the two are unequal.
TEST(URIParse, EqualityIsTextual) {
    const CURI a(utf8("file:///x"));
    EXPECT_TRUE(a.equals(CURI(utf8("file:///x"))));
    EXPECT_TRUE(a == CURI(utf8("file:///x")));
    EXPECT_FALSE(a.equals(CURI(utf8("FILE:///x"))));
    EXPECT_FALSE(a.equals(static_cast<const IURI*>(nullptr)));
    const CURI parsed(utf8("registry:HKEY_CURRENT_USER\\Software"));
    const P<CURI> made = makeURI("registry", utf8("HKEY_CURRENT_USER\\Software"));
    EXPECT_EQ("registry:HKEY_CURRENT_USER%5CSoftware", show(made->toString()));
    EXPECT_FALSE(parsed.equals(*made));
}

} // namespace
} // namespace peru
