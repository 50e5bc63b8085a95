/*
 * Exercises the data project: building a tree of folders and files, naming rules, times,
 * enumeration modes, the filesystem object's names and label, a node's creator face, and the
 * project entry points. The fixture builds a small tree, finds the Data component and registers a
 * CRecordingListener on it. Each test can then compare both the tree, as flattened by listTree,
 * and the listener calls an edit caused. Text and take manage engine-string references so every
 * helper gives back what it took. TearDown checks the listener's count is back at 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CEngineString.h"
#include "core/resultCodes.h"
#include "fakes/TCountedFake.h"
#include "project/CProjectNode.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDataComponent.h"
#include "vlmx/IDataComponentListener.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IFilesystemObjectCreator.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/IOptions.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

// An engine string that releases itself.
struct Text {
    // The string lives as long as the Text, so a Text temporary is good only until the end of the
    // full expression it appears in.
    explicit Text(const std::string& text) : string(CEngineString::fromText(text.data(), static_cast<int32_t>(text.size()))) {}
    ~Text() { string->Release(); }
    // Copying is deleted, since two copies would release one string twice.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator IString*() const { return string; }
    IString* string;
};

std::string take(IString* string) {
    if (!string)
        return "<null>";
    std::string text = string->getText();
    string->Release();
    return text;
}

// Builds a path by walking parents upward. The listener rows show the root's path as plain "/" and
// its children as "/name".
std::string pathOf(IProjectNode* node) {
    std::string path = take(node->getName(0));
    IProjectDirectory* parent = node->getParent();
    while (parent) {
        IProjectDirectory* above = parent->getParent();
        // Only parents that have a parent of their own add a segment, which leaves the root's name
        // out.
        if (above)
            path = take(parent->getName(0)) + "/" + path;
        // Each parent reference is released only after the next one is held.
        parent->Release();
        parent = above;
    }
    return "/" + path;
}

// Records each call as "opN path…" in the slot it arrived in.
class CRecordingListener final : public test::TCountedFake<IDataComponentListener> {
public:
    CRecordingListener() : TCountedFake({IDataComponentListener::kId}) {}
    // The reserved slots still record, so a call arriving in the wrong slot shows up as the wrong
    // opN.
    void reserved1() override { calls.push_back("op1"); }
    void reserved2() override { calls.push_back("op2"); }
    void onNodeAdded(IProjectDirectory* parent, IProjectNode* node) override {
        calls.push_back("op3 " + pathOf(parent) + " " + pathOf(node));
    }
    void reserved4() override { calls.push_back("op4"); }
    void onNodeReplaced(IProjectDirectory* parent, IProjectNode* existing, IProjectNode* replacement) override {
        calls.push_back("op5 " + pathOf(parent) + " " + take(existing->getName(0)) + " " +
                        take(replacement->getName(0)));
    }
    void onValueChanged(IProjectNode* node, int32_t what) override {
        calls.push_back("op6 " + pathOf(node) + " " + std::to_string(what));
    }
    void onNodeRemoved(IProjectDirectory* parent, int32_t position, IProjectNode* node) override {
        calls.push_back("op7 " + pathOf(parent) + " " + std::to_string(position) + " " + take(node->getName(0)));
    }
    std::vector<std::string> calls;
};

IDataProject* newDataProject() {
    void* out = nullptr;
    EXPECT_TRUE(VLMX_Project_CreateDataProject(IDataProject::kId, &out));
    return static_cast<IDataProject*>(out);
}

// Lists the tree as "path kind size flag", depth first in the project's order.
void listTree(IProjectDirectory* directory, std::vector<std::string>& lines) {
    // Mode 7 lists both folders and files here, as the enumeration test's counts show.
    IEnum* children = directory->enumerate(7);
    while (children->hasMore()) {
        void* out = nullptr;
        children->next(IProjectNode::kId, &out);
        auto* node = static_cast<IProjectNode*>(out);
        lines.push_back(pathOf(node) + " " + std::to_string(node->getKind()) + " " +
                        std::to_string(node->getDataSize()) + " " + std::to_string(node->getFlag()));
        // Recursion follows only nodes answering the directory face, so children appear right
        // after their folder: depth first.
        void* sub = nullptr;
        if (node->QueryInterface(IProjectDirectory::kId, &sub)) {
            listTree(static_cast<IProjectDirectory*>(sub), lines);
            static_cast<IProjectDirectory*>(sub)->Release();
        }
        node->Release();
    }
    children->Release();
}

// A project with /Music/a.mp3 (4 GiB + 1), /Music/Live/ and /b.txt.
class DataProjectTest : public ::testing::Test {
public:
    void SetUp() override {
        project = newDataProject();
        filesystem = project->getFilesystemObject();
        root = filesystem->getRoot();
        Text data("Data");
        void* component = nullptr;
        // getComponent's reference is used only for this query, so it is released right after.
        ASSERT_TRUE(project->getComponent(data)->QueryInterface(IDataComponent::kId, &component));
        this->component = static_cast<IDataComponent*>(component);
        this->component->Release();  // the getComponent reference
        music = root->createDirectory(Text("Music"), Text("null:"));
        // 1 shifted by 32, plus 1, is 4294967297, a size past 32 bits that the tree lines must
        // show in full.
        song = music->createFile(Text("a.mp3"), Text("file:///home/u/Music/a.mp3"), (int64_t{1} << 32) + 1);
        live = music->createDirectory(Text("Live"), Text("null:"));
        text = root->createFile(Text("b.txt"), Text("file:///home/u/b.txt"), 7);
        ASSERT_TRUE(music && song && live && text);
        ASSERT_TRUE(this->component->addListener(&listener));
    }
    void TearDown() override {
        // Entries are released in a fixed order and skipped when null, since a test may null song
        // or SetUp may stop early.
        for (IInterface* held : std::initializer_list<IInterface*>{music, song, live, text, root, filesystem, component, project})
            if (held)
                held->Release();
        EXPECT_EQ(listener.count(), 1);
    }
    std::vector<std::string> tree() {
        std::vector<std::string> lines;
        listTree(root, lines);
        return lines;
    }

    CRecordingListener listener;
    IDataProject* project = nullptr;
    IFilesystemObject* filesystem = nullptr;
    IProjectDirectory* root = nullptr;
    IDataComponent* component = nullptr;
    IProjectDirectory* music = nullptr;
    IProjectNode* song = nullptr;
    IProjectDirectory* live = nullptr;
    IProjectNode* text = nullptr;
};

TEST_F(DataProjectTest, EachEditGivesItsTreeAndReachesTheListenerInItsSlot) {
    const EngineTime stamp{EngineTime::kNoOffset, 132'000'000'000'000'000 + 1234};
    struct Row {
        const char* edit;
        std::function<bool(DataProjectTest&)> apply;
        bool answer;
        std::vector<std::string> calls;
        std::vector<std::string> tree;
    };
    // The tree every refused edit must leave, each line as path, kind, size and flag.
    const std::vector<std::string> unchanged = {"/Music 0 0 0", "/Music/a.mp3 1 4294967297 0", "/Music/Live 0 0 0",
                                                "/b.txt 1 7 0"};
    // Worked numbers in the rows: 5 shifted by 40 is 5497558138880, and 0xA5 reads as 165.
    // Removing b.txt reports position 1, as Music sits at 0. song is root's grandchild, so root
    // cannot remove it.
    const std::vector<Row> rows = {
        {"create a file", [](DataProjectTest& t) {
             IProjectNode* made = t.live->createFile(Text("c.wav"), Text("file:///c.wav"), 10);
             if (made) made->Release();
             return made != nullptr; },
         true, {"op3 /Music/Live /Music/Live/c.wav"},
         {"/Music 0 0 0", "/Music/a.mp3 1 4294967297 0", "/Music/Live 0 0 0", "/Music/Live/c.wav 1 10 0", "/b.txt 1 7 0"}},
        {"create a folder whose name is taken", [](DataProjectTest& t) {
             // b.txt already names a file in the root, so a folder of that name is refused and the
             // listener hears nothing.
             return t.root->createDirectory(Text("b.txt"), Text("null:")) != nullptr; },
         false, {}, unchanged},
        {"rename sets both names", [](DataProjectTest& t) {
             // -1 sets both names, so name 1 reads the new name too, and a single value change is
             // reported with what 0.
             return t.song->setName(-1, Text("z.mp3")) && take(t.song->getName(1)) == "z.mp3"; },
         true, {"op6 /Music/z.mp3 0"},
         {"/Music 0 0 0", "/Music/z.mp3 1 4294967297 0", "/Music/Live 0 0 0", "/b.txt 1 7 0"}},
        {"rename onto a sibling's name", [](DataProjectTest& t) { return t.music->setName(-1, Text("b.txt")); },
         false, {}, unchanged},
        {"remove a file", [](DataProjectTest& t) { return t.root->removeChild(t.text); },
         true, {"op7 / 1 b.txt"}, {"/Music 0 0 0", "/Music/a.mp3 1 4294967297 0", "/Music/Live 0 0 0"}},
        {"remove a folder with its tree", [](DataProjectTest& t) { return t.root->removeChild(t.music); },
         true, {"op7 / 0 Music"}, {"/b.txt 1 7 0"}},
        {"remove a node that is not a child", [](DataProjectTest& t) { return t.root->removeChild(t.song); },
         false, {}, unchanged},
        {"set the size", [](DataProjectTest& t) { return t.text->setDataSize(int64_t{5} << 40); },
         true, {"op6 /b.txt 2"},
         {"/Music 0 0 0", "/Music/a.mp3 1 4294967297 0", "/Music/Live 0 0 0", "/b.txt 1 5497558138880 0"}},
        {"a negative size", [](DataProjectTest& t) { return t.text->setDataSize(-1); }, false, {}, unchanged},
        {"set the flag", [](DataProjectTest& t) { t.song->setFlag(0xA5); return true; },
         true, {"op6 /Music/a.mp3 4"},
         {"/Music 0 0 0", "/Music/a.mp3 1 4294967297 165", "/Music/Live 0 0 0", "/b.txt 1 7 0"}},
        {"set a time", [stamp](DataProjectTest& t) { return t.live->setTime(2, &stamp); },
         true, {"op6 /Music/Live 3"}, unchanged},
        {"a time of kind 3", [stamp](DataProjectTest& t) { return t.live->setTime(3, &stamp); }, false, {}, unchanged},
        {"set the label", [](DataProjectTest& t) { return t.component->setLabel(Text("HOLIDAY")); },
         true, {"op6 / 5"}, unchanged},
        {"replace a file by a node taken out of the tree", [](DataProjectTest& t) {
             // The loose node is created in Live and taken out, then replaces b.txt in the root.
             // The listener hears add, remove and replace in that order.
             IProjectNode* loose = t.live->createFile(Text("n.txt"), Text("file:///n.txt"), 3);
             const bool replaced = t.live->removeChild(loose) && t.root->replaceChild(t.text, loose);
             loose->Release();
             return replaced; },
         true, {"op3 /Music/Live /Music/Live/n.txt", "op7 /Music/Live 0 n.txt", "op5 / b.txt n.txt"},
         {"/Music 0 0 0", "/Music/a.mp3 1 4294967297 0", "/Music/Live 0 0 0", "/n.txt 1 3 0"}},
        {"replace by the root, which would make a loop", [](DataProjectTest& t) {
             // root would become a child of its own descendant Music.
             return t.music->replaceChild(t.live, t.root); },
         false, {}, unchanged},
        {"replace by a node still in the tree", [](DataProjectTest& t) { return t.root->replaceChild(t.text, t.song); },
         false, {}, unchanged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edit);
        // Each row starts from a fresh fixture: TearDown releases the previous row's objects and
        // SetUp rebuilds them.
        TearDown();
        listener.calls.clear();
        SetUp();
        // Cleared after SetUp so only the row's own edit is compared.
        listener.calls.clear();
        EXPECT_EQ(row.apply(*this), row.answer);
        EXPECT_EQ(listener.calls, row.calls);
        EXPECT_EQ(tree(), row.tree);
    }
}

TEST_F(DataProjectTest, NamesAreKeptByteForByteAndUnsafeOnesRefused) {
    struct Row {
        std::string name;
        bool taken;
    };
    // Backslashes, newlines and bytes that are not UTF-8 are kept. Empty, dot, dot-dot and names
    // containing a slash are refused.
    const Row rows[] = {
        {"back\\slash", true}, {"new\nline", true}, {"latin\xE9\xFF", true}, {"tr\xC3\xA8s", true},
        {"", false},           {".", false},        {"..", false},           {"a/b", false},
        {"/", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IProjectNode* file = live->createFile(Text(row.name), Text("file:///x"), 1);
        ASSERT_EQ(file != nullptr, row.taken);
        if (!file)
            continue;
        // Both names read back byte for byte as given.
        EXPECT_EQ(take(file->getName(0)), row.name);
        EXPECT_EQ(take(file->getName(1)), row.name);
        EXPECT_TRUE(live->removeChild(file));
        file->Release();
    }
}

TEST_F(DataProjectTest, NamesAreFoundAfterEveryEditThatChangesThem) {
    // name: the child findChild gives for it, "" for none.
    const auto found = [&](IProjectDirectory* directory, const char* name) {
        // findChild is given a Text temporary, which lives only for this call.
        IProjectNode* node = directory->findChild(Text(name));
        const std::string text = node ? take(node->getName(0)) : "";
        if (node)
            node->Release();
        return text;
    };
    EXPECT_EQ(found(root, "b.txt"), "b.txt");
    ASSERT_TRUE(text->setName(1, Text("user name.txt")));
    // findChild also matches the user name, name 1, while getName(0) still gives the disc name
    // b.txt.
    EXPECT_EQ(found(root, "user name.txt"), "b.txt");
    ASSERT_TRUE(text->setName(-1, Text("c.txt")));
    // Setting both names with -1 drops the old disc and user names from lookup.
    EXPECT_EQ(found(root, "b.txt"), "");
    EXPECT_EQ(found(root, "user name.txt"), "");
    EXPECT_EQ(found(root, "c.txt"), "c.txt");
    // The old name is free again, the new one taken.
    IProjectNode* again = root->createFile(Text("b.txt"), Text("file:///b"), 1);
    ASSERT_TRUE(again);
    // c.txt is now taken, so creation gives null.
    EXPECT_EQ(root->createFile(Text("c.txt"), Text("file:///c"), 1), nullptr);
    EXPECT_TRUE(root->removeChild(again));
    again->Release();
    EXPECT_EQ(found(root, "b.txt"), "");
    // A disc name goes before another child's user name.
    IProjectNode* other = root->createFile(Text("d.txt"), Text("file:///d"), 1);
    ASSERT_TRUE(other->setName(1, Text("c.txt")));
    // text's disc name c.txt is found ahead of other's user name c.txt.
    EXPECT_EQ(found(root, "c.txt"), "c.txt");
    EXPECT_TRUE(root->removeChild(text));
    // With text removed, other's user name is the only match.
    EXPECT_EQ(found(root, "c.txt"), "d.txt");
    other->Release();
    // Many children are found by name.
    for (int index = 0; index < 2000; ++index) {
        IProjectNode* file = live->createFile(Text("f" + std::to_string(index)), Text("file:///f"), 1);
        ASSERT_TRUE(file);
        file->Release();
    }
    // Lookup still finds a child among 2000 and refuses a duplicate name.
    EXPECT_EQ(found(live, "f1999"), "f1999");
    EXPECT_EQ(live->createFile(Text("f7"), Text("file:///f"), 1), nullptr);
    listener.calls.clear();
}

TEST_F(DataProjectTest, TimesKeepTheirKindAndEveryOtherKindReadsTheCreationTime) {
    // Each of kinds 0 to 2 gets its own time and offset, so a mix-up would show.
    const EngineTime times[3] = {{0, 1}, {3'600'000'000'000, 2}, {EngineTime::kNoOffset, 3}};
    for (int32_t kind = 0; kind < 3; ++kind)
        ASSERT_TRUE(song->setTime(kind, &times[kind]));
    EngineTime out{};
    for (int32_t kind : {0, 1, 2, 7, -1}) {
        // Kinds 0 and 2 read their own time; every other kind, here 1, 7 and -1, reads kind 1's
        // time.
        const EngineTime& expected = times[(kind == 0 || kind == 2) ? kind : 1];
        // getTime returns the same pointer it was given.
        EXPECT_EQ(song->getTime(&out, kind), &out);
        EXPECT_EQ(out.utcNs, expected.utcNs) << kind;
        EXPECT_EQ(out.utcOffsetNs, expected.utcOffsetNs) << kind;
    }
}

TEST_F(DataProjectTest, EnumerationsTakeTheKindsOfTheirMode) {
    // Root holds one folder and one file: modes 1 and 2 give one each, 3 and 7 give both, and 4
    // and 0 give none.
    for (auto [mode, count] : {std::pair{1, 1}, {2, 1}, {3, 2}, {4, 0}, {7, 2}, {0, 0}}) {
        IEnum* children = root->enumerate(mode);
        EXPECT_EQ(children->getCount(), count) << mode;
        children->Release();
    }
    void* out = nullptr;
    EXPECT_FALSE(song->QueryInterface(IProjectDirectory::kId, &out));
    // A file answers neither the directory face nor the copy-mark id.
    EXPECT_FALSE(song->QueryInterface(CProjectNode::kCopyMarkId, &out));
    // A file answers no directory face, so even a cast one cannot grow children.
    EXPECT_EQ(static_cast<IProjectDirectory*>(song)->createFile(Text("x"), Text("y"), 1), nullptr);
}

TEST_F(DataProjectTest, TheFilesystemObjectKeepsKnownNamesOnceAndTheLabel) {
    // The repeated Joliet still returns true but is stored once.
    for (const char* name : {"Joliet", "ISO9660-Level 1", "UDF 2.60", "Joliet", "DiscTypeAppropriate.Secondary"})
        EXPECT_TRUE(filesystem->addName(Text(name))) << name;
    // Matching is case-sensitive and only known names are taken, so lowercase joliet, UDF 3.00 and
    // the empty name fail.
    for (const char* name : {"joliet", "UDF 3.00", ""})
        EXPECT_FALSE(filesystem->addName(Text(name))) << name;
    std::vector<std::string> names;
    for (int32_t index = 0; index < filesystem->getNameCount(); ++index)
        names.push_back(take(filesystem->getName(index)));
    EXPECT_EQ(names, (std::vector<std::string>{"Joliet", "ISO9660-Level 1", "UDF 2.60",
                                               "DiscTypeAppropriate.Secondary"}));
    // An index past the last name gives null.
    EXPECT_EQ(filesystem->getName(4), nullptr);
    filesystem->clearNames();
    EXPECT_EQ(filesystem->getNameCount(), 0);

    EXPECT_TRUE(component->setLabel(Text("MY DISC")));
    EXPECT_EQ(take(filesystem->getLabel()), "MY DISC");
    EXPECT_EQ(take(component->getLabel()), "MY DISC");
    EXPECT_EQ(take(component->getComponentName()), "Data");
    // SetUp already registered the listener, so adding it again fails.
    EXPECT_FALSE(component->addListener(&listener));
    EXPECT_TRUE(component->removeListener(&listener));
    EXPECT_FALSE(component->removeListener(&listener));
    EXPECT_EQ(listener.count(), 1);
    // Re-added so the fixture ends with the listener registered, as in every other test.
    ASSERT_TRUE(component->addListener(&listener));
}

TEST_F(DataProjectTest, TheCreatorFaceGivesTheSourceAsALocatorAndSharesTheNodesCount) {
    void* out = nullptr;
    ASSERT_TRUE(song->QueryInterface(IFilesystemObjectCreator::kId, &out));
    auto* creator = static_cast<IFilesystemObjectCreator*>(out);
    IInterface* source = creator->getSource();
    ASSERT_NE(source, nullptr);
    void* locator = nullptr;
    ASSERT_TRUE(source->QueryInterface(IReadStreamLocator::kId, &locator));
    // The locator's name is the source URI given when the file was created.
    EXPECT_EQ(take(static_cast<IReadStreamLocator*>(locator)->getName()), "file:///home/u/Music/a.mp3");
    static_cast<IReadStreamLocator*>(locator)->Release();
    source->Release();

    // The face leads back to the node, and the node outlives its removal
    // while the face is held.
    void* node = nullptr;
    ASSERT_TRUE(creator->QueryInterface(IProjectNode::kId, &node));
    // The node face is the same pointer as song.
    EXPECT_EQ(node, static_cast<void*>(song));
    static_cast<IProjectNode*>(node)->Release();
    // After removal and the release of song, the creator still holds the node, so getSource keeps
    // working.
    EXPECT_TRUE(music->removeChild(song));
    song->Release();
    song = nullptr;
    creator->getSource()->Release();
    creator->Release();

    // A file created with a null source gives a creator whose getSource is null.
    IProjectNode* sourceless = root->createFile(Text("empty"), nullptr, 0);
    ASSERT_TRUE(sourceless->QueryInterface(IFilesystemObjectCreator::kId, &out));
    EXPECT_EQ(static_cast<IFilesystemObjectCreator*>(out)->getSource(), nullptr);
    static_cast<IFilesystemObjectCreator*>(out)->Release();
    sourceless->Release();
}

TEST(DataProjectEntryPointTest, DataProjectsAnswerBothIdsAndKeepTheirKind) {
    void* out = nullptr;
    // Created through the IProject id, the object still answers IDataProject.
    ASSERT_TRUE(VLMX_Project_CreateDataProject(IProject::kId, &out));
    auto* project = static_cast<IProject*>(out);
    void* data = nullptr;
    ASSERT_TRUE(project->QueryInterface(IDataProject::kId, &data));
    // A plain data project has data kind 0 and needs no finalizing; data kind 3 from the Ex entry
    // point does.
    EXPECT_EQ(static_cast<IDataProject*>(data)->getDataKind(), 0);
    EXPECT_FALSE(project->requiresFinalizing());
    EXPECT_EQ(take(project->getSubType()), "");
    EXPECT_TRUE(project->setSubType(Text("project.subtype.pp.video_ts")));
    EXPECT_EQ(take(project->getSubType()), "project.subtype.pp.video_ts");
    IOptions* options = project->getOptions();
    ASSERT_NE(options, nullptr);
    options->Release();
    // Lowercase data, Audio and the empty name each give no component.
    for (const char* name : {"data", "Audio", ""})
        EXPECT_EQ(project->getComponent(Text(name)), nullptr) << name;
    static_cast<IDataProject*>(data)->Release();
    project->Release();

    ASSERT_TRUE(VLMX_Project_CreateDataExProject(IDataProject::kId, &out, 3));
    EXPECT_EQ(static_cast<IDataProject*>(out)->getDataKind(), 3);
    EXPECT_TRUE(static_cast<IDataProject*>(out)->requiresFinalizing());
    static_cast<IDataProject*>(out)->Release();

    // Kind 5 is refused with an invalid-argument error, and out is set to null.
    EXPECT_FALSE(VLMX_Project_CreateDataExProject(IDataProject::kId, &out, 5));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    // An unknown interface id fails too and also nulls out.
    EXPECT_FALSE(VLMX_Project_CreateDataProject(12345, &out));
    EXPECT_EQ(out, nullptr);
    // Audio projects are refused with a not-supported error.
    EXPECT_FALSE(VLMX_Project_CreateAudioProject(IProject::kId, &out));
    EXPECT_EQ(VLMX_GetLastError(), kResultNotSupported);
}

}  // namespace
}  // namespace vlmx::engine
