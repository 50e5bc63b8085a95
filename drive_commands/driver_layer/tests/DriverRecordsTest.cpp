// The seven driver records and the fixed bodies of their medium tables.

#include <gtest/gtest.h>

#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/capabilityRecords.h"

namespace drive_commands::test {
namespace {

// Checks the seven driver descriptors listed here: lookup by name, names padded with spaces to 31
// characters, a medium table for every disc type, and the default driver whose tables are all the
// null table. It also covers blocking factors by disc type, the slot of each DVD and BD table, the
// null table clearing its records, fixed results of rewritable tables called with null arguments,
// and how a medium context maps back to its disc type.
const char* const kDriverNames[] = {"MMCWDEF-DRV", "CW-DRV", "MMCRDEF-DRV", "SCIRDEF-DRV",
                                    "MMCRWDF-DRV", "DEF-DRV", "MMC-DVD-+RW"};

// Lookup uses the unpadded name and finds only exact names, so the prefix "DEF" and null both give
// null.
TEST(DriverRecordsTest, DriversAreFoundByTheirPaddedNames) {
    for (const char* name : kDriverNames) {
        const DriveDriverDescriptor* driver = FindDriver(name);
        ASSERT_NE(driver, nullptr) << name;
        EXPECT_EQ(std::strlen(driver->name), 31u) << name;
        EXPECT_EQ(std::string(driver->name).substr(0, std::strlen(name)), name);
        EXPECT_EQ(driver->name[std::strlen(name)], ' ');
        for (const MediumOperationTable* table : driver->media)
            EXPECT_NE(table, nullptr) << name;
        EXPECT_NE(driver->operations.OpenDevice, nullptr);
        EXPECT_NE(driver->operations.CloseDevice, nullptr);
        EXPECT_NE(driver->operations.GetLastSense, nullptr);
        EXPECT_NE(driver->operations.GetTransferBuffer, nullptr);
    }
    EXPECT_EQ(FindDriver("DEF"), nullptr);
    EXPECT_EQ(FindDriver(nullptr), nullptr);
}

// Every medium slot of the default driver is the shared null table and its medium operations are
// null, and it has its own OpenDevice distinct from the DVD writer's.
TEST(DriverRecordsTest, TheDefaultDriverOnlyIdentifies) {
    const DriveDriverDescriptor& driver = kDefaultDriver;
    for (const MediumOperationTable* table : driver.media)
        EXPECT_EQ(table, &kNullMediumTable);
    EXPECT_EQ(driver.operations.GetDiscInfo, nullptr);
    EXPECT_EQ(driver.operations.WaitReady, nullptr);
    EXPECT_EQ(driver.operations.GetModePage, nullptr);
    EXPECT_EQ(driver.operations.SetModePage, nullptr);
    EXPECT_EQ(driver.operations.EjectDisc, nullptr);
    EXPECT_EQ(driver.operations.LoadDisc, nullptr);
    EXPECT_EQ(driver.operations.LockTray, nullptr);
    EXPECT_EQ(driver.operations.GetMechanismStatus, nullptr);
    EXPECT_EQ(driver.operations.GetBufferCapacity, nullptr);
    EXPECT_EQ(driver.operations.GetTrayCaps, nullptr);
    EXPECT_NE(driver.operations.OpenDevice, kMmcDvdDriver.operations.OpenDevice);
}

// Called with no medium, the factor depends only on the slot: types 0 to 2 give 1, 3 to 12 give
// 16, later types 32 (type 7 gives 16). The SCSI reader only has a factor for type 0.
TEST(DriverRecordsTest, BlockingFactorsFollowTheDiscFamily) {
    for (const char* name : {"MMCWDEF-DRV", "CW-DRV", "MMCRDEF-DRV", "MMCRWDF-DRV", "MMC-DVD-+RW"}) {
        const DriveDriverDescriptor* driver = FindDriver(name);
        for (int32_t type = 0; type < kDiscTypeCount; ++type) {
            const auto factor = driver->media[static_cast<size_t>(type)]->GetBlockingFactor;
            ASSERT_NE(factor, nullptr) << name << " " << type;
            EXPECT_EQ(factor(nullptr), type <= 2 ? 1 : type <= 12 ? 16 : 32) << name << " " << type;
        }
    }
    EXPECT_EQ(kScsiReaderDriver.media[0]->GetBlockingFactor(nullptr), 1);
    for (int32_t type = 1; type < kDiscTypeCount; ++type)
        EXPECT_EQ(kScsiReaderDriver.media[static_cast<size_t>(type)]->GetBlockingFactor, nullptr);
    EXPECT_EQ(kNullMediumTable.GetBlockingFactor, nullptr);
}

TEST(DriverRecordsTest, TheDvdWriterHasATableForEachRecordableType) {
    const auto& media = kMmcDvdDriver.media;
    EXPECT_EQ(media[4], &kMmcDvdRamTable);
    EXPECT_EQ(media[8], &kMmcDvdPlusRwTable);
    EXPECT_EQ(media[10], &kMmcDvdMinusRwRoTable);
    EXPECT_EQ(media[12], &kMmcDvdReadTable);
    EXPECT_EQ(media[14], &kMmcBdRTable);
    EXPECT_EQ(media[15], &kMmcBdReadTable);
    EXPECT_EQ(media[16], &kMmcBdReTable);
    EXPECT_EQ(media[1], &kMmcCdWriteTable2);
    EXPECT_EQ(kRecorderCdDriver.media[2], &kRecorderCdWriteTable);
}

// The caps calls succeed and zero their records. GetMediumId fails, clearing byte 67 while byte 68
// keeps its 0xEE fill.
TEST(DriverRecordsTest, TheNullTableClearsItsRecords) {
    ReaderCaps reader;
    reader.requestFlags = 1;
    reader.maxTransferLength = 99;
    EXPECT_TRUE(kNullMediumTable.GetReaderCaps(nullptr, &reader));
    EXPECT_EQ(reader.requestFlags, 0u);
    EXPECT_EQ(reader.maxTransferLength, 0);
    WriterCaps writer;
    writer.writable = 1;
    writer.maxTransferLength = 99;
    EXPECT_TRUE(kNullMediumTable.GetWriterCaps(nullptr, &writer));
    EXPECT_EQ(writer.writable, 0);
    EXPECT_EQ(writer.maxTransferLength, 0);
    uint8_t record[80];
    std::memset(record, 0xEE, sizeof record);
    EXPECT_FALSE(kNullMediumTable.GetMediumId(nullptr, reinterpret_cast<MediumId*>(record)));
    EXPECT_EQ(record[67], 0);
    EXPECT_EQ(record[68], 0xEE);
    EXPECT_FALSE(kNullMediumTable.GetMediumInfo(nullptr, nullptr));
    EXPECT_EQ(kNullMediumTable.EnumWriteSpeeds(nullptr), nullptr);
}

// With null arguments, DVD-RAM and BD-RE report no next writable address, the session, prepare and
// track steps succeed without touching a medium, and the CD read table has 0 free blocks.
TEST(DriverRecordsTest, FixedBodiesOfTheRewritableTables) {
    int32_t address = 0;
    EXPECT_FALSE(kMmcDvdRamTable.GetNextWritableAddress(nullptr, 0, 0, 1, &address));
    EXPECT_TRUE(kMmcDvdRamTable.OpenSession(nullptr, nullptr, nullptr));
    EXPECT_TRUE(kMmcDvdRamTable.PrepareMedium(nullptr, nullptr, nullptr));
    EXPECT_TRUE(kMmcDvdRamTable.CloseSession(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(kMmcDvdRamTable.FinishFormat(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(kMmcDvdPlusRwTable.OpenTrack(nullptr, nullptr, nullptr, false, nullptr, nullptr));
    EXPECT_TRUE(kMmcDvdPlusRwTable.CloseTrack(nullptr, nullptr, 0, 0, 0, 0));
    EXPECT_FALSE(kMmcBdReTable.GetNextWritableAddress(nullptr, 0, 0, 1, &address));
    EXPECT_TRUE(kRecorderCdWriteTable.PrepareMedium(nullptr, nullptr, nullptr));
    EXPECT_EQ(kMmcCdReadTable.GetFreeBlocks(nullptr), 0);
}

// The disc type is the slot of the medium in its drive's media array (media[7] gives 7). A context
// that points at the drive without being stored in it, and null, both give 0.
TEST(DriverRecordsTest, AMediumContextOutsideItsDriveCountsAsCdRom) {
    DriveContext context;
    for (int32_t type = 0; type < kDiscTypeCount; ++type) {
        context.mediumStorage[static_cast<size_t>(type)].drive = &context;
        context.media[static_cast<size_t>(type)] = &context.mediumStorage[static_cast<size_t>(type)];
    }
    EXPECT_EQ(DiscTypeOfMedium(context.media[7]), 7);
    MediumContext stranger;
    stranger.drive = &context;
    EXPECT_EQ(DiscTypeOfMedium(&stranger), 0);
    EXPECT_EQ(DiscTypeOfMedium(nullptr), 0);
}

}  // namespace
}  // namespace drive_commands::test
