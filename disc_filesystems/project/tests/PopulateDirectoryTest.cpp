/*
 * Runs the directory walker over a temporary tree on disk and checks the project tree it builds in
 * a volume's root. A suite-wide setup writes that tree once. SetUp gives each test a fresh
 * project, volume, root and walker, and walk() calls populate with a recording CFeedback. The
 * table test tears down and sets up again for every row, so each row starts from an empty root.
 * The last test copies one volume's tree into another project.
 */
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "disc_filesystems/project/IP2VLayer.h"
#include "disc_filesystems/project/projectVolumes.h"
#include "projectTestSupport.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IFile.h"
#include "vlmx/IISOVolume.h"
#include "vlmx/IPopulateDirectory.h"
#include "vlmx/IPopulateDirectoryFeedback.h"

using namespace vlmx;
using namespace projecttest;
namespace fs = std::filesystem;

namespace {

// The feedback of a walk: answers collisions with `replace`, leaves out
// names ending in `excluded`, and reports a cancel from the `cancelAt`-th
// question on (0: never) or as soon as it refused a replacement.
class CFeedback final : public TCountedFake<IPopulateDirectoryFeedback> {
public:
    void begin() override { ++begun; }
    void end() override { ++ended; }
    void enterDirectory(IDirectory*) override { ++entered; }
    // Logs the pair as "existing candidate" names, which TheFeedbackComparesNodesOfTheSameName
    // checks; a refusal with cancelOnRefusal set also makes every later isCancelled answer true.
    bool shouldReplace(INode* existing, INode* candidate) override {
        asked.push_back(take(existing->getName()) + " " + take(candidate->getName()));
        if (!replace && cancelOnRefusal)
            cancelled = true;
        return replace;
    }
    bool isCancelled() override {
        // Counts every question, so with cancelAt 4 the fourth call and each one after it report a
        // cancel.
        ++questions;
        if (cancelAt && questions >= cancelAt)
            cancelled = true;
        return cancelled;
    }
    bool isExcluded(const char16_t* fileName) override {
        // A suffix test: with excluded set to u".mp3", "b.mp3" is left out and "a.txt" is not; an
        // empty excluded leaves out nothing.
        const std::u16string name = fileName;
        return !excluded.empty() && name.size() >= excluded.size() &&
               name.compare(name.size() - excluded.size(), excluded.size(), excluded) == 0;
    }

    bool replace = true;
    bool cancelOnRefusal = false;
    int32_t cancelAt = 0;
    std::u16string excluded;
    int32_t begun = 0, ended = 0, entered = 0, questions = 0;
    bool cancelled = false;
    std::vector<std::string> asked;
};

void writeFile(const fs::path& path, size_t size) {
    // The bytes are all 'x', which FilesKeepTheirSourceAndTimes reads back as the file's first
    // byte.
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// The fixture tree:
//   a.txt (3), b.mp3 (5), pipe (a FIFO),
//   sub/c.txt (1), sub/deeper/d.txt (2), sub/deeper/up -> .. (a loop),
//   odd/ with names holding a backslash, a newline and bytes that are not
//   UTF-8, locked/ (no permissions) holding hidden.txt.
class PopulateDirectoryTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/populate-XXXXXX";
        // mkdtemp fills in the six X's of the pattern in place and makes the folder with mode
        // 0700.
        ASSERT_TRUE(mkdtemp(pattern));
        s_folder = new fs::path(pattern);
        const fs::path& top = *s_folder;
        // Opened up so that the walk, run with an ordinary user's file permissions, can enter the
        // folder.
        fs::permissions(top, fs::perms(0755));
        writeFile(top / "a.txt", 3);
        writeFile(top / "b.mp3", 5);
        ASSERT_EQ(mkfifo((top / "pipe").c_str(), 0644), 0);
        fs::create_directories(top / "sub" / "deeper");
        writeFile(top / "sub" / "c.txt", 1);
        writeFile(top / "sub" / "deeper" / "d.txt", 2);
        // Points back at sub, so following it would walk sub forever; no row expects "up" in a
        // tree.
        fs::create_directory_symlink("..", top / "sub" / "deeper" / "up");
        fs::create_directory(top / "odd");
        for (const char* name : {"back\\slash.txt", "new\nline.txt", "bad\xff\xfe.txt"})
            writeFile(top / "odd" / name, 4);
        fs::create_directory(top / "locked");
        writeFile(top / "locked" / "hidden.txt", 6);
        // Locked only after hidden.txt is written, since writing into the folder afterwards would
        // fail.
        fs::permissions(top / "locked", fs::perms::none);
    }

    static void TearDownTestSuite() {
        // Unlocked first so remove_all can enter the folder and delete hidden.txt.
        fs::permissions(*s_folder / "locked", fs::perms(0755));
        fs::remove_all(*s_folder);
        delete s_folder;
    }

    void SetUp() override {
        manager = VLMX_GetMan();
        ASSERT_TRUE(manager);
        // Each test gets a new project, attached through the volume's layer face before the root
        // is read, since an unattached volume has no root.
        ASSERT_TRUE(VLMX_Project_CreateDataProject(IDataProject::kId, reinterpret_cast<void**>(&project)));
        volume = createProjectVolume(nullptr);
        IP2VLayer* layer = nullptr;
        ASSERT_TRUE(volume->QueryInterface(IP2VLayer::kId, reinterpret_cast<void**>(&layer)));
        ASSERT_TRUE(layer->setProject(project));
        layer->Release();
        root = volume->getRootDirectory();
        walker = VLMX_CreatePopulateDirectory(manager);
        ASSERT_TRUE(walker);
    }

    void TearDown() override {
        release(walker);
        release(root);
        release(volume);
        release(project);
        // The feedback's count must be back to 1 once the walker and the project are released.
        EXPECT_EQ(feedback.count, 1);
    }

    // Walks the fixture folder `from` (relative, with its pattern) into the
    // root. A root user walks with an ordinary user's file permissions, so
    // that the locked folder stays locked.
    int32_t walk(const std::string& from, uint32_t options, bool withFeedback = true) {
        Text path((*s_folder / from).string());
        // Under root, file permissions would let the walk into locked/. Switching only the
        // file-system user id, and back afterwards, keeps the rest of the process privileged.
        const bool privileged = geteuid() == 0;
        if (privileged)
            setfsuid(65534);
        const int32_t result =
            walker->populate(path, root, options, withFeedback ? &feedback : nullptr, nullptr, true);
        if (privileged)
            setfsuid(0);
        return result;
    }

    void addExisting(IDirectory* directory, const std::string& name, int64_t size) {
        IReadStream* stream = sourceStream("file:///elsewhere/" + name, size);
        IFile* file = directory->createFile(Text(name), stream);
        ASSERT_TRUE(file);
        // Only the directory keeps the file; both references taken here are given back.
        file->Release();
        stream->Release();
    }

    static fs::path* s_folder;
    IManager* manager = nullptr;
    IDataProject* project = nullptr;
    IISOVolume* volume = nullptr;
    IDirectory* root = nullptr;
    IPopulateDirectory* walker = nullptr;
    CFeedback feedback;
};

fs::path* PopulateDirectoryTest::s_folder = nullptr;

TEST_F(PopulateDirectoryTest, EdgeCasesOverTheFixtureTree) {
    struct Row {
        const char* what;
        std::string from;
        uint32_t options;
        std::function<void(PopulateDirectoryTest&)> arrange;
        int32_t result;
        std::vector<std::string> tree;
    };
    const auto nothing = [](PopulateDirectoryTest&) {};
    const auto existing = [](PopulateDirectoryTest& test) {
        test.addExisting(test.root, "c.txt", 99);
        IDirectory* deeper = test.root->createDirectory(Text("deeper"));
        test.addExisting(deeper, "old.txt", 8);
        deeper->Release();
    };
    // Rows run in order, each on fresh state. Result 2 for a cancel after a refusal differs from 1
    // for a FIFO or a cancel mid-walk. The exclusion row still gives 1 because the pipe at the top
    // is met.
    const Row rows[] = {
        {"the contents of a folder, the link loop ending the walk", "sub/*.*", 0, nothing, 0,
         {"/c.txt 1", "/deeper/", "/deeper/d.txt 2"}},
        {"option 4 makes the start folder a directory", "sub/*.*", 4, nothing, 0,
         {"/sub/", "/sub/c.txt 1", "/sub/deeper/", "/sub/deeper/d.txt 2"}},
        {"option 1 adds the files only", "sub/*.*", 1, nothing, 0, {"/c.txt 1"}},
        {"option 8 flags every node", "sub/*.*", 8, nothing, 0,
         {"/c.txt 1 flag 1", "/deeper/ flag 1", "/deeper/d.txt 2 flag 1"}},
        {"a pattern keeps the Windows meaning", "sub/*.TXT", 0, nothing, 0, {"/c.txt 1"}},
        {"a FIFO is not added and fails the walk; a locked folder is passed over", "*.*", 0, nothing, 1,
         {"/a.txt 3", "/b.mp3 5", "/locked/", "/odd/", "/odd/back\\slash.txt 4", "/odd/bad\xff\xfe.txt 4",
          "/odd/new\nline.txt 4", "/sub/", "/sub/c.txt 1", "/sub/deeper/", "/sub/deeper/d.txt 2"}},
        {"isExcluded leaves files out", "*.*", 1, [](PopulateDirectoryTest& test) { test.feedback.excluded = u".mp3"; },
         1, {"/a.txt 3"}},
        {"a collision answered true replaces the file and merges the folders", "sub/*.*", 0,
         existing, 0, {"/c.txt 1", "/deeper/", "/deeper/old.txt 8", "/deeper/d.txt 2"}},
        {"a collision answered false keeps what was there", "sub/*.*", 0,
         [&](PopulateDirectoryTest& test) {
             // Reuses the collision setup: a c.txt of size 99 in the root and a deeper/ holding
             // old.txt, both matching names in sub.
             existing(test);
             test.feedback.replace = false;
         },
         0, {"/c.txt 99", "/deeper/", "/deeper/old.txt 8"}},
        {"a cancel after a refused replacement stops the walk", "sub/*.*", 0,
         [&](PopulateDirectoryTest& test) {
             existing(test);
             test.feedback.replace = false;
             // The first refused collision sets cancelled, so the walk stops with deeper/ as it
             // was and d.txt never added.
             test.feedback.cancelOnRefusal = true;
         },
         2, {"/c.txt 99", "/deeper/", "/deeper/old.txt 8"}},
        {"a cancel in the middle fails the walk", "sub/*.*", 4,
         [](PopulateDirectoryTest& test) { test.feedback.cancelAt = 4; }, 1, {"/sub/"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Ends the state left by SetUp or by the previous row before building new state; gtest's
        // own TearDown ends the last row's state.
        TearDown();
        // A fresh feedback, so one row's options and counters do not leak into the next.
        feedback = CFeedback();
        SetUp();
        row.arrange(*this);
        EXPECT_EQ(walk(row.from, row.options), row.result);
        std::vector<std::string> tree = treeOf(root);
        // Both sides are sorted, so only the set of nodes is compared, not the order in which the
        // walk met them.
        std::sort(tree.begin(), tree.end());
        std::vector<std::string> expected = row.tree;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(tree, expected);
        // Every row, even a cancelled or failing one, must call begin and end exactly once.
        EXPECT_EQ(feedback.begun, 1);
        EXPECT_EQ(feedback.ended, 1);
    }
}

TEST_F(PopulateDirectoryTest, TheFeedbackComparesNodesOfTheSameName) {
    // A file and a folder whose names match sub's c.txt and deeper, so the walk meets one
    // collision of each kind.
    addExisting(root, "c.txt", 99);
    IDirectory* deeper = root->createDirectory(Text("deeper"));
    deeper->Release();
    feedback.replace = false;
    EXPECT_EQ(walk("sub/*.*", 0), 0);
    // Sorted, so the test does not depend on which collision is asked about first.
    std::sort(feedback.asked.begin(), feedback.asked.end());
    EXPECT_EQ(feedback.asked, (std::vector<std::string>{"c.txt c.txt", "deeper deeper"}));
}

TEST_F(PopulateDirectoryTest, FilesKeepTheirSourceAndTimes) {
    // Option 1 adds files only, so c.txt is the only file the root lists for kind 2; no feedback
    // is passed.
    ASSERT_EQ(walk("sub/*.*", 1, false), 0);
    IEnum* files = root->enumerate(2);
    IFile* file = nullptr;
    files->next(IFile::kId, reinterpret_cast<void**>(&file));
    ASSERT_TRUE(file);
    IReadStream* stream = file->openReadStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetLength(), 1);
    char byte = 0;
    EXPECT_TRUE(stream->ReadEx(&byte, 1));
    EXPECT_EQ(byte, 'x');
    struct stat status {};
    ASSERT_EQ(stat((*s_folder / "sub" / "c.txt").c_str(), &status), 0);
    EngineTime time{};
    // The file's modification time, moved by a fixed count of seconds onto the engine's epoch and
    // scaled to nanoseconds; getTime with kind 0 must give exactly this.
    const uint64_t expected =
        (static_cast<uint64_t>(status.st_mtim.tv_sec) + 11644473600ull) * 1000000000ull + status.st_mtim.tv_nsec;
    EXPECT_EQ(static_cast<uint64_t>(file->getTime(&time, 0)->utcNs), expected);
    for (IInterface* object : std::vector<IInterface*>{stream, file, files})
        object->Release();
}

TEST_F(PopulateDirectoryTest, NamesOfOddBytesReadBackExactly) {
    // The result is not checked; only the names and sources of the three odd files matter here.
    walk("odd/*.*", 0);
    IEnum* files = root->enumerate(2);
    std::vector<std::string> names;
    while (files->hasMore()) {
        IFile* file = nullptr;
        files->next(IFile::kId, reinterpret_cast<void**>(&file));
        names.push_back(take(file->getName()));
        // Each source opens again: the URL keeps the name's bytes.
        IReadStream* stream = file->openReadStream();
        EXPECT_TRUE(stream) << names.back();
        release(stream);
        file->Release();
    }
    files->Release();
    std::sort(names.begin(), names.end());
    // A backslash, a newline and the bytes 0xff 0xfe come back unchanged, neither escaped nor
    // converted.
    EXPECT_EQ(names, (std::vector<std::string>{"back\\slash.txt", "bad\xff\xfe.txt", "new\nline.txt"}));
}

TEST_F(PopulateDirectoryTest, AStartFolderOfAnyNameKeepsItAndItsSources) {
    const std::string name = "we\\ird\n\xff folder";
    fs::create_directory(*s_folder / name);
    writeFile(*s_folder / name / "f.txt", 9);
    // Option 4 makes the start folder itself a directory in the root, so its odd name shows as
    // "/<name>/".
    EXPECT_EQ(walk(name + "/*.*", 4), 0);
    EXPECT_EQ(treeOf(root), (std::vector<std::string>{"/" + name + "/", "/" + name + "/f.txt 9"}));
    // The file's source, below the start folder's URL, opens again.
    IEnum* folders = root->enumerate(1);
    IDirectory* folder = nullptr;
    folders->next(IDirectory::kId, reinterpret_cast<void**>(&folder));
    IEnum* files = folder->enumerate(2);
    IFile* file = nullptr;
    files->next(IFile::kId, reinterpret_cast<void**>(&file));
    IReadStream* stream = file->openReadStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetLength(), 9);
    for (IInterface* object : std::vector<IInterface*>{stream, file, files, folder, folders})
        object->Release();
    // Removed so that a later walk of "*.*" over the top folder sees only the fixture tree.
    fs::remove_all(*s_folder / name);
}

TEST_F(PopulateDirectoryTest, CopiesAnotherDirectoryTree) {
    // Fills this root from sub first; it becomes the source of the copies.
    ASSERT_EQ(walk("sub/*.*", 0), 0);
    IDataProject* other = nullptr;
    ASSERT_TRUE(VLMX_Project_CreateDataProject(IDataProject::kId, reinterpret_cast<void**>(&other)));
    IISOVolume* otherVolume = createProjectVolume(nullptr);
    IP2VLayer* layer = nullptr;
    otherVolume->QueryInterface(IP2VLayer::kId, reinterpret_cast<void**>(&layer));
    layer->setProject(other);
    IDirectory* otherRoot = otherVolume->getRootDirectory();
    // Folders are copied before files; option 2 makes the files anew from
    // their streams, option 1 leaves the folders empty.
    struct Row {
        uint32_t options;
        std::vector<std::string> tree;
    };
    for (const Row& row : {Row{0, {"/deeper/", "/deeper/d.txt 2", "/c.txt 1"}},
                           Row{2, {"/deeper/", "/deeper/d.txt 2", "/c.txt 1"}}, Row{1, {"/deeper/", "/c.txt 1"}}}) {
        // Each row copies into its own folder named by its options, so no row collides with
        // another.
        IDirectory* copy = otherRoot->createDirectory(Text("copy" + std::to_string(row.options)));
        ASSERT_TRUE(copy);
        // This walk reads the first volume's directories, not the disk.
        EXPECT_EQ(walker->populateFromDirectory(root, copy, row.options, &feedback), 0);
        EXPECT_EQ(treeOf(copy), row.tree) << row.options;
        copy->Release();
    }
    for (IInterface* object : std::vector<IInterface*>{otherRoot, layer, otherVolume, other})
        object->Release();
}

}  // namespace
