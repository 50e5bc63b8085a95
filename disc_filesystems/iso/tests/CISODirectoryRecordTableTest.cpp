/*
 * Tests the directory extents that record tables produce. The root extent of a laid-out image is
 * read back with readRecords and checked for record order, record lengths, the dot and dotdot
 * pair, and zero padding to the sector end. Further cases cover Joliet identifiers as big-endian
 * UCS-2 and XA records with their system-use field. Two cases check an extent stream taken from a
 * table that outlives the hierarchy that produced it.
 */
#include "disc_filesystems/iso/CISODirectoryRecordTable.h"

#include <gtest/gtest.h>

#include "disc_filesystems/iso/CISOJolietDirectoryHierachy.h"
#include "isoTablesTestSupport.h"

using namespace isoTablesTest;

namespace {

// A child to add under the root: a directory when directory is set, otherwise a 100-byte file.
struct ChildSpec {
    const char* name;
    bool directory;
};

struct ExtentCase {
    const char* title;
    int32_t options;
    std::vector<ChildSpec> children;
    std::vector<std::string> expectedOrder;
    // The total extent size in bytes, a multiple of 2048 in every case.
    uint32_t expectedExtentSize;
    // Bytes of the extent's first sector that records use; the rest is zero.
    uint32_t expectedFirstSectorUse;
};

std::string padded(char letter, size_t length) { return std::string(length, letter); }

// The names live in a static vector because ChildSpec holds only c_str pointers and the parameter
// values outlive this call. Each call rebuilds the vector, so pointers from one call stay valid
// only until the next call.
std::vector<ChildSpec> thirtyOneFilesOf30Characters() {
    static std::vector<std::string> names;
    names.clear();
    // The 31st letter is 'A' + 30, which is '_', so the last name is 30 underscores and still
    // sorts after the letters.
    for (char letter = 'A'; letter < 'A' + 31; ++letter)
        names.push_back(padded(letter, 30));
    std::vector<ChildSpec> children;
    for (const std::string& name : names)
        children.push_back({name.c_str(), false});
    return children;
}

// The same 31 names, already in the order the extent must hold them.
std::vector<std::string> thirtyOneNamesInOrder() {
    std::vector<std::string> order;
    for (char letter = 'A'; letter < 'A' + 31; ++letter)
        order.push_back(padded(letter, 30));
    return order;
}

class DirectoryExtentTest : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(DirectoryExtentTest, RootExtentHoldsTheRecordsInOrder) {
    const ExtentCase& c = GetParam();
    const bool xa = (c.options & IISOVolumeServices::kXA) != 0;
    CTestLayoutVolume volume(c.options);
    for (const ChildSpec& child : c.children) {
        if (child.directory)
            addDirectory(volume.root(), child.name);
        else
            addFile(volume.root(), child.name, 100);
    }
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    uint8_t descriptor[2048] = {1, 'C', 'D', '0', '0', '1', 1};
    std::vector<uint8_t> image;
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        image = layOutImage(volume, {&primary});
        ASSERT_FALSE(image.empty());

        // The root record starts at offset 156 of the descriptor; its extent location is at +2 and
        // its data length at +10, read as the little-endian copies.
        const uint8_t* root = descriptor + 156;
        const uint32_t location = le32(root + 2);
        const uint32_t size = le32(root + 10);
        EXPECT_EQ(size, c.expectedExtentSize);
        const std::vector<uint8_t> extent = extentData(image, location, size, xa);
        ASSERT_EQ(extent.size(), size);
        const std::vector<ReadRecord> records = readRecords(extent);
        // Two extra records for dot and dotdot.
        ASSERT_EQ(records.size(), c.expectedOrder.size() + 2);

        // Identifier bytes 0 and 1 mark dot and dotdot.
        EXPECT_EQ(records[0].identifier, std::vector<uint8_t>{0});
        EXPECT_EQ(records[1].identifier, std::vector<uint8_t>{1});
        // 33 fixed bytes plus the one identifier byte give 34; XA adds 14 bytes of system use,
        // giving 48.
        EXPECT_EQ(records[0].length, xa ? 48u : 34u);
        for (const ReadRecord& record : records) {
            for (const std::string& fault : record.faults)
                ADD_FAILURE() << "record at " << record.offset << ": " << fault;
        }
        // The root's ".." is its "." but for the identifier byte.
        std::vector<uint8_t> dot(extent.begin(), extent.begin() + records[0].length);
        std::vector<uint8_t> dotDot(extent.begin() + records[1].offset,
                                    extent.begin() + records[1].offset + records[1].length);
        // The identifier byte sits at offset 33 of a record.
        dot[33] = 1;
        EXPECT_EQ(dot, dotDot);
        EXPECT_EQ(records[0].location, location);
        EXPECT_EQ(records[0].dataLength, size);
        // Bit 0x02 of the file flags marks a directory.
        EXPECT_TRUE(records[0].flags & 0x02);

        for (size_t i = 0; i < c.expectedOrder.size(); ++i)
            EXPECT_EQ(text(records[i + 2].identifier), c.expectedOrder[i]) << "record " << i;

        // The end of the last record that starts in the first sector marks where that sector's
        // zero padding begins.
        uint32_t firstSectorEnd = 0;
        for (const ReadRecord& record : records) {
            if (record.offset < 2048)
                firstSectorEnd = record.offset + record.length;
        }
        EXPECT_EQ(firstSectorEnd, c.expectedFirstSectorUse);
        // Every byte from that point up to 2048 must be zero.
        for (uint32_t i = firstSectorEnd; i < 2048; ++i)
            ASSERT_EQ(extent[i], 0) << "byte " << i << " behind the sector's last record";
    }
}

// Record length is 33 plus the identifier, rounded up to even: "A;1" gives 36, "A.TXT;1" 40,
// "X.;1" 37 and so 38, and a one-letter directory 34. The base name is compared before the
// extension, so "A;1" precedes "A.TXT;1". A higher version sorts first, and directories sort among
// files by name.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DirectoryExtentTest,
    ::testing::Values(
        ExtentCase{"EmptyDirectory", 0, {}, {}, 2048, 68},
        ExtentCase{"EmptyXaDirectory", IISOVolumeServices::kXA, {}, {}, 2048, 96},
        ExtentCase{"BaseThenExtension",
                   0,
                   {{"B.TXT;1", false}, {"A.TXT;1", false}, {"A;1", false}},
                   {"A;1", "A.TXT;1", "B.TXT;1"},
                   2048,
                   68 + 36 + 40 + 40},
        ExtentCase{"HigherVersionFirst", 0, {{"X.;1", false}, {"X.;2", false}}, {"X.;2", "X.;1"}, 2048, 68 + 38 * 2},
        ExtentCase{"DirectoriesSortWithFiles",
                   0,
                   {{"C", true}, {"B.;1", false}, {"A", true}},
                   {"A", "B.;1", "C"},
                   2048,
                   68 + 34 + 38 + 34},
        // 68 + 30 records of 64 bytes end at 1988; the 31st would end at
        // 2052 and starts the second sector instead.
        ExtentCase{"RecordThatWouldCrossStartsNextSector",
                   0,
                   thirtyOneFilesOf30Characters(),
                   thirtyOneNamesInOrder(),
                   4096,
                   1988}),
    [](const ::testing::TestParamInfo<ExtentCase>& info) { return std::string(info.param.title); });

TEST(JolietDirectoryExtentTest, IdentifiersAreBigEndianUcs2InCodeUnitOrder) {
    CTestLayoutVolume volume(0);
    // The two non-ASCII names are given as UTF-8 and are expected back as the single code units
    // 0x00E9 and 0x4E00.
    const std::vector<std::string> names = {"b", "\xC3\xA9", "A", "z", "a", "\xE4\xB8\x80", "B"};
    for (const std::string& name : names)
        addFile(volume.root(), name, 10);
    auto* factory = new CVerbatimConverterFactory(true);
    ReleaseOnExit releaseFactory{factory};
    uint8_t descriptor[2048] = {2, 'C', 'D', '0', '0', '1', 1};
    {
        CISOJolietDirectoryHierachy joliet(&volume, 1, 0, factory, descriptor);
        const std::vector<uint8_t> image = layOutImage(volume, {&joliet});
        ASSERT_FALSE(image.empty());
        // The Joliet root extent location and size come from offsets 158 and 166 of the
        // descriptor.
        const std::vector<uint8_t> extent = extentData(image, le32(descriptor + 158), le32(descriptor + 166), false);
        const std::vector<ReadRecord> records = readRecords(extent);
        ASSERT_EQ(records.size(), names.size() + 2);
        // Order is by 16-bit code unit with no case folding: 0x41 and 0x42 precede 0x61 to 0x7A,
        // and 0x00E9 and 0x4E00 come last.
        const std::vector<std::vector<uint8_t>> expected = {
            {0x00, 'A'}, {0x00, 'B'}, {0x00, 'a'}, {0x00, 'b'}, {0x00, 'z'}, {0x00, 0xE9}, {0x4E, 0x00}};
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(records[i + 2].identifier, expected[i]) << "record " << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(descriptor + 88), 3), "%/E");
    }
}

TEST(XaDirectoryExtentTest, RecordsCarryTheXaSystemUseFieldInXaSectors) {
    CTestLayoutVolume volume(IISOVolumeServices::kXA);
    addFile(volume.root(), "A.;1", 10);
    addDirectory(volume.root(), "D");
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    uint8_t descriptor[2048] = {1, 'C', 'D', '0', '0', '1', 1};
    // With no inner scope, primary is destroyed at the end of the test, before releaseFactory
    // releases the factory.
    CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
    const std::vector<uint8_t> image = layOutImage(volume, {&primary});
    ASSERT_FALSE(image.empty());
    const uint32_t location = le32(descriptor + 158);
    // Mode 0x104: data, end of record and end of file in the last sector.
    EXPECT_EQ(image[size_t{location} * 2336 + 2], 0x89);
    const std::vector<uint8_t> extent = extentData(image, location, le32(descriptor + 166), true);
    const std::vector<ReadRecord> records = readRecords(extent);
    ASSERT_EQ(records.size(), 4u);
    struct Expected {
        uint32_t length;
        uint32_t systemUse;
        uint16_t attributes;
    };
    // Each system-use field begins right after the even-padded identifier: 34 for one-byte
    // identifiers, and 38 for "A.;1", whose 37 bytes get one pad byte. The 14 more bytes give
    // lengths 48 and 52. The three directory records carry 0x8000 on top of the file's attribute
    // value 0x0D55.
    const Expected expected[] = {{48, 34, 0x8D55}, {48, 34, 0x8D55}, {52, 38, 0x0D55}, {48, 34, 0x8D55}};
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t* record = extent.data() + records[i].offset;
        EXPECT_EQ(records[i].length, expected[i].length) << i;
        const uint8_t* field = record + expected[i].systemUse;
        EXPECT_EQ(be16(field + 4), expected[i].attributes) << i;
        // The XA signature bytes sit at offsets 6 and 7 of the system-use field.
        EXPECT_EQ(field[6], 'X') << i;
        EXPECT_EQ(field[7], 'A') << i;
    }
    EXPECT_EQ(records[2].dataLength, 10u);
    EXPECT_EQ(text(records[2].identifier), "A.;1");
}

// The engine may keep the image stream after the layout is dropped; reading
// a directory extent then fails instead of reaching the dropped tables.
TEST(DirectoryExtentLifetimeTest, ExtentStreamThatOutlivesItsTableFailsItsRead) {
    CTestLayoutVolume volume(0);
    addFile(volume.root(), "A.;1", 10);
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    uint8_t descriptor[2048] = {};
    vlmx::IReadStream* extent = nullptr;
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        // The layout is done by hand: allocate the tables, set up the space map, then lay out the
        // tables.
        primary.allocateTables();
        volume.getExtentSpaceMap().init(2048, 0, -1);
        ASSERT_TRUE(primary.layOutTables());
        // getStream hands back a reference that the test releases itself at the end.
        extent = primary.getTableAt(0)->getStream();
        ASSERT_NE(extent, nullptr);
        // The space map is cleared and the hierarchy is destroyed before the stream is read.
        volume.getExtentSpaceMap().clear();
    }
    uint8_t buffer[2048];
    // The stream was never read while its table existed, so the read now fails.
    EXPECT_FALSE(extent->ReadEx(buffer, sizeof buffer));
    extent->Release();
}

TEST(DirectoryExtentLifetimeTest, ProducedExtentStaysReadableWhileItsStreamLives) {
    CTestLayoutVolume volume(0);
    addFile(volume.root(), "A.;1", 10);
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    uint8_t descriptor[2048] = {};
    vlmx::IReadStream* extent = nullptr;
    uint8_t before[2048] = {};
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        primary.allocateTables();
        volume.getExtentSpaceMap().init(2048, 0, -1);
        ASSERT_TRUE(primary.layOutTables());
        extent = primary.getTableAt(0)->getStream();
        // Reading the extent once while the table still exists is the only step that differs from
        // the previous test; after that, the stream serves the same bytes on its own.
        ASSERT_TRUE(extent->ReadEx(before, sizeof before));
        volume.getExtentSpaceMap().clear();
    }
    uint8_t after[2048] = {};
    ASSERT_TRUE(extent->Rewind());
    ASSERT_TRUE(extent->ReadEx(after, sizeof after));
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    // The first child record starts at 68, right after dot and dotdot; its identifier-length byte
    // is at offset 32, and "A.;1" is 4 bytes long.
    EXPECT_EQ(after[68 + 32], 4);  // the child's identifier length
    extent->Release();
}

}  // namespace
