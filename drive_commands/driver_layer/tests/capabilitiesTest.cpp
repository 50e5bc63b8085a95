// The capability records of the medium tables on simulated drives and
// media: what the drive tells, and the same rows with "Caps_*" settings that
// replace it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/capabilities.h"
#include "drive_commands/driver_layer/capabilityRecords.h"
#include "drive_commands/driver_layer/speedArithmetic.h"
#include "drive_commands/driver_layer/writeSetup.h"
#include "scriptedReplies.h"
#include "vlmx/IProperties.h"

namespace drive_commands::test {
namespace {

// Checks the reader, writer and random-access capability records that a medium table returns for
// simulated drives and discs. Each CapsRow inserts a profile into a default or slow drive and
// opens it under the MMC-DVD-+RW driver. It then writes its "Caps_*" settings into the medium's
// config and calls the table's three getters. readerText, writerText and randomAccessText flatten
// each record, so a single string comparison checks all of it. Further tests cover request flag
// bit zero making the getters ask the drive for its fastest speed, the CD-RW member's writer caps,
// and the speed factor when no disc is inserted.
int32_t largestOf(const int32_t* row) {
    // Starts at zero, so a null or empty row gives 0; the loop stops at the first zero entry and
    // returns the entry before it, e.g. 48 for the CdR reader's row.
    int32_t largest = 0;
    for (; row && *row; ++row)
        largest = *row;
    return largest;
}

// Prints every ReaderCaps field as key=value, with flags cast to int so they show as numbers and
// the speed row shown as its last entry. One string comparison then covers the whole record, and a
// failure shows which field differs.
std::string readerText(const ReaderCaps& c) {
    std::ostringstream text;
    text << "read=" << int(c.readable) << " max=" << c.maxReadSpeed << " tray=" << int(c.trayOperations)
         << " audio=" << int(c.readsAudio) << " cdtext=" << int(c.readsCdText) << " sub=" << int(c.readsSubChannel)
         << " accurate=" << int(c.accurateAudio) << " jitter=" << c.jitterOverlap << " drivemax=" << c.driveMaxReadSpeed
         << " setting=" << c.maxReadSpeedSetting << " onex=" << c.oneXSpeed << " row=" << largestOf(c.speedRow)
         << " request=" << c.requestFlags << " transfer=" << c.maxTransferLength;
    return text.str();
}

// Same flattening for WriterCaps; the three speed rows print as their SpeedRowIndex values joined
// by slashes, in the order speed row, setting row, maximum row, e.g. "25/25/0" for the CD-R.
std::string writerText(const WriterCaps& c) {
    std::ostringstream text;
    text << "write=" << int(c.writable) << " max=" << c.maxWriteSpeed << " maxx=" << c.maxWriteSpeedX
         << " setting=" << c.maxWriteSpeedSetting << " bp=" << int(c.burnProof) << " dao=" << int(c.dao)
         << " daosub=" << int(c.daoSubChannel) << " sao=" << int(c.sao) << " realsao=" << int(c.realSao)
         << " raw=" << int(c.daoRaw) << " rawms=" << int(c.daoRawMultisession)
         << " simrealsao=" << int(c.simulateRealSao) << " sim=" << int(c.simulate) << " tao=" << int(c.tao)
         << " taoms=" << int(c.taoMultisession) << " qe=" << int(c.quickErase) << " daoms=" << int(c.daoMultisession)
         << " simdao=" << int(c.simulateDao) << " unit=" << int(c.unitFlag) << " l0=" << int(c.layerZeroCompatibilitySize)
         << " rows=" << SpeedRowIndex(c.speedRow) << "/" << SpeedRowIndex(c.settingSpeedRow) << "/"
         << SpeedRowIndex(c.maxSpeedRow) << " request=" << c.requestFlags << " transfer=" << c.maxTransferLength;
    return text.str();
}

// The five flags as digits without separators, in the order read, write, verify, write-and-verify,
// flush-after-write-before-read; "10000" means random read only, "11110" all but the flush, and
// CdRSettings' "00101" follows from Caps_Read 0, Caps_Verify 1 and Caps_FlushAfterWriteBeforeRead
// 3.
std::string randomAccessText(const RandomAccessCaps& c) {
    std::ostringstream text;
    text << int(c.read) << int(c.write) << int(c.verify) << int(c.writeAndVerify) << int(c.flushAfterWriteBeforeRead);
    return text.str();
}

// A float value, so fractional speeds such as 12.5 can be given.
struct Setting {
    const char* key;
    float value;
};

// One parameter row. name labels the instance, slowDrive chooses the identity through driveOf, and
// profile is the inserted medium. discType indexes context->media, settings are written before the
// query, and the last three strings are the expected flattened records.
struct CapsRow {
    const char* name;
    bool slowDrive;
    simdrive::Profile profile;
    int32_t discType;
    std::vector<Setting> settings;
    std::string reader;
    std::string writer;
    std::string randomAccess;
};

// The default identity, unless slow lowers the product's read maxima. SlowCdRw expects max=10,
// which is 1764 over its one-x rate of 176 (10.02) rounded down, against 48 on the default drive.
simdrive::DriveIdentity driveOf(bool slow) {
    simdrive::DriveIdentity drive;
    if (slow) {
        drive.product = "SLOW SIM";
        drive.cdMaxReadSpeed = 1764;
        drive.dvdMaxReadSpeed = 5540;
        drive.bdMaxReadSpeed = 8992;
    }
    return drive;
}

class CapabilitiesTest : public testing::TestWithParam<CapsRow> {};

TEST_P(CapabilitiesTest, RecordsFromTheDriveAndTheSettings) {
    const CapsRow& row = GetParam();
    OpenedDriveFixture drive(driveOf(row.slowDrive));
    drive.insert(row.profile);
    // A null context stops the test before media is indexed.
    DriveContext* context = drive.open("MMC-DVD-+RW");
    ASSERT_NE(context, nullptr);
    // discType picks the per-medium context: 1 for CD-R, 2 for CD-RW, 6 for DVD+R and 14 for BD-R,
    // as the rows pair them.
    MediumContext* medium = context->media[static_cast<size_t>(row.discType)];
    // The settings go in before the getters run, since the getters read this config.
    for (const Setting& setting : row.settings)
        SetConfigNumber(medium->config, setting.key, setting.value);
    // A setting of another kind counts as absent.
    medium->config->setProperty("Caps_Write", 0, kKindInteger);
    medium->config->setProperty("Caps_ReadAudio", 0, kKindFlag);

    ReaderCaps reader;
    // 0x100 leaves bit zero clear, so the drive is not asked for its maximum; the expected
    // request=256 shows the flags come back unchanged.
    reader.requestFlags = 0x100;
    ASSERT_TRUE(medium->table->GetReaderCaps(medium, &reader));
    EXPECT_EQ(readerText(reader), row.reader);
    WriterCaps writer;
    writer.requestFlags = 0x100;
    ASSERT_TRUE(medium->table->GetWriterCaps(medium, &writer));
    EXPECT_EQ(writerText(writer), row.writer);
    // Each field starts at 9, so a field the getter fails to set shows up in the text instead of
    // passing as a default 0.
    RandomAccessCaps randomAccess{9, 9, 9, 9, 9};
    ASSERT_TRUE(medium->table->GetRandomAccessCaps(medium, &randomAccess));
    EXPECT_EQ(randomAccessText(randomAccess), row.randomAccess);
}

using simdrive::Profile;

// Each instance is named after its row. In CdRSettings, the reader's setting keeps 12.5 and the
// writer's maxx keeps 16.7, but max drops to 12 and 16. Non-zero flags such as Caps_WriteDAO 2
// read back as 1. DvdMinusRwRestrictedSettings sets Caps_WriteMaxSpeedKBS 4 and Caps_WriteMaxSpeed
// 8, and expects max=4.
INSTANTIATE_TEST_SUITE_P(
    DrivesAndMedia, CapabilitiesTest,
    testing::Values(
        CapsRow{"CdR", false, Profile::CdR, 1, {},
                "read=1 max=48 tray=0 audio=1 cdtext=1 sub=1 accurate=1 jitter=0 drivemax=48 setting=0 onex=176 row=48 "
                "request=256 transfer=65536",
                // The ATAPI recorder's fastest: 8467 kB/s of page 2Ah, 48x.
                "write=1 max=48 maxx=0 setting=48 bp=1 dao=0 daosub=1 sao=0 realsao=1 raw=1 rawms=1 "
                "simrealsao=1 sim=1 tao=1 taoms=1 qe=1 daoms=0 simdao=1 unit=0 l0=0 rows=25/25/0 request=256 transfer=65536",
                "10000"},
        CapsRow{"CdRSettings", false, Profile::CdR, 1,
                {{"Caps_Read", 0}, {"Caps_ReadMaxSpeed", 12.5f}, {"Caps_ReadAudioCorrect", 0},
                 {"Caps_JitterCorrectionOverlap", 7}, {"Caps_WriteMaxSpeed", 16.7f}, {"Caps_WriteDAO", 2},
                 {"Caps_WriteTAO", 0}, {"Caps_WriteTAOMS", 1}, {"Caps_Simulate", 0}, {"Caps_Verify", 1},
                 {"Caps_FlushAfterWriteBeforeRead", 3}},
                "read=0 max=12 tray=0 audio=1 cdtext=1 sub=1 accurate=0 jitter=7 drivemax=12 setting=12.5 "
                "onex=176 row=12 request=256 transfer=65536",
                "write=1 max=16 maxx=16.7 setting=16 bp=1 dao=1 daosub=1 sao=1 realsao=1 raw=1 rawms=1 "
                "simrealsao=1 sim=0 tao=0 taoms=1 qe=1 daoms=1 simdao=1 unit=0 l0=0 rows=9/9/9 request=256 transfer=65536",
                "00101"},
        CapsRow{"SlowCdRw", true, Profile::CdRw, 2, {},
                "read=1 max=10 tray=0 audio=1 cdtext=1 sub=1 accurate=1 jitter=0 drivemax=10 setting=0 "
                "onex=176 row=10 request=256 transfer=65536",
                // The simulated CD-RW is written at 4234 kB/s at most, 24x.
                "write=1 max=24 maxx=0 setting=24 bp=1 dao=0 daosub=1 sao=0 realsao=1 raw=1 rawms=1 "
                "simrealsao=1 sim=1 tao=1 taoms=1 qe=1 daoms=0 simdao=1 unit=0 l0=0 rows=13/13/0 request=256 transfer=65536",
                "10000"},
        CapsRow{"DvdPlusR", false, Profile::DvdPlusR, 6, {},
                "read=1 max=16 tray=0 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=0 setting=0 "
                "onex=1385 row=16 request=256 transfer=65536",
                "write=1 max=0 maxx=0 setting=0 bp=1 dao=1 daosub=0 sao=1 realsao=1 raw=0 rawms=0 "
                "simrealsao=0 sim=0 tao=1 taoms=1 qe=0 daoms=1 simdao=0 unit=1 l0=0 rows=0/0/0 request=256 transfer=65536",
                "10000"},
        CapsRow{"DvdPlusRSettings", false, Profile::DvdPlusR, 6,
                {{"Caps_WriteBurnProof", 0}, {"Caps_WriteTAO", 0}, {"Caps_WriteDAO", 0}, {"Caps_WriteDAOMS", 1},
                 {"Caps_ReadCompatibilityLayer0Size", 1}, {"Caps_ReadMaxSpeed", 6}},
                "read=1 max=6 tray=0 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=6 setting=6 "
                "onex=1385 row=6 request=256 transfer=65536",
                "write=1 max=0 maxx=0 setting=0 bp=0 dao=0 daosub=0 sao=1 realsao=1 raw=0 rawms=0 "
                "simrealsao=0 sim=0 tao=0 taoms=0 qe=0 daoms=1 simdao=0 unit=1 l0=1 rows=0/0/0 request=256 transfer=65536",
                "10000"},
        CapsRow{"DvdMinusR", false, Profile::DvdMinusR, 5, {},
                "read=1 max=16 tray=0 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=0 setting=0 "
                "onex=1385 row=16 request=256 transfer=65536",
                "write=1 max=0 maxx=0 setting=0 bp=1 dao=1 daosub=0 sao=0 realsao=0 raw=0 rawms=0 "
                "simrealsao=0 sim=1 tao=1 taoms=1 qe=0 daoms=0 simdao=0 unit=0 l0=0 rows=0/0/0 request=256 transfer=65536",
                "10000"},
        CapsRow{"DvdMinusRwRestricted", false, Profile::DvdMinusRwRestricted, 10, {},
                "read=1 max=16 tray=0 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=0 setting=0 "
                "onex=1385 row=16 request=256 transfer=65536",
                "write=1 max=0 maxx=0 setting=0 bp=1 dao=1 daosub=0 sao=0 realsao=0 raw=0 rawms=0 "
                "simrealsao=0 sim=1 tao=0 taoms=0 qe=1 daoms=0 simdao=0 unit=1 l0=0 rows=0/0/0 request=256 transfer=65536",
                "11100"},
        CapsRow{"DvdMinusRwRestrictedSettings", false, Profile::DvdMinusRwRestricted, 10,
                {{"Caps_WriteMaxSpeedKBS", 4}, {"Caps_WriteMaxSpeed", 8}, {"Caps_QuickErase", 0}, {"Caps_Write", 0}},
                "read=1 max=16 tray=0 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=0 setting=0 "
                "onex=1385 row=16 request=256 transfer=65536",
                "write=1 max=4 maxx=4 setting=4 bp=1 dao=1 daosub=0 sao=0 realsao=0 raw=0 rawms=0 "
                "simrealsao=0 sim=1 tao=0 taoms=0 qe=0 daoms=0 simdao=0 unit=1 l0=0 rows=3/3/3 request=256 transfer=65536",
                "11100"},
        CapsRow{"DvdPlusRw", false, Profile::DvdPlusRw, 8, {},
                "read=1 max=16 tray=0 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=0 setting=0 "
                "onex=1385 row=16 request=256 transfer=65536",
                "write=1 max=0 maxx=0 setting=0 bp=0 dao=1 daosub=0 sao=0 realsao=0 raw=0 rawms=0 "
                "simrealsao=0 sim=0 tao=0 taoms=0 qe=1 daoms=0 simdao=0 unit=1 l0=0 rows=0/0/0 request=256 transfer=65536",
                "11110"},
        CapsRow{"DvdRam", false, Profile::DvdRam, 4, {{"Caps_WriteMaxSpeed", 5}},
                "read=1 max=16 tray=0 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=0 setting=0 "
                "onex=1385 row=16 request=256 transfer=65536",
                "write=1 max=5 maxx=0 setting=5 bp=0 dao=1 daosub=0 sao=0 realsao=0 raw=0 rawms=0 "
                "simrealsao=0 sim=0 tao=0 taoms=0 qe=1 daoms=0 simdao=0 unit=1 l0=0 rows=3/3/-1 request=256 transfer=65536",
                "11110"},
        CapsRow{"BdRe", false, Profile::BdRe, 16, {},
                "read=1 max=0 tray=0 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=0 setting=0 "
                "onex=4496 row=0 request=256 transfer=65536",
                "write=1 max=0 maxx=0 setting=0 bp=1 dao=1 daosub=0 sao=0 realsao=0 raw=0 rawms=0 "
                "simrealsao=0 sim=0 tao=0 taoms=0 qe=1 daoms=0 simdao=0 unit=1 l0=0 rows=0/0/0 request=256 transfer=65536",
                "11110"},
        CapsRow{"BdR", false, Profile::BdR, 14, {{"Caps_TrayOperations", 2}},
                "read=1 max=0 tray=1 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=0 setting=0 "
                "onex=4496 row=0 request=256 transfer=65536",
                "write=1 max=0 maxx=0 setting=0 bp=1 dao=1 daosub=0 sao=1 realsao=1 raw=0 rawms=0 "
                "simrealsao=0 sim=0 tao=1 taoms=1 qe=0 daoms=1 simdao=0 unit=1 l0=0 rows=0/0/0 request=256 transfer=65536",
                "10000"},
        CapsRow{"SlowBdR", true, Profile::BdR, 14, {{"Caps_WriteMaxSpeed", 4}},
                "read=1 max=0 tray=0 audio=0 cdtext=0 sub=0 accurate=0 jitter=0 drivemax=0 setting=0 "
                "onex=4496 row=0 request=256 transfer=65536",
                "write=1 max=4 maxx=4 setting=4 bp=1 dao=1 daosub=0 sao=1 realsao=1 raw=0 rawms=0 "
                "simrealsao=0 sim=0 tao=1 taoms=1 qe=0 daoms=1 simdao=0 unit=1 l0=0 rows=3/3/3 request=256 transfer=65536",
                "10000"}),
    [](const testing::TestParamInfo<CapsRow>& info) { return info.param.name; });

}  // namespace
}  // namespace drive_commands::test

namespace drive_commands::test {
namespace {

// Per profile: the DiscType the drive should report, and the read and write factors it should give
// when asked.
struct MaximumRow {
    simdrive::Profile profile;
    int32_t discType;
    double readMaximum;
    double writeMaximum;
};

// Request flag bit 0 asks the drive: its fastest performance for the
// inserted disc (writing for a writable one), converted to the medium's
// DiscType and rounded down to a step.
TEST(DriveMaximumTest, RequestFlagBitZeroAsksTheDrive) {
    const MaximumRow rows[] = {
        {simdrive::Profile::DvdPlusR, 6, 16, 16},
        {simdrive::Profile::CdR, 1, 48, 48},
        {simdrive::Profile::BdR, 14, 12, 12},
    };
    for (const MaximumRow& row : rows) {
        // A fresh default drive for each row, so one row's disc does not carry over to the next.
        OpenedDriveFixture drive;
        drive.insert(row.profile);
        DriveContext* context = drive.open("MMC-DVD-+RW");
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(GetInsertedDiscType(context), row.discType);
        MediumContext* medium = context->media[static_cast<size_t>(row.discType)];
        ReaderCaps reader;
        reader.requestFlags = kAskDriveMaximum;
        // The return values are not checked here; only the speed fields are compared.
        medium->table->GetReaderCaps(medium, &reader);
        WriterCaps writer;
        writer.requestFlags = kAskDriveMaximum;
        medium->table->GetWriterCaps(medium, &writer);
        // The flag comes back as passed, and maxSpeedRow must be the row that FindSpeedRow picks
        // for the same factor, e.g. 48 for the CD-R.
        EXPECT_EQ(writer.requestFlags, kAskDriveMaximum);
        EXPECT_DOUBLE_EQ(writer.maxWriteSpeedX, row.writeMaximum) << row.discType;
        EXPECT_EQ(SpeedRowIndex(writer.maxSpeedRow), SpeedRowIndex(FindSpeedRow(row.writeMaximum)));
        // The CD reader takes the page's maximum before it asks.
        if (row.discType != 1) {
            EXPECT_DOUBLE_EQ(reader.driveMaxReadSpeed, row.readMaximum) << row.discType;
        }
    }
}

// The CD-RW member of the catalogue: no track-at-once, quick erase unless
// "Caps_QuickErase" says otherwise.
TEST(CdRwWriterCapsTest, NoTrackAtOnceAndQuickErase) {
    OpenedDriveFixture drive;
    drive.insert(simdrive::Profile::CdRw);
    DriveContext* context = drive.open("MMC-DVD-+RW");
    ASSERT_NE(context, nullptr);
    MediumContext* medium = context->media[2];
    WriterCaps caps;
    // Defaults: no track-at-once, multisession track-at-once allowed, quick erase on.
    ASSERT_TRUE(GetCdRwWriterCaps(medium, &caps));
    EXPECT_EQ(caps.tao, 0);
    EXPECT_EQ(caps.taoMultisession, 1);
    EXPECT_EQ(caps.quickErase, 1);
    SetConfigNumber(medium->config, "Caps_QuickErase", 0);
    // Caps_WriteTAO 1 does not turn track-at-once on for this member, as tao stays 0, while
    // Caps_QuickErase 0 does take effect.
    SetConfigNumber(medium->config, "Caps_WriteTAO", 1);
    ASSERT_TRUE(GetCdRwWriterCaps(medium, &caps));
    EXPECT_EQ(caps.tao, 0);
    EXPECT_EQ(caps.quickErase, 0);
}

TEST(DriveMaximumTest, WithoutADiscTheSourceIsCdRom) {
    ScriptedReplies drive;
    DriveContext* context = drive.open();
    // With no disc the inserted type is -1, and MaxSpeedFactorFor gives factor 1 for DiscType 1.
    EXPECT_EQ(GetInsertedDiscType(context), -1);
    EXPECT_DOUBLE_EQ(MaxSpeedFactorFor(context, 1), 1);
}

}  // namespace
}  // namespace drive_commands::test
