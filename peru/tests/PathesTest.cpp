// The path service on Linux: POSIX paths and Windows-form paths to URIs and
// back, file tests, name checks, containment and environment references.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "peru/CURI.h"
#include "peru/IPathes.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CPathes.h"
#include "tempFolderTestSupport.h"

namespace peru::win32 {
namespace {

// Converts a framework String to std::string for comparison. A null String becomes the marker
// "<null>", so the tables can tell a null result apart from an empty one ("").
std::string utf8(const String& text) {
    return text->isNull() ? "<null>" : static_cast<const char*>(toUTF8String(text).getData());
}

// Parses the text with CURI directly, not with the path service. uriToPath therefore sees the URI
// exactly as written, including hosts, other schemes and dot segments.
P<IURI> uriOf(const char* text) {
    return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text));
}

// Sets an environment variable for the scope of a test and restores it.
class ScopedEnvironment {
public:
    // Saves the variable's current value before changing it. A value of nullopt removes the
    // variable for the rest of the scope; otherwise setenv overwrites any existing value.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Puts back the saved value, or removes the variable if it had none. Guards in one test are
    // destroyed in reverse order, so the outermost guard's saved value is restored last.
    ~ScopedEnvironment() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    // Empty when the variable was not set at construction.
    std::optional<std::string> m_old;
};

class PathesTest : public ::testing::Test {
protected:
    // Each test gets its own CPathes rather than the process-wide service; the last test checks
    // the global one separately.
    CPathes pathes;
};

// Windows drive paths gain a leading slash and forward slashes: "C:\Data\a b.txt" gives
// "/C:/Data/a b.txt". A UNC path splits into host and path, and the "\\?\" and "\\?\UNC\" prefixes
// are removed. In POSIX paths a backslash stays a plain character. Relative paths give a URI whose
// scheme and host are null.
TEST_F(PathesTest, pathsBecomeURIComponents) {
    const struct {
        const char* path;
        const char* scheme;
        const char* host;
        const char* uriPath;
    } cases[] = {
        {"/home/u/a b.txt", "file", "", "/home/u/a b.txt"},
        {"/home/u/back\\slash.txt", "file", "", "/home/u/back\\slash.txt"},
        {"//srv/x", "file", "", "//srv/x"},
        {"C:\\Data\\a b.txt", "file", "", "/C:/Data/a b.txt"},
        {"\\\\server\\share\\x.iso", "file", "server", "/share/x.iso"},
        {"\\\\?\\UNC\\server\\share", "file", "server", "/share"},
        {"\\\\?\\D:\\long", "file", "", "/D:/long"},
        {"\\\\srv", "file", "srv", "<null>"},
        {"docs/readme.txt", "<null>", "<null>", "docs/readme.txt"},
        {"docs\\readme.txt", "<null>", "<null>", "docs\\readme.txt"},
        {"\\dir\\f", "<null>", "<null>", "\\dir\\f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const P<IURI> uri = pathes.pathToURI(stringFromUTF8(c.path));
        EXPECT_EQ(utf8(uri->getScheme()), c.scheme);
        EXPECT_EQ(utf8(uri->getHost()), c.host);
        EXPECT_EQ(utf8(uri->getPath()), c.uriPath);
    }
    // A null path gives an empty URI. The long UNC form serialises to the same text as the plain
    // UNC form.
    EXPECT_TRUE(pathes.pathToURI(String(null))->isEmpty());
    EXPECT_EQ(utf8(pathes.pathToURI(String("\\\\?\\UNC\\srv\\share\\f"))->toString()),
              utf8(pathes.pathToURI(String("\\\\srv\\share\\f"))->toString()));
}

TEST_F(PathesTest, uriTextIsEscaped) {
    // The space, "%" and "#" are escaped as %20, %25 and %23, so the path text cannot be read as a
    // query or fragment.
    EXPECT_EQ(utf8(pathes.pathToURI(String("/a b/100%#1"))->toString()), "file:///a%20b/100%25%231");
}

// Each path goes to a URI, then to text, is parsed again by CURI, and comes back through
// uriToPath. It must return byte for byte, including UTF-8, "?", "#", backslashes, the root and
// relative forms.
TEST_F(PathesTest, pathsSurviveTheRoundTrip) {
    for (const char* path : {"/home/u/a b.txt", "/x/name\\with\\backslash", "/x/100% sure#1?.txt",
                             "/caf\xc3\xa9/\xe6\x97\xa5.txt", "/", "C:\\Data\\a.txt", "rel/x y", "rel\\name"}) {
        SCOPED_TRACE(path);
        const P<IURI> uri = pathes.pathToURI(stringFromUTF8(path));
        const P<IURI> reparsed = createObject<CURI>(__FILE__, __LINE__, uri->toString());
        EXPECT_EQ(utf8(pathes.uriToPath(reparsed, false)), path);
    }
}

TEST_F(PathesTest, urisBecomePaths) {
    const struct {
        const char* uri;
        bool otherSchemesAsText;
        const char* expected;
    } cases[] = {
        {"file:///home/u/f.txt", false, "/home/u/f.txt"},
        {"file://localhost/etc/hosts", false, "/etc/hosts"},
        {"file:///C:/x/y", false, "C:\\x\\y"},
        {"file:///C:", false, "C:"},
        {"file:///Cx:/y", false, "/Cx:/y"},
        {"a/b", false, "a/b"},
        {"registry:HKEY_CURRENT_USER/Software", false, ""},
        {"registry:HKEY_CURRENT_USER/Software", true, "registry:HKEY_CURRENT_USER/Software"},
        {"", false, ""},
        {"file://srv/share/f", false, ""},
        {"file:", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(utf8(pathes.uriToPath(uriOf(c.uri), c.otherSchemesAsText)), c.expected);
    }
    // A null URI yields an empty String. A file URI whose path part is null yields a null String
    // instead, shown as "<null>".
    EXPECT_EQ(utf8(pathes.uriToPath(nullptr, false)), "");
    const CURI noPath(String("file"), String(null), String(null), String(null), String(null), String(null),
                      String(null));
    EXPECT_EQ(utf8(pathes.uriToPath(&noPath, false)), "<null>");
}

// The runtime folder stands in for XDG_RUNTIME_DIR, and a folder named
// "gvfs/smb-share:server=srv,share=music" plays the mounted share. Host srv with first segment
// music then maps into that folder, and the rest of the path is appended. The host "other" has no
// mount, so it gives "".
TEST_F(PathesTest, remoteHostsAreReachedOnlyThroughTheirGvfsMount) {
    test::TempFolder runtime;
    const std::string share = runtime.file("gvfs/smb-share:server=srv,share=music");
    std::filesystem::create_directories(share + "/albums");
    ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.path().string());
    EXPECT_EQ(utf8(pathes.uriToPath(uriOf("file://srv/music/albums/a.mp3"), false)), share + "/albums/a.mp3");
    EXPECT_EQ(utf8(pathes.uriToPath(uriOf("file://srv/music"), false)), share);
    EXPECT_EQ(utf8(pathes.uriToPath(uriOf("file://other/music/a.mp3"), false)), "");
    // Dot segments cannot climb out of the share.
    EXPECT_EQ(utf8(pathes.uriToPath(uriOf("file://srv/music/../../../../etc/passwd"), false)), "");
}

// A leading "/", a drive letter with a colon in either case, and a UNC prefix are absolute. A lone
// leading backslash, the empty string and "1:x" (a digit is no drive letter) count as relative.
TEST_F(PathesTest, relativePaths) {
    const struct {
        const char* path;
        bool relative;
    } cases[] = {
        {"/abs", false}, {"C:\\x", false}, {"c:", false}, {"\\\\srv\\s", false},
        {"rel/x", true}, {"\\x", true},    {"", true},    {"1:x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pathes.isRelativePath(String(c.path)), c.relative);
    }
    EXPECT_EQ(utf8(pathes.getPathSeparator()), "/");
}

// Only a regular file counts. A directory, a missing name, a symlink whose target does not exist,
// a non-file scheme and a file URI with no path all give false.
TEST_F(PathesTest, fileExistsOnlyForFiles) {
    test::TempFolder folder;
    std::ofstream(folder.file("f.txt")) << "x";
    std::filesystem::create_directory(folder.file("sub"));
    std::filesystem::create_symlink(folder.file("gone"), folder.file("dangling"));
    EXPECT_TRUE(pathes.fileExists(test::fileURI(folder.file("f.txt"))));
    EXPECT_FALSE(pathes.fileExists(test::fileURI(folder.file("sub"))));
    EXPECT_FALSE(pathes.fileExists(test::fileURI(folder.file("missing"))));
    EXPECT_FALSE(pathes.fileExists(test::fileURI(folder.file("dangling"))));
    EXPECT_FALSE(pathes.fileExists(uriOf("registry:HKEY_CURRENT_USER/x")));
    EXPECT_FALSE(pathes.fileExists(uriOf("file:")));
    // A NUL would shorten the name to the existing file.
    EXPECT_FALSE(pathes.fileExists(uriOf(("file://" + folder.file("f.txt") + "%00.exe").c_str())));
}

// Each invalid character is appended in the order it appears, repeats included, joined by ", ".
// Text already in the list is kept, and new entries follow it. A valid name leaves the list
// untouched.
TEST_F(PathesTest, invalidNameCharactersAreListed) {
    String list("");
    EXPECT_FALSE(pathes.isValidFileName(String("a:b?c:"), list));
    EXPECT_EQ(utf8(list), ":, ?, :");
    String kept("<");
    EXPECT_FALSE(pathes.isValidFileName(String("x|y"), kept));
    EXPECT_EQ(utf8(kept), "<, |");
    String unchanged("");
    EXPECT_TRUE(pathes.isValidFileName(String("report.txt"), unchanged));
    EXPECT_EQ(utf8(unchanged), "");
}

TEST_F(PathesTest, sameOrInside) {
    const struct {
        const char* inner;
        const char* outer;
        bool expected;
    } cases[] = {
        {"file:///a/b/c.txt", "file:///a/b/", true},
        {"file:///a/b/", "file:///a/b/", true},
        {"file:///a/b/c.txt?x=1", "file:///a/b/?y", true},
        {"file:///a/b/c.txt", "file:///a/b", false},
        {"file:///a/b", "file:///a/b", true},
        {"file:///a/bc/d", "file:///a/b/", false},
        {"file:///A/b/c.txt", "file:///a/b/", false},
        {"file:///a/b/../../etc/passwd", "file:///a/b/", false},
        {"http://h/A/x", "http://h/a/", true},
        {"a/b/c", "a/b/", false},
        {"file:///a/b/c", "a/b/", false},
        {"FILE:///a/b/c", "file:///a/b/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.inner) + " in " + c.outer);
        EXPECT_EQ(pathes.isSameOrInside(String(c.inner), String(c.outer)), c.expected);
    }
}

// "%NAME%" is replaced only when NAME is defined; an undefined reference stays as text. In the
// third case the closing "%" of the undefined name is not reused as an opening one, so the next
// reference still expands. A lone "%" and "%%" stay unchanged.
TEST_F(PathesTest, environmentReferencesAreExpanded) {
    ScopedEnvironment defined("PERU_TEST_DIR", std::string("/data/x"));
    ScopedEnvironment undefined("PERU_TEST_UNDEFINED", std::nullopt);
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%PERU_TEST_DIR%/a", "/data/x/a"},
        {"%PERU_TEST_UNDEFINED%/a", "%PERU_TEST_UNDEFINED%/a"},
        {"%PERU_TEST_UNDEFINED%%PERU_TEST_DIR%", "%PERU_TEST_UNDEFINED%/data/x"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"a%PERU_TEST_DIR%b%PERU_TEST_DIR%", "a/data/xb/data/x"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8(pathes.expandEnvironmentStrings(String(c.text))), c.expected);
    }
}

// unexpand replaces the longest defined folder that is a prefix ending at a segment boundary.
// "/home/u/.config/app/x" matches both HOME and XDG_CONFIG_HOME, and the longer config folder
// wins. "/home/user/x" is not turned into "%HOME%ser/x". The unset XDG_DATA_HOME takes no part.
// Every result expands back to the input.
TEST_F(PathesTest, longestKnownFolderIsUnexpanded) {
    ScopedEnvironment home("HOME", std::string("/home/u"));
    ScopedEnvironment config("XDG_CONFIG_HOME", std::string("/home/u/.config"));
    ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"/home/u/Music/a.mp3", "%HOME%/Music/a.mp3"},
        {"/home/u", "%HOME%"},
        {"/home/u/.config/app/x", "%XDG_CONFIG_HOME%/app/x"},
        {"/home/user/x", "/home/user/x"},
        {"/etc/x", "/etc/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const String unexpanded = pathes.unexpandEnvironmentStrings(String(c.text));
        EXPECT_EQ(utf8(unexpanded), c.expected);
        EXPECT_EQ(utf8(pathes.expandEnvironmentStrings(unexpanded)), c.text);
    }
    // The folder's trailing slash is left out of the match. The path's own slash then stays after
    // the reference: "/var/cache/u/x" gives "%XDG_CACHE_HOME%/x".
    ScopedEnvironment trailingSlash("XDG_CACHE_HOME", std::string("/var/cache/u/"));
    EXPECT_EQ(utf8(pathes.unexpandEnvironmentStrings(String("/var/cache/u/x"))), "%XDG_CACHE_HOME%/x");
}

// The global IPathes object reports "/" as its separator, like the CPathes tested above.
TEST_F(PathesTest, theProcessWideServiceIsThePathService) {
    const P<IPathes>& service = getGlobalObject<IPathes>();
    ASSERT_TRUE(service);
    EXPECT_EQ(utf8(service->getPathSeparator()), "/");
}

} // namespace
} // namespace peru::win32
