/*
 * Loads directories from ISO 9660 session bytes and checks what a CISODirectory lists, reads and
 * counts on its volume. A fixture builds a small image with CImageWriter and hands its stream and
 * a root record to a CISODirectory. The test then calls beginUpdate with a mode that picks files,
 * directories or both, and endUpdate releases what was loaded. The CTestVolume tallies files,
 * directories and whole-sector file bytes, so the tests check those tallies after loading,
 * reloading, removing or releasing. Further tests cover XA system-use fields and, when genisoimage
 * or xorriso is installed, an image made by one of them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/CXADirectory.h"
#include "isoTreeTestSupport.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFile.h"
#include "vlmx/IXADirectory.h"
#include "vlmx/IXAFile.h"

using namespace isotest;

namespace {

// Reads a whole stream back as text so file contents can be compared with EXPECT_EQ; a failed read
// gives a marker string instead of partial bytes, and that marker then fails the comparison.
std::string readAll(vlmx::IReadStream* stream)
{
    // The buffer is sized from GetLength, and the rewind that follows makes sure an earlier read's
    // position cannot shorten what is read.
    std::string data(static_cast<size_t>(stream->GetLength()), '\0');
    stream->Rewind();
    // An empty stream skips ReadEx altogether, so a zero-length file reads back as an empty
    // string.
    if (!data.empty() && !stream->ReadEx(data.data(), static_cast<uint32_t>(data.size())))
        return "<unreadable>";
    return data;
}

// Every file below directory (loading as the volume does) by path.
void collect(CISODirectory* directory, const std::string& path, std::map<std::string, std::string>& files)
{
    // Mode 3 loads files and directories alike, as modeSelectsWhatIsLoaded shows; the ASSERT
    // returns from this void helper and leaves files partly filled.
    ASSERT_TRUE(directory->beginUpdate(3));
    for (int32_t i = 0; i < directory->getSlotCount(); ++i) {
        CISONode* child = directory->getChildAt(i);
        // Names come back without the ";1" version, so paths match keys such as "DIR/DEEP/C.TXT".
        const std::string name = path + textOf(child->getName());
        // Directories recurse with a trailing slash added; every other child is taken to be a
        // file, and its whole data is read in.
        if (CISODirectory* subdirectory = CISODirectory::fromInterface(child)) {
            collect(subdirectory, name + "/", files);
            continue;
        }
        Ref<vlmx::IReadStream> data(CISOFile::fromInterface(child)->openReadStream());
        files[name] = readAll(data.get());
    }
}

// A session of a root with two files and a subdirectory; the subdirectory
// also lists the root and itself again, as a damaged disc may.
class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        VLMX_GetMan();
        // ISO 9660 names the self and parent records with the single bytes 0 and 1.
        const std::string dot(1, '\0');
        const std::string dotDot(1, '\1');
        // Root extent 20 holds A.TXT (5 bytes at 22), B.TXT (3000 bytes, so sectors 23 and 24) and
        // SUB at 21, which is why C.TXT starts at 25.
        image.writeExtent(20, {CImageWriter::record(dot, 20, 2048, true), CImageWriter::record(dotDot, 20, 2048, true),
                               CImageWriter::record("A.TXT;1", 22, 5, false),
                               CImageWriter::record("B.TXT;1", 23, 3000, false),
                               CImageWriter::record("SUB", 21, 2048, true)});
        // LOOP in SUB points back at the root's extent and SELF at SUB's own, so a loader that
        // followed them would never stop.
        image.writeExtent(21, {CImageWriter::record(dot, 21, 2048, true), CImageWriter::record(dotDot, 20, 2048, true),
                               CImageWriter::record("C.TXT;1", 25, 1, false),
                               CImageWriter::record("LOOP", 20, 2048, true),
                               CImageWriter::record("SELF", 21, 2048, true)});
        image.writeData(22, "hello");
        image.writeData(23, std::string(3000, 'b'));
        image.writeData(25, "c");
        // The fixture keeps the session stream, and root reads its extent from it on each
        // beginUpdate.
        session.reset(image.stream());
        const auto rootRecord = CImageWriter::record(dot, 20, 2048, true);
        root.reset(new CISODirectory(volume.get(), nullptr, session.get(), rootRecord.data(), 0));
    }

    // Gives the first child that is a directory, which in this image is SUB, or null when root has
    // not loaded directories.
    CISODirectory* subdirectory()
    {
        for (int32_t i = 0; i < root->getSlotCount(); ++i) {
            if (CISODirectory* directory = CISODirectory::fromInterface(root->getChildAt(i)))
                return directory;
        }
        return nullptr;
    }

    CImageWriter image{26};
    Ref<vlmx::IReadStream> session;
    Ref<CTestVolume> volume{new CTestVolume};
    Ref<CISODirectory> root;
};

TEST_F(SessionFixture, beginUpdateLoadsTheChildrenOfTheExtent)
{
    // A directory built from a session record counts as imported before anything is loaded.
    ASSERT_TRUE(root->isImported());
    ASSERT_TRUE(root->beginUpdate(3));
    // The "." and ".." records are skipped, so five records give three children.
    EXPECT_EQ(3, root->getCount(CISODirectory::kAllNodes));
    EXPECT_EQ(2, root->getCount(CISODirectory::kFiles));
    EXPECT_EQ(1, root->getCount(CISODirectory::kDirectories));
    EXPECT_EQ(2, volume->files);
    EXPECT_EQ(1, volume->directories);
    // The 5 bytes of A.TXT take one 2048-byte sector and the 3000 bytes of B.TXT take two, 4096.
    EXPECT_EQ(2048 + 4096, volume->fileBytes);

    CISOFile* a = CISOFile::fromInterface(root->getChildAt(0));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("A.TXT", textOf(a->getName()));
    EXPECT_EQ(22, a->getSourceLocation());
    // Loaded files keep their sector on the disc and are not flagged as copies.
    EXPECT_TRUE(a->getKeepLocation());
    EXPECT_FALSE(a->getCopyFlag());
    Ref<vlmx::IReadStream> data(a->openReadStream());
    EXPECT_EQ("hello", readAll(data.get()));
    vlmx::EngineTime time{};
    a->getTime(&time, 1);
    uint8_t date[7] = {};
    // The recording date read back must give the same seven bytes the writer put in the record.
    toRecordingDate(time, date);
    const uint8_t recorded[7] = {126, 12, 17, 3, 30, 15, 4};
    EXPECT_EQ(0, std::memcmp(recorded, date, 7));
}

TEST_F(SessionFixture, modeSelectsWhatIsLoaded)
{
    struct {
        int32_t mode;
        int32_t files;
        int32_t directories;
    } cases[] = {{1, 0, 1}, {2, 2, 0}, {3, 2, 1}, {0, 0, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.mode);
        ASSERT_TRUE(root->beginUpdate(test.mode));
        EXPECT_EQ(test.files, root->getCount(CISODirectory::kFiles));
        EXPECT_EQ(test.directories, root->getCount(CISODirectory::kDirectories));
        // Loading again never counts the same children twice.
        EXPECT_EQ(test.files, volume->files);
        EXPECT_EQ(test.directories, volume->directories);
    }
}

TEST_F(SessionFixture, directoriesThatLeadBackAreNotLoaded)
{
    ASSERT_TRUE(root->beginUpdate(3));
    CISODirectory* sub = subdirectory();
    ASSERT_NE(nullptr, sub);
    // Of C.TXT, LOOP and SELF only C.TXT is loaded, because LOOP leads to the root's extent 20 and
    // SELF to SUB's own 21.
    ASSERT_TRUE(sub->beginUpdate(3));
    EXPECT_EQ(1, sub->getCount(CISODirectory::kAllNodes));
    // Three files: A.TXT and B.TXT from the root plus C.TXT.
    EXPECT_EQ(3, volume->files);
    EXPECT_EQ(1, volume->directories);
}

TEST_F(SessionFixture, endUpdateReleasesTheLoadedChildren)
{
    ASSERT_TRUE(root->beginUpdate(3));
    ASSERT_TRUE(subdirectory()->beginUpdate(3));
    // The enumerator is taken before endUpdate so the test can see what it does once the slots are
    // gone.
    Ref<vlmx::IEnum> walk(root->enumerate(3));
    root->endUpdate();
    // The slots are released, but both the directory and the enumerator keep the count of
    // children; the enumerator has nothing left to hand out.
    EXPECT_EQ(0, root->getSlotCount());
    EXPECT_EQ(3, root->getCount(CISODirectory::kAllNodes));
    EXPECT_EQ(3, walk->getCount());
    EXPECT_FALSE(walk->hasMore());
    // What the released subdirectory loaded is no longer counted.
    EXPECT_EQ(2, volume->files);
    // Reloading brings the three slots back without counting the root's files or SUB a second
    // time.
    ASSERT_TRUE(root->beginUpdate(3));
    EXPECT_EQ(2, volume->files);
    EXPECT_EQ(1, volume->directories);
    EXPECT_EQ(3, root->getSlotCount());
}

TEST_F(SessionFixture, removedSessionFilesAreCountedOffOnce)
{
    ASSERT_TRUE(root->beginUpdate(3));
    // Child 1 is B.TXT with 3000 bytes, so its two sectors, 4096 bytes, come off.
    ASSERT_TRUE(root->remove(root->getChildAt(1)));
    EXPECT_EQ(1, volume->files);
    EXPECT_EQ(2048, volume->fileBytes);
    // Reloading the extent brings B.TXT back, and the volume counts it again.
    ASSERT_TRUE(root->beginUpdate(3));
    EXPECT_EQ(2, volume->files);
    EXPECT_EQ(2048 + 4096, volume->fileBytes);

    ASSERT_TRUE(root->remove(subdirectory()->asDirectory()));
    EXPECT_EQ(0, volume->directories);
    // Destroying the root does not count its files off a second time.
    root.reset();
    EXPECT_EQ(2, volume->files);
}

TEST_F(SessionFixture, anUnreadableExtentLeavesTheDirectoryEmpty)
{
    ASSERT_TRUE(root->beginUpdate(3));
    // Extent 1000 lies past the last sector the image wrote, 25, so reading it fails.
    const auto broken = CImageWriter::record("BROKEN", 1000, 2048, true);
    Ref<CISODirectory> lost(new CISODirectory(volume.get(), nullptr, session.get(), broken.data(), 0));
    EXPECT_FALSE(lost->beginUpdate(3));
    EXPECT_EQ(0, lost->getCount(CISODirectory::kAllNodes));
    // The failed load leaves the volume's counts as the root's load set them.
    EXPECT_EQ(2, volume->files);
}

TEST_F(SessionFixture, aRecordClaimingALongerNameThanItHoldsKeepsToItself)
{
    // The record is the exact allocation, so a read of the claimed 255-byte
    // name would leave it.
    auto record = CImageWriter::record("DIR", 1000, 2048, true);
    // The 34-byte record has 33 fixed bytes and room for one name byte, while byte 32, the name
    // length, claims 255.
    record.resize(34);
    record[0] = 34;
    record[32] = 255;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[record.size()]);
    std::copy(record.begin(), record.end(), exact.get());
    Ref<CISODirectory> damaged(new CISODirectory(volume.get(), nullptr, session.get(), exact.get(), 0));
    // The kept record's name length is cut to the one byte that fits: 34 - 33 = 1.
    EXPECT_EQ(1, damaged->getSessionRecord()[32]);
}

// An XA record with its system-use field (ECMA-119 9.1.13 holds it after the
// identifier's padding byte).
std::vector<uint8_t> xaRecord(const std::string& identifier, uint32_t extent, uint32_t length, bool directory,
                              uint16_t attributes, uint8_t fileNumber)
{
    // The record from CImageWriter already ends on its padding, so the 14-byte field starts at its
    // end and the length byte is raised to cover it; the attributes go in big-endian at +4, the
    // "XA" signature at +6 and the file number at +8, and the other bytes stay zero.
    auto record = CImageWriter::record(identifier, extent, length, directory);
    const size_t field = record.size();
    record.resize(field + 14, 0);
    record[0] = static_cast<uint8_t>(record.size());
    record[field + 4] = static_cast<uint8_t>(attributes >> 8);
    record[field + 5] = static_cast<uint8_t>(attributes);
    record[field + 6] = 'X';
    record[field + 7] = 'A';
    record[field + 8] = fileNumber;
    return record;
}

TEST(CISODirectorySessionXa, xaDirectoriesLoadXaFilesWithTheirRecordedForm)
{
    VLMX_GetMan();
    CImageWriter image(8);
    const std::string dot(1, '\0');
    // The root lists two XA files, one plain record without a system-use field and an XA
    // subdirectory.
    image.writeExtent(2, {xaRecord(dot, 2, 2048, true, 0x8D55, 0), xaRecord(std::string(1, '\1'), 2, 2048, true, 0x8D55, 0),
                          xaRecord("FORM1.DAT;1", 4, 100, false, 0x0D55, 0),
                          xaRecord("FORM2.DAT;1", 5, 100, false, 0x1555, 5),
                          CImageWriter::record("PLAIN.DAT;1", 6, 100, false),
                          xaRecord("SUB", 3, 2048, true, 0x8D55, 0)});
    Ref<vlmx::IReadStream> session(image.stream());
    Ref<CTestVolume> volume(new CTestVolume(IISOVolumeServices::kLevel1 | IISOVolumeServices::kXA));
    const auto rootRecord = xaRecord(dot, 2, 2048, true, 0x8D55, 0);
    Ref<CXADirectory> root(new CXADirectory(volume.get(), nullptr, session.get(), rootRecord.data(), 0));
    ASSERT_TRUE(root->beginUpdate(3));
    // The "." and ".." records are skipped, which leaves FORM1, FORM2, PLAIN and SUB in record
    // order.
    ASSERT_EQ(4, root->getSlotCount());
    struct {
        int32_t mode;
        int32_t fileNumber;
    } expected[] = {{0x100, 0}, {0x104, 5}, {0x100, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        void* face = nullptr;
        ASSERT_TRUE(root->getChildAt(i)->QueryInterface(vlmx::IXAFile::kId, &face));
        Ref<vlmx::IXAFile> file(static_cast<vlmx::IXAFile*>(face));
        EXPECT_EQ(expected[i].mode, file->getXaMode());
        EXPECT_EQ(expected[i].fileNumber, file->getXaFileNumber());
        EXPECT_EQ(100, file->getDataSize());
    }
    void* face = nullptr;
    EXPECT_TRUE(root->getChildAt(3)->QueryInterface(vlmx::IXADirectory::kId, &face));
    // QueryInterface handed out a reference, which is given back here.
    static_cast<vlmx::IXADirectory*>(face)->Release();
}

// An image made by an independent ISO 9660 writer, loaded as the volume of
// an opened session does.
TEST(CISODirectorySessionImage, loadsTheTreeOfAnImageFromAnIsoWriter)
{
    // genisoimage is tried first; xorriso runs in its mkisofs mode so the same arguments serve.
    std::string writer;
    if (std::system("command -v genisoimage >/dev/null 2>&1") == 0)
        writer = "genisoimage -quiet";
    else if (std::system("command -v xorriso >/dev/null 2>&1") == 0)
        writer = "xorriso -as mkisofs -quiet";
    else
        GTEST_SKIP() << "neither genisoimage nor xorriso is installed";

    namespace fs = std::filesystem;
    // Each process id gets its own folder, cleared first in case an earlier run left one behind.
    const fs::path folder = fs::temp_directory_path() / ("isotree-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "tree" / "DIR" / "DEEP");
    const std::map<std::string, std::string> expected = {
        {"A.TXT", "alpha"},
        {"DIR/B.BIN", std::string(5000, 'x') + "end"},
        {"DIR/DEEP/C.TXT", ""},
        {"DIR/DEEP/D.TXT", "delta"},
    };
    for (const auto& [path, content] : expected)
        std::ofstream(folder / "tree" / path, std::ios::binary) << content;
    const fs::path imagePath = folder / "image.iso";
    const std::string command =
        writer + " -o '" + imagePath.string() + "' '" + (folder / "tree").string() + "' >/dev/null 2>&1";
    // Paths are single-quoted for the shell and the output is discarded, so a failure reports only
    // the command.
    ASSERT_EQ(0, std::system(command.c_str())) << command;

    std::ifstream in(imagePath, std::ios::binary);
    // The image is read whole into memory so the folder can be removed before any check.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(folder);
    // At least 17 sectors are needed to reach the primary descriptor in sector 16.
    ASSERT_GT(bytes.size(), 17u * 2048);
    const uint8_t* primary = bytes.data() + 16 * 2048;
    // Type 1 and the "CD001" identifier mark a primary volume descriptor.
    ASSERT_EQ(1, primary[0]);
    ASSERT_EQ(0, std::memcmp(primary + 1, "CD001", 5));

    Ref<vlmx::IReadStream> session(
        VLMX_GetMan()->createMemoryStream(bytes.data(), static_cast<int64_t>(bytes.size()), nullptr, nullptr));
    Ref<CTestVolume> volume(new CTestVolume(IISOVolumeServices::kLevel1));
    // The root directory record sits at offset 156 of the primary descriptor.
    Ref<CISODirectory> root(new CISODirectory(volume.get(), nullptr, session.get(), primary + 156, 0));
    std::map<std::string, std::string> files;
    collect(root.get(), "", files);
    EXPECT_EQ(expected, files);
    // The four files are A.TXT, B.BIN, C.TXT and D.TXT, and the two directories are DIR and DEEP;
    // the root is not counted.
    EXPECT_EQ(4, volume->files);
    EXPECT_EQ(2, volume->directories);
    // Counted in whole sectors: 5 bytes take 2048, 5003 take three sectors or 6144, the empty
    // C.TXT none, and 5 bytes 2048.
    EXPECT_EQ(2048 + 6144 + 0 + 2048, volume->fileBytes);
}

}  // namespace
