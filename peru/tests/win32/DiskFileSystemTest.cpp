/*
 * Exercises the disk CFileSystem against a temporary folder: which URI schemes it serves, copies
 * that keep bytes and modification times, folder creation, permanent and undoable deletion, volume
 * events and path URIs. Each test gets a fresh folder and file system from the fixture. Helpers
 * write and read raw bytes, and read or set modification times through stat and utimensat.
 * ScopedDataHome points XDG_DATA_HOME into the test folder for the tests that use the trash or the
 * manager, and puts the previous value back afterwards.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CFileError.h"
#include "peru/CFileSystemManager.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CURI.h"
#include "peru/IFileSystemManager.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CFileSystem.h"
#include "peru/win32/CPathes.h"
#include "peru/win32/localPaths.h"
#include "peru/win32/pathText.h"
#include "tempFolderTestSupport.h"

using namespace peru;
using namespace peru::win32;
using peru::test::TempFolder;

namespace {

// File URI of a local path, converted through CPathes.
P<IURI> fileURI(const std::string& path) {
    return createObject<CPathes>(__FILE__, __LINE__)->pathToURI(stringFromUTF8(path.c_str()));
}

P<IURI> uriOf(const char* text) {
    return createObject<CURI>(__FILE__, __LINE__, String(text));
}

// Truncates or creates the file and writes the bytes exactly as given.
void writeBytes(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Returns the whole file; a missing file gives an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stat result is ignored, so a failed call returns the zeroed field, 0.
int64_t modifiedSeconds(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mtim.tv_sec;
}

// Sets both the access and modification times to whole seconds.
void setModified(const std::string& path, int64_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Sends undoable deletions to a trash inside the test folder.
class ScopedDataHome {
public:
    // Records whether the variable existed at all, so the destructor can either restore it (an
    // empty value included) or unset it.
    explicit ScopedDataHome(const std::string& path) {
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) m_old = old;
        m_had = old != nullptr;
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~ScopedDataHome() {
        if (m_had) {
            setenv("XDG_DATA_HOME", m_old.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }

private:
    std::string m_old;
    bool m_had = false;
};

// Each test gets its own temporary folder and file system.
class DiskFileSystemTest : public ::testing::Test {
protected:
    TempFolder folder;
    P<CFileSystem> fileSystem = createObject<CFileSystem>(__FILE__, __LINE__);
};

// file is served and is not virtual, shellid is served but virtual, and the other schemes are
// neither served nor treated as real. Volume IDs starting with osfs: belong to this file system;
// zipfs: IDs do not.
TEST_F(DiskFileSystemTest, SchemesDecideWhatIsServedAndWhatIsVirtual) {
    struct Case {
        const char* uri;
        bool supported;
        bool isVirtual;
    };
    const Case cases[] = {
        {"file:///tmp/a.txt", true, false},
        {"shellid:/", true, true},
        {"http://example.com/a", false, true},
        {"zip:file:///a.zip!/b", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(c.supported, fileSystem->supportsURI(uriOf(c.uri)));
        EXPECT_EQ(c.isVirtual, fileSystem->isVirtualURI(uriOf(c.uri)));
    }
    EXPECT_TRUE(fileSystem->ownsVolumeID(String("osfs:/media/disc")));
    EXPECT_FALSE(fileSystem->ownsVolumeID(String("zipfs:1")));
}

// Shell URIs make deletion return false rather than throw, copying throws not-implemented, and a
// null URI also gives false.
TEST_F(DiskFileSystemTest, ShellItemsAreNeverDeletedOrCopiedHere) {
    EXPECT_FALSE(fileSystem->deleteFile(uriOf("shellid:/AAAA"), false));
    EXPECT_FALSE(fileSystem->deleteFolder(uriOf("shellid:/AAAA"), true));
    EXPECT_THROW(fileSystem->copyFile(uriOf("shellid:/AAAA"), uriOf("shellid:/BBBB"), true, nullptr),
                 CMethodNotImplementedError);
    EXPECT_FALSE(fileSystem->deleteFile(nullptr, false));
}

// 3 MiB of bytes from i*7 plus the index of the 4096-byte block, so blocks differ and a misplaced
// or repeated block shows; for i = 4097 the value is 28679 + 1 before truncation to a char. The
// copy must keep both content and modification time.
TEST_F(DiskFileSystemTest, CopyKeepsBytesAndTimeAndAFailedCopyKeepsTheTarget) {
    std::string content(3 << 20, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 4096);
    const std::string source = folder.file("source.bin");
    writeBytes(source, content);
    setModified(source, 1300000000);
    const std::string target = folder.file("target.bin");
    fileSystem->copyFile(fileURI(source), fileURI(target), false, nullptr);
    EXPECT_EQ(content, readBytes(target));
    EXPECT_EQ(1300000000, modifiedSeconds(target));

    writeBytes(target, "keep me");
    struct Failing {
        const char* name;
        std::string source;
        bool overwrite;
    };
    // Each failing copy must throw CFileError and leave the existing target as it was. The final
    // listing shows that no temporary files are left behind.
    const Failing failing[] = {
        {"existing target without overwrite", source, false},
        {"missing source", folder.file("missing.bin"), true},
        {"folder as source", folder.path().string(), true},
    };
    for (const Failing& f : failing) {
        SCOPED_TRACE(f.name);
        EXPECT_THROW(fileSystem->copyFile(fileURI(f.source), fileURI(target), f.overwrite, nullptr), CFileError);
        EXPECT_EQ("keep me", readBytes(target));
    }
    EXPECT_EQ((std::vector<std::string>{"source.bin", "target.bin"}), folder.names());
}

TEST_F(DiskFileSystemTest, ManagerCopiesAndMovesThroughTheDiskFileSystem) {
    ScopedDataHome dataHome(folder.file("data"));
    P<IFileSystemManager> manager = createObject<CFileSystemManager>(__FILE__, __LINE__);
    manager->addFileSystem(fileSystem);
    const std::string source = folder.file("\xc3\xa4 song.mp3");
    // The explicit length keeps the embedded NUL and the bytes after it in the content.
    writeBytes(source, std::string("ID3\0\x01\x02tail", 11));
    setModified(source, 1100000000);
    const std::string copy = folder.file("copy.mp3");
    manager->copyFile(fileURI(source), fileURI(copy), false, nullptr);
    EXPECT_EQ(readBytes(source), readBytes(copy));
    EXPECT_EQ(1100000000, modifiedSeconds(copy));

    const std::string moved = folder.file("moved.mp3");
    // The move succeeds, removes the copy, and keeps both content and modification time.
    EXPECT_TRUE(manager->moveFile(fileURI(copy), fileURI(moved), false));
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(readBytes(source), readBytes(moved));
    EXPECT_EQ(1100000000, modifiedSeconds(moved));
}

// Only one of the levels exists beforehand, so the call must create the remaining three. A
// trailing slash is accepted, and an existing folder counts as success unless failIfExists is set.
TEST_F(DiskFileSystemTest, CreateFolderMakesEveryLevelAndHonoursFailIfExists) {
    std::filesystem::create_directory(folder.file("one"));
    const std::string deep = folder.file("one/two/three/four");
    EXPECT_TRUE(fileSystem->createFolder(fileURI(deep + "/"), true));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(fileSystem->createFolder(fileURI(deep), false));
    try {
        fileSystem->createFolder(fileURI(deep), true);
        FAIL() << "an existing folder was created again";
    } catch (const CError& error) {
        EXPECT_NE(std::string::npos, toUtf8(error.getMessage()).find("Error creating folder")) << toUtf8(error.getMessage());
    }
    // A plain file at the path is reported as not a folder, and a path below a file fails too.
    writeBytes(folder.file("plain"), "x");
    try {
        fileSystem->createFolder(fileURI(folder.file("plain")), false);
        FAIL() << "a file was taken for a folder";
    } catch (const CError& error) {
        EXPECT_NE(std::string::npos, toUtf8(error.getMessage()).find("is not a folder")) << toUtf8(error.getMessage());
    }
    EXPECT_THROW(fileSystem->createFolder(fileURI(folder.file("plain/below")), false), CError);
}

// A read-only file is still deleted. Missing files and folders give false rather than an error.
TEST_F(DiskFileSystemTest, DeletionsOfFilesFoldersAndTrees) {
    writeBytes(folder.file("readonly.txt"), "r");
    chmod(folder.file("readonly.txt").c_str(), 0444);
    EXPECT_TRUE(fileSystem->deleteFile(fileURI(folder.file("readonly.txt")), false));
    EXPECT_FALSE(std::filesystem::exists(folder.file("readonly.txt")));
    EXPECT_FALSE(fileSystem->deleteFile(fileURI(folder.file("missing.txt")), false));
    EXPECT_FALSE(fileSystem->deleteFolder(fileURI(folder.file("missing/")), false));

    // The tree holds a nested file, a hidden file and a symlink to an outside folder. Plain
    // deleteFolder and deleteFile refuse it, while deleteNonEmptyFolder removes it without
    // following the link, so outside/precious survives.
    std::filesystem::create_directories(folder.file("tree/a/b"));
    writeBytes(folder.file("tree/a/b/file"), "1");
    writeBytes(folder.file("tree/.hidden"), "2");
    std::filesystem::create_directory(folder.file("outside"));
    writeBytes(folder.file("outside/precious"), "3");
    std::filesystem::create_directory_symlink(folder.file("outside"), folder.file("tree/link"));
    EXPECT_THROW(fileSystem->deleteFolder(fileURI(folder.file("tree/")), false), CError);
    EXPECT_THROW(fileSystem->deleteFile(fileURI(folder.file("tree")), false), CError);
    EXPECT_TRUE(fileSystem->deleteNonEmptyFolder(fileURI(folder.file("tree/")), false));
    EXPECT_FALSE(std::filesystem::exists(folder.file("tree")));
    EXPECT_EQ("3", readBytes(folder.file("outside/precious")));
}

// Undoable deletion moves the entry to Trash/files under the data home and records its original
// path in Trash/info. A second deletion of the now missing file gives false.
TEST_F(DiskFileSystemTest, UndoableDeletionMovesIntoTheTrash) {
    ScopedDataHome dataHome(folder.file("data"));
    writeBytes(folder.file("gone.txt"), "bytes");
    std::filesystem::create_directories(folder.file("old/inner"));
    EXPECT_TRUE(fileSystem->deleteFile(fileURI(folder.file("gone.txt")), true));
    EXPECT_TRUE(fileSystem->deleteNonEmptyFolder(fileURI(folder.file("old/")), true));
    EXPECT_FALSE(fileSystem->deleteFile(fileURI(folder.file("gone.txt")), true));
    EXPECT_FALSE(std::filesystem::exists(folder.file("gone.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("old")));
    EXPECT_EQ("bytes", readBytes(folder.file("data/Trash/files/gone.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("data/Trash/files/old/inner")));
    const std::string info = readBytes(folder.file("data/Trash/info/gone.txt.trashinfo"));
    EXPECT_NE(std::string::npos, info.find("Path=" + folder.file("gone.txt"))) << info;

    // A second file with the same name is stored as gone.txt.2 beside the first one.
    writeBytes(folder.file("gone.txt"), "second");
    EXPECT_TRUE(fileSystem->deleteFile(fileURI(folder.file("gone.txt")), true));
    EXPECT_EQ("second", readBytes(folder.file("data/Trash/files/gone.txt.2")));
}

// Records each event as + or - followed by the volume URI.
class RecordingListener : public CObject, public virtual IFileSystemVolumeListener {
public:
    void onVolumeAdded(IFileSystem*, const P<IURI>& volume) override { events.push_back("+" + toUtf8(volume->toString())); }
    void onVolumeRemoved(IFileSystem*, const P<IURI>& volume) override {
        events.push_back("-" + toUtf8(volume->toString()));
    }
    std::vector<std::string> events;
};

// Only the two reports made while the listener is registered arrive, and the empty path produces
// no event. A path like "/media/disc/" is reported as a file URI.
TEST_F(DiskFileSystemTest, VolumeEventsReachOnlyRegisteredListeners) {
    P<RecordingListener> listener = createObject<RecordingListener>(__FILE__, __LINE__);
    fileSystem->reportVolume(String("/media/disc/"), true);
    fileSystem->addVolumeListener(P<IFileSystemVolumeListener>(listener));
    fileSystem->reportVolume(String("/media/disc/"), true);
    fileSystem->reportVolume(String(""), true);
    fileSystem->reportVolume(String("/media/disc/"), false);
    fileSystem->removeVolumeListener(listener.get());
    fileSystem->reportVolume(String("/media/other/"), true);
    EXPECT_EQ((std::vector<std::string>{"+file:///media/disc/", "-file:///media/disc/"}), listener->events);
}

TEST_F(DiskFileSystemTest, PathURIsRunFromTheDesktopDownToTheEntry) {
    std::filesystem::create_directory(folder.file("sub"));
    P<IConstArray> uris = fileSystem->getPathURIs(fileURI(folder.file("sub")));
    ASSERT_GE(uris->getSize(), 3);
    EXPECT_EQ("shellid:/", toUtf8(cast<IURI>(uris->get(0))->toString()));
    EXPECT_EQ("file:///", toUtf8(cast<IURI>(uris->get(1))->toString()));
    const IURI* last = cast<IURI>(uris->get(uris->getSize() - 1));
    EXPECT_TRUE(last->isFolder());
    EXPECT_EQ(folder.file("sub") + "/", localPathOf(last));
    EXPECT_GT(fileSystem->getAvailableSpace(fileURI(folder.file("not/yet/there.bin"))), 0);
}

} // namespace
