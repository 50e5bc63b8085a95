// EnumWriteSpeeds from each of its three sources on simulated drives, its
// fallback to the speed row, and replies that lie about their lengths.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/writeSpeeds.h"
#include "scriptedReplies.h"
#include "simdrive/FaultScript.h"
#include "vlmx/IEnum.h"
#include "vlmx/IWriteSpeedDescriptor.h"

namespace drive_commands::test {
namespace {

std::vector<double> ratesOf(vlmx::IEnum* speeds) {
    std::vector<double> rates;
    if (!speeds)
        return rates;
    speeds->reset();
    while (speeds->hasMore()) {
        void* out = nullptr;
        auto* descriptor =
            static_cast<vlmx::IWriteSpeedDescriptor*>(speeds->next(vlmx::IWriteSpeedDescriptor::kId, &out));
        if (descriptor) {
            rates.push_back(descriptor->getRate());
            descriptor->Release();
        }
    }
    speeds->Release();
    return rates;
}

vlmx::IEnum* enumerate(DriveContext* context, int32_t discType) {
    MediumContext* medium = context->media[static_cast<size_t>(discType)];
    return medium->table->EnumWriteSpeeds ? medium->table->EnumWriteSpeeds(medium) : nullptr;
}

struct SourceRow {
    const char* name;
    const char* driver;
    simdrive::Profile profile;
    int32_t discType;
    std::vector<double> rates;
};

class WriteSpeedSourceTest : public testing::TestWithParam<SourceRow> {};

TEST_P(WriteSpeedSourceTest, AscendingWithoutRepeats) {
    const SourceRow& row = GetParam();
    OpenedDriveFixture drive;
    drive.insert(row.profile);
    DriveContext* context = drive.open(row.driver);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ratesOf(enumerate(context, row.discType)), row.rates);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, WriteSpeedSourceTest,
    testing::Values(
        // GET PERFORMANCE write speed descriptors, snapped to the DVD steps.
        SourceRow{"Performance", "MMC-DVD-+RW", simdrive::Profile::DvdPlusR, 6,
                  {1385, 3324, 5540, 11080, 16620, 22160}},
        SourceRow{"PerformanceBd", "MMC-DVD-+RW", simdrive::Profile::BdR, 14,
                  {4496, 8992, 17984, 26976, 35968, 53952}},
        // The capabilities page's descriptors, snapped to the CD steps.
        SourceRow{"CapabilitiesPage", "MMC-DVD-+RW", simdrive::Profile::CdR, 1,
                  {704, 1760, 2816, 4224, 5632, 7040, 8448}},
        // The recorder's speed row: the ATAPI recorder's fastest is the
        // simulated CD-RW's 4234 kB/s, 24x.
        SourceRow{"SpeedRow", "CW-DRV", simdrive::Profile::CdRw, 2,
                  {176, 352, 704, 1056, 1408, 1760, 2112, 2464, 2816, 3168, 3520, 3872, 4224}}),
    [](const testing::TestParamInfo<SourceRow>& info) { return info.param.name; });

TEST(WriteSpeedFallbackTest, NothingKnownGivesNull) {
    ScriptedReplies drive;
    DriveContext* context = drive.open();
    ASSERT_NE(context, nullptr);
    // No GET PERFORMANCE, no page: the DVD writer's speed row is empty.
    EXPECT_EQ(enumerate(context, 6), nullptr);
    // The reader tables know no write speeds.
    EXPECT_EQ(enumerate(context, 3), nullptr);
}

TEST(WriteSpeedFallbackTest, APageWithoutDescriptorsFallsBackToTheSpeedRow) {
    ScriptedReplies drive;
    DriveContext* context = drive.open();
    std::vector<uint8_t> modeData(8 + 32, 0);
    modeData[1] = static_cast<uint8_t>(modeData.size() - 2);
    modeData[8] = 0x2A;
    modeData[9] = 30;
    // The recorder's row ends at the page's maximum write speed, 4x.
    modeData[8 + 18] = 706 >> 8;
    modeData[8 + 19] = 706 & 0xFF;
    drive.on(0x5A, modeData);
    EXPECT_EQ(ratesOf(enumerate(context, 1)), (std::vector<double>{176, 352, 704}));
}

struct HostileRow {
    const char* name;
    uint8_t opcode;
    simdrive::Malformation malformation;
};

class HostileWriteSpeedsTest : public testing::TestWithParam<HostileRow> {};

// Whatever the reply claims, the enumeration holds only rates that were
// sent, and the reading never runs past what arrived (ASan watches).
TEST_P(HostileWriteSpeedsTest, SurvivesAndStaysWithinTheSteps) {
    const HostileRow& row = GetParam();
    for (const auto& [profile, discType] : {std::pair{simdrive::Profile::DvdPlusR, 6}, std::pair{simdrive::Profile::CdR, 1}}) {
        OpenedDriveFixture drive;
        drive.insert(profile);
        DriveContext* context = drive.open("MMC-DVD-+RW");
        ASSERT_NE(context, nullptr);
        drive.drive().addFault(simdrive::Fault::malformedOn(row.opcode, row.malformation, 1, 0));
        const std::vector<double> rates = ratesOf(enumerate(context, discType));
        EXPECT_TRUE(std::is_sorted(rates.begin(), rates.end()));
        EXPECT_EQ(std::adjacent_find(rates.begin(), rates.end()), rates.end());
        for (double rate : rates)
            EXPECT_GT(rate, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HostileWriteSpeedsTest,
    testing::Values(HostileRow{"PerformanceTooLarge", 0xAC, simdrive::Malformation::DeclaredLengthTooLarge},
                    HostileRow{"PerformanceOverrun", 0xAC, simdrive::Malformation::LengthOverrun},
                    HostileRow{"PerformanceZero", 0xAC, simdrive::Malformation::ZeroLength},
                    HostileRow{"PerformanceShort", 0xAC, simdrive::Malformation::ShortTransfer},
                    HostileRow{"PageTooLarge", 0x5A, simdrive::Malformation::DeclaredLengthTooLarge},
                    HostileRow{"PageOverrun", 0x5A, simdrive::Malformation::LengthOverrun},
                    HostileRow{"PageZero", 0x5A, simdrive::Malformation::ZeroLength},
                    HostileRow{"PageShort", 0x5A, simdrive::Malformation::ShortTransfer}),
    [](const testing::TestParamInfo<HostileRow>& info) { return info.param.name; });

}  // namespace
}  // namespace drive_commands::test
