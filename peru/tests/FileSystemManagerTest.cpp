// The file-system manager over fake file systems on a temporary folder:
// dispatch direction, unsupported URIs, the stream copy and its stop, moves,
// existence queries and the forwarding of volume events.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakeFileSystemTestSupport.h"
#include "peru/CFileError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CFileSystemManager.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidVolumeIDError.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/IFileSystemVolumeListener.h"
#include "peru/cast.h"
#include "tempFolderTestSupport.h"

namespace peru::test {
namespace {

// Builds a URI from UTF-8 text, converting it to the library's String first.
P<IURI> uri(const std::string& text) {
    return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str()));
}

// Appends a final slash to the file URI of the path; the manager reads that slash as marking a
// folder.
P<IURI> folderURI(const std::string& path) {
    return uri(utf8Text(fileURI(path)->toString()) + "/");
}

// Answers the same value on every progress call and records the (done, total) pairs.
class CStopper : public CObject, public virtual ICopyFileProgessListener {
public:
    explicit CStopper(bool answer) : m_answer(answer) {}
    bool onProgress(int64_t done, int64_t total) override {
        calls.emplace_back(done, total);
        return m_answer;
    }
    std::vector<std::pair<int64_t, int64_t>> calls;

private:
    bool m_answer;
};

// Writes "name:event:uri" lines into a vector shared by several listeners, so the order of
// delivery across them can be checked. lastSource keeps the source passed with the latest event.
class CVolumeListener : public CObject, public virtual IFileSystemVolumeListener {
public:
    CVolumeListener(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    void onVolumeAdded(IFileSystem* source, const P<IURI>& volume) override {
        m_log->push_back(m_name + ":added:" + utf8Text(volume->toString()));
        lastSource = source;
    }
    void onVolumeRemoved(IFileSystem* source, const P<IURI>& volume) override {
        m_log->push_back(m_name + ":removed:" + utf8Text(volume->toString()));
        lastSource = source;
    }
    IFileSystem* lastSource = nullptr;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// Both fakes claim the "file" scheme, and A is registered before B. Their calls go into the shared
// log, which shows which file system the manager asked first.
class FileSystemManagerTest : public ::testing::Test {
protected:
    FileSystemManagerTest()
        : manager(createObject<CFileSystemManager>(__FILE__, __LINE__)),
          first(createObject<CFakeFileSystem>(__FILE__, __LINE__, "A", "file", &log)),
          last(createObject<CFakeFileSystem>(__FILE__, __LINE__, "B", "file", &log)) {
        manager->addFileSystem(first);
        manager->addFileSystem(last);
    }

    std::string path(const std::string& name) const { return folder.file(name); }
    P<IURI> file(const std::string& name) const { return fileURI(path(name)); }

    TempFolder folder;
    std::vector<std::string> log;
    P<CFileSystemManager> manager;
    P<CFakeFileSystem> first;
    P<CFakeFileSystem> last;
};

struct DispatchCase {
    const char* operation;
    std::function<void(IFileSystemManager&, const P<IURI>& file, const P<IURI>& target)> call;
    const char* expected;
};

// When two file systems claim a URI, getFileObject, createCursor, copyFile, the volume and space
// queries, getPathURIs and createShellCursor reach B, registered last, first. Deletes,
// createFolder, getFileInformation and isVirtualURI reach A, registered first, first.
// getFileInformation is logged on A even though it then throws CMethodNotImplementedError.
TEST_F(FileSystemManagerTest, TwoFileSystemsClaimingAURIAreAskedInTheOperationsDirection) {
    writeFile(path("a.txt"), "abc");
    last->copies = true;
    first->copies = true;
    const std::vector<DispatchCase> cases = {
        {"getFileObject", [](auto& m, auto& f, auto&) { m.getFileObject(f); }, "B:getFileObject"},
        {"createCursor", [](auto& m, auto& f, auto&) { m.createCursor(f->getFolder(), String("")); }, "B:createCursor"},
        {"copyFile", [](auto& m, auto& f, auto& t) { m.copyFile(f, t, true, nullptr); }, "B:copyFile"},
        {"getVolume", [](auto& m, auto& f, auto&) { m.getVolume(f); }, "B:getVolume"},
        {"getAvailableSpace", [](auto& m, auto& f, auto&) { m.getAvailableSpace(f); }, "B:getAvailableSpace"},
        {"getPathURIs", [](auto& m, auto& f, auto&) { m.getPathURIs(f); }, "B:getPathURIs"},
        {"createShellCursor", [](auto& m, auto& f, auto&) { m.createShellCursor(f); }, "B:createShellCursor"},
        {"deleteFile", [](auto& m, auto&, auto& t) { m.deleteFile(t, false); }, "A:deleteFile"},
        {"deleteFolder", [](auto& m, auto&, auto& t) { m.deleteFolder(t, false); }, "A:deleteFolder"},
        {"deleteNonEmptyFolder", [](auto& m, auto&, auto& t) { m.deleteNonEmptyFolder(t, false); }, "A:deleteNonEmptyFolder"},
        {"createFolder", [](auto& m, auto&, auto& t) { m.createFolder(t, false); }, "A:createFolder"},
        {"getFileInformation",
         [](auto& m, auto& f, auto&) { EXPECT_THROW(m.getFileInformation(f), CMethodNotImplementedError); },
         "A:getFileInformation"},
        {"isVirtualURI", [](auto& m, auto& f, auto&) { m.isVirtualURI(f); }, "A:isVirtualURI"},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.operation);
        log.clear();
        // The log is cleared before each case and only its first entry is compared, because
        // further file systems may be asked after the first.
        c.call(*manager, file("a.txt"), file("b.txt"));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.expected);
    }
}

// No fake claims the "zipfile" scheme. Queries and deletes then answer false, getFileSize throws
// CFileNotFoundError, an unowned volume ID throws CInvalidVolumeIDError, and the remaining
// operations throw CURITypeNotSupportedError.
TEST_F(FileSystemManagerTest, URIsThatNoFileSystemSupportsGetTheOperationsAnswer) {
    const P<IURI> other = uri("zipfile:/archive.zip/a.txt");
    struct Case {
        const char* operation;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"supportsURI", [&] { EXPECT_FALSE(manager->supportsURI(other)); }},
        {"deleteFile", [&] { EXPECT_FALSE(manager->deleteFile(other, false)); }},
        {"deleteFolder", [&] { EXPECT_FALSE(manager->deleteFolder(other, false)); }},
        {"deleteNonEmptyFolder", [&] { EXPECT_FALSE(manager->deleteNonEmptyFolder(other, true)); }},
        {"fileExists", [&] { EXPECT_FALSE(manager->fileExists(other)); }},
        {"createFolder", [&] { EXPECT_THROW(manager->createFolder(other, false), CURITypeNotSupportedError); }},
        {"getFileObject", [&] { EXPECT_THROW(manager->getFileObject(other), CURITypeNotSupportedError); }},
        {"createCursor", [&] { EXPECT_THROW(manager->createCursor(other, String("")), CURITypeNotSupportedError); }},
        {"getVolume", [&] { EXPECT_THROW(manager->getVolume(other), CURITypeNotSupportedError); }},
        {"isVirtualURI", [&] { EXPECT_THROW(manager->isVirtualURI(other), CURITypeNotSupportedError); }},
        {"getFileInformation", [&] { EXPECT_THROW(manager->getFileInformation(other), CURITypeNotSupportedError); }},
        {"getFileSize", [&] { EXPECT_THROW(manager->getFileSize(other), CFileNotFoundError); }},
        {"getVolumeByID", [&] { EXPECT_THROW(manager->getVolumeByID(String("osfs:none")), CInvalidVolumeIDError); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        c.call();
    }
}

// Volume IDs and root URIs are gathered from every file system in registration order, so A's
// entries come before B's.
TEST_F(FileSystemManagerTest, VolumeIDsAndRootsGatherEveryFileSystemFirstRegisteredFirst) {
    P<IConstArray> ids = manager->getVolumeIDs(String(""));
    ASSERT_EQ(ids->getSize(), 2);
    // The array holds IString objects; cast yields a const pointer, and const_cast lets it be
    // wrapped in a String.
    EXPECT_EQ(utf8Text(String(const_cast<IString*>(cast<IString>(ids->get(0))))), "A:volume");
    EXPECT_EQ(utf8Text(String(const_cast<IString*>(cast<IString>(ids->get(1))))), "B:volume");
    P<IConstArray> roots = manager->getRootURIs();
    ASSERT_EQ(roots->getSize(), 2);
    EXPECT_EQ(utf8Text(cast<IURI>(roots->get(0))->toString()), "file:/A/");
    EXPECT_TRUE(manager->ownsVolumeID(String("B:volume")));
    EXPECT_NO_THROW(manager->getVolumeByID(String("A:volume")));
}

// fileExists is true only for an existing file named without a final slash. folderExists is true
// only for an existing folder named with one. So a folder named without the slash counts as
// neither. Empty and null URIs answer false instead of throwing.
TEST_F(FileSystemManagerTest, ExistenceQueriesTellFilesFromFoldersByTheFinalSlash) {
    writeFile(path("a.txt"), "abc");
    std::filesystem::create_directory(path("sub"));
    struct Case {
        const char* name;
        P<IURI> uri;
        bool isFile;
        bool isFolder;
    };
    const std::vector<Case> cases = {
        {"file", file("a.txt"), true, false},
        {"folder with slash", folderURI(path("sub")), false, true},
        {"folder without slash", file("sub"), false, false},
        {"missing file", file("none.txt"), false, false},
        {"missing folder", folderURI(path("none")), false, false},
        {"empty", uri(""), false, false},
        {"null", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager->fileExists(c.uri), c.isFile);
        EXPECT_EQ(manager->folderExists(c.uri), c.isFolder);
    }
}

// The size comes from the entry. The creation and access millis of 1000 and 2000 are those the
// fake reports. The write time is the entry's modified microseconds divided by 1000. A missing
// name or a folder, with or without the slash, throws CFileNotFoundError for size; missing names
// and slashed folders do so for times.
TEST_F(FileSystemManagerTest, SizeAndTimesComeFromTheEntryInMilliseconds) {
    writeFile(path("a.txt"), "abcde");
    std::filesystem::create_directory(path("sub"));
    EXPECT_EQ(manager->getFileSize(file("a.txt")), 5);
    P<IFileTimes> times = manager->getFileTimes(file("a.txt"));
    EXPECT_EQ(times->getCreationTimeMillis(), 1000);
    EXPECT_EQ(times->getLastAccessTimeMillis(), 2000);
    auto entry = manager->getFileObject(file("a.txt"));
    EXPECT_EQ(times->getLastWriteTimeMillis(), entry->getModifiedTimeMicros() / 1000);
    for (const P<IURI>& missing : {file("none"), folderURI(path("sub")), file("sub")}) {
        SCOPED_TRACE(utf8Text(missing->toString()));
        EXPECT_THROW(manager->getFileSize(missing), CFileNotFoundError);
    }
    EXPECT_THROW(manager->getFileTimes(file("none")), CFileNotFoundError);
    EXPECT_THROW(manager->getFileTimes(folderURI(path("sub"))), CFileNotFoundError);
}

// The fakes cannot copy here, so the manager streams the file. 200000 bytes in 65536-byte blocks
// give four calls, at 65536, 131072, 196608 and 200000 bytes done, each with total 200000.
TEST_F(FileSystemManagerTest, CopiesThroughStreamsWhenTheTargetsFileSystemCannotCopy) {
    const std::string content(200000, 'x');
    writeFile(path("a.bin"), content);
    // The source's write time is set 400 days back, so an equal time on the copy can only come
    // from the manager carrying it over, not from both files being written at about the same
    // moment.
    std::filesystem::last_write_time(path("a.bin"), std::filesystem::file_time_type::clock::now() -
                                                        std::chrono::hours(24 * 400));
    auto listener = createObject<CStopper>(__FILE__, __LINE__, true);
    manager->copyFile(file("a.bin"), file("b.bin"), false, listener);
    EXPECT_EQ(readFile(path("b.bin")), content);
    EXPECT_EQ(manager->getFileObject(file("b.bin"))->getModifiedTimeMicros(),
              manager->getFileObject(file("a.bin"))->getModifiedTimeMicros());
    ASSERT_EQ(listener->calls.size(), 4u);
    EXPECT_EQ(listener->calls.front(), std::make_pair(int64_t{65536}, int64_t{200000}));
    EXPECT_EQ(listener->calls.back(), std::make_pair(int64_t{200000}, int64_t{200000}));
    // Only the source and the copy remain, so the stream copy leaves no other file behind in the
    // folder.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.bin", "b.bin"}));
}

// Without overwrite, a stream copy onto an existing file throws a CFileError naming both URIs and
// ending "The file already exists.", and the target keeps its content. With overwrite the target
// is replaced.
TEST_F(FileSystemManagerTest, AStreamCopyOntoAnExistingTargetNeedsOverwrite) {
    writeFile(path("a.txt"), "new");
    writeFile(path("b.txt"), "old");
    try {
        manager->copyFile(file("a.txt"), file("b.txt"), false, nullptr);
        FAIL() << "no error";
    } catch (const CFileError& error) {
        const std::string message = utf8Text(error.getMessage());
        EXPECT_EQ(message, "Error copying file '" + utf8Text(file("a.txt")->toString()) + "' to '" +
                               utf8Text(file("b.txt")->toString()) + "'. The file already exists.");
    }
    EXPECT_EQ(readFile(path("b.txt")), "old");
    manager->copyFile(file("a.txt"), file("b.txt"), true, nullptr);
    EXPECT_EQ(readFile(path("b.txt")), "new");
}

// moveFile copies and then removes the source. A stopper that answers false ends the copy at the
// first progress call; moveFile returns false, keeps the source and leaves the target absent or
// still "old". A missing source throws. folder.names shows no other file is left behind.
TEST_F(FileSystemManagerTest, AStoppedOrFailedCopyLeavesTheTargetAsItWasAndTheMoveKeepsTheSource) {
    struct Case {
        const char* name;
        bool targetExists;
        bool sourceExists;
    };
    const std::vector<Case> cases = {
        {"stopped, no target", false, true},
        {"stopped, existing target", true, true},
        {"unreadable source, existing target", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so both files are removed first. The non-throwing remove
        // simply returns false for a file that does not exist.
        std::filesystem::remove(path("b.txt"));
        std::filesystem::remove(path("a.txt"));
        if (c.sourceExists) writeFile(path("a.txt"), "new content");
        if (c.targetExists) writeFile(path("b.txt"), "old");
        auto stopper = createObject<CStopper>(__FILE__, __LINE__, false);
        if (c.sourceExists) {
            EXPECT_FALSE(manager->moveFile(file("a.txt"), file("b.txt"), true, stopper));
            EXPECT_EQ(stopper->calls.size(), 1u);
            EXPECT_EQ(readFile(path("a.txt")), "new content");
        } else {
            EXPECT_ANY_THROW(manager->moveFile(file("a.txt"), file("b.txt"), true, stopper));
        }
        EXPECT_EQ(std::filesystem::exists(path("b.txt")), c.targetExists);
        if (c.targetExists) {
            EXPECT_EQ(readFile(path("b.txt")), "old");
        }
        std::vector<std::string> expected;
        if (c.sourceExists) expected.push_back("a.txt");
        if (c.targetExists) expected.push_back("b.txt");
        EXPECT_EQ(folder.names(), expected);
    }
}

// Called without a listener; afterwards the source no longer exists at its path and the target has
// its content.
TEST_F(FileSystemManagerTest, AMoveCopiesThenRecyclesTheSource) {
    writeFile(path("a.txt"), "abc");
    EXPECT_TRUE(manager->moveFile(file("a.txt"), file("b.txt"), false));
    EXPECT_FALSE(std::filesystem::exists(path("a.txt")));
    EXPECT_EQ(readFile(path("b.txt")), "abc");
}

// Empty, null or folder URIs, or a source equal to its target, make both copyFile and moveFile
// throw CInvalidArgError. So does moveFolder with a file URI as source. a.txt stays untouched
// through all of them.
TEST_F(FileSystemManagerTest, EmptyFolderAndIdenticalURIsAreInvalidForFileCopiesAndMoves) {
    writeFile(path("a.txt"), "abc");
    const std::vector<std::pair<P<IURI>, P<IURI>>> cases = {
        {uri(""), file("b.txt")},
        {file("a.txt"), uri("")},
        {nullptr, file("b.txt")},
        {folderURI(path("x")), file("b.txt")},
        {file("a.txt"), folderURI(path("x"))},
        {file("a.txt"), file("a.txt")},
    };
    for (const auto& [source, target] : cases) {
        EXPECT_THROW(manager->copyFile(source, target, true, nullptr), CInvalidArgError);
        EXPECT_THROW(manager->moveFile(source, target, true), CInvalidArgError);
    }
    EXPECT_THROW(manager->moveFolder(file("a.txt"), folderURI(path("x")), true), CInvalidArgError);
    EXPECT_EQ(readFile(path("a.txt")), "abc");
}

// The whole tree moves, nested folders included, and the source folder is gone afterwards.
TEST_F(FileSystemManagerTest, AFolderTreeMovesWithItsNestedEntries) {
    std::filesystem::create_directories(path("src/inner"));
    writeFile(path("src/one.txt"), "1");
    writeFile(path("src/inner/two.txt"), "22");
    EXPECT_TRUE(manager->moveFolder(folderURI(path("src")), folderURI(path("dst")), false));
    EXPECT_FALSE(std::filesystem::exists(path("src")));
    EXPECT_EQ(readFile(path("dst/one.txt")), "1");
    EXPECT_EQ(readFile(path("dst/inner/two.txt")), "22");
}

// Without overwrite, a move onto an existing folder throws a CFileError whose message contains
// "The folder already exists.". Nothing is merged: the source and the old target keep their files.
TEST_F(FileSystemManagerTest, AFolderMoveOntoAnExistingFolderWithoutOverwriteChangesNothing) {
    std::filesystem::create_directories(path("src"));
    std::filesystem::create_directories(path("dst"));
    writeFile(path("src/one.txt"), "1");
    writeFile(path("dst/old.txt"), "old");
    try {
        manager->moveFolder(folderURI(path("src")), folderURI(path("dst")), false);
        FAIL() << "no error";
    } catch (const CFileError& error) {
        EXPECT_NE(utf8Text(error.getMessage()).find("The folder already exists."), std::string::npos);
    }
    EXPECT_EQ(readFile(path("src/one.txt")), "1");
    EXPECT_EQ(readFile(path("dst/old.txt")), "old");
    EXPECT_FALSE(std::filesystem::exists(path("dst/one.txt")));
}

// A target equal to the source, or inside it, throws CInvalidArgError even with overwrite set, and
// the source keeps its content.
TEST_F(FileSystemManagerTest, AFolderIsNeverMovedOntoOrIntoItself) {
    std::filesystem::create_directories(path("src"));
    writeFile(path("src/one.txt"), "1");
    for (const std::string& target : {std::string("src"), std::string("src/inner")}) {
        SCOPED_TRACE(target);
        EXPECT_THROW(manager->moveFolder(folderURI(path("src")), folderURI(path(target)), true),
                     CInvalidArgError);
        EXPECT_EQ(readFile(path("src/one.txt")), "1");
    }
}

// CFailing is registered last, so file-scheme copies reach it first, and its copyFile throws. The
// error that moveFolder reports names the two folders, not the file that failed. The source file
// is still in place.
TEST_F(FileSystemManagerTest, AFailedEntryCopyNamesTheFolderLevel) {
    std::filesystem::create_directories(path("src"));
    writeFile(path("src/one.txt"), "1");
    // The using declaration inherits the fake's constructors, so createObject can pass the same
    // arguments.
    struct CFailing : CFakeFileSystem {
        using CFakeFileSystem::CFakeFileSystem;
        void copyFile(const P<IURI>&, const P<IURI>&, bool, const P<ICopyFileProgessListener>&) override {
            throw CFileError(String("disk full"));
        }
    };
    manager->addFileSystem(createObject<CFailing>(__FILE__, __LINE__, "F", "file", &log));
    try {
        manager->moveFolder(folderURI(path("src")), folderURI(path("dst")), false);
        FAIL() << "no error";
    } catch (const CFileError& error) {
        EXPECT_EQ(utf8Text(error.getMessage()), "Error moving folder '" + utf8Text(folderURI(path("src"))->toString()) +
                                                    "' to '" + utf8Text(folderURI(path("dst"))->toString()) + "'.");
    }
    EXPECT_EQ(readFile(path("src/one.txt")), "1");
}

// The manager registers once with each file system as soon as it has a listener and forwards
// events to each added listener. A listener added twice is called twice per event. The source
// passed on is the manager itself, not the fake.
TEST_F(FileSystemManagerTest, VolumeEventsReachTheListenersWhileThereAreAny) {
    std::vector<std::string> events;
    auto one = createObject<CVolumeListener>(__FILE__, __LINE__, "one", &events);
    auto two = createObject<CVolumeListener>(__FILE__, __LINE__, "two", &events);
    EXPECT_EQ(first->listenerCount(), 0);
    manager->addVolumeListener(one.get());
    manager->addVolumeListener(P<IFileSystemVolumeListener>(two));
    manager->addVolumeListener(one.get());
    EXPECT_EQ(first->listenerCount(), 1);
    EXPECT_EQ(last->listenerCount(), 1);

    first->fireAdded(uri("file:///media/disc/"));
    EXPECT_EQ(events, (std::vector<std::string>{"one:added:file:///media/disc/", "two:added:file:///media/disc/",
                                                "one:added:file:///media/disc/"}));
    EXPECT_EQ(one->lastSource, static_cast<IFileSystem*>(manager.get()));

    auto third = createObject<CFakeFileSystem>(__FILE__, __LINE__, "C", "other", &log);
    manager->addFileSystem(third);
    // A file system added while listeners exist is registered with at once.
    EXPECT_EQ(third->listenerCount(), 1);
    events.clear();
    third->fireRemoved(uri("other:/x/"));
    EXPECT_EQ(events.size(), 3u);

    // Removals match additions one for one. "one" was added twice, so after one removal of each
    // listener one registration remains and the count is still 1. The second removal of "one"
    // drops it to 0 for every file system.
    manager->removeVolumeListener(one.get());
    manager->removeVolumeListener(two.get());
    EXPECT_EQ(first->listenerCount(), 1);
    manager->removeVolumeListener(one.get());
    EXPECT_EQ(first->listenerCount(), 0);
    EXPECT_EQ(third->listenerCount(), 0);

    // Removing a listener more times than it was added leaves the count at 0 and raises no error.
    manager->removeVolumeListener(one.get());
    EXPECT_EQ(first->listenerCount(), 0);
}

// After removeFileSystem the manager stops listening to B and stops dispatching to it, so
// getFileObject reaches only A.
TEST_F(FileSystemManagerTest, ARemovedFileSystemIsNoLongerAskedNorListenedTo) {
    std::vector<std::string> events;
    auto listener = createObject<CVolumeListener>(__FILE__, __LINE__, "l", &events);
    manager->addVolumeListener(listener.get());
    manager->removeFileSystem(last.get());
    EXPECT_EQ(last->listenerCount(), 0);
    writeFile(path("a.txt"), "abc");
    log.clear();
    manager->getFileObject(file("a.txt"));
    EXPECT_EQ(log, (std::vector<std::string>{"A:getFileObject"}));
    manager->removeVolumeListener(listener.get());
}

// When the manager is destroyed it unregisters from file systems that are still alive, so a later
// event reaches no listener.
TEST(FileSystemManagerLifetimeTest, AFileSystemThatOutlivesTheManagerIsLeftWithoutIt) {
    auto fileSystem = createObject<CFakeFileSystem>(__FILE__, __LINE__, "A", "file", nullptr);
    std::vector<std::string> events;
    auto listener = createObject<CVolumeListener>(__FILE__, __LINE__, "l", &events);
    {
        auto manager = createObject<CFileSystemManager>(__FILE__, __LINE__);
        manager->addFileSystem(fileSystem);
        manager->addVolumeListener(listener.get());
        EXPECT_EQ(fileSystem->listenerCount(), 1);
    }
    EXPECT_EQ(fileSystem->listenerCount(), 0);
    fileSystem->fireAdded(uri("file:///x/"));
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace peru::test
