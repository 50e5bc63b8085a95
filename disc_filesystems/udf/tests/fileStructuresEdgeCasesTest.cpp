// The edge cases of the UDF file structures, one row each.

#include "disc_filesystems/udf/CEntryView.h"
#include "disc_filesystems/udf/createAllocationEnumerator.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fsErrors.h"
#include "disc_filesystems/udf/timestamps.h"
#include "disc_filesystems/udf/udfStructures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CTestPartitionSpace.h"

using namespace fs::udf;

namespace {

struct SEdgeCase {
    const char* name;
    std::function<void()> check;
};

// Printing the name lets gtest label each row by it.
std::ostream& operator<<(std::ostream& out, const SEdgeCase& edge) { return out << edge.name; }

class UdfFileStructuresEdgeCases : public ::testing::TestWithParam<SEdgeCase> {};

TEST_P(UdfFileStructuresEdgeCases, holdAsSpecified)
{
    // Each row carries its own check function, and the test body only runs it.
    GetParam().check();
}

void thirtyTwoByteFieldLimits()
{
    std::vector<uint8_t> narrow(32), wide(32);
    // Forty characters are offered to 32-byte fields, where 32 - 4 = 28 bytes of characters fit:
    // 28 narrow or 14 wide. Both fields record 29, the id byte plus 28, as their length byte.
    writeDstringField(narrow.data(), 32, std::u16string(40, u'n'), 8);
    writeDstringField(wide.data(), 32, std::u16string(40, u'w'), 16);
    EXPECT_EQ(28u, decodeDstringField(narrow.data(), 32).size());
    EXPECT_EQ(14u, decodeDstringField(wide.data(), 32).size());
    EXPECT_EQ(29, narrow[31]);
    EXPECT_EQ(29, wide[31]);
    // Bytes after the 29 used ones stay zero: index 29 in the narrow field and index 30 in the
    // wide one.
    EXPECT_EQ(0, narrow[29]);
    EXPECT_EQ(0, wide[30]);
}

void emptyLabelIsAllZero()
{
    std::vector<uint8_t> field(32, 0xEE);
    // An empty label clears every filler byte, including the compression id and the length byte.
    writeDstringField(field.data(), 32, u"", 16);
    EXPECT_EQ(std::vector<uint8_t>(32, 0), field);
}

// Keeping only the low byte would record U+0141 and U+0041 alike; the name is
// recorded wide instead, so that no two names collapse into one.
void wideCharactersAskedNarrowAreNotMangled()
{
    std::vector<uint8_t> field(32, 0);
    writeDstringField(field.data(), 32, u"\u0141x", 8);
    // Id 16 at byte 0 shows the switch to wide, and decoding returns both characters.
    EXPECT_EQ(16, field[0]);
    EXPECT_EQ(u"\u0141x", decodeDstringField(field.data(), 32));
}

void summerTimestampIsStandardTime()
{
    STimeZoneInformation zone;
    zone.valid = true;
    zone.bias = -60;
    // The zone's daylight period runs from month 3 to month 10, so the August date falls inside
    // it. The timestamp removes the 60-minute daylight shift, turning local hour 9 into 8, and
    // records 60 alongside 0x1000 in typeAndTimezone.
    zone.daylightBias = -60;
    zone.daylightDate.month = 3;
    zone.daylightDate.day = 5;
    zone.daylightDate.hour = 2;
    zone.standardDate.month = 10;
    zone.standardDate.day = 5;
    zone.standardDate.hour = 3;
    SystemTime local;
    local.year = 2026;
    local.month = 8;
    local.day = 3;
    local.hour = 9;
    const Timestamp stamp = makeTimestamp(local, zone);
    EXPECT_EQ(8, stamp.hour);
    EXPECT_EQ(0x1000 | 60, stamp.typeAndTimezone);
}

void crcLengthBeyondTheBufferFails()
{
    std::vector<uint8_t> descriptor(64, 0x5A);
    // A CRC length of 48 with a 16-byte tag needs exactly 64 bytes, so one byte fewer fails even
    // though the checksum is right.
    initialiseTag(*reinterpret_cast<Tag*>(descriptor.data()), kTagTerminatingDescriptor, 2, 1, 48);
    finishTag(descriptor.data(), 0);
    EXPECT_TRUE(checkTag(descriptor.data(), 64));
    EXPECT_FALSE(checkTag(descriptor.data(), 63));
}

void allocationType5IsCorrupt()
{
    CTestPartitionSpace space;
    int64_t block = 0;
    FileEntry* entry = space.newEntry(kAllocationShort, block);
    // Setting the flags word to 5 gives allocation type 5, which createAllocationEnumerator
    // rejects as corrupt.
    entry->icbTag.flags = 5;
    EXPECT_THROW(createAllocationEnumerator(entry, 0, block, 2048, &space), fs::CFilesystemCorrupt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UdfFileStructuresEdgeCases,
    ::testing::Values(SEdgeCase{"thirtyTwoByteFieldHolds28NarrowOr14WideCharacters", thirtyTwoByteFieldLimits},
                      SEdgeCase{"emptyLabelGivesAnAllZeroField", emptyLabelIsAllZero},
                      SEdgeCase{"charactersAboveFFAskedNarrowAreRecordedWide", wideCharactersAskedNarrowAreNotMangled},
                      SEdgeCase{"summerTimestampShowsStandardTimeAndOffset", summerTimestampIsStandardTime},
                      SEdgeCase{"crcLengthBeyondTheBufferFailsWithARightChecksum", crcLengthBeyondTheBufferFails},
                      SEdgeCase{"allocationType5IsRejectedWhenEnumerated", allocationType5IsCorrupt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
