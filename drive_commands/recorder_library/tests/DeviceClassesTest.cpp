// The disc and drive operations of the CD device classes: against the
// simulated drive where it answers the commands, and against scripted drives
// for the six-byte mode commands and vendor commands that MMC drives lack.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/IniFile.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/senseData.h"

namespace drive_commands::test {
namespace {

using crvspti::SgResult;
using crvspti::test::ScriptedCommand;

// 300 blocks cover block 16's descriptor and the 32-block read that starts at block 40.
constexpr int32_t kImageBlocks = 300;

// An image whose block n is filled with n's low byte, with a primary volume
// descriptor at block 16.
std::string writeImage(const std::string& path) {
    std::string image(static_cast<size_t>(kImageBlocks) * 2048, '\0');
    // Block n is filled with n & 0xFF, so a read shows which block arrived.
    for (int32_t block = 0; block < kImageBlocks; ++block)
        std::memset(image.data() + block * 2048, block & 0xFF, 2048);
    char* descriptor = image.data() + 16 * 2048;
    // Block 16 is first cleared and then given type 1, CD001 and version 1, so byte 8 holds no
    // CD-BRIDGE mark.
    std::memset(descriptor, 0, 2048);
    std::memcpy(descriptor, "\x01" "CD001\x01", 7);
    // The 32-byte label field at byte 40 is padded with spaces.
    std::memcpy(descriptor + 40, "TESTLABEL                       ", 32);
    writeFile(path, image);
    return path;
}

class PressedDiscTest : public testing::Test {
protected:
    // The image goes into the simulated drive as a pressed CD-ROM before the device attaches as
    // 0,0.
    PressedDiscTest() {
        m_drive.insertImage(simdrive::Profile::CdRom, writeImage(m_drive.root("image.iso")));
        EXPECT_TRUE(m_device.AttachDevice(0, 0));
    }

    SimulatedDriveFixture m_drive;
    ScsiDevice m_device{GetScsiManager()};
};

// One data track, disc kind 1 and track type 1, with a 150-frame pregap and start LBA 0; its
// single session starts at 0.
TEST_F(PressedDiscTest, ReadsTheTocOfOneDataTrack) {
    EXPECT_EQ(m_device.GetTrackCount(), 1);
    // The base class's count, called directly, must match the override's.
    EXPECT_EQ(m_device.ScsiCdDevice::GetTrackCount(), 1);
    EXPECT_EQ(m_device.GetSessionCount(), 1);
    DiscLayout layout;
    InitDiscLayout(layout);
    ASSERT_TRUE(m_device.ReadDiscToc(layout, nullptr));
    ASSERT_EQ(layout.trackCount, 1);
    EXPECT_EQ(layout.discKind, 1);
    EXPECT_EQ(layout.tracks[0].type, 1);
    EXPECT_EQ(MsfFieldToFrames(layout.tracks[0].pregap), 150);
    EXPECT_EQ(MsfFieldToLba(layout.tracks[0].start), 0);
    int32_t start = -1;
    EXPECT_EQ(m_device.GetLastSessionStart(&start), 1);
    EXPECT_EQ(start, 0);
}

// 32 blocks from block 40 arrive as 65536 bytes. The first byte is 40, and the last is 71, from
// block 40 + 31.
TEST_F(PressedDiscTest, ThirtyTwoBlocksOf2048BytesArriveWhole) {
    ASSERT_EQ(m_device.ReadSectors(40, 32, 2048), 0);
    EXPECT_EQ(m_device.GetTransferLength(), 65536u);
    const uint8_t* data = m_device.GetDataBuffer();
    EXPECT_EQ(data[0], 40);
    EXPECT_EQ(data[31 * 2048 + 2047], 71);
}

// The label comes from byte 40 of block 16. A 100-byte buffer still gets only 31 of the 32
// characters, dropping one trailing space. A 5-byte buffer gets 4 characters and the terminator.
TEST_F(PressedDiscTest, TheVolumeLabelComesFromTheVolumeDescriptor) {
    char label[100] = {};
    uint8_t bridge = 0;
    ASSERT_TRUE(m_device.ReadVolumeLabel(0, &bridge, label, sizeof label));
    EXPECT_STREQ(label, "TESTLABEL                      ");
    EXPECT_EQ(bridge, 0);
    char shortLabel[5];
    ASSERT_TRUE(m_device.ReadVolumeLabel(0, &bridge, shortLabel, sizeof shortLabel));
    EXPECT_STREQ(shortLabel, "TEST");
}

// No CDDA command is set for this drive, so ReadCDDA answers 0 and sets the error text.
TEST_F(PressedDiscTest, AReadOfAnAudioSectorWithoutACommandIsRefused) {
    EXPECT_EQ(m_device.ReadCDDA(0, 1, 0), 0);
    EXPECT_STREQ(m_device.GetErrorText(), "Read CDDA not supported");
}

// On a blank CD-R the first writable address is −150, which is MSF 00:00:00.
TEST(BlankDiscTest, TheFirstWritableAddressOfABlankDiscIsMinus150) {
    SimulatedDriveFixture drive;
    drive.insert(simdrive::Profile::CdR);
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    EXPECT_EQ(device.FirstWriteAdress(nullptr, 0, nullptr, 0), -150);
    EXPECT_EQ(device.GetFreeBlocks(), 0);
}

// The drive rejects a MODE SELECT(6) (0x15) whose density byte, data[4], is 0, answering sense
// 5/26/00. For this vendor and model, SetBlockSize then sends exactly one retry.
TEST(ScriptedDeviceTest, AToshibaDriveThatRefusesDensityZeroGetsDensity83h) {
    ScriptedDriveFixture drive(answeringInquiry(
        [](const ScriptedCommand& command, uint8_t*, uint8_t* sense) {
            if (command.cdb[0] == 0x15 && command.data.size() > 4 && command.data[4] == 0)
                return crvspti::test::checkCondition(sense, 0x05, 0x26, 0x00);
            return SgResult{};
        },
        "TOSHIBA", "CD-ROM XM-6202B"));
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    drive.log().clear();
    EXPECT_TRUE(device.SetBlockSize(2336, 0));
    ASSERT_EQ(drive.log().size(), 2u);
    // The retry has the page-format bit 0x10 in byte 1 and a parameter length of 12. Its density
    // is 0x83, and bytes 9 to 11 hold the block length 2336.
    EXPECT_EQ(drive.log()[1].cdb, (std::vector<uint8_t>{0x15, 0x10, 0, 0, 12, 0}));
    EXPECT_EQ(drive.log()[1].data[4], 0x83);
    EXPECT_EQ(ReadBigEndian24(drive.log()[1].data.data() + 9), 2336u);
}

// Write speeds come from a machine registry key named from vendor and product. GetWriteSpeeds
// answers a list that ends with 0.
TEST(ScriptedDeviceTest, WriteSpeedsComeFromTheRegistry) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand&, uint8_t*, uint8_t*) { return SgResult{}; },
                                                "PLEXTOR", "CD-R   PX-W1210A"));
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    auto speeds = [&device] {
        std::vector<int32_t> factors;
        // Collects factors until the terminating 0.
        for (const int32_t* factor = device.GetWriteSpeeds(); *factor; ++factor)
            factors.push_back(*factor);
        return factors;
    };
    // Before the key exists, the list is empty.
    EXPECT_TRUE(speeds().empty());
    const std::string key = "[SOFTWARE\\Corvane\\DRIVER1\\PLEXTOR CD-R   PX-W1210A]\n";
    drive.writeMachineHive(key + "\"WriteSpeed\"=\"12\"\n");
    // WriteSpeed 12 gives every factor up to 12, and 7 gives those up to 6. A value that is not a
    // number gives none.
    EXPECT_EQ(speeds(), (std::vector<int32_t>{1, 2, 4, 6, 8, 10, 12}));
    drive.writeMachineHive(key + "\"WriteSpeed\"=\"7\"\n");
    EXPECT_EQ(speeds(), (std::vector<int32_t>{1, 2, 4, 6}));
    drive.writeMachineHive(key + "\"WriteSpeed\"=\"fast\"\n");
    EXPECT_TRUE(speeds().empty());
}

// The catalogue's READER entry, keyed by vendor and product without spaces, holds the command and
// a second value: 216 is 0xD8, and the second value is 5.
TEST(ScriptedDeviceTest, TheReaderEntryGivesTheCddaCommand) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand&, uint8_t*, uint8_t*) { return SgResult{}; },
                                                "AUDIO", "READER 1"));
    drive.writeCatalogue("[READER]\nAUDIOREADER1=216;5\n");
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    EXPECT_EQ(device.GetReaderCDDACommand(), 0xD8);
    EXPECT_EQ(device.GetReaderSecondValue(), 5);
    drive.log().clear();
    device.ReadCDDA(1000, 3, 0);
    ASSERT_EQ(drive.log().size(), 1u);
    // ReadCDDA at LBA 1000 (0x03E8) for 3 sectors sends 0xD8 with the count in byte 9, for 3 ×
    // 2352 bytes.
    EXPECT_EQ(drive.log()[0].cdb, (std::vector<uint8_t>{0xD8, 0, 0, 0, 0x03, 0xE8, 0, 0, 0, 3, 0, 0}));
    EXPECT_EQ(drive.log()[0].length, 3u * 2352);
}

// A drive missing from the READER section gets command 0.
TEST(ScriptedDeviceTest, AMissingReaderEntryIsWrittenToTheUsersSettingsOnly) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand&, uint8_t*, uint8_t*) { return SgResult{}; },
                                                "NEW", "DRIVE X"));
    drive.writeCatalogue("[READER]\nOTHER=40;0\n");
    const std::string shipped = readFile(drive.folders().data + "/MSG/SCSI.MSG");
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    EXPECT_EQ(device.GetReaderCDDACommand(), 0);
    EXPECT_EQ(readFile(drive.folders().data + "/MSG/SCSI.MSG"), shipped);
    // The entry 0;0 is added to SCSI.MSG in the settings folder. The data folder's copy stays byte
    // for byte the same.
    EXPECT_EQ(ReadIniValue(drive.folders().settings + "/MSG/SCSI.MSG", "READER", "NEWDRIVEX"), "0;0");
}

// With a vendor containing = and a product in brackets, the command stays 0 and the settings file
// is never created.
TEST(ScriptedDeviceTest, ADriveNameThatWouldBreakTheSettingsFileIsNotWritten) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand&, uint8_t*, uint8_t*) { return SgResult{}; },
                                                "EVIL=1", "[READER]"));
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    EXPECT_EQ(device.GetReaderCDDACommand(), 0);
    EXPECT_FALSE(std::filesystem::exists(drive.folders().settings + "/MSG/SCSI.MSG"));
}

// On the base device, ReadSubchannel answers a pregap of 150 without sending any command.
TEST(ScriptedDeviceTest, OperationsTheBaseClassDoesNotSupportSaySo) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand&, uint8_t*, uint8_t*) { return SgResult{}; }));
    drive.writeCatalogue("[MESSAGE]\nERR_CW_NOT_SUPPORTED=No blanking here.\n");
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    drive.log().clear();
    int32_t pregap = -1;
    EXPECT_TRUE(device.ReadSubchannel(0, &pregap));
    EXPECT_EQ(pregap, 150);
    EXPECT_TRUE(drive.log().empty());
    DiscLayout layout;
    // PrepareDAO answers 0 with fixed text. BlankDisc takes its text from ERR_CW_NOT_SUPPORTED in
    // the MESSAGE section, and CanBlankTrack answers false.
    EXPECT_EQ(device.PrepareDAO(layout, 0), 0);
    EXPECT_STREQ(device.GetErrorText(), "DAO not supported");
    EXPECT_FALSE(device.BlankDisc());
    EXPECT_STREQ(device.GetErrorText(), "No blanking here.");
    EXPECT_FALSE(device.CanBlankTrack());
}

// With driver number 20, each of these writing operations answers −1 and sets status −1. Each
// takes its text from the ERROR section, and no command reaches the drive.
TEST(ScriptedDeviceTest, TheWritingOperationsOfTheBaseRefuseOutsideTheirModels) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand&, uint8_t*, uint8_t*) { return SgResult{}; }));
    drive.writeCatalogue("[ERROR]\nERR_CW_NOT_SUPPORTED=Not for this drive.\n");
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    device.SetDriverNumber(20);
    drive.log().clear();
    const std::function<int16_t()> refused[] = {
        [&] { return device.WriteTrack(0, 1, 1, 0, 0, 100, 0, 0, 1); },
        [&] { return device.Write_1(0, 10, 0, 2048); },
        [&] { return device.CloseTrack(1, 1, 1, 0, 0, 0); },
        [&] { return device.Fixation(0, 0, 0, 1); },
    };
    for (const auto& operation : refused) {
        // Status is reset before each call, so the −1 checked afterwards comes from that call.
        device.SetStatus(0);
        EXPECT_EQ(operation(), -1);
        EXPECT_EQ(device.GetStatus(), -1);
        EXPECT_STREQ(device.GetErrorText(), "Not for this drive.");
    }
    EXPECT_TRUE(drive.log().empty());
}

// Driver 999 sets up a track with vendor command 0xE6, and driver 16 writes with WRITE(10). A
// count of −1 fails before any command, so the log holds only two commands.
TEST(ScriptedDeviceTest, TheGenericModelsSetUpTracksWithE6hAndWriteWithWrite10) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand&, uint8_t*, uint8_t*) { return SgResult{}; }));
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    device.SetDriverNumber(999);
    drive.log().clear();
    EXPECT_EQ(device.WriteTrack(4, 3, 2, 7, 0x10, 100, 0, 0, 1), 0);
    device.SetDriverNumber(16);
    EXPECT_EQ(device.Write_1(0x01020304, 3, 0, 2352), 0);
    EXPECT_EQ(device.Write_1(0, -1, 0, 2048), -1);
    ASSERT_EQ(drive.log().size(), 2u);
    // 0xE6 carries 7, WriteTrack's fourth argument, in byte 9.
    EXPECT_EQ(drive.log()[0].cdb, (std::vector<uint8_t>{0xE6, 0, 0, 0, 0, 0, 0x16, 0, 0, 7}));
    // WRITE(10) puts LBA 0x01020304 big-endian in bytes 2 to 5 and the count 3 in byte 8, for 3 ×
    // 2352 bytes.
    EXPECT_EQ(drive.log()[1].cdb, (std::vector<uint8_t>{0x2A, 0, 1, 2, 3, 4, 0, 0, 3, 0}));
    EXPECT_EQ(drive.log()[1].length, 3u * 2352);
}

// MODE SENSE(6) (0x1A) answers with block descriptor length 8 in byte 3. The descriptor's block
// length, bytes 9 to 11, reads 0x000800 = 2048. GetConfig fills the other fields from this same
// reply.
TEST(ScriptedDeviceTest, TheWriteConfigurationComesFromModeSense) {
    ScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand& command, uint8_t* buffer, uint8_t*) {
        if (command.cdb[0] != 0x1A)
            return SgResult{};
        std::vector<uint8_t> modeData(255, 0);
        modeData[1] = 0xC6;
        modeData[3] = 8;
        modeData[10] = 0x08;
        modeData[11] = 0x00;
        return reply(buffer, command.length, modeData);
    }));
    ScsiDevice device(GetScsiManager());
    ASSERT_TRUE(device.AttachDevice(0, 0));
    WriteConfig config;
    ASSERT_EQ(device.GetConfig(0, config), 0);
    EXPECT_EQ(config.speedCode, -1);
    EXPECT_EQ(config.blockLength, 2048);
    EXPECT_EQ(config.mediumFlags, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(config.dataMode, -2);
    EXPECT_EQ(config.pauseLength, 2);
    drive.log().clear();
    config.blockLength = 2352;
    // With blockLength at 2352 (0x000930), the second logged command carries 8 in byte 3 and 0x30,
    // the low byte, in byte 11.
    ASSERT_EQ(device.SetConfig(config, 0), 0);
    ASSERT_EQ(drive.log().size(), 2u);
    EXPECT_EQ(drive.log()[1].data[3], 8);
    EXPECT_EQ(drive.log()[1].data[11], 0x30);
}

}  // namespace
}  // namespace drive_commands::test
