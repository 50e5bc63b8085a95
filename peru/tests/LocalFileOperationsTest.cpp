// The disk work behind the system object's moves and copies: no silent
// replacement, moves across file systems, byte-exact tree copies, failed
// copies that leave the target alone, and the exclusive-access probe.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <win32/winerror.h>

#include "peru/CObject.h"
#include "peru/ICopyFileProgessListener.h"
#include "peru/win32/localFileOperations.h"
#include "tempFolderTestSupport.h"

namespace peru::win32::localfs {
namespace {

using test::readFile;
using test::writeFile;

namespace fs = std::filesystem;

// Deterministic, non-constant content, so missing or misplaced data fails the byte comparison.
std::string bytePattern(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return data;
}

// Replaces rename for tests: it fails with EXDEV, the error rename reports when source and target
// lie on different file systems, which makes moveItem take its copy path.
int crossDeviceRename(const char*, const char*) {
    errno = EXDEV;
    return -1;
}

// Simulates a move to another file system for the scope of a test.
class CrossDeviceRename {
public:
    // Installs the failing rename and clears it on destruction, so only moves inside the scope see
    // the failure.
    CrossDeviceRename() { setRenameFunction(&crossDeviceRename); }
    ~CrossDeviceRename() { setRenameFunction(nullptr); }
};

// Records each progress report; returning false asks the copy to stop. With stopAfter 1 the first
// call already returns false, and -1 never stops.
class RecordingListener : public CObject, public virtual ICopyFileProgessListener {
public:
    explicit RecordingListener(int stopAfter = -1) : m_stopAfter(stopAfter) {}
    bool onProgress(int64_t done, int64_t total) override {
        calls.emplace_back(done, total);
        return m_stopAfter < 0 || static_cast<int>(calls.size()) < m_stopAfter;
    }
    std::vector<std::pair<int64_t, int64_t>> calls;

private:
    int m_stopAfter;
};

// The names below a folder with the content of each file and the target of
// each link, for comparing two trees.
std::string describeTree(const fs::path& root) {
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        // Links are checked first because is_directory follows them; a link is recorded by its
        // target, and recursive_directory_iterator does not descend through directory links by
        // default.
        if (entry.is_symlink()) {
            lines.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
        } else if (entry.is_directory()) {
            lines.push_back(name + "/");
        } else if (entry.is_fifo()) {
            // Fifos are listed by kind only, since reading one would block.
            lines.push_back(name + " |");
        } else {
            lines.push_back(name + " = " + readFile(entry.path().string()));
        }
    }
    // Sorted so the text does not depend on directory iteration order.
    std::sort(lines.begin(), lines.end());
    std::string result;
    for (const std::string& line : lines) result += line + "\n";
    return result;
}

// Covers nested and empty folders, a file of several mebibytes, an empty file and a relative link,
// which must still point at ../a.txt after a move.
void buildTree(const fs::path& root) {
    fs::create_directories(root / "sub" / "deeper");
    fs::create_directories(root / "empty");
    writeFile((root / "a.txt").string(), "alpha");
    writeFile((root / "sub" / "big.bin").string(), bytePattern(3 * 1024 * 1024 + 17));
    writeFile((root / "sub" / "deeper" / "zero.bin").string(), "");
    fs::create_symlink("../a.txt", root / "sub" / "link");
}

TEST(LocalFileOperationsTest, movesNeverReplaceAnExistingTarget) {
    test::TempFolder folder;
    const struct {
        const char* name;
        bool crossDevice;
        bool targetIsFolder;
    } cases[] = {
        {"same file system, file target", false, false},
        {"same file system, folder target", false, true},
        {"across file systems, file target", true, false},
        {"across file systems, folder target", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = folder.newFile();
        const std::string target = folder.newFile();
        writeFile(source, "new");
        if (c.targetIsFolder) {
            fs::create_directory(target);
        } else {
            writeFile(target, "old");
        }
        // The optional turns the simulation on only for cross-device cases and ends it at the end
        // of each iteration.
        std::optional<CrossDeviceRename> simulated;
        if (c.crossDevice) simulated.emplace();
        // Both an existing file and an existing folder block the move with ERROR_ALREADY_EXISTS,
        // and the source stays in place.
        EXPECT_EQ(moveItem(source, target), ERROR_ALREADY_EXISTS);
        EXPECT_EQ(readFile(source), "new");
        if (!c.targetIsFolder) {
            EXPECT_EQ(readFile(target), "old");
        }
    }
}

TEST(LocalFileOperationsTest, aMoveAcrossFileSystemsCopiesThenDeletes) {
    test::TempFolder folder;
    const std::string data = bytePattern(2 * 1024 * 1024 + 5);
    const std::string source = folder.file("source.bin");
    writeFile(source, data);
    ::chmod(source.c_str(), 0640);
    // times[0] is the access time and times[1] the modification time; the move must carry over the
    // mode 0640 and the modification time as well as the bytes.
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
    ::utimensat(AT_FDCWD, source.c_str(), times, 0);
    const std::string target = folder.file("target.bin");
    {
        CrossDeviceRename simulated;
        ASSERT_EQ(moveItem(source, target), ERROR_SUCCESS);
    }
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(readFile(target), data);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(info.st_mtim.tv_sec, 1200000000);
    // No temporary name is left beside the target.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"target.bin"});
}

TEST(LocalFileOperationsTest, aRealMoveToAnotherFileSystem) {
    test::TempFolder local;
    const fs::path shm("/dev/shm");
    struct stat localInfo {}, shmInfo {};
    // Runs only where /dev/shm exists, is writable and lies on another device than the temporary
    // folder, so rename really fails across file systems.
    if (::stat(shm.c_str(), &shmInfo) != 0 || ::stat(local.path().c_str(), &localInfo) != 0 ||
        localInfo.st_dev == shmInfo.st_dev || ::access(shm.c_str(), W_OK) != 0) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    std::string remotePattern = (shm / "peru-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why a mutable string is passed.
    ASSERT_NE(::mkdtemp(remotePattern.data()), nullptr);
    const fs::path remote(remotePattern);
    buildTree(local.path() / "tree");
    const std::string expected = describeTree(local.path() / "tree");
    EXPECT_EQ(moveItem((local.path() / "tree").string(), (remote / "tree").string()), ERROR_SUCCESS);
    EXPECT_EQ(describeTree(remote / "tree"), expected);
    EXPECT_FALSE(fs::exists(local.path() / "tree"));
    writeFile(local.file("f.txt"), "file");
    EXPECT_EQ(moveItem(local.file("f.txt"), (remote / "f.txt").string()), ERROR_SUCCESS);
    EXPECT_EQ(readFile((remote / "f.txt").string()), "file");
    // The remote folder lies outside TempFolder and is removed by hand.
    fs::remove_all(remote);
}

TEST(LocalFileOperationsTest, folderMovesAcrossFileSystemsKeepEveryByte) {
    test::TempFolder folder;
    buildTree(folder.path() / "tree");
    ::mkfifo((folder.path() / "tree" / "fifo").c_str(), 0600);
    // The tree also holds a fifo, which the move must recreate as a fifo rather than copy as data.
    const std::string expected = describeTree(folder.path() / "tree");
    {
        CrossDeviceRename simulated;
        ASSERT_EQ(moveItem(folder.file("tree"), folder.file("moved")), ERROR_SUCCESS);
    }
    EXPECT_EQ(describeTree(folder.path() / "moved"), expected);
    EXPECT_TRUE(fs::is_fifo(folder.path() / "moved" / "fifo"));
    EXPECT_FALSE(fs::exists(folder.path() / "tree"));
    // Only the moved tree remains, so neither the source nor any temporary name is left.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"moved"});
}

TEST(LocalFileOperationsTest, replacingMovesKeepTheOldTargetUntilTheyWork) {
    test::TempFolder folder;
    writeFile(folder.file("new.txt"), "new");
    writeFile(folder.file("old.txt"), "old");
    // moveReplacing puts the source in place of an existing target and leaves no backup name
    // behind.
    EXPECT_EQ(moveReplacing(folder.file("new.txt"), folder.file("old.txt"), false), ERROR_SUCCESS);
    EXPECT_EQ(readFile(folder.file("old.txt")), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"old.txt"});

    // A target of the other kind is not replaced.
    fs::create_directory(folder.file("dir"));
    writeFile(folder.file("dir/inside"), "keep");
    writeFile(folder.file("file.txt"), "file");
    EXPECT_EQ(moveReplacing(folder.file("file.txt"), folder.file("dir"), false), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(readFile(folder.file("dir/inside")), "keep");

    // Folders replace folders.
    fs::create_directory(folder.file("src"));
    writeFile(folder.file("src/x"), "x");
    EXPECT_EQ(moveReplacing(folder.file("src"), folder.file("dir"), true), ERROR_SUCCESS);
    EXPECT_EQ(readFile(folder.file("dir/x")), "x");
    // The old folder's contents are gone, not merged with the new ones.
    EXPECT_FALSE(fs::exists(folder.file("dir/inside")));

    // A move that fails restores the old target.
    writeFile(folder.file("old2.txt"), "old2");
    EXPECT_EQ(moveReplacing(folder.file("missing"), folder.file("old2.txt"), false), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(readFile(folder.file("old2.txt")), "old2");
    // The sorted names show that the failed move left no backup of old2.txt beside it.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"dir", "file.txt", "old.txt", "old2.txt"}));
}

TEST(LocalFileOperationsTest, copies) {
    test::TempFolder folder;
    const std::string data = bytePattern(3 * 1024 * 1024 + 1);
    writeFile(folder.file("source.bin"), data);
    writeFile(folder.file("taken.bin"), "old");
    fs::create_directory(folder.file("dir"));
    // Unlike moves, a copy onto an existing file without overwrite reports ERROR_FILE_EXISTS; a
    // folder source gives ERROR_ACCESS_DENIED, and a missing source or target folder gives
    // ERROR_FILE_NOT_FOUND.
    const struct {
        const char* name;
        const char* source;
        const char* target;
        bool overwrite;
        uint32_t code;
        const char* targetAfter;
    } cases[] = {
        {"new target", "source.bin", "copy.bin", false, ERROR_SUCCESS, nullptr},
        {"existing target kept", "source.bin", "taken.bin", false, ERROR_FILE_EXISTS, "old"},
        {"existing target replaced", "source.bin", "taken.bin", true, ERROR_SUCCESS, nullptr},
        {"missing source", "missing.bin", "x.bin", true, ERROR_FILE_NOT_FOUND, nullptr},
        {"folder as source", "dir", "y.bin", true, ERROR_ACCESS_DENIED, nullptr},
        {"missing target folder", "source.bin", "nowhere/z.bin", true, ERROR_FILE_NOT_FOUND, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(copyFile(folder.file(c.source), folder.file(c.target), c.overwrite, nullptr), c.code);
        if (c.code == ERROR_SUCCESS) {
            EXPECT_EQ(readFile(folder.file(c.target)), data);
        }
        if (c.targetAfter) {
            EXPECT_EQ(readFile(folder.file(c.target)), c.targetAfter);
        }
    }
    // Failed copies create nothing: copy.bin is the only new name.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"copy.bin", "dir", "source.bin", "taken.bin"}));
}

TEST(LocalFileOperationsTest, aStoppedCopyLeavesTheTargetAsItWas) {
    test::TempFolder folder;
    const std::string data = bytePattern(3 * 1024 * 1024);
    writeFile(folder.file("source.bin"), data);
    writeFile(folder.file("target.bin"), "old");
    const P<RecordingListener> stopper = createObject<RecordingListener>(__FILE__, __LINE__, 1);
    // The listener refuses at its first report, so the copy is abandoned with code 1235 and the
    // target keeps its old content.
    EXPECT_EQ(copyFile(folder.file("source.bin"), folder.file("target.bin"), true, stopper), 1235u);
    EXPECT_EQ(readFile(folder.file("target.bin")), "old");
    // No partial or temporary file remains next to the target.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"source.bin", "target.bin"}));

    const P<RecordingListener> recorder = createObject<RecordingListener>(__FILE__, __LINE__);
    EXPECT_EQ(copyFile(folder.file("source.bin"), folder.file("target.bin"), true, recorder), ERROR_SUCCESS);
    ASSERT_FALSE(recorder->calls.empty());
    // The last report gives the full size as both done and total, and done strictly rises from one
    // call to the next.
    EXPECT_EQ(recorder->calls.back(), std::make_pair(int64_t(data.size()), int64_t(data.size())));
    for (size_t i = 1; i < recorder->calls.size(); ++i) {
        EXPECT_GT(recorder->calls[i].first, recorder->calls[i - 1].first);
    }
}

TEST(LocalFileOperationsTest, treesAreDeletedWithoutFollowingLinks) {
    test::TempFolder folder;
    fs::create_directories(folder.path() / "outside");
    writeFile(folder.file("outside/precious"), "keep");
    buildTree(folder.path() / "tree");
    // A directory link inside the tree points outside it; deleting the tree must remove the link
    // itself, not what it points at.
    fs::create_directory_symlink(folder.path() / "outside", folder.path() / "tree" / "sub" / "escape");
    EXPECT_TRUE(deleteTree(folder.file("tree")));
    EXPECT_FALSE(fs::exists(folder.path() / "tree"));
    EXPECT_EQ(readFile(folder.file("outside/precious")), "keep");
    // deleteTree fails on a plain file and on a missing path, and deleteFile fails on a folder.
    EXPECT_FALSE(deleteTree(folder.file("outside/precious")));
    EXPECT_FALSE(deleteTree(folder.file("missing")));
    EXPECT_FALSE(deleteFile(folder.file("outside")));
    EXPECT_TRUE(deleteFile(folder.file("outside/precious")));
}

TEST(LocalFileOperationsTest, exclusiveAccessSeesOtherOpenFiles) {
    test::TempFolder folder;
    writeFile(folder.file("busy.bin"), "x");
    // With no other descriptor open the probe succeeds, and it releases the file again, or the
    // later probes would see it as busy.
    EXPECT_TRUE(tryExclusiveAccess(folder.file("busy.bin"), true));
    const int other = ::open(folder.file("busy.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // Any other open descriptor, even a read-only one, makes the probe fail.
    EXPECT_FALSE(tryExclusiveAccess(folder.file("busy.bin"), true));
    ::close(other);
    EXPECT_TRUE(tryExclusiveAccess(folder.file("busy.bin"), true));

    // For a missing file the second argument decides the answer, true giving false and false
    // giving true, and the probe does not create the file.
    EXPECT_FALSE(tryExclusiveAccess(folder.file("missing.bin"), true));
    EXPECT_TRUE(tryExclusiveAccess(folder.file("missing.bin"), false));
    EXPECT_FALSE(fs::exists(folder.file("missing.bin")));
    EXPECT_TRUE(fs::exists(folder.file("busy.bin")));
}

} // namespace
} // namespace peru::win32::localfs
