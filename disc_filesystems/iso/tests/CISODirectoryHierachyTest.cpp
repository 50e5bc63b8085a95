/*
 * Tests the primary ISO 9660 hierarchy, and in one case a Joliet hierarchy beside it. Each test
 * builds directory tables for a small tree on a CTestLayoutVolume, lays out the image, and reads
 * the filled descriptor back at the standard ISO 9660 field offsets. Most cases drive the whole
 * layout through layOutImage. The last ones call allocateTables, layOutTables and writeDescriptor
 * directly to reach their failure paths. Each hierarchy lives in an inner scope, so it is
 * destroyed while the volume and the converter factory still exist.
 */
#include "disc_filesystems/iso/CISODirectoryHierachy.h"

#include <gtest/gtest.h>

#include "disc_filesystems/iso/CISOJolietDirectoryHierachy.h"
#include "isoTablesTestSupport.h"

using namespace isoTablesTest;

namespace {

// Copies a fixed-width descriptor field as raw bytes, so space padding and any zero bytes take
// part in the comparison.
std::string field(const uint8_t* descriptor, int offset, int length) {
    return std::string(reinterpret_cast<const char*>(descriptor + offset), static_cast<size_t>(length));
}

// Widens each byte to a big-endian two-byte unit with a zero high byte, which matches UCS-2 only
// for ASCII input; "AB" becomes 00 41 00 42.
std::string ucs2(const std::string& narrow) {
    std::string wide;
    for (char c : narrow) {
        wide += '\0';
        wide += c;
    }
    return wide;
}

// Gives count UCS-2 spaces, which is 2 * count bytes; ucs2Spaces(16) fills a 32-byte field.
std::string ucs2Spaces(int count) { return ucs2(std::string(static_cast<size_t>(count), ' ')); }

TEST(CISODirectoryHierachyTest, TablesAreLaidOutBreadthFirstInNameOrder) {
    CTestLayoutVolume volume(0);
    CISODirectory* b = addDirectory(volume.root(), "B");
    CISODirectory* a = addDirectory(volume.root(), "A");
    CISODirectory* c = addDirectory(a, "C");
    // The factory is heap-allocated and handed to ReleaseOnExit, which releases it when the test
    // leaves scope, after the hierarchy in the inner block is gone.
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    // Only the type byte, the standard identifier and the version are preset here; the rest of the
    // descriptor is left to the hierarchy to fill.
    uint8_t descriptor[2048] = {1, 'C', 'D', '0', '0', '1', 1};
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        ASSERT_FALSE(layOutImage(volume, {&primary}).empty());
        // Breadth-first in name order: the root comes first, then its children A and B sorted even
        // though B was added first, then A's child C.
        const CISODirectory* expected[] = {volume.root(), a, b, c};
        const char* names[] = {"", "A", "B", "C"};
        ASSERT_EQ(primary.getLaidOutTableCount(), 4);
        for (int32_t i = 0; i < 4; ++i) {
            CISODirectoryRecordTable* table = primary.getTableAt(i);
            EXPECT_EQ(table->getDirectory(), expected[i]) << i;
            // Directory numbers start at 1 for the root, so index i carries number i + 1.
            EXPECT_EQ(table->getDirectoryNumber(), i + 1);
            EXPECT_EQ(primary.getTableNumber(table), i + 1);
            EXPECT_EQ(primary.getTableFor(expected[i]), table);
            // The root has no name in the list, so only A, B and C are compared by their one-byte
            // names.
            if (i > 0) {
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(table->getName()), 1), names[i]);
            }
        }
        // C's parent table is A's table at index 1, not the root's.
        EXPECT_EQ(primary.getTableAt(3)->getParentTable(), primary.getTableAt(1));
        // After layout every table has been handed out, so none is left to take.
        EXPECT_EQ(primary.takeNextTable(), nullptr);
    }
}

struct DescriptorCase {
    const char* title;
    int32_t options;
    int64_t discInfoBlock;
    std::string label;
    // Expected primary fields.
    std::string systemIdentifier;
    std::string dataPreparer;
    std::string volumeIdentifier;
};

class DescriptorTest : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorTest, PrimaryAndJolietDescriptorsCarryTheirIdentifiers) {
    const DescriptorCase& p = GetParam();
    CTestLayoutVolume volume(p.options);
    volume.setLabel(p.label);
    volume.setDiscInfoBlock(p.discInfoBlock);
    addDirectory(volume.root(), "A");
    auto* primaryFactory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releasePrimary{primaryFactory};
    auto* jolietFactory = new CVerbatimConverterFactory(true);
    ReleaseOnExit releaseJoliet{jolietFactory};
    // Type 1 marks the primary descriptor and type 2 the supplementary one that Joliet uses; both
    // carry CD001 and version 1.
    uint8_t primaryDescriptor[2048] = {1, 'C', 'D', '0', '0', '1', 1};
    uint8_t jolietDescriptor[2048] = {2, 'C', 'D', '0', '0', '1', 1};
    {
        CISODirectoryHierachy primary(&volume, 0, 0, primaryFactory, primaryDescriptor);
        CISOJolietDirectoryHierachy joliet(&volume, 1, 0, jolietFactory, jolietDescriptor);
        const std::vector<uint8_t> image = layOutImage(volume, {&primary, &joliet});
        ASSERT_FALSE(image.empty());
        const bool xa = (p.options & IISOVolumeServices::kXA) != 0;
        // Sector 16 holds the primary descriptor and sector 17 the Joliet one.
        EXPECT_EQ(std::memcmp(sectorData(image, 16, xa), primaryDescriptor, 2048), 0);
        EXPECT_EQ(std::memcmp(sectorData(image, 17, xa), jolietDescriptor, 2048), 0);
        if (xa) {
            // Mode 0x10C: data and end of record, no end of file.
            EXPECT_EQ(image[16 * 2336 + 2], 0x09);
            EXPECT_EQ(image[17 * 2336 + 6], 0x09);
        }

        const uint8_t* d = primaryDescriptor;
        // ISO 9660 primary descriptor offsets: 8 is the system identifier, 40 the volume
        // identifier, 446 the data preparer and 574 the application identifier.
        EXPECT_EQ(field(d, 8, 32), p.systemIdentifier);
        EXPECT_EQ(field(d, 40, 32), p.volumeIdentifier);
        EXPECT_EQ(field(d, 446, 128), p.dataPreparer);
        EXPECT_EQ(field(d, 574, 128), "CORVANE" + std::string(121, ' '));
        // The volume set and publisher identifiers stay blank.
        for (int offset : {190, 318})
            EXPECT_EQ(field(d, offset, 128), std::string(128, ' ')) << offset;
        for (int offset : {702, 739, 776})
            EXPECT_EQ(field(d, offset, 37), std::string(37, ' ')) << offset;
        // The first byte of the root directory record at offset 156 is its length, 34.
        EXPECT_EQ(d[156], 34);
        // The root extent location, its data length and the volume space size are each stored
        // little-endian and then big-endian, and both copies must agree.
        EXPECT_EQ(le32(d + 158), be32(d + 162));
        EXPECT_EQ(le32(d + 166), be32(d + 170));
        EXPECT_EQ(le32(d + 80), be32(d + 84));
        // The type byte the test preset is left untouched by the fill.
        EXPECT_EQ(d[0], 1) << "the volume's fields stay";

        const uint8_t* j = jolietDescriptor;
        // The Joliet escape sequence for UCS-2 level 3.
        EXPECT_EQ(field(j, 88, 3), "%/E");
        // The system identifier stays blank in Joliet, even in the XA case where the primary has
        // one.
        EXPECT_EQ(field(j, 8, 32), ucs2Spaces(16));
        std::string jolietLabel = ucs2(p.label);
        // Pads the widened label to 32 bytes; for "DISC" the 8 label bytes are followed by the
        // last 24 bytes of 16 UCS-2 spaces.
        jolietLabel += ucs2Spaces(16).substr(jolietLabel.size());
        EXPECT_EQ(field(j, 40, 32), jolietLabel);
        for (int offset : {190, 318, 446})
            EXPECT_EQ(field(j, offset, 128), ucs2Spaces(64)) << offset;
        EXPECT_EQ(field(j, 574, 128), ucs2("CORVANE") + ucs2Spaces(57));
        for (int offset : {702, 739, 776})
            EXPECT_EQ(field(j, offset, 37), ucs2Spaces(18) + " ") << offset;
        EXPECT_NE(le32(j + 158), le32(d + 158)) << "each name space has its own root extent";
        // Both descriptors describe the same image and so report the same volume space size.
        EXPECT_EQ(le32(j + 80), le32(d + 80));
    }
}

// A discInfoBlock of -1 leaves the data preparer blank, while block 0x1F shows up in the preparer
// tag as the hex digits 1F. XA adds a system identifier to the primary only, and an empty label
// leaves the volume identifier blank.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DescriptorTest,
    ::testing::Values(
        DescriptorCase{"PlainWithoutDiscInformation", 0, -1, "DISC", std::string(32, ' '), std::string(128, ' '),
                       "DISC" + std::string(28, ' ')},
        DescriptorCase{"XaSystemIdentifierOnlyInPrimary", IISOVolumeServices::kXA, -1, "",
                       "CD-RTOS CD-BRIDGE" + std::string(15, ' '), std::string(128, ' '), std::string(32, ' ')},
        DescriptorCase{"DiscInformationTagInPrimary", 0, 0x1F, "X", std::string(32, ' '),
                       "CRV-DIF1F-" + std::string(118, ' '), "X" + std::string(31, ' ')}),
    [](const ::testing::TestParamInfo<DescriptorCase>& info) { return std::string(info.param.title); });

struct SpaceSizeCase {
    int64_t imageBytes;
    int32_t options;
    uint32_t blocks;
};

TEST(CISODirectoryHierachyTest, VolumeSpaceSizeCountsWholeBlocks) {
    // Sizes round up to whole blocks: 1000001 / 2048 is about 488.3, giving 489, and one byte over
    // 40 full blocks gives 41.
    const SpaceSizeCase cases[] = {
        {1000001, 0, 489},
        {2048 * 40, 0, 40},
        {2048 * 40 + 1, 0, 41},
        // An XA image is counted in its 2336-byte sectors.
        {2336 * 40, IISOVolumeServices::kXA, 40},
    };
    for (const SpaceSizeCase& c : cases) {
        CTestLayoutVolume volume(c.options);
        auto* factory = new CVerbatimConverterFactory(false);
        ReleaseOnExit releaseFactory{factory};
        uint8_t descriptor[2048] = {};
        {
            CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
            ASSERT_FALSE(layOutImage(volume, {&primary}).empty());
            // The image size is set after layout and the descriptor is refilled, so only the space
            // count of fillDescriptor is under test.
            volume.setImageBytes(c.imageBytes);
            primary.fillDescriptor();
            EXPECT_EQ(le32(descriptor + 80), c.blocks) << c.imageBytes;
            EXPECT_EQ(be32(descriptor + 84), c.blocks) << c.imageBytes;
        }
    }
}

TEST(CISODirectoryHierachyTest, TablesGoBehindTheUdfDataStartWithUdf) {
    CTestLayoutVolume volume(0x200);
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    uint8_t descriptor[2048] = {};
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        ASSERT_FALSE(layOutImage(volume, {&primary}).empty());
        // With option 0x200 set on the volume, the root table is placed at block 258.
        EXPECT_EQ(primary.getTableAt(0)->getLocation(), 258);
    }
}

TEST(CISODirectoryHierachyTest, LayoutFailsWhenTheTreeGrewAfterTheTablesWereAllocated) {
    CTestLayoutVolume volume(0);
    addDirectory(volume.root(), "A");
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    uint8_t descriptor[2048] = {};
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        // allocateTables fixes the set of tables from the tree as it is now; B, added afterwards,
        // has no table, and layOutTables must report failure.
        primary.allocateTables();
        addDirectory(volume.root(), "B");
        // The space map is set up directly because layOutImage is not used here.
        volume.getExtentSpaceMap().init(2048, 0, -1);
        EXPECT_FALSE(primary.layOutTables());
    }
}

TEST(CISODirectoryHierachyTest, DescriptorPlacementFailsOnATakenSector) {
    CTestLayoutVolume volume(0);
    auto* factory = new CVerbatimConverterFactory(false);
    ReleaseOnExit releaseFactory{factory};
    uint8_t descriptor[2048] = {};
    {
        CISODirectoryHierachy primary(&volume, 0, 0, factory, descriptor);
        volume.getExtentSpaceMap().init(2048, 0, -1);
        // The first write claims sector 16; the second finds it taken and fails.
        EXPECT_TRUE(primary.writeDescriptor(16));
        EXPECT_FALSE(primary.writeDescriptor(16));
    }
}

}  // namespace
