// The tray record of the drive and the bytes one transfer may move: from
// the drive, from the settings and from the registry's bus buffer sizes.

#include <gtest/gtest.h>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/capabilities.h"
#include "drive_commands/driver_layer/capabilityRecords.h"
#include "scriptedReplies.h"
#include "vlmx/IProperties.h"

namespace drive_commands::test {
namespace {

TEST(TrayCapsTest, TheRemovableMediumFeatureTellsEjectAndTheSettingCloseTray) {
    OpenedDriveFixture drive;
    drive.insert(simdrive::Profile::CdR);
    vlmx::IProperties* config = CreateMediumConfig();
    SetConfigNumber(config, "Device", 999);
    // This setting is what closeTray reports further down. The eject value comes from the drive
    // itself.
    SetConfigNumber(config, "Caps_CloseTray", 1);
    SetConfigNumber(config, "Caps_LoadingMechanism", 3);
    DriveContext* context = drive.open("MMC-DVD-+RW", config);
    config->Release();
    ASSERT_NE(context, nullptr);
    TrayCaps caps;
    ASSERT_TRUE(context->descriptor->operations.GetTrayCaps(context, &caps));
    EXPECT_EQ(caps.eject, 1);
    EXPECT_EQ(caps.closeTray, 1);
    // Only a drive that tells nothing takes the loading mechanism.
    EXPECT_EQ(caps.loadingMechanism, 0);
}

TEST(TrayCapsTest, ADriveThatTellsNothingTakesTheSettingsOrFails) {
    ScriptedReplies drive;
    DriveContext* context = drive.open();
    ASSERT_NE(context, nullptr);
    // Preset to 7 so that fields a failing call leaves untouched can be seen.
    TrayCaps caps{7, 7, 7};
    // With no loading-mechanism setting and nothing from the drive, the call fails and keeps the
    // preset values.
    EXPECT_FALSE(GetTrayCaps(context, &caps));
    EXPECT_EQ(caps.closeTray, 7);
    EXPECT_EQ(caps.loadingMechanism, 7);
    SetConfigNumber(context->config, "Caps_LoadingMechanism", 2.9f);
    // The setting 2.9 is taken as 2. With it the call succeeds, and closeTray and eject are
    // reported as 0.
    EXPECT_TRUE(GetTrayCaps(context, &caps));
    EXPECT_EQ(caps.closeTray, 0);
    EXPECT_EQ(caps.eject, 0);
    EXPECT_EQ(caps.loadingMechanism, 2);
}

class TransferLengthTest : public testing::Test {
protected:
    // The drive is opened in the constructor, so each test first asserts that the context is not
    // null.
    TransferLengthTest() {
        m_drive.insert(simdrive::Profile::DvdPlusR);
        m_context = m_drive.open("MMC-DVD-+RW");
    }
    // Media are indexed by disc type, so medium(6) is the context for disc type 6.
    MediumContext* medium(int32_t discType) { return m_context->media[static_cast<size_t>(discType)]; }

    OpenedDriveFixture m_drive;
    DriveContext* m_context = nullptr;
};

TEST_F(TransferLengthTest, TheAdapterLimitTheSettingAndTheStoredValue) {
    ASSERT_NE(m_context, nullptr);
    // With no setting and no stored value, disc type 1 gets 65536.
    EXPECT_EQ(GetMaxTransferLength(medium(1)), 65536);
    SetConfigNumber(medium(6)->config, "Caps_MaxTransferLength", 16384);
    EXPECT_EQ(GetMaxTransferLength(medium(6)), 16384);
    // Kept in the medium's configuration from the first call on.
    int32_t stored = 0;
    ASSERT_TRUE(medium(6)->config->getType2ValueByName("MaxTransferLength", &stored));
    EXPECT_EQ(stored, 16384);
    // A MaxTransferLength already stored in the medium's configuration is returned as it is.
    medium(5)->config->setProperty("MaxTransferLength", 4096, kKindInteger);
    EXPECT_EQ(GetMaxTransferLength(medium(5)), 4096);
}

TEST_F(TransferLengthTest, TheRegistryBufferSizesAreTakenUnclamped) {
    m_drive.writeMachineHive(
        "[SOFTWARE\\corvane\\DRIVER2EXT\\BUSDRIVERCONFIG]\n\"DVDMaxBufferSize\"=dword:00020000\n"
        "\"CDMaxBufferSize\"=dword:ffffffff\n");
    // 0x20000 = 131072 is taken even though it is above the adapter's 65536.
    EXPECT_EQ(BusBufferLimit(0, 6), 131072);
    // -1 is no value: the adapter's limit stays.
    EXPECT_EQ(BusBufferLimit(0, 1), 65536);
    SetConfigNumber(medium(6)->config, "Caps_MaxTransferLength", 16384);
    // The medium setting still wins over the larger registry value.
    EXPECT_EQ(GetMaxTransferLength(medium(6)), 16384);
}

TEST(BusBufferLimitTest, WithoutAnAdapterTheDefaultsHold) {
    // Only the library files are set up, with no opened drive. The limits then depend on the
    // second argument alone: 32000 for 0, and 65536 for 3 and 16.
    LibraryFilesFixture files;
    EXPECT_EQ(BusBufferLimit(7, 0), 32000);
    EXPECT_EQ(BusBufferLimit(7, 3), 65536);
    EXPECT_EQ(BusBufferLimit(7, 16), 65536);
}

}  // namespace
}  // namespace drive_commands::test
