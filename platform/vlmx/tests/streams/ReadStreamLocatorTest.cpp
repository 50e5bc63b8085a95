/*
 * Tests the file-URL helpers and the read-stream locator and creator factories end to end.
 * Table-driven cases check that pathFromFileUrl percent-decodes local file URLs and gives no path
 * for other hosts, broken escapes, escaped NUL bytes and other schemes, and that escapeUrlPath
 * round-trips through it. The locator tests chain a relative locator onto a root and compare the
 * escaped names they build. The creator test writes a real three-byte file in a temporary folder
 * and opens it both through the creator and through a located stream. Each engine object is held
 * in a Ref, so it is released when the test ends.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "core/CEngineString.h"
#include "streamTestSupport.h"
#include "streams/fileUrl.h"
#include "streams/streamFactories.h"
#include "vlmx/IReadStreamCreator.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

using test::Ref;

// The length passed is the byte count of the std::string, so multi-byte UTF-8 text goes through
// unchanged; the Ref releases the returned string when it goes.
Ref<IString> engineString(const std::string& text) {
    return Ref<IString>(CEngineString::fromText(text.c_str(), static_cast<int32_t>(text.size())));
}

// getName hands back a string that the local Ref releases after its text has been copied into the
// returned std::string.
std::string nameOf(IReadStreamLocator* locator) {
    Ref<IString> name(locator->getName());
    return name->getText();
}

TEST(FileUrlTest, DecodesTheLocalPathsOfFileUrls) {
    struct Case {
        const char* url;
        std::optional<std::string> path;
    };
    // An empty host and "localhost" are accepted and an extra leading slash is tolerated, while
    // any other host is refused. "%25%c3%a9" shows that a decoded '%' is not read again as the
    // start of a new escape. A truncated "%2", non-hex "%zz" and an escaped NUL all give no path.
    const Case cases[] = {
        {"file:///home/u/a%20b.txt", "/home/u/a b.txt"},
        {"FILE:///tmp/x", "/tmp/x"},
        {"file://localhost/tmp/x", "/tmp/x"},
        {"file:////tmp/x", "/tmp/x"},
        {"file:///tmp/%25%c3%a9", "/tmp/%\xc3\xa9"},
        {"file://otherhost/tmp/x", std::nullopt},
        {"file:///tmp/%2", std::nullopt},
        {"file:///tmp/%zz", std::nullopt},
        {"file:///tmp/a%00b", std::nullopt},
        {"http://host/x", std::nullopt},
        {"file:", std::nullopt},
    };
    // The URL is streamed into the failure message so that a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(pathFromFileUrl(c.url), c.path) << c.url;
}

TEST(FileUrlTest, EscapedNamesDecodeToThemselves) {
    const std::string name = "a b%c#d?\xc3\xa9/e:f";
    // Only space, '%', '#' and '?' become escapes, in lowercase hex; each byte of a multi-byte
    // character is escaped separately, while '/' and ':' stay literal so path separators survive.
    EXPECT_EQ(escapeUrlPath(name), "a%20b%25c%23d%3f%c3%a9/e:f");
    EXPECT_EQ(pathFromFileUrl("file:///" + escapeUrlPath(name)), "/" + name);
}

TEST(ReadStreamLocatorTest, RelativeLocatorsNameTheirPlaceBelowTheBase) {
    Ref<IString> rootUrl = engineString("file:///data/music");
    Ref<IReadStreamLocator> root(createReadStreamLocator(rootUrl.get()));
    ASSERT_NE(root.get(), nullptr);
    Ref<IString> folderName = engineString("My Album/");
    Ref<IReadStreamLocator> folder(createRelativeReadStreamLocator(root.get(), folderName.get()));
    ASSERT_NE(folder.get(), nullptr);
    // The root has no trailing slash, so the locator inserts a '/' before the escaped relative
    // name; the folder name's own trailing slash is kept.
    EXPECT_EQ(nameOf(folder.get()), "file:///data/music/My%20Album/");
    Ref<IString> fileName = engineString("01 #1.flac");
    Ref<IReadStreamLocator> file(createRelativeReadStreamLocator(folder.get(), fileName.get()));
    // '#' becomes %23 here, so it is not taken as the start of a fragment.
    EXPECT_EQ(nameOf(file.get()), "file:///data/music/My%20Album/01%20%231.flac");
    EXPECT_EQ(pathFromFileUrl(nameOf(file.get())), "/data/music/My Album/01 #1.flac");
    // out is seeded with a non-null value so that the next check proves QueryInterface cleared it
    // for an unknown id.
    void* out = &out;
    EXPECT_FALSE(file->QueryInterface(12, &out));
    EXPECT_EQ(out, nullptr);
}

TEST(ReadStreamLocatorTest, RefusesEmptyAndAbsoluteRelativeNames) {
    Ref<IString> rootUrl = engineString("file:///data");
    Ref<IReadStreamLocator> root(createReadStreamLocator(rootUrl.get()));
    // An empty name and a name starting with '/' are both refused, so a relative locator only ever
    // names a place below its base.
    for (const char* bad : {"", "/etc/passwd"}) {
        Ref<IString> name = engineString(bad);
        EXPECT_EQ(createRelativeReadStreamLocator(root.get(), name.get()), nullptr) << bad;
    }
    Ref<IString> empty = engineString("");
    // Root creation refuses both an empty URL and a null string.
    EXPECT_EQ(createReadStreamLocator(empty.get()), nullptr);
    EXPECT_EQ(createReadStreamLocator(nullptr), nullptr);
}

TEST(ReadStreamCreatorTest, OpensFileAndNullSourcesOnly) {
    test::TempFolder folder;
    const std::string path = folder.file("with space.bin");
    // The file is created with owner-only permissions and closed after the three bytes are
    // written, so the stream opens a complete file.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    Ref<IReadStreamCreator> creator(createReadStreamCreator(nullptr));
    // The path contains a space, so the creator has to decode the escaped URL; the path already
    // starts with '/', which gives the three slashes after "file:".
    Ref<IString> url = engineString("file://" + escapeUrlPath(path));
    Ref<IReadStream> stream(creator->CreateReadStream(url.get(), 0));
    ASSERT_NE(stream.get(), nullptr);
    EXPECT_EQ(stream->GetLength(), 3);

    Ref<IReadStreamLocator> locator(createReadStreamLocator(url.get()));
    Ref<IReadStream> located(openLocatedReadStream(locator.get(), nullptr));
    ASSERT_NE(located.get(), nullptr);
    char text[3];
    ASSERT_TRUE(located->ReadEx(text, 3));
    EXPECT_EQ(std::string(text, 3), "abc");

    // The "null:" scheme yields an open stream of length zero rather than a failure.
    Ref<IString> nullUrl = engineString("null:");
    Ref<IReadStream> empty(creator->CreateReadStream(nullUrl.get(), 0));
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_EQ(empty->GetLength(), 0);

    // Other schemes and a file that does not exist give null rather than a stream in an error
    // state.
    for (const char* unserved : {"embobj:x#fs@0:/iso9660/", "http://host/a", "file:///no/such/file"}) {
        Ref<IString> other = engineString(unserved);
        EXPECT_EQ(creator->CreateReadStream(other.get(), 0), nullptr) << unserved;
    }
    EXPECT_EQ(creator->CreateReadStreamExt(nullptr, 0), nullptr);
}

}  // namespace
}  // namespace vlmx::engine
