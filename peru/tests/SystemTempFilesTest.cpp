// Unique and temporary files and folders, and local copies of items that
// are not local files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/stat.h>

#include "peru/CError.h"
#include "peru/CFileError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CURI.h"
#include "peru/ICopyLocalProgessListener.h"
#include "peru/IStreamManager.h"
#include "peru/ISystem.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "tempFolderTestSupport.h"

namespace peru::win32 {
namespace {

using test::readFile;

namespace fs = std::filesystem;

// Exercises the system object's unique files and folders, its temporary files and its local copies
// of items that only a stream factory can serve. The fixture points TMPDIR at a fresh temp folder
// for each test, so createTempFile and createTempFolder land there and deleteTempFiles can be
// checked by listing that folder. CArchiveFactory is registered with the stream manager to make
// "archive:" URIs readable, and StoppingListener records the last progress callback and tells
// makeLocalCopy whether to go on. Results are turned back into native paths through pathOf, so
// every check runs against the real file system with stat and std::filesystem.
std::string utf8(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

// Asks the global system object for the native path of a URI and returns it as UTF-8, so system
// results can be passed to stat and std::filesystem.
std::string pathOf(const P<IURI>& uri) {
    return utf8(getGlobalObject<ISystem>()->uriToPath(uri, false));
}

// Serves "archive:" URIs with fixed content, as an archive file system would.
class CArchiveFactory : public CObject, public virtual IStreamFactory {
public:
    // Bytes placed in every stream that serve builds; each stream gets its own copy, so each read
    // starts with the whole content.
    std::string content;

    // All six read-stream factories, the try and non-try forms alike, go through serve, so any
    // kind of reader works for archive URIs and gets null for every other scheme.
    P<IInStream> tryCreateInStream(IURI* uri, int32_t) override { return serve(uri); }
    P<IInStream> createInStream(IURI* uri, int32_t) override { return serve(uri); }
    P<IResetableInStream> tryCreateResetableInStream(IURI* uri, int32_t) override { return serve(uri); }
    P<IResetableInStream> createResetableInStream(IURI* uri, int32_t) override { return serve(uri); }
    P<ISeekableInStream> tryCreateSeekableInStream(IURI* uri, int32_t) override { return serve(uri); }
    P<ISeekableInStream> createSeekableInStream(IURI* uri, int32_t) override { return serve(uri); }
    // Writing is never offered: every output and IO factory returns null whatever the URI.
    P<IOutStream> tryCreateOutStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<IOutStream> createOutStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<IResetableOutStream> tryCreateResetableOutStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<IResetableOutStream> createResetableOutStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<ISeekableOutStream> tryCreateSeekableOutStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<ISeekableOutStream> createSeekableOutStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<IIOStream> tryCreateIOStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<IIOStream> createIOStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<IResetableIOStream> tryCreateResetableIOStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<IResetableIOStream> createResetableIOStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<ISeekableIOStream> tryCreateSeekableIOStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<ISeekableIOStream> createSeekableIOStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }

private:
    // Builds a fresh in-memory stream for each request; a null URI or one of another scheme gives
    // null.
    P<CMemoryIOStream> serve(IURI* uri) {
        if (!uri || !uri->isScheme(String("archive"))) return nullptr;
        P<CMemoryIOStream> stream = createMemoryIOStream(nullptr);
        // An empty content is skipped, leaving an empty stream.
        if (!content.empty()) stream->write(content.data(), static_cast<int32_t>(content.size()));
        // Without this rewind the reader would start after the bytes just written and see no data.
        stream->seekFromBegin(0);
        return stream;
    }
};

// Progress listener whose answer is fixed at construction: true lets a copy go on, false asks it
// to stop. It keeps the arguments of the latest callback for the test to inspect.
class StoppingListener : public CObject, public virtual ICopyLocalProgessListener {
public:
    explicit StoppingListener(bool goOn) : m_goOn(goOn) {}
    bool onCopyProgress(const String& name, int64_t position, int64_t size) override {
        lastName = utf8(name);
        lastPosition = position;
        lastSize = size;
        return m_goOn;
    }
    std::string lastName;
    // -1 in position and size means no callback has come yet.
    int64_t lastPosition = -1;
    int64_t lastSize = -1;

private:
    bool m_goOn;
};

// Fixture that points TMPDIR at its own temp folder for each test and afterwards restores the
// earlier value, or unsets the variable if there was none.
class SystemTempFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only a variable that is set is saved; an empty m_oldTmp tells TearDown to unset TMPDIR
        // instead of restoring it.
        if (const char* old = std::getenv("TMPDIR")) m_oldTmp = old;
        // The last argument 1 overwrites any value already set.
        setenv("TMPDIR", folder.path().c_str(), 1);
    }
    void TearDown() override {
        if (m_oldTmp) {
            setenv("TMPDIR", m_oldTmp->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    // The trailing "/" marks the URI as a folder for the system calls under test.
    P<IURI> folderURI(const std::string& name) { return test::fileURI(folder.file(name) + "/"); }

    const P<ISystem>& system = getGlobalObject<ISystem>();
    test::TempFolder folder;

private:
    std::optional<std::string> m_oldTmp;
};

// createUniqueFile creates the named folder, puts in it an empty regular file readable and
// writable only by its owner, named prefix plus eight uppercase hexadecimal digits plus suffix,
// and gives two calls two different names.
TEST_F(SystemTempFilesTest, uniqueFilesAreNewPrivateAndDistinct) {
    const P<IURI> first = system->createUniqueFile(folderURI("new"), String("tmp"), String(".wav"));
    const P<IURI> second = system->createUniqueFile(folderURI("new"), String("tmp"), String(".wav"));
    // With prefix "tmp" and suffix ".wav" a name matches only if exactly eight characters from 0-9
    // and A-F stand between them.
    EXPECT_TRUE(std::regex_match(utf8(first->getFileName()), std::regex("tmp[0-9A-F]{8}\\.wav")));
    EXPECT_NE(utf8(first->toString()), utf8(second->toString()));
    for (const P<IURI>& uri : {first, second}) {
        struct stat info {};
        ASSERT_EQ(::stat(pathOf(uri).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_size, 0);
        // Only the permission bits are compared: 0600 is read and write for the owner, nothing for
        // group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(fs::path(pathOf(uri)).parent_path(), fs::path(folder.file("new")));
    }
    // A folder URI without the final "/" still names the folder.
    const P<IURI> inside = system->createUniqueFile(test::fileURI(folder.file("new")), String("x"), String(""));
    EXPECT_EQ(fs::path(pathOf(inside)).parent_path(), fs::path(folder.file("new")));
    // Only the folder itself is created, not its parents.
    EXPECT_ANY_THROW(system->createUniqueFile(folderURI("a/b"), String("x"), String("")));
}

// Creating the folder first refuses the file that stands in its place.
TEST_F(SystemTempFilesTest, aFileInPlaceOfTheFolderIsReportedAsNoFolder) {
    // A regular file takes the name that the folder URI asks for.
    std::ofstream(folder.file("blocker")) << "x";
    try {
        system->createUniqueFile(folderURI("blocker"), String("tmp"), String(""));
        FAIL() << "a file was taken for the folder";
    } catch (const CFileError& error) {
        // The message text is checked too, so rewording it breaks this test.
        EXPECT_NE(utf8(error.getMessage()).find("the URI specified is not a folder"), std::string::npos);
    }
    // createUniqueFolder refuses the same path, with any CError.
    EXPECT_THROW(system->createUniqueFolder(folderURI("blocker"), String("tmp"), String("")), CError);
}

// Prefix and suffix are both checked for a parent step or a path separator, for files and folders
// alike; every such part must be rejected with CInvalidArgError.
TEST_F(SystemTempFilesTest, namePartsCannotLeaveTheFolder) {
    for (const char* part : {"../escape", "a/b"}) {
        // Labels any failure with the part being tried, since both parts run through the same
        // three checks.
        SCOPED_TRACE(part);
        EXPECT_THROW(system->createUniqueFile(folderURI(""), String(part), String("")), CInvalidArgError);
        EXPECT_THROW(system->createUniqueFile(folderURI(""), String("p"), String(part)), CInvalidArgError);
        EXPECT_THROW(system->createUniqueFolder(folderURI(""), String(part), String("")), CInvalidArgError);
    }
}

// A unique folder comes back as a folder URI ending in "/" with mode 0700, readable, writable and
// searchable by its owner alone; the folder from createTempFolder is only checked to exist.
TEST_F(SystemTempFilesTest, uniqueFoldersArePrivateFolderURIs) {
    const P<IURI> uri = system->createUniqueFolder(folderURI("parent"), String("work"), String(".d"));
    EXPECT_TRUE(uri->isFolder());
    EXPECT_TRUE(utf8(uri->toString()).back() == '/');
    struct stat info {};
    ASSERT_EQ(::stat(pathOf(uri).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const P<IURI> temp = system->createTempFolder(String("t"), String(""));
    EXPECT_TRUE(fs::is_directory(pathOf(temp)));
}

// createTempFile puts files directly in TMPDIR, and deleteTempFiles removes every one made so far.
TEST_F(SystemTempFilesTest, temporaryFilesAreDeletedTogether) {
    const P<IURI> first = system->createTempFile(String("tmp"), String(".txt"));
    const P<IURI> second = system->createTempFile(String("tmp"), String(".txt"));
    EXPECT_TRUE(fs::exists(pathOf(first)));
    EXPECT_EQ(fs::path(pathOf(first)).parent_path(), folder.path());
    // Deleting one file by hand first shows that a file already gone does not keep deleteTempFiles
    // from removing the rest.
    fs::remove(pathOf(second));
    system->deleteTempFiles();
    EXPECT_FALSE(fs::exists(pathOf(first)));
    // An empty fixture folder shows that nothing else was left behind either.
    EXPECT_TRUE(folder.names().empty());
    // A second call with nothing left to delete must not throw.
    system->deleteTempFiles();
}

// makeLocalCopy returns a local file URI as it is and creates no cache folder; for other schemes
// it copies the stream into the cache folder under the item's file name, reports progress to an
// optional listener, and gives a free name on clashes.
TEST_F(SystemTempFilesTest, localCopies) {
    const P<IURI> local = test::fileURI(folder.file("song.mp3"));
    const P<IURI> same = system->makeLocalCopy(folderURI("cache"), local, nullptr);
    EXPECT_EQ(utf8(same->toString()), utf8(local->toString()));
    EXPECT_FALSE(fs::exists(folder.file("cache")));

    const P<CArchiveFactory> archive = createObject<CArchiveFactory>(__FILE__, __LINE__);
    // A long body with a distinct tail, so a copy that loses any part fails the comparison.
    archive->content = std::string(200000, 'a') + "end";
    // From here until the unregister call at the end, the stream manager sends archive URIs to
    // this factory.
    getStreamManager()->registerFactory(archive);
    const P<IURI> entry = createObject<CURI>(__FILE__, __LINE__, String("archive:///disc.zip/music/song.mp3"));

    const P<IURI> first = system->makeLocalCopy(folderURI("cache"), entry, nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(readFile(pathOf(first)), archive->content);
    EXPECT_EQ(utf8(first->getFileName()), "song.mp3");

    const P<StoppingListener> goOn = createObject<StoppingListener>(__FILE__, __LINE__, true);
    const P<IURI> second = system->makeLocalCopy(folderURI("cache"), entry, goOn);
    ASSERT_TRUE(second);
    // The first copy already holds song.mp3, so the second is named song- plus one to five digits
    // plus .mp3.
    EXPECT_TRUE(std::regex_match(utf8(second->getFileName()), std::regex("song-[0-9]{1,5}\\.mp3")));
    EXPECT_EQ(readFile(pathOf(second)), archive->content);
    // The listener saw the item's file name, and the full content length as the total size.
    EXPECT_EQ(goOn->lastName, "song.mp3");
    EXPECT_EQ(goOn->lastSize, int64_t(archive->content.size()));

    const P<StoppingListener> stop = createObject<StoppingListener>(__FILE__, __LINE__, false);
    // A listener that answers false makes makeLocalCopy return null, and the cache still holds
    // only the two earlier copies, so the stopped copy leaves no file.
    EXPECT_FALSE(system->makeLocalCopy(folderURI("cache"), entry, stop));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("cache")), fs::directory_iterator()), 2);

    // Names of the outside world cannot reach other folders.
    const P<IURI> dots = createObject<CURI>(__FILE__, __LINE__, String("archive:///disc.zip/a%2F..%2F..%2Fx"));
    const P<IURI> escaped = system->makeLocalCopy(folderURI("cache"), dots, nullptr);
    ASSERT_TRUE(escaped);
    // Encoded slashes and dots in the item's name still give a file directly inside the cache
    // folder.
    EXPECT_EQ(fs::path(pathOf(escaped)).parent_path(), fs::path(folder.file("cache")));

    const P<IURI> unserved = createObject<CURI>(__FILE__, __LINE__, String("nowhere:///x.bin"));
    // A scheme that no registered factory serves makes the copy throw.
    EXPECT_THROW(system->makeLocalCopy(folderURI("cache"), unserved, nullptr), CError);
    // Unregistering keeps this factory from serving archive URIs in later tests.
    getStreamManager()->unregisterFactory(archive);
}

} // namespace
} // namespace peru::win32
