/*
 * Checks the project volume end to end. Edits made through its directory and file faces must show
 * up both in the project tree and in the calls received by a recording listener on the project's
 * "Data" component. SetUp attaches a fresh project through the layer face with the volume active.
 * Tests keep handed-out nodes by name so that TearDown can release them. Further tests cover
 * sizes, times, labels, flags, file-system names, enumerators, a second volume on the same
 * project, creator listeners and a file system made without the engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "disc_filesystems/project/IP2VLayer.h"
#include "disc_filesystems/project/IP2VNode.h"
#include "disc_filesystems/project/projectVolumes.h"
#include "projectTestSupport.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDataComponent.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IDiscImageCreatorListener.h"
#include "vlmx/IFile.h"
#include "vlmx/IFilesystem.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IISOVolume.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/entryPoints.h"

using namespace vlmx;
using namespace projecttest;

namespace {

// A data project shown through a project volume whose flags apply, with a
// listener on its "Data" component.
class ProjectVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VLMX_GetMan());
        ASSERT_TRUE(VLMX_Project_CreateDataProject(IDataProject::kId, reinterpret_cast<void**>(&project)));
        volume = createProjectVolume(nullptr);
        ASSERT_TRUE(volume);
        ASSERT_TRUE(volume->QueryInterface(IP2VLayer::kId, reinterpret_cast<void**>(&layer)));
        // Made active before the project is attached; FlagsSelectTheFileSystemNames later switches
        // it off to show that flags then stop reaching the names.
        layer->setActive(true);
        ASSERT_TRUE(layer->setProject(project));
        root = volume->getRootDirectory();
        ASSERT_TRUE(root);
        IInterface* component = project->getComponent(Text("Data"));
        ASSERT_TRUE(component);
        ASSERT_TRUE(component->QueryInterface(IDataComponent::kId, reinterpret_cast<void**>(&data)));
        component->Release();
        // From here on, every change reaches the listener, and each test drains what it gathers.
        ASSERT_TRUE(data->addListener(&listener));
    }

    void TearDown() override {
        // Kept nodes are released first, before the root, the volume and the project.
        for (auto& [name, node] : nodes)
            node->Release();
        if (data) {
            // Removed before the component is released, so the component no longer refers to this
            // fixture's listener once the test ends.
            data->removeListener(&listener);
            data->Release();
        }
        release(root);
        release(layer);
        release(volume);
        release(project);
        EXPECT_EQ(listener.count, 1);
    }

    // The directory kept under that name ("" the root), no reference added.
    IDirectory* directory(const std::string& name) {
        if (name.empty())
            return root;
        IDirectory* found = nullptr;
        nodes.at(name)->QueryInterface(IDirectory::kId, reinterpret_cast<void**>(&found));
        // Giving back the query's reference at once is fine: the map still holds one, so the
        // pointer stays valid.
        found->Release();
        return found;
    }

    // Keeps a node handed out with a reference under a name.
    void keep(const std::string& name, INode* node) {
        ASSERT_TRUE(node) << name;
        // Names are fixed at creation, so "docs" still finds the folder after it is renamed to
        // papers.
        nodes[name] = node;
    }

    std::vector<std::string> filesystemNames() {
        std::vector<std::string> names;
        IFilesystemObject* filesystem = project->getFilesystemObject();
        for (int32_t index = 0; index < filesystem->getNameCount(); ++index)
            names.push_back(take(filesystem->getName(index)));
        filesystem->Release();
        return names;
    }

    IDataProject* project = nullptr;
    IISOVolume* volume = nullptr;
    IP2VLayer* layer = nullptr;
    IDirectory* root = nullptr;
    IDataComponent* data = nullptr;
    CRecordingListener listener;
    std::map<std::string, INode*> nodes;
};

// The builder reads the nanoseconds as unsigned, which reaches past 2100.
EngineTime timeOf(uint64_t fileTime) {
    // fileTime counts 100 ns units, so multiplying by 100 gives nanoseconds. 132000000000000000
    // becomes 1.32e19, above the int64 maximum of about 9.22e18, so it is stored wrapped and reads
    // back right only as unsigned.
    return EngineTime{EngineTime::kNoOffset, static_cast<int64_t>(fileTime * 100)};
}

TEST_F(ProjectVolumeTest, EditsThroughTheVolumeGiveTheProjectTreeAndReachTheListener) {
    struct Edit {
        const char* what;
        std::function<void()> apply;
        std::vector<std::string> tree;
        std::vector<std::string> calls;
    };
    // Edits run in order, each on the tree the previous one left. A creation logs op3 with its
    // parent and new path, a change logs op6 with a path and a number, and a removal logs op7 with
    // the parent and the old name.
    const Edit edits[] = {
        {"create a folder", [&] { keep("docs", root->createDirectory(Text("docs"))); }, {"/docs/"}, {"op3 / /docs"}},
        {"create a file",
         [&] {
             IReadStream* stream = sourceStream("file:///src/notes/a.txt", 10);
             keep("a", directory("docs")->createFile(Text("a.txt"), stream));
             stream->Release();
         },
         {"/docs/", "/docs/a.txt 10"},
         {"op3 /docs /docs/a.txt"}},
        {"create a second file",
         [&] {
             IReadStream* stream = sourceStream("file:///src/notes/b.bin", 4096);
             keep("b", directory("docs")->createFile(Text("b.bin"), stream));
             stream->Release();
         },
         {"/docs/", "/docs/a.txt 10", "/docs/b.bin 4096"},
         {"op3 /docs /docs/b.bin"}},
        {"create a file in the root",
         [&] {
             IReadStream* stream = sourceStream("file:///top.txt", 7);
             keep("top", root->createFile(Text("top.txt"), stream));
             stream->Release();
         },
         {"/docs/", "/docs/a.txt 10", "/docs/b.bin 4096", "/top.txt 7"},
         {"op3 / /top.txt"}},
        {"rename a file",
         [&] { EXPECT_TRUE(nodes.at("a")->rename(Text("renamed.txt"))); },
         {"/docs/", "/docs/renamed.txt 10", "/docs/b.bin 4096", "/top.txt 7"},
         {"op6 /docs/renamed.txt 0"}},
        {"rename a folder",
         [&] { EXPECT_TRUE(nodes.at("docs")->rename(Text("papers"))); },
         {"/papers/", "/papers/renamed.txt 10", "/papers/b.bin 4096", "/top.txt 7"},
         {"op6 /papers 0"}},
        {"a rename to a name with a slash is refused",
         [&] { EXPECT_FALSE(nodes.at("b")->rename(Text("x/y"))); },
         {"/papers/", "/papers/renamed.txt 10", "/papers/b.bin 4096", "/top.txt 7"},
         {}},
        {"set a time",
         [&] {
             const EngineTime time = timeOf(132000000000000000);
             EXPECT_TRUE(nodes.at("b")->setTime(1, &time));
         },
         {"/papers/", "/papers/renamed.txt 10", "/papers/b.bin 4096", "/top.txt 7"},
         {"op6 /papers/b.bin 3"}},
        {"a time of another kind is refused",
         [&] {
             const EngineTime time = timeOf(1);
             EXPECT_FALSE(nodes.at("b")->setTime(3, &time));
         },
         {"/papers/", "/papers/renamed.txt 10", "/papers/b.bin 4096", "/top.txt 7"},
         {}},
        {"set the label",
         [&] { EXPECT_TRUE(volume->setLabel(Text("MY_DISC"))); },
         {"/papers/", "/papers/renamed.txt 10", "/papers/b.bin 4096", "/top.txt 7"},
         {"op6 / 5"}},
        {"set a flag", [&] { nodes.at("top")->setFlag(1); },
         {"/papers/", "/papers/renamed.txt 10", "/papers/b.bin 4096", "/top.txt 7 flag 1"},
         {"op6 /top.txt 4"}},
        {"remove a file",
         [&] { EXPECT_TRUE(directory("docs")->remove(nodes.at("a"))); },
         {"/papers/", "/papers/b.bin 4096", "/top.txt 7 flag 1"},
         {"op7 /papers 0 renamed.txt"}},
        {"removing a node that is not a child changes nothing",
         [&] {
             // b lives in papers and a was already removed, so neither is a child here; the map
             // still holds both, so the pointers stay valid.
             EXPECT_FALSE(root->remove(nodes.at("b")));
             EXPECT_FALSE(directory("docs")->remove(nodes.at("a")));
             EXPECT_FALSE(root->remove(nullptr));
         },
         {"/papers/", "/papers/b.bin 4096", "/top.txt 7 flag 1"},
         {}},
        {"a file without a source is refused",
         [&] {
             // Unlike the streams sourceStream gives, this zero stream carries no source, and
             // createFile must refuse it.
             IReadStream* plain = VLMX_GetMan()->createZeroStream(3, nullptr);
             EXPECT_EQ(root->createFile(Text("plain"), plain), nullptr);
             plain->Release();
         },
         {"/papers/", "/papers/b.bin 4096", "/top.txt 7 flag 1"},
         {}},
        {"a taken name is refused",
         [&] {
             // papers and top.txt both exist in the root, so a folder or a file of either name is
             // refused.
             EXPECT_EQ(root->createDirectory(Text("papers")), nullptr);
             IReadStream* stream = sourceStream("file:///other.txt", 1);
             EXPECT_EQ(root->createFile(Text("top.txt"), stream), nullptr);
             stream->Release();
         },
         {"/papers/", "/papers/b.bin 4096", "/top.txt 7 flag 1"},
         {}},
        {"remove a folder with its files",
         [&] { EXPECT_TRUE(root->remove(nodes.at("docs"))); },
         {"/top.txt 7 flag 1"},
         {"op7 / 0 papers"}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply();
        EXPECT_EQ(treeOf(root), edit.tree);
        // Draining empties the log, so each edit is checked against only its own calls.
        EXPECT_EQ(listener.drain(), edit.calls);
    }
}

TEST_F(ProjectVolumeTest, SizesTimesAndTheLabelReadBack) {
    IDirectory* music = root->createDirectory(Text("music"));
    IReadStream* first = sourceStream("file:///m/one.flac", 1000);
    IReadStream* second = sourceStream("file:///m/two.flac", 24);
    IFile* one = music->createFile(Text("one.flac"), first);
    IFile* two = music->createFile(Text("two.flac"), second);
    IReadStream* third = sourceStream("file:///x", 5);
    IFile* loose = root->createFile(Text("x"), third);

    EXPECT_EQ(one->getDataSize(), 1000);
    EXPECT_EQ(one->getTotalSize(), 1000);
    EXPECT_EQ(music->getDataSize(), 0);
    // music's two files give 1000 + 24 = 1024, and the root adds the loose file's 5 bytes for
    // 1029; a folder's own data size is 0.
    EXPECT_EQ(music->getTotalSize(), 1024);
    EXPECT_EQ(root->getTotalSize(), 1029);

    const EngineTime written = timeOf(132537600000000000);
    const EngineTime created = timeOf(132000000000000000);
    const EngineTime read = timeOf(133000000000000000);
    EXPECT_TRUE(one->setTime(0, &written));
    EXPECT_TRUE(one->setTime(1, &created));
    EXPECT_TRUE(one->setTime(2, &read));
    EngineTime out{};
    // Kinds 0, 1 and 2 each keep their own time.
    EXPECT_EQ(one->getTime(&out, 0)->utcNs, written.utcNs);
    EXPECT_EQ(one->getTime(&out, 1)->utcNs, created.utcNs);
    EXPECT_EQ(one->getTime(&out, 2)->utcNs, read.utcNs);
    // Any other kind reads the creation time.
    EXPECT_EQ(one->getTime(&out, 7)->utcNs, created.utcNs);

    // The first file of a folder names the folder its files come from.
    IP2VNode* face = nullptr;
    ASSERT_TRUE(music->QueryInterface(IP2VNode::kId, reinterpret_cast<void**>(&face)));
    IProjectNode* projectNode = face->getProjectNode();
    IProjectDirectory* projectMusic = nullptr;
    ASSERT_TRUE(projectNode->QueryInterface(IProjectDirectory::kId, reinterpret_cast<void**>(&projectMusic)));
    EXPECT_EQ(take(projectMusic->getSourceFolder()), "file:///m/");
    EXPECT_EQ(take(projectNode->getSource()), "null:");

    // Before any label is set, the label reads "<null>".
    EXPECT_EQ(take(volume->getLabel()), "<null>");
    EXPECT_TRUE(volume->setLabel(Text("HOLIDAY")));
    EXPECT_EQ(take(volume->getLabel()), "HOLIDAY");

    IDirectory* parent = one->getParent();
    EXPECT_EQ(parent, music);
    release(parent);
    // The root has no parent, so getParent gives null and no reference to release.
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_FALSE(one->getCopyFlag());

    for (IInterface* object : std::vector<IInterface*>{projectMusic, projectNode, face, loose, third, two, one, second,
                                                        first, music})
        object->Release();
    // Calls gathered here are dropped, since this test does not check them.
    listener.drain();
}

TEST_F(ProjectVolumeTest, FlagsSelectTheFileSystemNames) {
    struct Row {
        int32_t flags;
        std::vector<std::string> names;
        bool joliet;
    };
    const Row rows[] = {
        {0x3000000, {"DiscTypeAppropriate.Primary", "DiscTypeAppropriate.Secondary"}, false},
        {9, {"Joliet", "ISO9660-Level 1"}, true},
        {3, {"ISO9660-Level 1"}, false},
        // One UDF revision keeps its own name; several leave it to the creator.
        {0x200, {"UDF 2.00"}, false},
        {0x300, {"UDF"}, false},
    };
    for (const Row& row : rows) {
        // getFlags gives back exactly the value set, and the names follow: 0x200 is one UDF
        // revision and 0x300 is two, hence plain "UDF". Only 9 carries the Joliet bit 0x8.
        EXPECT_TRUE(volume->setFlags(row.flags));
        EXPECT_EQ(volume->getFlags(), row.flags);
        EXPECT_EQ(filesystemNames(), row.names) << std::hex << row.flags;
        EXPECT_EQ(volume->hasJoliet(), row.joliet) << std::hex << row.flags;
    }
    // Switched off, the flags are kept but the names stay.
    layer->setActive(false);
    EXPECT_TRUE(volume->setFlags(4));
    EXPECT_EQ(volume->getFlags(), 4);
    EXPECT_EQ(filesystemNames(), std::vector<std::string>{"UDF"});
}

TEST_F(ProjectVolumeTest, EnumeratorsListByKindAndRefuseOtherKinds) {
    IDirectory* sub = root->createDirectory(Text("sub"));
    IReadStream* stream = sourceStream("file:///f", 1);
    IFile* file = root->createFile(Text("f"), stream);
    IDirectory* second = root->createDirectory(Text("sub2"));

    // Kinds 0 and 4 fall outside 1 (folders), 2 (files) and 3 (all), and give null.
    EXPECT_EQ(root->enumerate(0), nullptr);
    EXPECT_EQ(root->enumerate(4), nullptr);
    struct Row {
        int32_t kind;
        int32_t count;
        int32_t id;
    };
    // The root holds sub, sub2 and f: two folders, one file, three children in all.
    for (const Row& row : {Row{1, 2, IDirectory::kId}, Row{2, 1, IFile::kId}, Row{3, 3, INode::kId}}) {
        IEnum* children = root->enumerate(row.kind);
        ASSERT_TRUE(children);
        EXPECT_EQ(children->getCount(), row.count);
        int32_t seen = 0;
        void* out = nullptr;
        while (children->next(row.id, &out)) {
            static_cast<IInterface*>(out)->Release();
            ++seen;
        }
        EXPECT_EQ(seen, row.count) << row.kind;
        EXPECT_FALSE(children->hasMore());
        // After reset, a clone must still give a child on its first next.
        EXPECT_TRUE(children->reset());
        IEnum* copy = children->clone();
        EXPECT_TRUE(copy->next(row.id, &out));
        static_cast<IInterface*>(out)->Release();
        copy->Release();
        children->Release();
    }
    for (IInterface* object : std::vector<IInterface*>{second, file, stream, sub})
        object->Release();
    listener.drain();
}

TEST_F(ProjectVolumeTest, AttachingMirrorsAnExistingTree) {
    IDirectory* sub = root->createDirectory(Text("deep"));
    IDirectory* deeper = sub->createDirectory(Text("er"));
    IReadStream* stream = sourceStream("file:///d/e.txt", 12);
    IFile* file = deeper->createFile(Text("e.txt"), stream);
    const std::vector<std::string> tree = treeOf(root);

    IISOVolume* other = createProjectVolume(nullptr);
    IP2VLayer* otherLayer = nullptr;
    ASSERT_TRUE(other->QueryInterface(IP2VLayer::kId, reinterpret_cast<void**>(&otherLayer)));
    // Before attaching, the second volume has no root, refuses a label and reports no Joliet.
    EXPECT_EQ(other->getRootDirectory(), nullptr);
    EXPECT_FALSE(other->setLabel(Text("x")));
    EXPECT_FALSE(other->hasJoliet());
    ASSERT_TRUE(otherLayer->setProject(project));
    IDataProject* shown = otherLayer->getProject();
    EXPECT_EQ(shown, project);
    release(shown);
    IDirectory* otherRoot = other->getRootDirectory();
    // Attached to the same project, it mirrors the tree built through the first volume, and its
    // total size is e.txt's 12 bytes.
    EXPECT_EQ(treeOf(otherRoot), tree);
    EXPECT_EQ(otherRoot->getTotalSize(), 12);

    // Detached, the volume shows nothing; a root still held stays usable.
    ASSERT_TRUE(otherLayer->setProject(nullptr));
    EXPECT_EQ(other->getRootDirectory(), nullptr);
    EXPECT_EQ(treeOf(otherRoot), tree);
    for (IInterface* object : std::vector<IInterface*>{otherRoot, otherLayer, other, file, stream, deeper, sub})
        object->Release();
    listener.drain();
}

// A creator listener that refuses projects while told to.
class CRefusingListener final : public TCountedFake<vlmx::IDiscImageCreatorListener> {
public:
    bool acceptsProject(IInterface*) override { return accept; }
    void setProject(IInterface* project) override { told = project; }
    // A value that grows by 2048 for each file and each directory.
    int64_t getCreatorValue(int32_t files, int32_t directories) override { return 2048 * (files + directories); }
    bool assignMedium(IInterface*) override { return true; }
    bool checkMedium(IInterface*) override { return false; }
    IInterface* getCurrentObject() override { return nullptr; }

    bool accept = false;
    IInterface* told = nullptr;
};

TEST_F(ProjectVolumeTest, AListenerThatRefusesTheProjectKeepsTheVolumeAsItWas) {
    CRefusingListener creator;
    // Refused: no listener is kept, and without one the creator value is 0.
    EXPECT_FALSE(layer->setListener(&creator));
    EXPECT_EQ(layer->getListener(), nullptr);
    EXPECT_EQ(volume->getCreatorValue(1, 1), 0);

    creator.accept = true;
    ASSERT_TRUE(layer->setListener(&creator));
    EXPECT_EQ(creator.told, project);
    // Forwarded to the listener: 1 file and 2 directories give 3 * 2048 = 6144.
    EXPECT_EQ(volume->getCreatorValue(1, 2), 3 * 2048);
    EXPECT_FALSE(volume->prepare(0));

    IDataProject* other = nullptr;
    ASSERT_TRUE(VLMX_Project_CreateDataProject(IDataProject::kId, reinterpret_cast<void**>(&other)));
    creator.accept = false;
    // Once the attached listener refuses, a new project is refused too, and the old one stays
    // attached.
    EXPECT_FALSE(layer->setProject(other));
    IDataProject* shown = layer->getProject();
    EXPECT_EQ(shown, project);
    release(shown);
    // Cleared before creator, a local, goes out of scope, so the volume keeps no pointer to it.
    ASSERT_TRUE(layer->setListener(nullptr));
    other->Release();
    EXPECT_EQ(creator.count, 1);
}

TEST_F(ProjectVolumeTest, TheEnginesDataCreatorSizesTheImageThroughTheVolume) {
    IDiscImageCreatorFactory* factory = VLMX_CreateMSISODiscImageCreatorFactory();
    ASSERT_TRUE(factory);
    // The engine's own ISO creator for this project, used through its listener face to size the
    // image.
    IInterface* creator = factory->CreateCreator(project, 0);
    factory->Release();
    ASSERT_TRUE(creator);
    IDiscImageCreatorListener* sizer = nullptr;
    ASSERT_TRUE(creator->QueryInterface(IDiscImageCreatorListener::kId, reinterpret_cast<void**>(&sizer)));
    creator->Release();
    ASSERT_TRUE(layer->setListener(sizer));

    const int64_t empty = volume->getCreatorValue(0, 0);
    EXPECT_GT(empty, 0);
    EXPECT_EQ(empty % 2048, 0);
    // With no files, the volume's value is exactly the creator's own, a whole number of 2048-byte
    // blocks.
    EXPECT_EQ(empty, sizer->getCreatorValue(0, 0));
    IReadStream* stream = sourceStream("file:///src/notes/ten.bin", 10 * 1024);
    keep("ten", root->createFile(Text("ten.bin"), stream));
    stream->Release();
    const int64_t withFile = volume->getCreatorValue(0, 0);
    EXPECT_GE(withFile - empty, 10 * 1024) << "the file's five blocks, read from no source";
    EXPECT_EQ(withFile % 2048, 0);

    // Cleared before the sizer's reference is given back.
    ASSERT_TRUE(layer->setListener(nullptr));
    sizer->Release();
}

TEST(ProjectFilesystemTest, AFileSystemWithoutTheEngineMakesNoVolume) {
    // Made with a null argument; each of the three volume makers must then give null.
    IFilesystem* filesystem = createProjectFilesystem(nullptr);
    ASSERT_TRUE(filesystem);
    EXPECT_EQ(filesystem->createVolume(nullptr), nullptr);
    EXPECT_EQ(filesystem->createVolumeOnMedium(nullptr, nullptr), nullptr);
    EXPECT_EQ(filesystem->openVolumeFromStream(nullptr, nullptr), nullptr);
    filesystem->Release();
}

}  // namespace
