/*
 * Checks the path tables that a directory hierarchy lays out, by reading them back from the
 * composed image with readPathTable and comparing them with the descriptor, the hierarchy's
 * getters and its directory tables. Each test builds a CTestLayoutVolume and gives a
 * CVerbatimConverterFactory and a 2048-byte descriptor buffer to a CISODirectoryHierachy. The
 * hierarchy lives in an inner scope, so it is destroyed before ReleaseOnExit releases the factory
 * it was given. The cases cover a plain layout, XA sectors, and a parent number too large for the
 * 16-bit field.
 */
#include "disc_filesystems/iso/CISOPathTable.h"

#include <gtest/gtest.h>

#include "isoTablesTestSupport.h"

using namespace isoTablesTest;

namespace {

// One decoded record: the directory's identifier bytes, its extent location and the number of its
// parent record.
struct PathRecord {
    std::string identifier;
    uint32_t location;
    uint16_t parent;
};

// Reads a path table; typeL: numbers least significant byte first.
std::vector<PathRecord> readPathTable(const uint8_t* table, uint32_t length, bool typeL) {
    std::vector<PathRecord> records;
    uint32_t offset = 0;
    // Each record is an 8-byte header (name length at 0, location at 2, parent at 6) followed by
    // the name, padded to an even length; reading stops when no full header is left or when a zero
    // name length marks the zeros behind the last record.
    while (offset + 8 <= length) {
        const uint8_t* r = table + offset;
        const uint8_t nameLength = r[0];
        if (nameLength == 0)
            break;
        PathRecord record;
        record.location = typeL ? le32(r + 2) : be32(r + 2);
        record.parent = typeL ? le16(r + 6) : be16(r + 6);
        record.identifier.assign(reinterpret_cast<const char*>(r + 8), nameLength);
        records.push_back(record);
        // Worked case: the root's one-byte name gives 8 + 1 + 1 = 10 bytes, "A" also gives 10 and
        // "BB" gives 8 + 2 + 0 = 10, which makes the 30 bytes the first test expects.
        offset += 8 + nameLength + (nameLength % 2);
    }
    return records;
}

TEST(CISOPathTableTest, RootAndTwoSubdirectoriesTakeThirtyBytesInOneSector) {
    CTestLayoutVolume volume(0);
    addDirectory(volume.root(), "BB");
    addDirectory(volume.root(), "A");
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    // Byte 0 is descriptor type 1, bytes 1-5 are the standard identifier and byte 6 is the
    // version; the rest stays zero for the layout to fill.
    uint8_t descriptor[2048] = {1, 'C', 'D', '0', '0', '1', 1};
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        const std::vector<uint8_t> image = layOutImage(volume, {&primary});
        ASSERT_FALSE(image.empty());

        EXPECT_EQ(primary.getPathTableL()->getLength(), 30);
        EXPECT_EQ(primary.getPathTableM()->getLength(), 30);
        // Offsets 132 and 136 hold the table size in both byte orders, 140 the type L location and
        // 148 the type M location, as in the ISO 9660 primary descriptor.
        EXPECT_EQ(le32(descriptor + 132), 30u);
        EXPECT_EQ(be32(descriptor + 136), 30u);
        const uint32_t locationL = le32(descriptor + 140);
        const uint32_t locationM = be32(descriptor + 148);
        EXPECT_EQ(locationL, static_cast<uint32_t>(primary.getPathTableLocationL()));
        EXPECT_EQ(locationM, static_cast<uint32_t>(primary.getPathTableLocationM()));
        EXPECT_EQ(locationM, locationL + 1) << "each table takes one sector, L placed first";

        const uint8_t* tableL = sectorData(image, locationL, false);
        const uint8_t* tableM = sectorData(image, locationM, false);
        ASSERT_TRUE(tableL && tableM);
        const std::vector<PathRecord> l = readPathTable(tableL, 2048, true);
        const std::vector<PathRecord> m = readPathTable(tableM, 2048, false);
        ASSERT_EQ(l.size(), 3u);
        ASSERT_EQ(m.size(), 3u);
        // Records are sorted by identifier, so "A" comes before "BB" although it was added second;
        // the root's identifier is a single zero byte.
        EXPECT_EQ(l[0].identifier, std::string(1, '\0'));
        EXPECT_EQ(l[1].identifier, "A");
        EXPECT_EQ(l[2].identifier, "BB");
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(l[i].identifier, m[i].identifier);
            EXPECT_EQ(l[i].location, m[i].location);
            // All three records name record 1, the root, as their parent; the root is its own
            // parent.
            EXPECT_EQ(l[i].parent, 1);
            EXPECT_EQ(m[i].parent, 1);
            // Record i points at the same extent as the hierarchy's directory table i.
            EXPECT_EQ(l[i].location, primary.getTableAt(static_cast<int32_t>(i))->getLocation());
        }
        // Byte for byte: the padding byte of the odd-length names and the
        // zeros behind the last record.
        EXPECT_EQ(tableL[9], 0);
        // Record 1 starts at offset 10, so its one-byte name sits at 18 and its padding at 19; the
        // root's padding is at 9.
        EXPECT_EQ(tableL[19], 0);
        for (int i = 30; i < 2048; ++i)
            ASSERT_EQ(tableL[i], 0) << i;
        // Parent 1 in bytes 6-7: least significant byte first in L, most significant byte first in
        // M.
        EXPECT_EQ(tableL[6], 1);
        EXPECT_EQ(tableL[7], 0);
        EXPECT_EQ(tableM[6], 0);
        EXPECT_EQ(tableM[7], 1);
    }
}

TEST(CISOPathTableTest, XaTablesAreReadAsXaSectors) {
    CTestLayoutVolume volume(IISOVolumeServices::kXA);
    addDirectory(volume.root(), "A");
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    uint8_t descriptor[2048] = {1, 'C', 'D', '0', '0', '1', 1};
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        const std::vector<uint8_t> image = layOutImage(volume, {&primary});
        ASSERT_FALSE(image.empty());
        vlmx::IReadStream* stream = primary.getPathTableL()->getStream();
        ASSERT_NE(stream, nullptr);
        // An XA volume gives the table stream a length of 2336 bytes instead of 2048.
        EXPECT_EQ(stream->GetLength(), 2336);
        stream->Release();
        const uint32_t locationL = le32(descriptor + 140);
        // In the XA image each sector takes 2336 bytes and starts with the subheader, whose byte 2
        // is the submode checked below.
        const uint8_t* subheader = image.data() + size_t{locationL} * 2336;
        EXPECT_EQ(subheader[2] & 0x08, 0x08) << "data submode";
        // The root plus "A" gives two records.
        const std::vector<PathRecord> l = readPathTable(sectorData(image, locationL, true), 2048, true);
        ASSERT_EQ(l.size(), 2u);
        EXPECT_EQ(l[1].identifier, "A");
    }
}

// Parent numbers are 16-bit: directory 65537, whose parent is number 65536,
// cannot be described, and the layout fails instead of writing a wrong parent.
TEST(CISOPathTableTest, ParentNumberBeyondSixteenBitsFailsTheLayout) {
    CTestLayoutVolume volume(0);
    CISODirectory* last = nullptr;
    for (int i = 0; i < 65535; ++i)
        last = addDirectory(volume.root(), "D" + std::to_string(100000 + i));
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    // "E" is the only third-level directory, so it gets number 65537 and parent 65536, which does
    // not fit the 16-bit field.
    addDirectory(last, "E");
    uint8_t descriptor[2048] = {};
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        primary.allocateTables();
        // The tables are allocated and laid out directly here, without layOutImage, and the extent
        // space map is set up between the two calls.
        volume.getExtentSpaceMap().init(2048, 0, -1);
        EXPECT_FALSE(primary.layOutTables());
    }
    // The map is cleared only after the hierarchy has gone out of scope.
    volume.getExtentSpaceMap().clear();
}

}  // namespace
