/*
 * Builds directory trees in memory and checks how CISODirectory, CISOFile and their XA kinds name,
 * enumerate, query, time-stamp and remove nodes. It also checks what each change does to the
 * volume's tallies and to the directories' size estimates. The fixture gives a CTestVolume and an
 * empty root with no session, and its helpers add files over zero-filled streams and
 * subdirectories by name. Enumerators are asked for files, directories or all nodes by kind 2, 1
 * or 3. File sizes are counted on the volume in whole 2048-byte sectors, and entry estimates roll
 * up into each parent's size.
 */
#include "disc_filesystems/iso/CISODirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/CXADirectory.h"
#include "disc_filesystems/iso/CXAFile.h"
#include "isoTreeTestSupport.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFile.h"
#include "vlmx/IXADirectory.h"
#include "vlmx/IXAFile.h"

using namespace isotest;

namespace {

constexpr int32_t kLevel1Joliet = IISOVolumeServices::kLevel1 | IISOVolumeServices::kJoliet;

// The names an enumerator of the given kind hands out.
std::vector<std::string> namesOf(vlmx::IDirectory* directory, int32_t kind, int32_t id)
{
    std::vector<std::string> names;
    Ref<vlmx::IEnum> walk(directory->enumerate(kind));
    // Kinds such as 0 and 4 give no enumerator, and so no names.
    if (!walk)
        return names;
    while (walk->hasMore()) {
        void* face = nullptr;
        // next hands out the node's face for the given id with a reference, which is released once
        // the name is taken; a refused next ends the walk.
        if (!walk->next(id, &face))
            break;
        auto* node = static_cast<vlmx::INode*>(face);
        names.push_back(textOf(node->getName()));
        node->Release();
    }
    return names;
}

class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override { VLMX_GetMan(); }

    // Zero-filled data of the given length, so only the size matters to the tree.
    vlmx::IReadStream* bytes(int64_t length) { return VLMX_GetMan()->createZeroStream(length, nullptr); }

    vlmx::IFile* addFile(vlmx::IDirectory* directory, const char* name, int64_t length)
    {
        Ref<vlmx::IString> text(makeName(name));
        Ref<vlmx::IReadStream> data(bytes(length));
        return directory->createFile(text.get(), data.get());
    }

    vlmx::IDirectory* addDirectory(vlmx::IDirectory* directory, const char* name)
    {
        Ref<vlmx::IString> text(makeName(name));
        return directory->createDirectory(text.get());
    }

    Ref<CTestVolume> volume{new CTestVolume(kLevel1Joliet)};
    // The root has no session stream, so it starts as an empty tree rather than one loaded from a
    // disc.
    Ref<CISODirectory> root{new CISODirectory(volume.get(), nullptr)};
};

// The tree's own edge cases, one row each.
TEST_F(TreeFixture, enumerateHandsOutTheChildrenOfEachKind)
{
    Ref<vlmx::IFile> a(addFile(root->asDirectory(), "a.txt", 1));
    Ref<vlmx::IDirectory> sub(addDirectory(root->asDirectory(), "sub"));
    Ref<vlmx::IFile> b(addFile(root->asDirectory(), "b.txt", 1));

    struct {
        int32_t kind;
        int32_t id;
        int32_t count;
        std::vector<std::string> names;
    } cases[] = {{2, vlmx::IFile::kId, 2, {"a.txt", "b.txt"}},
                 {1, vlmx::IDirectory::kId, 1, {"sub"}},
                 {3, vlmx::INode::kId, 3, {"a.txt", "sub", "b.txt"}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.kind);
        Ref<vlmx::IEnum> walk(root->enumerate(test.kind));
        ASSERT_TRUE(walk);
        EXPECT_EQ(test.count, walk->getCount());
        EXPECT_EQ(test.names, namesOf(root->asDirectory(), test.kind, test.id));
    }
    // Kinds 0 and 4 give no enumerator.
    EXPECT_EQ(nullptr, root->enumerate(0));
    EXPECT_EQ(nullptr, root->enumerate(4));
}

TEST_F(TreeFixture, clonedEnumeratorsWalkOnFromTheSamePlace)
{
    Ref<vlmx::IFile> a(addFile(root->asDirectory(), "a", 1));
    Ref<vlmx::IFile> b(addFile(root->asDirectory(), "b", 1));
    Ref<vlmx::IEnum> walk(root->enumerate(2));
    void* face = nullptr;
    walk->next(vlmx::IFile::kId, &face);
    static_cast<vlmx::IFile*>(face)->Release();
    // The first walk has already handed out "a", so its clone must start at "b", not at the
    // beginning.
    Ref<vlmx::IEnum> clone(walk->clone());
    ASSERT_TRUE(clone->next(vlmx::INode::kId, &face));
    EXPECT_EQ("b", textOf(static_cast<vlmx::INode*>(face)->getName()));
    static_cast<vlmx::INode*>(face)->Release();
    EXPECT_FALSE(clone->hasMore());
    // Resetting the first walk still works after the clone has run to its end.
    EXPECT_TRUE(walk->reset());
}

TEST_F(TreeFixture, removingANodeTwiceFailsTheSecondTime)
{
    // "a" has 3000 bytes, two sectors, and "b" has 10 bytes, one sector.
    Ref<vlmx::IFile> file(addFile(root->asDirectory(), "a", 3000));
    Ref<vlmx::IFile> other(addFile(root->asDirectory(), "b", 10));
    ASSERT_EQ(2, volume->files);
    EXPECT_TRUE(root->remove(file.get()));
    // The second remove finds no such child and fails without touching the tallies.
    EXPECT_FALSE(root->remove(file.get()));
    // Counted off once only.
    EXPECT_EQ(1, volume->files);
    // Only the one sector of "b", 2048 bytes, remains.
    EXPECT_EQ(2048, volume->fileBytes);
    EXPECT_EQ(1, root->getCount(CISODirectory::kFiles));
    EXPECT_EQ(1, root->getCount(CISODirectory::kAllNodes));
    // A removed node is cut from its parent.
    EXPECT_EQ(nullptr, file->getParent());
    EXPECT_EQ((std::vector<std::string>{"b"}), namesOf(root->asDirectory(), 3, vlmx::INode::kId));
}

TEST_F(TreeFixture, createFileCountsWholeSectors)
{
    struct {
        int64_t length;
        int64_t bytes;
    } cases[] = {{3000, 4096}, {0, 0}, {2048, 2048}, {2049, 4096}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.length);
        const int64_t before = volume->fileBytes;
        // Every row adds another file named "f" to the same root and each is accepted, so the
        // change in bytes is measured row by row.
        Ref<vlmx::IFile> file(addFile(root->asDirectory(), "f", test.length));
        ASSERT_TRUE(file);
        EXPECT_EQ(test.bytes, volume->fileBytes - before);
        EXPECT_EQ(test.length, file->getDataSize());
        // Files created from data are not copies.
        EXPECT_FALSE(file->getCopyFlag());
    }
}

TEST_F(TreeFixture, addCopyTakesFilesOnly)
{
    Ref<vlmx::IDirectory> sub(addDirectory(root->asDirectory(), "sub"));
    // Directories and null are refused, because only files are copied.
    EXPECT_EQ(nullptr, root->addCopy(sub.get()));
    EXPECT_EQ(nullptr, root->addCopy(nullptr));

    Ref<vlmx::IFile> file(addFile(sub.get(), "data.bin", 3000));
    const vlmx::EngineTime times[3] = {{0, 100}, {0, 200}, {0, 300}};
    // Times of kinds 0 to 2 are all set so the copy can be checked for each.
    for (int32_t kind = 0; kind < 3; ++kind)
        file->setTime(kind, &times[kind]);
    const int64_t bytes = volume->fileBytes;
    Ref<vlmx::IFile> copy(root->addCopy(file.get()));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->getCopyFlag());
    EXPECT_EQ("data.bin", textOf(copy->getName()));
    for (int32_t kind = 0; kind < 3; ++kind) {
        vlmx::EngineTime time{};
        copy->getTime(&time, kind);
        EXPECT_EQ(times[kind].utcNs, time.utcNs);
    }
    Ref<vlmx::IReadStream> source(file->openReadStream());
    Ref<vlmx::IReadStream> copied(copy->openReadStream());
    // The copy reads from the very stream of its source.
    EXPECT_EQ(source.get(), copied.get());
    // A copy shares the data: it is counted as a file but not again in bytes.
    EXPECT_EQ(bytes, volume->fileBytes);
    EXPECT_EQ(2, volume->files);
    EXPECT_TRUE(root->remove(copy.get()));
    // Removing the copy leaves the bytes in place, since it never added any.
    EXPECT_EQ(bytes, volume->fileBytes);
}

TEST_F(TreeFixture, queriesAnswerTheFacesOfEachKind)
{
    Ref<CTestVolume> xaVolume(new CTestVolume(IISOVolumeServices::kLevel1 | IISOVolumeServices::kXA));
    Ref<CXADirectory> xaRoot(new CXADirectory(xaVolume.get(), nullptr));
    Ref<vlmx::IFile> file(addFile(root->asDirectory(), "f", 1));
    Ref<vlmx::IDirectory> sub(addDirectory(root->asDirectory(), "d"));
    Ref<vlmx::IFile> xaFile(addFile(xaRoot->asDirectory(), "x", 1));
    Ref<vlmx::IDirectory> xaSub(addDirectory(xaRoot->asDirectory(), "y"));

    // Each node is held through its IInterface base so every row is queried the same way.
    vlmx::IInterface* file0 = file.get();
    vlmx::IInterface* dir0 = sub.get();
    struct {
        const char* what;
        vlmx::IInterface* node;
        std::vector<int32_t> answered;
        std::vector<int32_t> refused;
    } cases[] = {
        {"file", file0, {0, 16, 17, 143, -1, -2}, {15, 115, 116, -3, -6}},
        {"directory", dir0, {0, 15, 16, 143, -2, -3}, {17, 115, 116, -1, -6}},
        {"XA file", xaFile.get(), {0, 16, 17, 116, -1, -2, -6}, {15, 115, -3}},
        {"XA directory", xaSub.get(), {0, 15, 16, 115, -2, -3}, {17, 116, -1, -6}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        for (int32_t id : test.answered) {
            void* face = nullptr;
            EXPECT_TRUE(test.node->QueryInterface(id, &face)) << id;
            ASSERT_NE(nullptr, face);
            static_cast<vlmx::IInterface*>(face)->Release();
        }
        for (int32_t id : test.refused) {
            // The out pointer starts nonzero so that a refusal which leaves it untouched is
            // caught.
            void* face = reinterpret_cast<void*>(1);
            EXPECT_FALSE(test.node->QueryInterface(id, &face)) << id;
            EXPECT_EQ(nullptr, face);
        }
        // A null out pointer is refused whatever the id.
        EXPECT_FALSE(test.node->QueryInterface(0, nullptr));
    }

    void* face = nullptr;
    ASSERT_TRUE(xaFile->QueryInterface(vlmx::IXAFile::kId, &face));
    Ref<vlmx::IXAFile> xa(static_cast<vlmx::IXAFile*>(face));
    // An XA file made through the plain createFile takes mode 0x100 and file number 0.
    EXPECT_EQ(0x100, xa->getXaMode());
    EXPECT_EQ(0, xa->getXaFileNumber());
}

TEST_F(TreeFixture, xaDirectoriesMakeXaFilesOverXaSectors)
{
    Ref<CTestVolume> xaVolume(new CTestVolume(IISOVolumeServices::kLevel1 | IISOVolumeServices::kXA));
    Ref<CXADirectory> xaRoot(new CXADirectory(xaVolume.get(), nullptr));
    Ref<vlmx::IString> name(makeName("v.dat"));
    Ref<vlmx::IReadStream> data(bytes(4000));
    // Mode 0x104 and file number 9 are checked again on a copy below.
    Ref<vlmx::IFile> file(xaRoot->asXaDirectory()->createXaFile(name.get(), data.get(), 0x104, 9));
    ASSERT_TRUE(file);
    CISOFile* isoFile = CISOFile::fromInterface(file.get());
    // The file keeps two streams: openReadStream gives back the source data as passed, while
    // getDataStream gives a different stream.
    Ref<vlmx::IReadStream> sectors(isoFile->getDataStream());
    Ref<vlmx::IReadStream> source(file->openReadStream());
    EXPECT_EQ(data.get(), source.get());
    EXPECT_NE(data.get(), sectors.get());
    EXPECT_EQ(4000, file->getDataSize());
    // The 4000 bytes take two 2048-byte sectors.
    EXPECT_EQ(4096, xaVolume->fileBytes);

    // The sized file points at sector 500 with 10000 bytes but no data of its own, so it is a copy
    // and adds no bytes, though it counts as the second file.
    Ref<vlmx::IFile> sized(xaRoot->asXaDirectory()->createSizedXaFile(name.get(), 500, 10000, 0x100, 2));
    ASSERT_TRUE(sized);
    EXPECT_TRUE(sized->getCopyFlag());
    EXPECT_EQ(10000, sized->getDataSize());
    EXPECT_EQ(500, CISOFile::fromInterface(sized.get())->getSourceLocation());
    EXPECT_EQ(4096, xaVolume->fileBytes);
    EXPECT_EQ(2, xaVolume->files);

    // Only XA files are copied into an XA directory.
    Ref<vlmx::IFile> plain(addFile(root->asDirectory(), "plain", 1));
    // "plain" comes from the non-XA root, so the XA directory refuses to copy it.
    EXPECT_EQ(nullptr, xaRoot->addCopy(plain.get()));
    // The copy takes its XA mode and file number from its source.
    Ref<vlmx::IFile> xaCopy(xaRoot->addCopy(file.get()));
    ASSERT_TRUE(xaCopy);
    void* face = nullptr;
    ASSERT_TRUE(xaCopy->QueryInterface(vlmx::IXAFile::kId, &face));
    Ref<vlmx::IXAFile> xa(static_cast<vlmx::IXAFile*>(face));
    EXPECT_EQ(0x104, xa->getXaMode());
    EXPECT_EQ(9, xa->getXaFileNumber());

    // After the original is removed, the sized file and the copy remain, and the original's 4096
    // bytes come off even though the copy shares them.
    EXPECT_TRUE(xaRoot->remove(file.get()));
    EXPECT_EQ(2, xaVolume->files);
    EXPECT_EQ(0, xaVolume->fileBytes);
}

TEST_F(TreeFixture, removingADirectoryTakesItsWholeTreeOffTheVolume)
{
    // sub holds deeper and b, and deeper holds a with 5000 bytes.
    Ref<vlmx::IDirectory> sub(addDirectory(root->asDirectory(), "sub"));
    Ref<vlmx::IDirectory> deeper(addDirectory(sub.get(), "deeper"));
    Ref<vlmx::IFile> a(addFile(deeper.get(), "a", 5000));
    Ref<vlmx::IFile> b(addFile(sub.get(), "b", 10));
    ASSERT_EQ(2, volume->directories);
    ASSERT_EQ(2, volume->files);
    // The size of an empty root, measured on a separate directory, is compared against once sub is
    // gone.
    const int64_t emptyRoot = CISODirectory(volume.get(), nullptr).getSize();

    // With flag 1 set on sub, sub refuses to remove its own child b, and root refuses b because b
    // is not its child; root may still remove sub itself.
    sub->setFlag(1);
    EXPECT_FALSE(sub->remove(b.get()));
    EXPECT_FALSE(root->remove(b.get()));
    EXPECT_TRUE(root->remove(sub.get()));
    // Removing sub takes both directories and both files, with all their bytes, off the volume.
    EXPECT_EQ(0, volume->directories);
    EXPECT_EQ(0, volume->files);
    EXPECT_EQ(0, volume->fileBytes);
    EXPECT_EQ(emptyRoot, root->getSize());
    EXPECT_EQ(0, root->getCount(CISODirectory::kDirectories));
}

TEST_F(TreeFixture, endUpdateDropsTheSlotsOfRemovedChildren)
{
    Ref<vlmx::IFile> a(addFile(root->asDirectory(), "a", 1));
    Ref<vlmx::IFile> b(addFile(root->asDirectory(), "b", 1));
    ASSERT_TRUE(root->beginUpdate(3));
    ASSERT_TRUE(root->remove(a.get()));
    // While an update is open, a removed child keeps its slot.
    EXPECT_EQ(2, root->getSlotCount());
    root->endUpdate();
    // endUpdate compacts the slots, so b moves to slot 0.
    EXPECT_EQ(1, root->getSlotCount());
    EXPECT_EQ(CISONode::fromInterface(b.get()), root->getChildAt(0));
}

TEST_F(TreeFixture, entryEstimatesReachTheRootAsWholeSectors)
{
    const int64_t start = root->getSize();
    Ref<vlmx::IDirectory> sub(addDirectory(root->asDirectory(), "sub"));
    // Adding "sub" grows the root by the estimate for a three-character directory name.
    EXPECT_EQ(start + estimateDirectoryBytes(3, kLevel1Joliet), root->getSize());

    // Files of a subdirectory reach the root through its rounded size.
    const int64_t rootBefore = root->getSize();
    // Sixty one-byte files push sub's own estimate past two sectors.
    std::vector<Ref<vlmx::IFile>> files(60);
    for (size_t i = 0; i < files.size(); ++i)
        files[i].reset(addFile(sub.get(), ("file" + std::to_string(i)).c_str(), 1));
    CISODirectory* subDirectory = CISODirectory::fromInterface(sub.get());
    EXPECT_GT(subDirectory->getSize(), 4096);
    // The root grows by sub's size rounded to whole sectors, not by sub's raw size.
    EXPECT_EQ(rootBefore + subDirectory->getRoundedSize(), root->getSize());
    EXPECT_EQ(0, root->getRoundedSize() % 2048);

    // Renaming changes the entry by the difference of the estimates.
    const int64_t subBefore = subDirectory->getSize();
    Ref<vlmx::IString> longer(makeName("a_much_longer_name"));
    files[0]->rename(longer.get());
    // "file0" has 5 characters and the new name has 18, so only the difference of their two
    // estimates is added.
    EXPECT_EQ(subBefore + estimateEntryBytes(18, kLevel1Joliet) - estimateEntryBytes(5, kLevel1Joliet),
              subDirectory->getSize());

    for (auto& file : files)
        EXPECT_TRUE(sub->remove(file.get()));
    // With every file gone, sub shrinks back and the root returns to its size with sub empty.
    EXPECT_EQ(rootBefore, root->getSize());
}

TEST_F(TreeFixture, nodeTimesAndFlags)
{
    Ref<vlmx::IFile> file(addFile(root->asDirectory(), "f", 1));
    vlmx::EngineTime now{};
    // Kinds 0 to 2 are times a node keeps, and kind 3 answers null.
    ASSERT_NE(nullptr, file->getTime(&now, 1));
    // Created this century: nanoseconds since 1601 read as unsigned.
    EXPECT_GT(static_cast<uint64_t>(now.utcNs), 12500000000000000000ull);
    EXPECT_EQ(nullptr, file->getTime(&now, 3));

    const vlmx::EngineTime set{0, 42};
    EXPECT_TRUE(file->setTime(2, &set));
    // Flag 1 freezes the node, so the next setTime fails and the earlier 42 stays.
    file->setFlag(1);
    EXPECT_FALSE(file->setTime(2, &now));
    vlmx::EngineTime read{};
    file->getTime(&read, 2);
    EXPECT_EQ(42, read.utcNs);
    EXPECT_FALSE(file->setTime(5, &set));

    Ref<vlmx::IDirectory> parent(file->getParent());
    EXPECT_EQ(root->asDirectory(), parent.get());
    EXPECT_EQ(nullptr, root->getParent());

    CISONode* node = CISONode::fromInterface(file.get());
    // A new node's name compression reads 16, and its UDF entry block reads -1 until it is set.
    EXPECT_EQ(16, node->getNameCompression());
    EXPECT_EQ(-1, node->getUdfEntryBlock());
    node->setUdfEntryBlock(77);
    EXPECT_EQ(77, node->getUdfEntryBlock());
    Ref<IISOVolumeServices> owner(node->getVolume());
    EXPECT_EQ(volume.get(), owner.get());
}

// Sets TZ for one test and puts the old zone back.
class ZoneScope {
public:
    // The old value is copied out at once, because a later setenv may overwrite the storage that
    // getenv pointed into.
    explicit ZoneScope(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        m_hadZone = std::getenv("TZ") != nullptr;
        setenv("TZ", zone, 1);
        // tzset makes the C time functions read the new TZ.
        tzset();
    }
    ~ZoneScope()
    {
        // A TZ that was unset before is unset again rather than left set.
        if (m_hadZone)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // m_hadZone tells an unset TZ from an empty one, which m_old alone cannot do.
    std::string m_old;
    bool m_hadZone = false;
};

TEST_F(TreeFixture, newNodesCarryTheLocalOffset)
{
    // A zone of a fixed offset three hours east of UTC, whatever the date.
    ZoneScope zone("Etc/GMT-3");
    // A node's three times are stamped when it is made, in the zone set above.
    Ref<vlmx::IFile> file(addFile(root->asDirectory(), "f", 1));
    for (int32_t kind = 0; kind < 3; ++kind) {
        vlmx::EngineTime time{};
        ASSERT_NE(nullptr, file->getTime(&time, kind));
        // Three hours in nanoseconds: 3 * 3600 * 10^9.
        EXPECT_EQ(3 * 3600 * 1000000000ll, time.utcOffsetNs) << kind;
        uint8_t date[7] = {};
        toRecordingDate(time, date);
        // The last byte of the recording date holds the offset in 15-minute steps, so three hours
        // gives 12.
        EXPECT_EQ(12, date[6]);
    }
}

TEST_F(TreeFixture, namelessNodesAnswerAnEmptyName)
{
    Ref<vlmx::IReadStream> data(bytes(1));
    // A null name still makes a file, which answers an empty name; null data is refused.
    Ref<vlmx::IFile> file(root->createFile(nullptr, data.get()));
    ASSERT_TRUE(file);
    EXPECT_EQ("", textOf(file->getName()));
    EXPECT_EQ(nullptr, root->createFile(nullptr, nullptr));
}

TEST_F(TreeFixture, childrenOutliveTheirDirectoryWithoutAParent)
{
    Ref<vlmx::IFile> file(addFile(root->asDirectory(), "f", 1));
    // Dropping the last reference to the root leaves the file without a parent but otherwise
    // whole.
    root.reset();
    EXPECT_EQ(nullptr, file->getParent());
    EXPECT_EQ("f", textOf(file->getName()));
}

TEST_F(TreeFixture, sessionFilesKeepTheirLocationAndZeros)
{
    Ref<vlmx::IString> name(makeName("old.dat"));
    // The session file points at sector 345 with 5000 bytes and has no data of its own.
    Ref<vlmx::IFile> file(root->createFileForSession(name.get(), 345, 5000));
    ASSERT_TRUE(file);
    CISOFile* isoFile = CISOFile::fromInterface(file.get());
    EXPECT_EQ(345, isoFile->getSourceLocation());
    EXPECT_TRUE(isoFile->getKeepLocation());
    EXPECT_TRUE(file->getCopyFlag());
    EXPECT_EQ(5000, file->getDataSize());
    // Being a copy that keeps its location, it adds no bytes.
    EXPECT_EQ(0, volume->fileBytes);

    // Replacing with zeros sets the size to 100 and makes the data stream and the read stream the
    // same object.
    isoFile->replaceWithZeros(100);
    EXPECT_EQ(100, file->getDataSize());
    Ref<vlmx::IReadStream> data(isoFile->getDataStream());
    Ref<vlmx::IReadStream> source(file->openReadStream());
    EXPECT_EQ(data.get(), source.get());
    // Clearing the location to -1 with false also drops the keep flag, and reserved then reads -1.
    isoFile->setSourceLocation(-1, false);
    EXPECT_EQ(-1, isoFile->getSourceLocation());
    EXPECT_FALSE(isoFile->getKeepLocation());
    EXPECT_EQ(-1, isoFile->reserved());
}

}  // namespace
