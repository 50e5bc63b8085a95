// The data-disc creator: the factory makes it for data projects only, and
// its size estimate equals, to the block, the length of the image the
// builder composes from the same tree read from disk.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "creator/CDataDiscImageCreator.h"
#include "creator/projectTreeSupport.h"
#include "creator/volumeOptions.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "dvdFolderTestSupport.h"
#include "fakes/TCountedFake.h"
#include "manager/CEngine.h"
#include "manager/CManager.h"
#include "streams/streamFactories.h"
#include "vlmx/IDataDiscImageCreatorOptions.h"
#include "vlmx/IDiscImageCapacity.h"
#include "vlmx/IDiscImageCreator.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IDiscImageCreatorListener.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IFile.h"
#include "vlmx/IReadStream.h"

namespace vlmx::engine {
namespace {

using projectTree::CScratchFolder;
using projectTree::Entry;

// Two to the power 30 bytes, used to size a sparse file past 4 GiB, beyond what 32-bit byte counts
// can hold.
constexpr int64_t kGiB = int64_t{1} << 30;

// The creator the data factory makes for the project, as its listener side.
IDiscImageCreatorListener* creatorFor(IInterface* project) {
    // THold releases what it holds when it goes out of scope; if the factory is null, the creator
    // and the answer are null too.
    THold<IDiscImageCreatorFactory> factory(VLMX_CreateMSISODiscImageCreatorFactory());
    THold<IInterface> creator(factory ? factory->CreateCreator(project, 0) : nullptr);
    IDiscImageCreatorListener* listener = nullptr;
    if (creator)
        creator->QueryInterface(IDiscImageCreatorListener::kId, reinterpret_cast<void**>(&listener));
    return listener;
}

// The builder's volume, prepared, for the tree straight from disk, as a
// caller of the volume would build it (one reference; null when prepare
// fails). Its image stream reads the volume's buffers: the volume must live
// while the image is read.
CISOVolume* composeFromDisk(const std::filesystem::path& folder, const std::vector<Entry>& entries,
                             int32_t options, const std::string& label) {
    // The volume is built with the same options the creator reports, so the two images should
    // match to the block.
    THold<CISOVolume> volume(new CISOVolume(CEngine::getManager(), nullptr, nullptr, options, 0));
    THold<IString> labelText(projectTree::text(label));
    volume->setLabel(labelText.get());
    std::map<std::string, IDirectory*> folders;
    folders[""] = volume->getRootDirectory();
    for (const Entry& entry : entries) {
        // Folder entries end in '/', which is trimmed: "docs/deeper/" becomes "docs/deeper", its
        // parent "docs" and its name "deeper".
        std::string path = projectTree::isFolder(entry) ? entry.path.substr(0, entry.path.size() - 1) : entry.path;
        const size_t slash = path.rfind('/');
        // A parent folder must appear among the entries before anything inside it, or this lookup
        // finds no directory.
        IDirectory* parent = folders[slash == std::string::npos ? "" : path.substr(0, slash)];
        THold<IString> name(projectTree::text(path.substr(slash == std::string::npos ? 0 : slash + 1)));
        if (projectTree::isFolder(entry)) {
            folders[path] = parent->createDirectory(name.get());
            continue;
        }
        // The file's data is read from the copy that makeProject wrote under the folder.
        THold<IReadStream> data(createFileReadStream((folder / entry.path).c_str(), nullptr));
        THold<IFile> file(parent->createFile(name.get(), data.get()));
    }
    // Every directory reference, the root's included, is released once all entries are added.
    for (auto& [path, directory] : folders)
        directory->Release();
    // On success, release() hands the single reference to the caller; on failure the hold frees
    // the volume.
    return volume->prepare(0) ? volume.release() : nullptr;
}

// Combines the DVD folder files from goodFolder with an empty AUDIO_TS and a loose text file.
std::vector<Entry> videoFolderTree() {
    std::vector<Entry> entries{{"VIDEO_TS/"}, {"AUDIO_TS/"}, {"README.TXT", 700}};
    for (const auto& [name, bytes] : dvdFolderTest::goodFolder(600))
        entries.push_back({"VIDEO_TS/" + name, static_cast<int64_t>(bytes.size()), bytes});
    return entries;
}

// 300 long names with sizes from 0 to 299 * 97 = 29003 bytes fill a directory across many blocks.
std::vector<Entry> wideFolderTree() {
    std::vector<Entry> entries{{"many/"}};
    for (int i = 0; i < 300; ++i)
        entries.push_back({"many/a file with a rather long name number " + std::to_string(i) + ".dat", i * 97});
    return entries;
}

struct Tree {
    const char* name;
    std::vector<Entry> entries;
    bool videoFolder;
};

// The vector is static so that the test body and the name generator index the same trees.
const std::vector<Tree>& trees() {
    static const std::vector<Tree> all{
        {"Empty", {}, false},
        {"Flat", {{"empty.bin", 0}, {"one.bin", 1}, {"sector.bin", 2048}, {"odd.bin", 5000}}, false},
        {"Nested",
         {{"docs/"},
          {"docs/Ärger und Übermut in langen Namen.txt", 3000},
          {"docs/deeper/"},
          {"docs/deeper/deepest/"},
          {"docs/deeper/deepest/leaf.txt", 10},
          {"docs/deeper/sibling.txt", 4096},
          {"empty folder/"}},
         false},
        {"VideoFolder", videoFolderTree(), true},
        {"WideFolder", wideFolderTree(), false},
    };
    return all;
}

struct NameSet {
    const char* name;
    std::vector<std::string> names;
    int32_t options;
};

// The expected volume options for each list of file-system names, compared as raw values.
const std::vector<NameSet> kNameSets{
    {"Level1", {"ISO9660-Level 1"}, 0x1},
    {"Level2Joliet", {"ISO9660-Level 2", "Joliet"}, 0xA},
    {"Udf200", {"UDF 2.00"}, 0x200},
    {"Level1JolietUdf", {"ISO9660-Level 1", "Joliet", "UDF"}, 0x89},
    {"NoNames", {}, 0xA},
};

class DataDiscImageCreatorEstimate : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(DataDiscImageCreatorEstimate, equalsTheLengthOfTheComposedImage) {
    const Tree& tree = trees()[std::get<0>(GetParam())];
    const NameSet& set = kNameSets[std::get<1>(GetParam())];
    CScratchFolder folder(std::string("estimate-") + tree.name + set.name);
    THold<IDataProject> project(projectTree::makeProject(folder.path(), tree.entries, set.names, "MY_DISC"));
    ASSERT_TRUE(project);
    THold<IDiscImageCreatorListener> creator(creatorFor(project.get()));
    ASSERT_TRUE(creator);
    THold<IDataDiscImageCreatorOptions> options;
    {
        IDataDiscImageCreatorOptions* face = nullptr;
        ASSERT_TRUE(creator->QueryInterface(IDataDiscImageCreatorOptions::kId, reinterpret_cast<void**>(&face)));
        face->setVideoFolder(tree.videoFolder);
        face->Release();
    }
    // A video folder adds one flag to the options the names give on their own.
    const int32_t expectedOptions = set.options | (tree.videoFolder ? 0x4000 : 0);
    EXPECT_EQ(static_cast<CDataDiscImageCreator*>(creator.get())->volumeOptions(), expectedOptions);

    // Arguments of 0, 0 ask for the estimate with nothing added to the project.
    const int64_t estimate = creator->getCreatorValue(0, 0);
    THold<CISOVolume> volume(composeFromDisk(folder.path(), tree.entries, expectedOptions, "MY_DISC"));
    ASSERT_TRUE(volume);
    THold<IReadStream> image(volume->createReadStream());
    EXPECT_EQ(estimate, image->GetLength());
    // The whole image can be read: every file's data is where it was laid out.
    std::vector<uint8_t> block(1 << 16);
    int64_t read = 0;
    // Reading stops when Read answers 0, which makes the total bytes read comparable with the
    // estimate.
    while (uint32_t got = image->Read(block.data(), static_cast<uint32_t>(block.size())))
        read += got;
    EXPECT_FALSE(image->HasError());
    EXPECT_EQ(read, estimate);
    // More files and folders only ever make the image larger.
    EXPECT_GT(creator->getCreatorValue(10, 2), estimate);
}

// Combine runs all 25 pairs of tree and name set, named by joining both, as in "NestedLevel1".
INSTANTIATE_TEST_SUITE_P(TreesAndNames, DataDiscImageCreatorEstimate,
                         ::testing::Combine(::testing::Range<size_t>(0, 5), ::testing::Range<size_t>(0, 5)),
                         [](const auto& info) {
                             return std::string(trees()[std::get<0>(info.param)].name) +
                                    kNameSets[std::get<1>(info.param)].name;
                         });

TEST(SlowDataDiscImageCreator, aSparseFileOverFourGiBIsEstimatedToTheBlock) {
    // The trailing true makes the file sparse, so its 5 GiB + 12345 bytes take little space on
    // disk.
    const std::vector<Entry> entries{{"big/"}, {"big/sparse.img", 5 * kGiB + 12345, {}, true}, {"small.txt", 10}};
    // These are the Level2Joliet and Level1JolietUdf sets.
    for (const NameSet& set : {kNameSets[1], kNameSets[3]}) {
        SCOPED_TRACE(set.name);
        CScratchFolder folder(std::string("sparse-") + set.name);
        THold<IDataProject> project(projectTree::makeProject(folder.path(), entries, set.names, "BIG"));
        ASSERT_TRUE(project);
        THold<IDiscImageCreatorListener> creator(creatorFor(project.get()));
        ASSERT_TRUE(creator);
        THold<CISOVolume> volume(composeFromDisk(folder.path(), entries, set.options, "BIG"));
        ASSERT_TRUE(volume);
        THold<IReadStream> image(volume->createReadStream());
        EXPECT_EQ(creator->getCreatorValue(0, 0), image->GetLength());
        EXPECT_GT(image->GetLength(), 5 * kGiB);
    }
}

TEST(DataDiscImageCreator, isMadeForDataProjectsOnlyAndAnswersItsFaces) {
    test::TCountedFake<IInterface> notAProject;
    THold<IDiscImageCreatorFactory> factory(VLMX_CreateMSISODiscImageCreatorFactory());
    // Anything that is not a data project is refused, and the count staying at 1 shows the factory
    // kept no reference on it.
    EXPECT_EQ(factory->CreateCreator(&notAProject, 0), nullptr);
    EXPECT_EQ(notAProject.count(), 1);

    CScratchFolder folder("faces");
    THold<IDataProject> project(projectTree::makeProject(folder.path(), {}, {}, ""));
    THold<IInterface> creator(factory->CreateCreator(project.get(), 0));
    ASSERT_TRUE(creator);
    // Each face the creator answers is released again at once.
    for (int32_t id : {77, 78, 105, 170}) {
        void* face = nullptr;
        EXPECT_TRUE(creator->QueryInterface(id, &face)) << id;
        if (face)
            static_cast<IInterface*>(face)->Release();
    }
    IDiscImageCreatorListener* listener = nullptr;
    creator->QueryInterface(IDiscImageCreatorListener::kId, reinterpret_cast<void**>(&listener));
    THold<IDiscImageCreatorListener> held(listener);
    EXPECT_TRUE(listener->acceptsProject(project.get()));
    EXPECT_FALSE(listener->acceptsProject(&notAProject));
    EXPECT_FALSE(listener->acceptsProject(nullptr));
    EXPECT_EQ(listener->getCurrentObject(), nullptr);

    // Media are kept and let go again; the engine cannot size them yet.
    test::TCountedFake<IInterface> medium;
    // A null medium is refused; an assigned one is held, which raises its count to 2.
    EXPECT_FALSE(listener->assignMedium(nullptr));
    EXPECT_TRUE(listener->assignMedium(&medium));
    EXPECT_TRUE(listener->checkMedium(&medium));
    EXPECT_EQ(medium.count(), 2);
    IDiscImageCapacity* capacity = nullptr;
    creator->QueryInterface(IDiscImageCapacity::kId, reinterpret_cast<void**>(&capacity));
    THold<IDiscImageCapacity> heldCapacity(capacity);
    // -1 is the answer while the engine cannot size a medium.
    EXPECT_EQ(capacity->getUsableCapacity(100, 0), -1);
    EXPECT_EQ(capacity->getImageSize(), listener->getCreatorValue(0, 0));
    EXPECT_GT(capacity->estimateFilesystemBytes(1000, 100), capacity->estimateFilesystemBytes(0, 0));
    // Clearing the target medium drops the reference the creator held.
    capacity->setTargetMedium(nullptr);
    EXPECT_EQ(medium.count(), 1);

    // A detached creator has nothing to size.
    listener->setProject(nullptr);
    // With no project, the estimate is 0.
    EXPECT_EQ(listener->getCreatorValue(0, 0), 0);
}

struct OptionsCase {
    std::vector<std::string> names;
    int32_t category;
    bool videoFolder;
    int32_t options;
};

TEST(DataDiscImageCreator, fileSystemNamesGiveTheVolumeOptions) {
    // The last case, an empty name list with category 2 and a video folder, gives 0x480A, which is
    // 0x80A (the Primary plus Secondary result) with the video-folder flag added.
    const OptionsCase cases[] = {
        {{"Joliet"}, -1, false, 0x9},
        {{"Romeo", "Joliet"}, 1, false, 0xC},
        {{"UDF"}, 1, false, 0x80},
        {{"UDF"}, 2, false, 0x800},
        {{"UDF", "UDF 2.60", "UDF 1.50"}, 2, false, 0x1000},
        {{"DiscTypeAppropriate.Primary"}, 0, false, 0x2},
        {{"DiscTypeAppropriate.Primary", "DiscTypeAppropriate.Secondary"}, 2, false, 0x80A},
        {{"DiscTypeAppropriate.Primary", "UDF 2.01"}, 2, false, 0x400},
        {{}, 2, true, 0x480A},
    };
    for (const OptionsCase& c : cases)
        EXPECT_EQ(volumeOptionsOfNames(c.names, c.category, c.videoFolder), c.options) << c.options;
}

}  // namespace
}  // namespace vlmx::engine
