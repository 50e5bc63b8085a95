/*
 * Builds a real folder of files on disk and a data project whose nodes point at them. It then runs
 * the node source checker over the project's root with a recording callback. SetUp creates the
 * folder, project, root and checker in that order, and TearDown releases them in reverse before
 * deleting the folder. Each test first changes the disk so that some sources are gone, then checks
 * the return code, the exact list of recorded calls and what tree() still lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CEngineString.h"
#include "fakes/TCountedFake.h"
#include "streams/fileUrl.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/INodeSourceChecker.h"
#include "vlmx/INodeSourceCheckerCallback.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

namespace fs = std::filesystem;

// Owns one reference to an engine string made from a std::string's bytes, and forbids copies so
// the string is never released twice. A temporary such as Text("sub") lives until the end of the
// full call, so the converted IString* stays valid while the callee uses it.
struct Text {
    explicit Text(const std::string& text)
        : string(CEngineString::fromText(text.data(), static_cast<int32_t>(text.size()))) {}
    ~Text() { string->Release(); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator IString*() const { return string; }
    IString* string;
};

// getName hands back a string the caller must release, so the text is copied out before the
// Release.
std::string nameOf(IProjectNode* node) {
    IString* name = node->getName(0);
    std::string text = name->getText();
    name->Release();
    return text;
}

// Records every call in order; removes missing files, keeps missing folders
// (as the program answers), and cancels at the `cancelAt`-th question.
class CRecordingCallback final : public test::TCountedFake<INodeSourceCheckerCallback> {
public:
    CRecordingCallback() : TCountedFake({INodeSourceCheckerCallback::kId}) {}
    void onCheckStarted() override { calls.push_back("started"); }
    void onCheckingNode(IProjectNode* node) override { calls.push_back("checking " + nameOf(node)); }
    void onNodeChecked(IProjectNode* node, uint32_t flags) override {
        calls.push_back("checked " + nameOf(node) + " " + std::to_string(flags));
    }
    bool onSourceMissing(IProjectNode* node, IString* description) override {
        calls.push_back("missing " + nameOf(node) + " " + description->getText());
        // Answers with whether the node's kind is nonzero. In the first test this drops a.txt and
        // b.txt from the tree while sub stays.
        return node->getKind() != 0;
    }
    // With cancelAt at 0 the answer is always no. Otherwise each question is counted and the
    // answer turns yes from the cancelAt-th on: with 3, the first two are no and the third is yes.
    bool shouldCancel() override { return cancelAt && ++questions >= cancelAt; }
    bool isCancelled() override { return false; }

    int32_t cancelAt = 0;
    int32_t questions = 0;
    std::vector<std::string> calls;
};

// A project over a folder on disk: /a.txt, /b.txt, /c.txt and /sub/ with
// x.txt and y.txt, each node pointing at its file.
class NodeSourceCheckerTest : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp rewrites the Xs in place with a unique name, so the array must be writable; it
        // returns null on failure.
        char pattern[] = "/tmp/source-check-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        folder = pattern;
        fs::create_directory(folder / "sub");
        for (const char* name : {"a.txt", "b.txt", "c.txt", "sub/x.txt", "sub/y.txt"})
            std::ofstream(folder / name) << name;
        void* out = nullptr;
        ASSERT_TRUE(VLMX_Project_CreateDataProject(IDataProject::kId, &out));
        project = static_cast<IDataProject*>(out);
        IFilesystemObject* filesystem = project->getFilesystemObject();
        // root keeps the reference that getRoot returns until TearDown; the filesystem object is
        // only needed to reach it.
        root = filesystem->getRoot();
        filesystem->Release();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            addFile(root, name, url(name));
        // The folder node starts with a null: source and then gets its on-disk folder URL with a
        // trailing slash. That path is what the checker reports once the folder is renamed.
        IProjectDirectory* sub = root->createDirectory(Text("sub"), Text("null:"));
        sub->setSourceFolder(Text(url("sub/")));
        addFile(sub, "x.txt", url("sub/x.txt"));
        addFile(sub, "y.txt", url("sub/y.txt"));
        sub->Release();
        ASSERT_TRUE(VLMX_Project_CreateNodeSourceChecker(INodeSourceChecker::kId, &out));
        checker = static_cast<INodeSourceChecker*>(out);
    }

    // Releases in reverse order of creation, so checker and project are gone before the callback's
    // count is expected back at 1.
    void TearDown() override {
        checker->Release();
        root->Release();
        project->Release();
        fs::remove_all(folder);
        EXPECT_EQ(callback.count(), 1);
    }

    // Escapes the absolute path so the URL stays valid whatever characters the temporary folder
    // name holds.
    std::string url(const std::string& relative) { return "file://" + escapeUrlPath((folder / relative).string()); }

    static void addFile(IProjectDirectory* directory, const char* name, const std::string& source) {
        IProjectNode* file = directory->createFile(Text(name), Text(source), 10);
        ASSERT_TRUE(file);
        file->Release();
    }

    std::vector<std::string> tree() {
        std::vector<std::string> names;
        // Walks depth first with a stack, releasing each popped directory, so the root needs an
        // extra AddRef. A directory's child names come before those of its subdirectories.
        std::vector<IProjectDirectory*> pending{root};
        root->AddRef();
        while (!pending.empty()) {
            IProjectDirectory* directory = pending.back();
            pending.pop_back();
            IEnum* children = directory->enumerate(7);
            while (children->hasMore()) {
                void* out = nullptr;
                children->next(IProjectNode::kId, &out);
                auto* node = static_cast<IProjectNode*>(out);
                names.push_back(nameOf(node));
                void* below = nullptr;
                // QueryInterface succeeds for directories and yields a new reference, which the
                // loop releases when that entry is popped.
                if (node->QueryInterface(IProjectDirectory::kId, &below))
                    pending.push_back(static_cast<IProjectDirectory*>(below));
                node->Release();
            }
            children->Release();
            directory->Release();
        }
        return names;
    }

    fs::path folder;
    IDataProject* project = nullptr;
    IProjectDirectory* root = nullptr;
    INodeSourceChecker* checker = nullptr;
    CRecordingCallback callback;
};

TEST_F(NodeSourceCheckerTest, DeletedFilesAndARenamedFolderAreReportedExactly) {
    fs::remove(folder / "a.txt");
    fs::remove(folder / "b.txt");
    fs::rename(folder / "sub", folder / "moved");
    const std::string base = folder.string();

    // Missing sources are described by plain path, not URL, and sub keeps its trailing slash. The
    // rejected files get no checked call, while sub and its files report flags 16.
    EXPECT_EQ(checker->checkNodes(root, &callback, INodeSourceChecker::kWholeTree), 0);
    EXPECT_EQ(callback.calls, (std::vector<std::string>{
                                  "started",
                                  "checking a.txt",
                                  "missing a.txt " + base + "/a.txt",
                                  "checking b.txt",
                                  "missing b.txt " + base + "/b.txt",
                                  "checking c.txt",
                                  "checked c.txt 0",
                                  "checking sub",
                                  "missing sub " + base + "/sub/",
                                  "checked sub 16",
                                  "checking x.txt",
                                  "checked x.txt 16",
                                  "checking y.txt",
                                  "checked y.txt 16",
                              }));
    // The accepted files are gone; the kept folder stays with its files.
    EXPECT_EQ(tree(), (std::vector<std::string>{"c.txt", "sub", "x.txt", "y.txt"}));
}

TEST_F(NodeSourceCheckerTest, WithoutTheTreeFlagOnlyTheChildrenAreChecked) {
    fs::remove(folder / "sub" / "x.txt");
    // Flags 0 checks only the root's direct children, so x.txt is never visited despite being
    // deleted, and the last call is for sub.
    EXPECT_EQ(checker->checkNodes(root, &callback, 0), 0);
    EXPECT_EQ(callback.calls.back(), "checked sub 0");
    EXPECT_EQ(tree().size(), 6u);
}

TEST_F(NodeSourceCheckerTest, ACancelStopsWithinOneNode) {
    fs::remove(folder / "c.txt");
    callback.cancelAt = 3;
    // The third shouldCancel question ends the walk before c.txt is reached, so its deletion goes
    // unreported, the result is 1 and all six nodes remain.
    EXPECT_EQ(checker->checkNodes(root, &callback, INodeSourceChecker::kWholeTree), 1);
    EXPECT_EQ(callback.calls,
              (std::vector<std::string>{"started", "checking a.txt", "checked a.txt 0", "checking b.txt",
                                        "checked b.txt 0"}));
    EXPECT_EQ(tree().size(), 6u);
}

TEST_F(NodeSourceCheckerTest, NullArgumentsAreRefused) {
    EXPECT_EQ(checker->checkNodes(nullptr, &callback, 4), -1);
    EXPECT_EQ(checker->checkNodes(root, nullptr, 4), -1);
    EXPECT_TRUE(callback.calls.empty());
}

}  // namespace
}  // namespace vlmx::engine
