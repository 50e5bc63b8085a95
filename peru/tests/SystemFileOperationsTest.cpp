// The system object's file and folder operations: "file" URIs on a small
// tree in a temporary folder, other URIs through the file-system manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>

#include <win32/winerror.h>

#include "peru/CFileError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CURI.h"
#include "peru/ICopyFileProgessListener.h"
#include "peru/IFileSystemManager.h"
#include "peru/IFileTimes.h"
#include "peru/ISystem.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/win32Errors.h"
#include "environmentTestSupport.h"
#include "fakeFileSystemTestSupport.h"
#include "tempFolderTestSupport.h"

namespace peru::win32 {
namespace {

using test::readFile;
using test::writeFile;

namespace fs = std::filesystem;

// Converts to UTF-8 for comparisons and writes null as "<null>", so null and empty results stay
// distinct in failure output.
std::string utf8(const String& text) {
    return text->isNull() ? "<null>" : static_cast<const char*>(toUTF8String(text).getData());
}

// Passes the UTF-8 text to CURI with no checks of its own, so odd cases reach the code under test
// as written.
P<IURI> uriOf(const std::string& text) {
    return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str()));
}

// Records every (done, total) pair it is called with and answers each call with the value fixed at
// construction. False asks the operation to stop.
class RecordingListener : public CObject, public virtual ICopyFileProgessListener {
public:
    explicit RecordingListener(bool goOn = true) : m_goOn(goOn) {}
    bool onProgress(int64_t done, int64_t total) override {
        calls.emplace_back(done, total);
        return m_goOn;
    }
    std::vector<std::pair<int64_t, int64_t>> calls;

private:
    bool m_goOn;
};

class SystemFileOperationsTest : public ::testing::Test {
protected:
    P<IURI> file(const std::string& name) { return test::fileURI(folder.file(name)); }
    // Appends a slash, giving the folder form of the same path.
    P<IURI> folderURI(const std::string& name) { return test::fileURI(folder.file(name) + "/"); }

    // The process-wide system object is shared by all tests, while the temp folder is fresh for
    // each one.
    const P<ISystem>& system = getGlobalObject<ISystem>();
    test::TempFolder folder;
};

// isFolder is true for the root and for an existing folder, with or without the trailing slash.
// Files, missing paths, a file URI without a path and other schemes answer false. exists, by
// contrast, is true only for the file.
TEST_F(SystemFileOperationsTest, folderTests) {
    writeFile(folder.file("f.txt"), "x");
    fs::create_directory(folder.file("sub"));
    const struct {
        const char* name;
        P<IURI> uri;
        bool expected;
    } cases[] = {
        {"root", uriOf("file:///"), true},
        {"folder", file("sub"), true},
        {"folder URI", folderURI("sub"), true},
        {"file", file("f.txt"), false},
        {"missing", file("missing"), false},
        {"no path", uriOf("file:"), false},
        {"other scheme", uriOf("registry:HKEY_CURRENT_USER/x"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(system->isFolder(c.uri), c.expected);
    }
    EXPECT_TRUE(system->exists(file("f.txt")));
    EXPECT_FALSE(system->exists(file("sub")));
    EXPECT_FALSE(system->exists(file("missing")));
}

// A missing file and a scheme with no file behind it both throw CFileNotFoundError.
TEST_F(SystemFileOperationsTest, fileSizes) {
    writeFile(folder.file("five.bin"), "12345");
    EXPECT_EQ(system->getFileSize(file("five.bin")), 5);
    EXPECT_THROW(system->getFileSize(file("missing.bin")), CFileNotFoundError);
    EXPECT_THROW(system->getFileSize(uriOf("registry:HKEY_CURRENT_USER/x")), CFileNotFoundError);
}

// With failIfExists false, createFolders makes every level and does nothing on an existing folder.
// With true an existing folder throws, yet the root is accepted even then.
TEST_F(SystemFileOperationsTest, createFoldersMakesEveryMissingLevel) {
    system->createFolders(folderURI("a/b/c"), false);
    EXPECT_TRUE(fs::is_directory(folder.file("a/b/c")));
    system->createFolders(folderURI("a/b/c"), false);
    EXPECT_THROW(system->createFolders(folderURI("a/b/c"), true), CFileError);
    system->createFolders(uriOf("file:///"), true);

    writeFile(folder.file("plain"), "x");
    // createFolder fails on a file at the path, and also when the parent none is missing, since it
    // does not make parents.
    EXPECT_THROW(system->createFolder(folderURI("plain"), true), CFileError);
    EXPECT_THROW(system->createFolder(folderURI("none/x"), false), CFileError);
}

// A file at the folder path fails the same way whatever failIfExists is. Neither call may change
// the file or leave new entries beside it.
TEST_F(SystemFileOperationsTest, aFileStandsInTheWayOfAFolder) {
    writeFile(folder.file("plain"), "x");
    // The expected text quotes uriToPath of the folder form, so it goes through the same path
    // conversion as the code under test.
    const std::string isFile = "Error creating folder '" + utf8(system->uriToPath(folderURI("plain"), false)) +
                               "' - the URI specified is not a folder.";
    for (const bool failIfExists : {false, true}) {
        SCOPED_TRACE(failIfExists);
        try {
            system->createFolder(folderURI("plain"), failIfExists);
            FAIL() << "a file was taken for a folder";
        } catch (const CFileError& error) {
            EXPECT_EQ(utf8(error.getMessage()), isFile);
        }
        EXPECT_THROW(system->createFolders(folderURI("plain/below/deeper"), failIfExists), CFileError);
    }
    EXPECT_EQ(readFile(folder.file("plain")), "x");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"plain"});
}

// Without overwrite, the move must fail with a general file error carrying code 183 and the system
// text for ERROR_ALREADY_EXISTS, and both files must stay as they were. A CFileNotFoundError fails
// the test in its own handler, ahead of the CFileError check.
TEST_F(SystemFileOperationsTest, movingAFileNeverSilentlyReplacesTheTarget) {
    writeFile(folder.file("a.txt"), "new");
    writeFile(folder.file("b.txt"), "old");
    try {
        system->moveFile(file("a.txt"), file("b.txt"), false);
        FAIL() << "the move replaced the target";
    } catch (const CFileNotFoundError&) {
        FAIL();
    } catch (const CFileError& error) {
        const std::string expected = "Error moving file '" + folder.file("a.txt") + "' to '" + folder.file("b.txt") +
                                     "'. (Code: 183, " + utf8(getSystemErrorText(ERROR_ALREADY_EXISTS)) + ")";
        EXPECT_EQ(utf8(error.getMessage()), expected);
    }
    EXPECT_EQ(readFile(folder.file("b.txt")), "old");
    EXPECT_EQ(readFile(folder.file("a.txt")), "new");

    const P<RecordingListener> listener = createObject<RecordingListener>(__FILE__, __LINE__);
    // With overwrite and a listener, the move replaces b.txt and reports twice for the 3-byte
    // file: (0, 3) first and (3, 3) at the end.
    system->moveFile(file("a.txt"), file("b.txt"), true, listener);
    EXPECT_EQ(readFile(folder.file("b.txt")), "new");
    EXPECT_FALSE(fs::exists(folder.file("a.txt")));
    EXPECT_EQ(listener->calls, (std::vector<std::pair<int64_t, int64_t>>{{0, 3}, {3, 3}}));

    // A missing source throws CFileNotFoundError even with overwrite, and creates nothing.
    EXPECT_THROW(system->moveFile(file("gone.txt"), file("c.txt"), true), CFileNotFoundError);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"b.txt"});
}

// Folder move errors quote the URIs as text, where file errors quote local paths. Without
// overwrite the existing target stays untouched; with overwrite its old content is replaced and
// the source is gone.
TEST_F(SystemFileOperationsTest, folderMoveFailuresQuoteTheURIs) {
    fs::create_directories(folder.file("src/inner"));
    fs::create_directories(folder.file("dst"));
    writeFile(folder.file("dst/keep"), "keep");
    try {
        system->moveFolder(folderURI("src"), folderURI("dst"), false);
        FAIL();
    } catch (const CFileError& error) {
        EXPECT_EQ(utf8(error.getMessage()), "Error moving folder '" + utf8(folderURI("src")->toString()) + "' to '" +
                                                utf8(folderURI("dst")->toString()) + "'.");
    }
    EXPECT_EQ(readFile(folder.file("dst/keep")), "keep");
    system->moveFolder(folderURI("src"), folderURI("dst"), true);
    EXPECT_TRUE(fs::is_directory(folder.file("dst/inner")));
    EXPECT_FALSE(fs::exists(folder.file("dst/keep")));
    EXPECT_FALSE(fs::exists(folder.file("src")));
}

// An existing target is refused unless overwrite is set. A missing source reports both paths and
// the system text for ERROR_FILE_NOT_FOUND in parentheses.
TEST_F(SystemFileOperationsTest, copies) {
    writeFile(folder.file("a.txt"), "content");
    writeFile(folder.file("b.txt"), "old");
    EXPECT_THROW(system->copyFile(file("a.txt"), file("b.txt"), false), CFileError);
    EXPECT_EQ(readFile(folder.file("b.txt")), "old");
    system->copyFile(file("a.txt"), file("b.txt"), true);
    EXPECT_EQ(readFile(folder.file("b.txt")), "content");
    try {
        system->copyFile(file("missing"), file("c.txt"), true);
        FAIL();
    } catch (const CFileError& error) {
        EXPECT_EQ(utf8(error.getMessage()), "Error copying file '" + folder.file("missing") + "' to '" +
                                                folder.file("c.txt") + "' (" +
                                                utf8(getSystemErrorText(ERROR_FILE_NOT_FOUND)) + ").");
    }
}

TEST_F(SystemFileOperationsTest, aCopyTheListenerStopsEndsQuietly) {
    writeFile(folder.file("big.bin"), std::string(3 << 20, 'b'));
    writeFile(folder.file("old.bin"), "old");
    for (const char* target : {"old.bin", "new.bin"}) {
        SCOPED_TRACE(target);
        const P<RecordingListener> stopper = createObject<RecordingListener>(__FILE__, __LINE__, false);
        EXPECT_NO_THROW(system->copyFile(file("big.bin"), file(target), true, stopper));
        EXPECT_EQ(stopper->calls.size(), 1u);
    }
    EXPECT_EQ(readFile(folder.file("old.bin")), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"big.bin", "old.bin"}));
}

TEST_F(SystemFileOperationsTest, recycledItemsGoToTheTrashAndComeBack) {
    // XDG_DATA_HOME points into the temp folder, so the trash lands under data/Trash there, with
    // files and info subfolders. Recycling a missing file answers false instead of throwing.
    test::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", folder.file("data"));
    fs::create_directories(folder.file("work/sub"));
    writeFile(folder.file("work/note.txt"), "note");
    writeFile(folder.file("work/sub/inner.txt"), "inner");
    EXPECT_TRUE(system->recycleFile(file("work/note.txt")));
    EXPECT_TRUE(system->recycleFolder(folderURI("work/sub")));
    EXPECT_FALSE(system->recycleFile(file("work/missing.txt")));
    EXPECT_FALSE(fs::exists(folder.file("work/note.txt")));
    EXPECT_FALSE(fs::exists(folder.file("work/sub")));

    // The shell's Trash folder lists them, each with its original path.
    const P<IFileSystemManager>& manager = getFileSystemManager();
    // Walks this shell cursor for the entry named files and opens it as a sub-cursor to list the
    // trashed items.
    P<IFileObjectCursor> trash = manager->createCursor(uriOf("shellid:/1f04/"), String(""));
    P<IFileObjectCursor> trashed;
    while (trash->next()) {
        if (utf8(trash->getName()) == "files") trashed = trash->createSubCursor();
    }
    ASSERT_TRUE(trashed);
    std::vector<std::string> names;
    while (trashed->next()) names.push_back(utf8(trashed->getName()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"note.txt", "sub"}));
    // Each .trashinfo file must hold a Path= line with the original absolute path between
    // newlines.
    EXPECT_NE(readFile(folder.file("data/Trash/info/note.txt.trashinfo")).find("\nPath=" + folder.file("work/note.txt") + "\n"),
              std::string::npos);
    EXPECT_NE(readFile(folder.file("data/Trash/info/sub.trashinfo")).find("\nPath=" + folder.file("work/sub") + "\n"),
              std::string::npos);

    // Plain moves out of data/Trash/files restore both items with their content.
    system->moveFile(file("data/Trash/files/note.txt"), file("work/note.txt"), false);
    system->moveFolder(folderURI("data/Trash/files/sub"), folderURI("work/sub"), false);
    EXPECT_EQ(readFile(folder.file("work/note.txt")), "note");
    EXPECT_EQ(readFile(folder.file("work/sub/inner.txt")), "inner");
}

// A file system of its own scheme, registered with the process-wide manager
// for the test, that records the undoable flag of deletions too.
class CRecordingFileSystem : public test::CFakeFileSystem {
public:
    // Uses the scheme rec. Each delete call logs undoable or final before the base class logs its
    // own entry, as in "final" then "rec:deleteFile".
    explicit CRecordingFileSystem(std::vector<std::string>* log)
        : CFakeFileSystem("rec", "rec", log), m_log(log) {}
    bool deleteFile(const P<IURI>& uri, bool undoable) override {
        m_log->push_back(undoable ? "undoable" : "final");
        return CFakeFileSystem::deleteFile(uri, undoable);
    }
    bool deleteFolder(const P<IURI>& uri, bool undoable) override {
        m_log->push_back(undoable ? "undoable" : "final");
        return CFakeFileSystem::deleteFolder(uri, undoable);
    }

private:
    // Points at the fixture's log; the file system does not own it.
    std::vector<std::string>* m_log;
};

class OtherSchemesTest : public SystemFileOperationsTest {
protected:
    // Registers the fake with the process-wide manager for the life of the fixture. The destructor
    // removes it again, so later tests do not see the rec scheme.
    OtherSchemesTest() {
        fileSystem->copies = true;
        getFileSystemManager()->addFileSystem(fileSystem);
    }
    ~OtherSchemesTest() override { getFileSystemManager()->removeFileSystem(fileSystem.get()); }

    P<IURI> rec(const std::string& name) { return uriOf("rec://" + folder.file(name)); }
    // The log since the last call.
    std::vector<std::string> calls() { return std::exchange(log, {}); }

    // Declared before fileSystem, so the log already exists when its address is passed during
    // member initialization.
    std::vector<std::string> log;
    P<CRecordingFileSystem> fileSystem = createObject<CRecordingFileSystem>(__FILE__, __LINE__, &log);
};

// Queries on rec URIs reach the fake through the manager. exists, isFolder, size and times answer,
// getFileInformation throws CMethodNotImplementedError, and exclusive access is refused.
TEST_F(OtherSchemesTest, queriesAskTheFileSystemManager) {
    writeFile(folder.file("f.txt"), "12345");
    fs::create_directory(folder.file("sub"));
    EXPECT_TRUE(system->exists(rec("f.txt")));
    EXPECT_FALSE(system->exists(rec("missing.txt")));
    EXPECT_TRUE(system->isFolder(rec("sub/")));
    EXPECT_FALSE(system->isFolder(rec("f.txt")));
    EXPECT_EQ(system->getFileSize(rec("f.txt")), 5);
    EXPECT_THROW(system->getFileSize(rec("missing.txt")), CFileNotFoundError);
    EXPECT_GT(system->createFileTimes(rec("f.txt"))->getLastWriteTimeMillis(), 0);
    EXPECT_THROW(system->getFileInformation(rec("f.txt")), CMethodNotImplementedError);
    EXPECT_FALSE(system->waitForExclusiveAccess(rec("f.txt"), 0, 0, true));

    // The shell namespace of the disk file system answers too.
    EXPECT_TRUE(system->exists(uriOf("shellid:/")));
    EXPECT_TRUE(system->isFolder(uriOf("shellid:/")));
}

// Copy, move, folder creation and folder move with rec URIs act on the real files through the
// fake. calls() then clears the log so the delete sequence can be checked alone.
TEST_F(OtherSchemesTest, operationsAreHandedToTheFileSystemManager) {
    writeFile(folder.file("a.txt"), "content");
    system->copyFile(rec("a.txt"), rec("b.txt"), false);
    EXPECT_EQ(readFile(folder.file("b.txt")), "content");
    system->moveFile(rec("b.txt"), rec("c.txt"), false);
    EXPECT_EQ(readFile(folder.file("c.txt")), "content");
    EXPECT_FALSE(fs::exists(folder.file("b.txt")));
    system->createFolders(rec("x/y/z/"), false);
    EXPECT_TRUE(fs::is_directory(folder.file("x/y/z")));
    writeFile(folder.file("x/y/z/f"), "f");
    system->moveFolder(rec("x/"), rec("moved/"), false);
    EXPECT_EQ(readFile(folder.file("moved/y/z/f")), "f");
    calls();

    // deleteFile and recycleFile both end in the fake's deleteFile and differ only in the undoable
    // flag. A repeated delete answers false but still reaches the fake.
    EXPECT_TRUE(system->deleteFile(rec("a.txt")));
    EXPECT_TRUE(system->recycleFile(rec("c.txt")));
    EXPECT_FALSE(system->deleteFile(rec("a.txt")));
    EXPECT_EQ(calls(), (std::vector<std::string>{"final", "rec:deleteFile", "undoable", "rec:deleteFile", "final",
                                                 "rec:deleteFile"}));
    fs::create_directory(folder.file("e1"));
    fs::create_directory(folder.file("e2"));
    EXPECT_TRUE(system->deleteFolder(rec("e1/")));
    EXPECT_TRUE(system->recycleFolder(rec("e2/")));
    // deleteFolderTree logs only rec:deleteNonEmptyFolder with no flag entry, since the recording
    // class overrides just deleteFile and deleteFolder.
    EXPECT_TRUE(system->deleteFolderTree(rec("moved/")));
    EXPECT_EQ(calls(), (std::vector<std::string>{"final", "rec:deleteFolder", "undoable", "rec:deleteFolder",
                                                 "rec:deleteNonEmptyFolder"}));
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

// A URI made without text makes every delete and recycle call answer false. Neither deleteFile nor
// deleteFolder removes the non-empty tree, but deleteFolderTree removes it with its content.
TEST_F(SystemFileOperationsTest, deletions) {
    writeFile(folder.file("f.txt"), "x");
    fs::create_directories(folder.file("tree/sub"));
    writeFile(folder.file("tree/sub/g"), "y");
    fs::create_directory(folder.file("empty"));
    const P<IURI> empty = createObject<CURI>(__FILE__, __LINE__);
    EXPECT_FALSE(system->deleteFile(empty));
    EXPECT_FALSE(system->deleteFolder(empty));
    EXPECT_FALSE(system->deleteFolderTree(empty));
    EXPECT_FALSE(system->recycleFile(empty));
    EXPECT_FALSE(system->recycleFolder(empty));
    EXPECT_FALSE(system->deleteFile(file("tree")));
    EXPECT_FALSE(system->deleteFolder(file("tree")));
    EXPECT_TRUE(system->deleteFolderTree(folderURI("tree")));
    EXPECT_TRUE(system->deleteFolder(folderURI("empty")));
    EXPECT_TRUE(system->deleteFile(file("f.txt")));
    EXPECT_FALSE(system->deleteFile(file("f.txt")));
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(SystemFileOperationsTest, exclusiveAccess) {
    // For a missing file the call answers true when the last argument is false and false when it
    // is true, and it never creates the file; other schemes answer false.
    EXPECT_TRUE(system->waitForExclusiveAccess(file("new.bin"), 0, 0, false));
    EXPECT_FALSE(fs::exists(folder.file("new.bin")));
    EXPECT_FALSE(system->waitForExclusiveAccess(file("new.bin"), 0, 0, true));
    EXPECT_FALSE(system->waitForExclusiveAccess(uriOf("registry:HKEY_CURRENT_USER/x"), 0, 0, true));

    writeFile(folder.file("held.bin"), "x");
    // The read descriptor held here is another user of the file, so exclusive access is not
    // available while it is open.
    const int holder = ::open(folder.file("held.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    const auto start = std::chrono::steady_clock::now();
    // With 0 as the second argument the call must return within 500 ms, although the third
    // argument is 1000.
    EXPECT_FALSE(system->waitForExclusiveAccess(file("held.bin"), 0, 1000, true));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // With 250 and 100 the call still fails while the file is open, and after close it succeeds
    // and leaves the file in place.
    EXPECT_FALSE(system->waitForExclusiveAccess(file("held.bin"), 250, 100, true));
    ::close(holder);
    EXPECT_TRUE(system->waitForExclusiveAccess(file("held.bin"), 250, 100, true));
    EXPECT_TRUE(fs::exists(folder.file("held.bin")));
}

// rebaseURI puts a URI below source at the same relative place below target. It answers null when
// the URI is outside source, climbs out with .., when source lacks its trailing slash or when
// target is relative. A relative URI with no source is placed under target directly.
TEST_F(SystemFileOperationsTest, rebasingBetweenFolders) {
    const P<IURI> a = uriOf("file:///A/");
    const P<IURI> b = uriOf("file:///B/");
    const struct {
        const char* name;
        P<IURI> uri;
        P<IURI> source;
        P<IURI> target;
        const char* expected;
    } cases[] = {
        {"below A", uriOf("file:///A/b/c.txt"), a, b, "file:///B/b/c.txt"},
        {"outside A", uriOf("file:///C/b/c.txt"), a, b, "<null>"},
        {"relative", uriOf("b/c.txt"), nullptr, b, "file:///B/b/c.txt"},
        {"relative climbing out", uriOf("../../etc/passwd"), nullptr, b, "<null>"},
        {"source not a folder", uriOf("file:///A/b/c.txt"), uriOf("file:///A"), b, "<null>"},
        {"relative target", uriOf("file:///A/b/c.txt"), a, uriOf("B/"), "<null>"},
        {"other scheme to disk", uriOf("zip:///A/x:y%25z.txt"), uriOf("zip:///A/"), b, "file:///B/x_3Ay_z.txt"},
        {"portable device", uriOf("file:///A/b/c.txt"), a, uriOf("wpd://dev/root/#storage1"),
         "wpd://dev/root/b/c.txt#storage1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const P<IURI> result = system->rebaseURI(c.uri, c.source, c.target);
        EXPECT_EQ(result ? utf8(result->toString()) : std::string("<null>"), c.expected);
    }
    // A URI made without text cannot be rebased and gives null.
    EXPECT_FALSE(system->rebaseURI(createObject<CURI>(__FILE__, __LINE__), a, b));
}

// uriToPath decodes %20 to a space and pathToURI encodes it back. makeValidFileName swaps each
// invalid character for the replacement, and makeValidPath with true keeps the /C: prefix while
// replacing < in the rest.
TEST_F(SystemFileOperationsTest, pathConversionsUseThePathService) {
    EXPECT_EQ(utf8(system->uriToPath(uriOf("file:///x/y%20z"), false)), "/x/y z");
    EXPECT_EQ(utf8(system->pathToURI(String("/x/y z"))->toString()), "file:///x/y%20z");
    EXPECT_FALSE(system->isRelativePath(String("/x")));
    EXPECT_TRUE(system->isRelativePath(String("x")));
    EXPECT_EQ(utf8(system->makeValidFileName(String("a:b?c"), String("_"))), "a_b_c");
    EXPECT_EQ(utf8(system->makeValidPath(String("/C:/x<y"), String("_"), true)), "/C:/x_y");
}

TEST_F(SystemFileOperationsTest, fileTimesComeFromTheDisk) {
    writeFile(folder.file("t.txt"), "x");
    // utimensat takes access time first and modification time second, so 1000000000 is the access
    // time and 1200000000 the write time.
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ::utimensat(AT_FDCWD, folder.file("t.txt").c_str(), times, 0);
    const P<IFileTimes> fileTimes = system->createFileTimes(file("t.txt"));
    // The expected values add the constant 2208988800 to the Unix seconds and scale to
    // milliseconds. For the write time that is (1200000000 + 2208988800) * 1000 = 3408988800000.
    EXPECT_EQ(fileTimes->getLastWriteTimeMillis(), (1200000000LL + 2208988800LL) * 1000);
    EXPECT_EQ(fileTimes->getLastAccessTimeMillis(), (1000000000LL + 2208988800LL) * 1000);
    EXPECT_THROW(system->createFileTimes(file("missing")), CFileNotFoundError);
}

} // namespace
} // namespace peru::win32
