/*
 * Imports a temporary disk folder into a data project through the folder populator. It checks the
 * resulting project tree, the callback's questions, replacement on a second import, and
 * cancellation. SetUp writes the folder and builds the project, root, name converter and
 * populator. cursor() opens a fresh disk cursor over the folder for each populate call. tree()
 * flattens the project into sorted lines. CCallback records what the populator asks and answers
 * from its fields, and TearDown checks its count is back at 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CEngineString.h"
#include "peru/IFileObjectCursor.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CFileSystem.h"
#include "peru/win32/CPathes.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IFolderPopulator.h"
#include "vlmx/IFolderPopulatorCallback.h"
#include "vlmx/INameConverter.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

namespace fs = std::filesystem;

// Converts an engine string to std::string and releases it, so callers pass freshly returned
// references straight in.
std::string take(IString* string) {
    if (!string)
        return "<null>";
    std::string text = string->getText();
    string->Release();
    return text;
}

// Keeps or replaces by `replace`, cancels from the `cancelAt`-th question.
class CCallback final : public IFolderPopulatorCallback {
public:
    // The callback lives in the fixture, so AddRef and Release only count and never delete.
    int32_t AddRef() override { return ++count; }
    int32_t Release() override { return --count; }
    bool QueryInterface(int32_t, void** out) override {
        *out = nullptr;
        return false;
    }
    void start() override { ++started; }
    void setCurrentFolder(peru::IFileObject* folder) override {
        // Records each folder's name as UTF-8 in the order the populator visits them.
        folders.push_back(static_cast<const char*>(peru::toUTF8String(folder->getName()).getData()));
    }
    void reserved3(IInterface*, IInterface*, IInterface*, IInterface*) override {}
    bool confirmReplace(peru::IFileObject*, IProjectNode* existing) override {
        asked.push_back(take(existing->getName(0)));
        return replace;
    }
    // With cancelAt 0 it never cancels. Otherwise it cancels from the cancelAt-th check on; with
    // cancelAt 1, the first check already cancels.
    bool isCancelled() override { return cancelAt && ++questions >= cancelAt; }
    void reserved6(IInterface*) override {}

    int32_t count = 1;
    int32_t started = 0;
    bool replace = true;
    int32_t cancelAt = 0;
    int32_t questions = 0;
    std::vector<std::string> folders;
    std::vector<std::string> asked;
};

// A folder on disk (a.txt, b/c.txt, b/d/e.txt) read through the framework's
// disk file system, and a data project to import it into.
class FolderPopulatorTest : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, giving each test its own folder.
        char pattern[] = "/tmp/folder-import-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        folder = pattern;
        fs::create_directories(folder / "b" / "d");
        std::ofstream(folder / "a.txt") << "12345";
        std::ofstream(folder / "b" / "c.txt") << "1";
        std::ofstream(folder / "b" / "d" / "e.txt") << "12";
        void* out = nullptr;
        ASSERT_TRUE(VLMX_Project_CreateDataProject(IDataProject::kId, &out));
        project = static_cast<IDataProject*>(out);
        IFilesystemObject* filesystem = project->getFilesystemObject();
        root = filesystem->getRoot();
        filesystem->Release();
        ASSERT_TRUE(VLMX_CreateNameConverterStandard(1, INameConverter::kId, &out));
        converter = static_cast<INameConverter*>(out);
        ASSERT_TRUE(VLMX_Project_CreateFolderPopulator(converter, IFolderPopulator::kId, &out));
        populator = static_cast<IFolderPopulator*>(out);
    }

    void TearDown() override {
        populator->Release();
        converter->Release();
        root->Release();
        project->Release();
        fs::remove_all(folder);
        // The populator must have given back every reference it took to the callback.
        EXPECT_EQ(callback.count, 1);
    }

    peru::P<peru::IFileObjectCursor> cursor() {
        auto paths = peru::createObject<peru::win32::CPathes>(__FILE__, __LINE__);
        auto disk = peru::createObject<peru::win32::CFileSystem>(__FILE__, __LINE__);
        // The folder path is built as a string with a trailing slash before it becomes a URI.
        const std::string path = folder.string() + "/";
        return disk->createCursor(paths->pathToURI(peru::stringFromUTF8(path.c_str())), peru::stringFromUTF8("*.*"));
    }

    // "path size" for files, "path/" for folders, breadth first.
    std::vector<std::string> tree() {
        std::vector<std::string> lines;
        std::vector<std::pair<IProjectDirectory*, std::string>> pending{{root, ""}};
        // The root gets an extra reference because the loop releases every directory it visits,
        // the root included.
        root->AddRef();
        // An index loop rather than iterators, because emplace_back may reallocate pending while
        // it is being walked.
        for (size_t index = 0; index < pending.size(); ++index) {
            auto [directory, path] = pending[index];
            IEnum* children = directory->enumerate(7);
            while (children->hasMore()) {
                void* out = nullptr;
                children->next(IProjectNode::kId, &out);
                auto* node = static_cast<IProjectNode*>(out);
                const std::string name = path + "/" + take(node->getName(0));
                void* below = nullptr;
                // A successful query gives a directory reference that pending holds until its turn
                // comes.
                if (node->QueryInterface(IProjectDirectory::kId, &below)) {
                    lines.push_back(name + "/");
                    pending.emplace_back(static_cast<IProjectDirectory*>(below), name);
                } else {
                    lines.push_back(name + " " + std::to_string(node->getDataSize()));
                }
                node->Release();
            }
            children->Release();
            directory->Release();
        }
        // Sorting makes the result independent of enumeration order.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    fs::path folder;
    IDataProject* project = nullptr;
    IProjectDirectory* root = nullptr;
    INameConverter* converter = nullptr;
    IFolderPopulator* populator = nullptr;
    CCallback callback;
};

TEST_F(FolderPopulatorTest, ImportsFoldersAndFilesWithTheirSources) {
    // With the 0x203 flags, populate returns 0 here and imports both folders and files.
    EXPECT_EQ(populator->populate(cursor().get(), root, &callback, 0x203), 0);
    EXPECT_EQ(tree(), (std::vector<std::string>{"/a.txt 5", "/b/", "/b/c.txt 1", "/b/d/", "/b/d/e.txt 2"}));
    EXPECT_EQ(callback.started, 1);
    // Only subfolders are reported, not the imported folder itself, in visiting order.
    EXPECT_EQ(callback.folders, (std::vector<std::string>{"b", "d"}));

    CEngineString* name = CEngineString::fromText("a.txt", -1);
    IProjectNode* a = root->findChild(name);
    name->Release();
    ASSERT_TRUE(a);
    const std::string source = take(a->getSource());
    EXPECT_EQ(source.rfind("file://", 0), 0u) << source;
    EXPECT_NE(source.find("/a.txt"), std::string::npos) << source;
    EngineTime time{};
    // Times are taken: a file written just now lies after 2020.
    EXPECT_GT(static_cast<uint64_t>(a->getTime(&time, 0)->utcNs), 13222000000000000000ull);
    a->Release();
}

TEST_F(FolderPopulatorTest, FlagsChooseWhatIsImported) {
    EXPECT_EQ(populator->populate(cursor().get(), root, &callback, IFolderPopulator::kFiles), 0);
    // kFiles alone imports only the top-level file: no folders, and so nothing below them.
    EXPECT_EQ(tree(), (std::vector<std::string>{"/a.txt 5"}));
}

TEST_F(FolderPopulatorTest, ASecondImportAsksBeforeReplacingAndMergesFolders) {
    ASSERT_EQ(populator->populate(cursor().get(), root, &callback, 0x203), 0);
    // a.txt grows to 7 bytes, so a replacement would show in its size.
    std::ofstream(folder / "a.txt") << "1234567";
    callback.replace = false;
    EXPECT_EQ(populator->populate(cursor().get(), root, &callback, 0x203), 0);
    // Declining keeps a.txt at 5 bytes, while the existing folders b and d are merged without
    // duplicates.
    EXPECT_EQ(tree(), (std::vector<std::string>{"/a.txt 5", "/b/", "/b/c.txt 1", "/b/d/", "/b/d/e.txt 2"}));
    std::vector<std::string> asked = callback.asked;
    std::sort(asked.begin(), asked.end());
    // Each existing file is asked about once; the order is not fixed, hence the sort.
    EXPECT_EQ(asked, (std::vector<std::string>{"a.txt", "c.txt", "e.txt"}));
    callback.replace = true;
    EXPECT_EQ(populator->populate(cursor().get(), root, &callback, 0x203), 0);
    // Agreeing replaces a.txt, which now shows 7 bytes.
    EXPECT_EQ(tree(), (std::vector<std::string>{"/a.txt 7", "/b/", "/b/c.txt 1", "/b/d/", "/b/d/e.txt 2"}));
}

TEST_F(FolderPopulatorTest, ACancelEndsTheImport) {
    callback.cancelAt = 1;
    // Cancelling at the first check returns 2 and adds nothing; a null cursor makes populate
    // return -1.
    EXPECT_EQ(populator->populate(cursor().get(), root, &callback, 0x203), 2);
    EXPECT_TRUE(tree().empty());
    EXPECT_EQ(populator->populate(nullptr, root, &callback, 0x203), -1);
}

}  // namespace
}  // namespace vlmx::engine
