/*
 * Table-driven tests for createXAFiller. Each case gives a gap's offset and length, and how its
 * bytes split into three regions: raw zeros that finish a partly written sector, whole sectors
 * that begin with a fixed eight-byte subheader followed by zeros, and trailing raw zeros. The
 * parameterised test reads the whole stream and checks each region in turn. Two factory tests
 * cover a null manager and negative arguments.
 */
#include "disc_filesystems/iso/xaFiller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/entryPoints.h"

namespace {

constexpr int64_t kSector = 2336;

// Sizes the buffer from GetLength and fills it with one ReadEx. A failed read is reported as a
// test failure, but the buffer is still returned.
std::vector<uint8_t> readAll(vlmx::IReadStream* stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream->GetLength()));
    EXPECT_TRUE(stream->ReadEx(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

struct FillerCase {
    const char* name;
    int64_t offset;
    int64_t length;
    int64_t rawZeros;    // leading bytes that complete a sector
    int64_t xaSectors;   // then Form 1 sectors with zero data
    int64_t tailZeros;   // then raw zeros
};

class XAFiller : public testing::TestWithParam<FillerCase> {};

TEST_P(XAFiller, FillsTheGapWithZeroDataSectors) {
    const FillerCase& c = GetParam();
    vlmx::IReadStream* filler = createXAFiller(VLMX_GetMan(), c.offset, c.length, 2336, nullptr);
    ASSERT_NE(filler, nullptr);
    ASSERT_EQ(filler->GetLength(), c.length);
    const std::vector<uint8_t> bytes = readAll(filler);
    filler->Release();

    const auto zero = [](uint8_t b) { return b == 0; };
    // With rawZeros 0 the range is empty, so all_of holds trivially.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + c.rawZeros, zero));
    const uint8_t subheader[8] = {0, 0, 0x08, 0, 0, 0, 0x08, 0};
    for (int64_t k = 0; k < c.xaSectors; ++k) {
        // Sector k starts after the leading raw zeros. In CompletesAPartlyWrittenSectorThenSectors
        // the gap starts 100 bytes into sector 3, so 2236 raw zeros come first and the loop's
        // sector 0 starts at byte 2236.
        const auto sector = bytes.begin() + c.rawZeros + k * kSector;
        EXPECT_EQ(std::memcmp(&*sector, subheader, 8), 0) << "sector " << k;
        EXPECT_TRUE(std::all_of(sector + 8, sector + kSector, zero)) << "sector " << k;
    }
    EXPECT_TRUE(std::all_of(bytes.end() - c.tailZeros, bytes.end(), zero));
    // Checks the table itself: the three regions must add up to the gap length, for example 0 + 1
    // × 2336 + 10 = 2346 in the last case.
    EXPECT_EQ(c.rawZeros + c.xaSectors * kSector + c.tailZeros, c.length);
}

// Offsets are image byte positions. A gap starting at 3 × 2336 + 100 first needs 2336 − 100 = 2236
// zero bytes to reach the next sector boundary.
const FillerCase kFillerCases[] = {
    {"TwoSectorsAtABoundary", 0, 2 * kSector, 0, 2, 0},
    {"OneSectorFarIntoTheImage", 300 * kSector, kSector, 0, 1, 0},
    {"CompletesAPartlyWrittenSectorThenSectors", 3 * kSector + 100, kSector - 100 + kSector, kSector - 100, 1, 0},
    {"OnlyCompletesAPartlyWrittenSector", 3 * kSector + 100, kSector - 100, kSector - 100, 0, 0},
    {"EmptyGap", 5 * kSector, 0, 0, 0, 0},
    {"GapNotEndingOnASectorStillHasItsLength", 0, kSector + 10, 0, 1, 10},
};

INSTANTIATE_TEST_SUITE_P(Gaps, XAFiller, testing::ValuesIn(kFillerCases),
                         [](const testing::TestParamInfo<FillerCase>& info) { return info.param.name; });

TEST(XAFillerFactory, WithoutAManagerUsesTheBuildersManager) {
    // Obtains the manager once without keeping it, before createXAFiller is given a null manager
    // and must find one itself.
    VLMX_GetMan();
    vlmx::IReadStream* filler = createXAFiller(nullptr, 0, kSector, 2336, nullptr);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(filler->GetLength(), kSector);
    filler->Release();
}

TEST(XAFillerFactory, NegativeOffsetOrLengthMakesNoStream) {
    EXPECT_EQ(createXAFiller(VLMX_GetMan(), -1, kSector, 2336, nullptr), nullptr);
    EXPECT_EQ(createXAFiller(VLMX_GetMan(), 0, -1, 2336, nullptr), nullptr);
}

}  // namespace
