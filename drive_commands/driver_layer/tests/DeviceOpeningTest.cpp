// Opening a simulated drive through the driver records: identification,
// the configuration spread over the medium contexts, the time-outs of mode
// page 1Dh, and what every failure of opening leaves behind.

#include <gtest/gtest.h>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/deviceOpening.h"
#include "drive_commands/driver_layer/sectorEncoding.h"
#include "drive_commands/recorder_library/ScsiCDRom.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/driveModels.h"
#include "drive_commands/recorder_models/Dev_ATAPIReader.h"
#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"
#include "drive_commands/recorder_models/Dev_Sony928.h"
#include "vlmx/IProperties.h"

namespace drive_commands::test {
namespace {

// model is the number GetDriverNumber must give for the vendor and product, and driverName is its
// expected name.
struct IdentificationRow {
    const char* driver;
    const char* vendor;
    const char* product;
    int32_t model;
    const char* driverName;
};

class DeviceIdentificationTest : public testing::TestWithParam<IdentificationRow> {};

TEST_P(DeviceIdentificationTest, TheRecorderCarriesTheModelOfTheDrive) {
    const IdentificationRow& row = GetParam();
    OpenedDriveFixture drive(identity(row.vendor, row.product));
    // 42.7f is passed as the model: drivers other than DEF-DRV store 42, truncated, in
    // driverNumber. DEF-DRV stores 0 and opens no reader.
    DriveContext* context = drive.open(row.driver, 42.7f);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->recorder->GetDriverNumber(), row.model);
    EXPECT_STREQ(DriverNameOf(context->recorder->GetDriverNumber()), row.driverName);
    EXPECT_EQ(context->descriptor, FindDriver(row.driver));
    // Each medium context must point into the context's own storage, with its table taken from the
    // driver descriptor, the context as owner and a configuration set.
    for (int32_t type = 0; type < kDiscTypeCount; ++type) {
        const MediumContext* medium = context->media[static_cast<size_t>(type)];
        ASSERT_EQ(medium, &context->mediumStorage[static_cast<size_t>(type)]);
        EXPECT_EQ(medium->table, context->descriptor->media[static_cast<size_t>(type)]);
        EXPECT_EQ(medium->owner, context);
        EXPECT_NE(medium->config, nullptr);
    }
    const bool identifiesOnly = std::string(row.driver) == "DEF-DRV";
    EXPECT_EQ(context->reader == nullptr, identifiesOnly);
    EXPECT_EQ(context->exactReadBufferSize, identifiesOnly ? 0 : 1);
    EXPECT_EQ(context->driverNumber, identifiesOnly ? 0 : 42);
    if (context->reader) {
        // Reader and recorder share one data buffer and one sense buffer.
        EXPECT_EQ(context->reader->GetDataBuffer(), context->recorder->GetDataBuffer());
        EXPECT_EQ(context->reader->GetSenseData(), context->recorder->GetSenseData());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, DeviceIdentificationTest,
    testing::Values(IdentificationRow{"DEF-DRV", "SIMDRIVE", "BD-RE SIM", 999, "DEFAULTDRV"},
                    IdentificationRow{"DEF-DRV", "PHILIPS", "CDD2600", 14, DriverNameOf(14)},
                    IdentificationRow{"MMCRDEF-DRV", "SIMDRIVE", "BD-RE SIM", 999, "DEFAULTDRV"},
                    IdentificationRow{"MMCRDEF-DRV", "YAMAHA", "CRW4001", 29, DriverNameOf(29)},
                    IdentificationRow{"MMC-DVD-+RW", "SIMDRIVE", "BD-RE SIM", 999, "DEFAULTDRV"},
                    IdentificationRow{"MMC-DVD-+RW", "TEAC", "CD-W512EB", 50, DriverNameOf(50)}),
    [](const testing::TestParamInfo<IdentificationRow>& info) {
        // Test names may hold only letters, digits and underscores, so "MMC-DVD-+RW_TEAC" becomes
        // "MMC_DVD__RW_TEAC".
        std::string name = std::string(info.param.driver) + "_" + info.param.vendor;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

// Integers of a medium context's configuration, -1 for a missing key.
int32_t integerOf(const DriveContext* context, int32_t type, const char* key) {
    int32_t value = -1;
    // A key whose stored value is -1 reads the same as a missing one.
    if (!context->media[static_cast<size_t>(type)]->config->getType2ValueByName(key, &value))
        return -1;
    return value;
}

TEST(DeviceConfigurationTest, KeysReachTheMediumContextsByTheirTypePrefixes) {
    OpenedDriveFixture drive;
    vlmx::IProperties* config = CreateMediumConfig();
    SetConfigNumber(config, "Device", 999);
    config->setProperty("CD-RWCaps_Write", 21, kKindInteger);
    config->setProperty("Caps_Read", 5, kKindInteger);
    config->setProperty("cd-rCaps_Read", 6, kKindInteger);
    config->setProperty("DVD-ROMCaps_Read", 30, kKindInteger);
    config->setProperty("DVD-RWCaps_Read", 37, kKindInteger);
    config->setProperty("DVD-RWOnlyRw", 7, kKindInteger);
    config->setProperty("DVD+RCaps_Write", 36, kKindInteger);
    config->setProperty("BD-RECaps_Read", 46, kKindInteger);
    // Opening spreads the keys over the medium contexts, with the type prefix stripped. The
    // caller's reference is released right after.
    DriveContext* context = drive.open("MMCRDEF-DRV", config);
    config->Release();
    ASSERT_NE(context, nullptr);

    struct Expected {
        int32_t type;
        const char* key;
        int32_t value;
    };
    const Expected rows[] = {
        {2, "Caps_Write", 21},   // its own key
        {1, "WCaps_Write", 21},  // "CD-R" is a prefix of "CD-RW"
        {1, "Caps_Write", -1},
        {0, "Caps_Write", -1},
        {2, "Caps_Read", 5},     // a key of no type reaches the CD types
        {0, "Caps_Read", 5},
        {1, "Caps_Read", 6},     // case-insensitive, and before the plain key
        {3, "Caps_Read", 30},
        {4, "Caps_Read", 30},    // every DVD type takes DVD-ROM's keys
        {7, "Caps_Read", 37},
        {10, "Caps_Read", 30},   // DVD-RW (RO): DVD-ROM's before DVD-RW's
        {10, "OnlyRw", 7},
        {9, "Caps_Write", 36},   // DVD+R DL takes DVD+R's
        {6, "Caps_Write", 36},
        {13, "Caps_Read", -1},   // the BD types take nothing of DVD-ROM or the CD types
        {16, "Caps_Read", 46},
        {14, "ECaps_Read", 46},  // "BD-R" is a prefix of "BD-RE"
        {15, "Caps_Read", -1},
        {19, "Caps_Read", -1},
        {0, "CD-RWCaps_Write", 21},  // not a CD-ROM key: copied unchanged
        {2, "CD-RWCaps_Write", -1},
    };
    // Each failure names the type and the key.
    for (const Expected& row : rows)
        EXPECT_EQ(integerOf(context, row.type, row.key), row.value) << row.type << " " << row.key;
}

TEST(DeviceConfigurationTest, ExactReadBufferSizeIsAFlag) {
    OpenedDriveFixture drive;
    // A flag 0 or 1 is copied, but an integer 0 still gives 1.
    const std::pair<int32_t, int32_t> rows[] = {{kKindFlag, 0}, {kKindFlag, 1}, {kKindInteger, 0}};
    const uint8_t expected[] = {0, 1, 1};
    for (size_t i = 0; i < std::size(rows); ++i) {
        vlmx::IProperties* config = CreateMediumConfig();
        SetConfigNumber(config, "Device", 999);
        config->setProperty("ExactReadBufferSize", rows[i].second, rows[i].first);
        // The same fixture opens the drive again for each row, with a fresh configuration.
        DriveContext* context = drive.open("MMC-DVD-+RW", config);
        config->Release();
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->exactReadBufferSize, expected[i]) << i;
    }
}

// groupOneMinimum is what the drive puts in mode page 1Dh. modeCommands is the time-out expected
// for the three listed opcodes. defaultTable says whether the other opcodes get 240 s.
struct TimeoutRow {
    uint16_t groupOneMinimum;
    int32_t modeCommands;  // GET CONFIGURATION, MODE SENSE(10), MODE SELECT(10)
    bool defaultTable;     // every other opcode 240 s
};

class DeviceTimeoutTest : public testing::TestWithParam<TimeoutRow> {};

TEST_P(DeviceTimeoutTest, TimeOutsComeFromPage1D) {
    simdrive::DriveIdentity driveIdentity;
    driveIdentity.group1MinimumTimeout = GetParam().groupOneMinimum;
    OpenedDriveFixture drive(driveIdentity);
    DriveContext* context = drive.open("MMCRDEF-DRV");
    ASSERT_NE(context, nullptr);
    for (uint8_t opcode : {0x46, 0x5A, 0x55})
        EXPECT_EQ(GetDriveCommandTimeout(context, opcode), GetParam().modeCommands) << int{opcode};
    // A fresh ScsiDevice shows the table that is expected when the page value is taken.
    const ScsiDevice untouched(GetScsiManager());
    for (uint8_t opcode : {0x00, 0x12, 0x28, 0x2A, 0xA1}) {
        EXPECT_EQ(GetDriveCommandTimeout(context, opcode),
                  GetParam().defaultTable ? 240 : untouched.GetCommandTimeout(opcode))
            << int{opcode};
    }
    // Reader and recorder must hold the same time-out for every opcode checked.
    for (int32_t opcode = 0; opcode < 255; ++opcode) {
        const auto code = static_cast<uint8_t>(opcode);
        EXPECT_EQ(context->reader->GetCommandTimeout(code), context->recorder->GetCommandTimeout(code)) << opcode;
    }
}

// Values 1 to 14 are taken as they stand. 0, 15 and 600 fall back to 5 for the mode commands and
// 240 s for the rest.
INSTANTIATE_TEST_SUITE_P(Page1D, DeviceTimeoutTest,
                         testing::Values(TimeoutRow{0, 5, true}, TimeoutRow{1, 1, false}, TimeoutRow{9, 9, false},
                                         TimeoutRow{14, 14, false}, TimeoutRow{15, 5, true},
                                         TimeoutRow{600, 5, true}),
                         [](const testing::TestParamInfo<TimeoutRow>& info) {
                             return "Minimum" + std::to_string(info.param.groupOneMinimum);
                         });

// Every failure of opening gives null and keeps no reference on the
// caller's configuration; LeakSanitizer checks the rest.
TEST(DeviceOpeningFailureTest, NothingIsLeftAfterAFailedOpening) {
    OpenedDriveFixture drive;
    struct Row {
        const char* name;
        const char* driver;
        bool withDevice;
        float model;
        int32_t kind;
        uint16_t adapter;
    };
    // The rows cover a missing Device, Device of the wrong kind, negative, fractional and huge
    // model numbers, and an adapter that does not exist.
    const Row rows[] = {
        {"no Device", "MMCRDEF-DRV", false, 0, kKindNumber, 0},
        {"Device as an integer", "MMCRDEF-DRV", true, 0, kKindInteger, 0},
        {"Device -1", "MMC-DVD-+RW", true, -1, kKindNumber, 0},
        {"Device -1.5", "MMC-DVD-+RW", true, -1.5f, kKindNumber, 0},
        {"Device huge", "MMC-DVD-+RW", true, 1e20f, kKindNumber, 0},
        {"no such adapter", "MMCRDEF-DRV", true, 999, kKindNumber, 3},
        {"no such adapter, identifying", "DEF-DRV", true, 999, kKindNumber, 3},
    };
    for (const Row& row : rows) {
        vlmx::IProperties* config = CreateMediumConfig();
        config->setProperty("CD-RCaps_Write", 1, kKindInteger);
        if (row.withDevice && row.kind == kKindNumber)
            SetConfigNumber(config, "Device", row.model);
        else if (row.withDevice)
            config->setProperty("Device", 999, row.kind);
        EXPECT_EQ(drive.open(row.driver, config, row.adapter), nullptr) << row.name;
        // AddRef returning 2 means only the caller's reference is left. The two Releases drop this
        // extra one and the original.
        EXPECT_EQ(config->AddRef(), 2) << row.name;
        config->Release();
        config->Release();
    }
}

TEST(DeviceOpeningFailureTest, ClosingANullContextDoesNothing) {
    CloseDevice(nullptr);
    // Both the plain CloseDevice and the default driver's entry must accept null.
    kDefaultDriver.operations.CloseDevice(nullptr);
}

TEST(DeviceOpeningTest, ClosingReleasesTheConfigurationAndTheCaches) {
    OpenedDriveFixture drive;
    drive.insert(simdrive::Profile::CdR);
    vlmx::IProperties* config = CreateMediumConfig();
    SetConfigNumber(config, "Device", 999);
    DriveContext* context = drive.open("MMC-DVD-+RW", config);
    ASSERT_NE(context, nullptr);
    // 3 is the caller's reference, the open context's and this AddRef.
    EXPECT_EQ(config->AddRef(), 3);
    config->Release();
    // Opening with a CD-R inserted fills at least one of the two feature caches.
    EXPECT_GT(context->featureCacheLoaded + context->featureStates[0x0105], 0);
    drive.close();
    // After closing, the count falls back to the caller's reference plus this AddRef.
    EXPECT_EQ(config->AddRef(), 2);
    config->Release();
    config->Release();
}

struct RecorderClassRow {
    const char* driver;
    float model;
    const char* recorderClass;
};

// The class of a recorder object by the operations it overrides.
const char* recorderClassOf(ScsiDevice* recorder) {
    // The first matching dynamic_cast wins, so if one of these classes derives from another, the
    // derived one must come first.
    if (dynamic_cast<Dev_Sony928*>(recorder))
        return "Dev_Sony928";
    if (dynamic_cast<Dev_ATAPIRecorder*>(recorder))
        return "Dev_ATAPIRecorder";
    if (dynamic_cast<Dev_ATAPIReader*>(recorder))
        return "Dev_ATAPIReader";
    return "ScsiDevice";
}

// crv_spti presents the simulated drive as an adapter with one target, so a
// generic model gets the ATAPI recorder; the identifying driver keeps the
// plain recorder interface.
TEST(DeviceOpeningTest, TheRecorderClassFollowsTheModelAndTheAdapter) {
    // CW-DRV picks the recorder class by model number. For MMC-DVD-+RW even model 0 gets the ATAPI
    // recorder.
    const RecorderClassRow rows[] = {
        {"MMC-DVD-+RW", 999, "Dev_ATAPIRecorder"}, {"MMC-DVD-+RW", 0, "Dev_ATAPIRecorder"},
        {"CW-DRV", 10, "Dev_ATAPIRecorder"},      {"CW-DRV", 20, "Dev_ATAPIReader"},
        {"CW-DRV", 21, "Dev_ATAPIRecorder"},      {"CW-DRV", 31, "Dev_Sony928"},
        {"DEF-DRV", 999, "ScsiDevice"},
    };
    OpenedDriveFixture drive;
    for (const RecorderClassRow& row : rows) {
        DriveContext* context = drive.open(row.driver, row.model);
        ASSERT_NE(context, nullptr) << row.driver << " " << row.model;
        EXPECT_STREQ(recorderClassOf(context->recorder.get()), row.recorderClass) << row.driver << " " << row.model;
    }
}

// The write loop widens user blocks in the recorder's data buffer, through
// the opened context.
TEST(DeviceOpeningTest, TheContextWidensBlocksOnlyWithinTheRecordersBuffer) {
    OpenedDriveFixture drive;
    DriveContext* context = drive.open("MMCRDEF-DRV");
    ASSERT_NE(context, nullptr);
    context->writeModeCode = 4;
    uint8_t* buffer = context->recorder->GetDataBuffer();
    const size_t size = context->recorder->GetDataBufferSize();
    ASSERT_EQ(context->GetTransferBuffer(), buffer);
    ASSERT_EQ(context->GetTransferBufferSize(), size);
    // With a 65536-byte buffer, 2048-byte user blocks and 2352-byte raw sectors, userBlocks would
    // be 32 and fitting 27.
    const int32_t fitting = MaxRawSectorsInBuffer(*context);
    EXPECT_EQ(fitting, static_cast<int32_t>(size / kRawSectorSize));
    const int32_t userBlocks = static_cast<int32_t>(size / kUserBlockSize);
    ASSERT_GT(userBlocks, fitting);
    // The pattern i % 251 + 1 has no zero bytes and does not repeat at the block sizes, so a block
    // copied from the wrong place cannot match by chance.
    for (size_t i = 0; i < size; ++i)
        buffer[i] = static_cast<uint8_t>(i % 251 + 1);
    const std::vector<uint8_t> before(buffer, buffer + size);

    // Asking for more blocks than fit must fail without touching a byte of the buffer.
    const SectorExpansion tooMany = ExpandToRawSectors(*context, userBlocks, 2048);
    EXPECT_FALSE(tooMany.fits);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), buffer));

    const SectorExpansion widened = ExpandToRawSectors(*context, fitting, 2048);
    EXPECT_TRUE(widened.fits);
    EXPECT_EQ(widened.blockSize, 2352);
    // After widening in place, each user block sits 16 bytes into its raw sector. Checking the
    // first, middle and last block covers both ends of the move.
    for (const int32_t block : {0, fitting / 2, fitting - 1}) {
        const uint8_t* sector = buffer + static_cast<size_t>(block) * kRawSectorSize;
        EXPECT_TRUE(std::equal(sector + 16, sector + 16 + kUserBlockSize,
                               before.begin() + static_cast<std::ptrdiff_t>(block) * kUserBlockSize))
            << block;
    }
    // With writeState 1 no widening happens, even for too many blocks, and the block size stays
    // 2048.
    context->writeState = 1;
    EXPECT_EQ(ExpandToRawSectors(*context, userBlocks, 2048).blockSize, 2048);
}

}  // namespace
}  // namespace drive_commands::test
