// Finding drives in a fixture system tree, the configuration OLVERA_DRIVES,
// and what a user who may not open the drive is told.

#include <gtest/gtest.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "crv_spti/LinuxSgTransport.h"
#include "crv_spti/driveDiscovery.h"
#include "crv_spti/driveList.h"
#include "crv_spti/exports.h"
#include "srbTestSupport.h"
#include "win32/sysRootTestSupport.h"

namespace crvspti::test {
namespace {

// Every open is recorded with its flags, and a nonzero g_openError makes all of them fail with
// that errno.
int g_openError = 0;
std::vector<std::pair<std::string, int>> g_opened;

int fakeOpen(const char* path, int flags) {
    g_opened.emplace_back(path, flags);
    if (g_openError) {
        errno = g_openError;
        return -1;
    }
    // Each successful open returns a distinct descriptor: 101, 102 and so on.
    return 100 + static_cast<int>(g_opened.size());
}

int fakeIoctl(int, unsigned long, void*) {
    // Every ioctl fails; the tests that expect opened drives still get them, so opening does not
    // depend on an ioctl succeeding.
    errno = ENOTTY;
    return -1;
}

int fakeClose(int) {
    return 0;
}

const SgSystemCalls kFakeCalls{fakeOpen, fakeIoctl, fakeClose};

class DriveDiscoveryTest : public testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("OLVERA_DRIVES");
        g_openError = 0;
        g_opened.clear();
        setSgSystemCalls(&kFakeCalls);
        // Clears the installed drives, so that the test's first GetASPI32SupportInfo searches
        // again under the new tree and variable.
        resetDrives();
    }
    void TearDown() override {
        ::unsetenv("OLVERA_DRIVES");
        resetDrives();
        setSgSystemCalls(nullptr);
    }

    void addBlockDrive(const std::string& name, const std::string& vendor, const std::string& model,
                       const std::string& maxKilobytes) {
        // The sr name's number also names the sg entry, so "sr1" and "sg1" link to the same device
        // folder, and the extended search skips that sg.
        const std::string device = "/sys/devices/pci0000:00/ata1/host0/target0:0:0/0:0:0:" + name.substr(2);
        m_tree.write(device + "/vendor", vendor + "\n");
        m_tree.write(device + "/model", model + "\n");
        m_tree.write(device + "/rev", "1.02\n");
        m_tree.write(device + "/type", "5\n");
        m_tree.link("/sys/class/block/" + name + "/device", m_tree.real(device));
        m_tree.write("/sys/block/" + name + "/queue/max_hw_sectors_kb", maxKilobytes + "\n");
        m_tree.link("/sys/class/scsi_generic/sg" + name.substr(2) + "/device", m_tree.real(device));
    }

    peru::test::SysRootFixture m_tree;
};

TEST_F(DriveDiscoveryTest, ListsBlockDrivesWithTheirNamesAndTransfer) {
    // sr1 is added before sr0 but listed after it, and its padded vendor "PIONEER " comes back
    // trimmed.
    addBlockDrive("sr1", "PIONEER ", "BD-RW   BDR-209D", "512");
    addBlockDrive("sr0", "HL-DT-ST", "DVDRAM GH24NSD1", "16");
    const std::vector<DriveDescription> drives = discoverDrives(false);
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].device, "/dev/sr0");
    EXPECT_EQ(drives[0].vendor, "HL-DT-ST");
    EXPECT_EQ(drives[0].model, "DVDRAM GH24NSD1");
    EXPECT_EQ(drives[0].revision, "1.02");
    // The 16 KB limit is raised to kMinimumTransfer, while sr1's 512 KB becomes 524288 bytes.
    EXPECT_EQ(drives[0].maxTransfer, kMinimumTransfer);
    EXPECT_TRUE(drives[0].blockDevice);
    EXPECT_EQ(drives[1].device, "/dev/sr1");
    EXPECT_EQ(drives[1].vendor, "PIONEER");
    EXPECT_EQ(drives[1].maxTransfer, 512u * 1024);
}

TEST_F(DriveDiscoveryTest, ExtendedSearchAddsOnlyGenericDevicesWithoutABlockDevice) {
    addBlockDrive("sr0", "HL-DT-ST", "DVDRAM GH24NSD1", "512");
    const std::string changer = "/sys/devices/pci0000:00/usb1/host4/target4:0:0/4:0:0:0";
    m_tree.write(changer + "/vendor", "CHANGER\n");
    m_tree.write(changer + "/model", "CD TOWER\n");
    m_tree.write(changer + "/type", "5\n");
    m_tree.link("/sys/class/scsi_generic/sg4/device", m_tree.real(changer));
    const std::string disk = "/sys/devices/pci0000:00/ata2/host1/target1:0:0/1:0:0:0";
    m_tree.write(disk + "/type", "0\n");
    m_tree.link("/sys/class/scsi_generic/sg1/device", m_tree.real(disk));

    // sg0 shares sr0's folder and sg1 has type 0, so only the changer at sg4 is added, and only
    // when the search is extended.
    EXPECT_EQ(discoverDrives(false).size(), 1u);
    const std::vector<DriveDescription> drives = discoverDrives(true);
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[1].device, "/dev/sg4");
    EXPECT_EQ(drives[1].vendor, "CHANGER");
    EXPECT_FALSE(drives[1].blockDevice);
}

TEST_F(DriveDiscoveryTest, OpensEachDriveForReadingAndWritingWithoutBlocking) {
    addBlockDrive("sr0", "HL-DT-ST", "DVDRAM GH24NSD1", "512");
    EXPECT_EQ(GetASPI32SupportInfo(), 0x0101u);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].first, "/dev/sr0");
    // Drives are opened read-write and non-blocking; the exclusive flag is left to locking.
    EXPECT_EQ(g_opened[0].second & (O_ACCMODE | O_NONBLOCK), O_RDWR | O_NONBLOCK);
}

TEST_F(DriveDiscoveryTest, WithoutDrivesThereAreNoAdapters) {
    EXPECT_EQ(GetASPI32SupportInfo(), 0x0100u);
    // With no failures, the error text is empty and a null buffer of size 0 reports length 0.
    EXPECT_EQ(GetSptiErrorText(nullptr, 0), 0);
}

TEST_F(DriveDiscoveryTest, ADriveTheUserMayNotOpenIsLeftOutAndTheGroupNamed) {
    addBlockDrive("sr0", "HL-DT-ST", "DVDRAM GH24NSD1", "512");
    // EACCES leaves the drive out, and the text names the device and the "cdrom" group.
    g_openError = EACCES;
    EXPECT_EQ(GetASPI32SupportInfo(), 0x0100u);
    char text[512];
    ASSERT_GT(GetSptiErrorText(text, sizeof text), 0);
    EXPECT_NE(std::string(text).find("/dev/sr0"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("\"cdrom\""), std::string::npos) << text;
}

TEST_F(DriveDiscoveryTest, ErrorTextIsCutToTheCallersSize) {
    addBlockDrive("sr0", "HL-DT-ST", "DVDRAM GH24NSD1", "512");
    g_openError = ENOENT;
    GetASPI32SupportInfo();
    char text[8];
    // An 8-byte buffer holds 7 characters and the terminator, and the return value is the full,
    // longer length.
    const int32_t length = GetSptiErrorText(text, sizeof text);
    EXPECT_GT(length, 7);
    EXPECT_EQ(std::string(text), "Cannot ");
}

TEST_F(DriveDiscoveryTest, ConfiguredDevicePathsReplaceTheSearch) {
    addBlockDrive("sr0", "HL-DT-ST", "DVDRAM GH24NSD1", "512");
    ::setenv("OLVERA_DRIVES", "/dev/sr7, /dev/sg3", 1);
    EXPECT_EQ(GetASPI32SupportInfo(), 0x0102u);
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[0].first, "/dev/sr7");
    EXPECT_EQ(g_opened[1].first, "/dev/sg3");
}

TEST_F(DriveDiscoveryTest, ConfiguredSimulatorIsLoadedByName) {
    peru::test::TempFolder folder;
    const std::string config = folder.path().string() + "/drives.json";
    std::ofstream(config) << R"({"drives": [{"name": "sim0", "vendor": "SIMVEND", "product": "SIM PRODUCT"}]})";
    ::setenv("OLVERA_DRIVES", ("sim:" + config).c_str(), 1);
    // The simulator opens no device file; its INQUIRY answer carries the configured vendor at
    // bytes 8 and after.
    ASSERT_EQ(GetASPI32SupportInfo(), 0x0101u);
    EXPECT_TRUE(g_opened.empty());

    uint8_t inquiry[36] = {};
    ExecuteSrb srb = executeSrb({0x12, 0, 0, 0, sizeof inquiry, 0}, kFlagDataIn | kFlagEventNotify, inquiry,
                                sizeof inquiry);
    ASSERT_EQ(SendASPI32Command(srb.data()), kStatusDone);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry) + 8, 7), "SIMVEND");
}

TEST_F(DriveDiscoveryTest, AMissingSimulatorConfigurationIsAProblemNotADrive) {
    ::setenv("OLVERA_DRIVES", "sim:/nonexistent/drives.json", 1);
    // The missing file adds no adapter, and the problem text names the path.
    EXPECT_EQ(GetASPI32SupportInfo(), 0x0100u);
    EXPECT_NE(lastProblems().find("/nonexistent/drives.json"), std::string::npos) << lastProblems();
}

}  // namespace
}  // namespace crvspti::test
