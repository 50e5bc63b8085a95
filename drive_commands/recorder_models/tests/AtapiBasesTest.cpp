// The edge cases of the ATAPI reader and recorder bases as one table: the
// MODE SENSE page search, SET CD SPEED rates, the speed lists of page 2Ah,
// READ CD and READ(10) sectors, the track-at-once page 05h, tray probing
// and the fixed Sony drive. Each row runs on the simulated drive and checks
// the command blocks in its trace; the page layouts no simulator sends come
// from a scripted drive.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driveTestSupport.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_models/Dev_ATAPIReader.h"
#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"
#include "drive_commands/recorder_models/Dev_Sony928.h"
#include "mixedModeDisc.h"
#include "simdriveTracks.h"

namespace drive_commands::test {
namespace {

using Bytes = std::vector<uint8_t>;
using crvspti::SgResult;
using crvspti::test::ScriptedCommand;
using simdrive::Fault;
using ScriptedTransportAnswer = crvspti::test::ScriptedTransport::Answer;
namespace sense = simdrive::sense;

// A device of the class on the simulated drive with a medium of the profile.
template <class Device>
class OnSimulator {
public:
    // Clears the trace after attaching, so cdbs() sees only the case's own commands.
    explicit OnSimulator(simdrive::Profile profile = simdrive::Profile::CdR, simdrive::DriveIdentity identity = {})
        : m_drive(std::move(identity)) {
        m_drive.insert(profile);
        EXPECT_TRUE(device.AttachDevice(0, 0));
        m_drive.drive().clearTrace();
    }
    // Unlike the profile constructor, this clears the fixture's unit attention before attaching.
    OnSimulator(std::unique_ptr<simdrive::Medium> medium, simdrive::DriveIdentity identity = {})
        : m_drive(std::move(identity)) {
        m_drive.drive().insert(std::move(medium));
        m_drive.clearUnitAttention();
        EXPECT_TRUE(device.AttachDevice(0, 0));
        m_drive.drive().clearTrace();
    }
    // The command blocks of the opcode the drive received.
    std::vector<Bytes> cdbs(uint8_t opcode) const { return m_drive.cdbs(opcode); }
    SimulatedDriveFixture& drive() { return m_drive; }
    std::string root(const std::string& name) const { return m_drive.root(name); }

private:
    SimulatedDriveFixture m_drive;

public:
    // Declared after m_drive so the drive exists when the device is constructed.
    Device device{GetScsiManager()};
};

// A device of the class on a scripted drive whose MODE SENSE answers the
// bytes; other commands succeed without data.
template <class Device>
class WithModeSense {
public:
    // Only MODE SENSE(10) (5Ah) gets the bytes; the log is cleared after attaching so it holds
    // just the case's commands.
    explicit WithModeSense(Bytes modeData)
        : m_drive(answeringInquiry([modeData](const ScriptedCommand& command, uint8_t* buffer, uint8_t*) {
              return command.cdb[0] == 0x5A ? reply(buffer, command.length, modeData) : SgResult{};
          })) {
        EXPECT_TRUE(device.AttachDevice(0, 0));
        m_drive.log().clear();
    }
    std::vector<ScriptedCommand>& log() { return m_drive.log(); }

private:
    ScriptedDriveFixture m_drive;

public:
    Device device{GetScsiManager()};
};

// Mode data of the length with a page of the code and length at offset;
// byte 2 of the page marks it.
Bytes modeDataWithPage(size_t length, size_t offset, uint8_t code, uint8_t pageLength = 6) {
    // The mode data length excludes its own two bytes: 30 bytes give 28.
    Bytes data(length, 0);
    WriteBigEndian16(data.data(), static_cast<uint32_t>(length - 2));
    data[offset] = code;
    data[offset + 1] = pageLength;
    data[offset + 2] = 0x5A;
    return data;
}

// The offset of the page the device found in its data buffer, -1 for none.
template <class Device>
int64_t foundAt(Device& device, uint8_t code) {
    // The offset is the distance from the data buffer's start, so a page found outside the reply
    // would show.
    const uint8_t* page = device.GetModePage(code);
    return page ? page - device.GetDataBuffer() : -1;
}

// Speeds in the kB/s of page 2Ah; the cases treat 1408 as an 8x writer and 352 as 2x.
simdrive::DriveIdentity speeds(uint32_t maxRead, uint32_t maxWrite) {
    simdrive::DriveIdentity identity;
    identity.cdMaxReadSpeed = maxRead;
    identity.cdWriteSpeeds = {maxWrite};
    return identity;
}

std::vector<int32_t> listOf(const int32_t* speeds) {
    std::vector<int32_t> list;
    // Stops at a zero entry; a null list gives an empty vector.
    for (; speeds && *speeds; ++speeds)
        list.push_back(*speeds);
    return list;
}

// SET CD SPEED with read and write both 02C0h = 704, which is 4 × 176.
const Bytes kSetCdSpeed4xReader = {0xBB, 0, 0x02, 0xC0, 0x02, 0xC0, 0, 0, 0, 0, 0, 0};

// name becomes the gtest name through the instantiation, so each one must be a unique identifier.
struct EdgeCase {
    const char* name;
    std::function<void()> check;
};

// WriteTrack on the simulated drive: one MODE SELECT(10) of 60 bytes, after
// which the drive keeps page 05h with the track byte, data block type and
// session format given, track at once and an audio pause of 150.
void expectWriteTrackPage(int32_t kind, int32_t mode, int32_t track, int32_t close, uint8_t trackByte,
                          uint8_t blockType, uint8_t sessionFormat) {
    // For the table's rows: audio closing gives C0h & 3Fh = 00h with block type 0; mode 1 left
    // open gives C4h with type 8; mode 2 closing gives C4h & 3Fh = 04h with type 10 and XA format
    // 20h.
    OnSimulator<Dev_ATAPIRecorder> drive;
    EXPECT_EQ(drive.device.WriteTrack(kind, mode, track, 0, 0, 0, 0, 0, close), 0);
    EXPECT_EQ(drive.cdbs(0x55), (std::vector<Bytes>{{0x55, 0x10, 0, 0, 0, 0, 0, 0, 60, 0}}));
    const uint8_t* page = drive.device.GetModePage(0x05);
    ASSERT_NE(page, nullptr);
    // The simulator's page has neither test write nor BUFE, so GetConfig reads both as 0 and the
    // write type byte is 01h.
    EXPECT_EQ(page[2], 0x01);
    EXPECT_EQ(page[3], trackByte);
    EXPECT_EQ(page[4], blockType);
    EXPECT_EQ(page[8], sessionFormat);
    EXPECT_EQ(ReadBigEndian16(page + 14), 150u);
}

// A scripted drive whose MODE SENSE answers page 2Ah (current read speed
// 4x, current write speed 8x) or page 05h (test write and BUFE set) after an
// 8-byte header of medium type 25h; other commands succeed without data.
ScriptedTransportAnswer configurationDrive() {
    return answeringInquiry([](const ScriptedCommand& command, uint8_t* buffer, uint8_t*) {
        if (command.cdb[0] != 0x5A)
            return SgResult{};
        // Page 2Ah comes in 30 bytes and page 05h in 60, each after an 8-byte header and with
        // length field 20.
        Bytes data = modeDataWithPage(command.cdb[2] == 0x2A ? 30 : 60, 8, command.cdb[2], 20);
        // Medium type 25h; GetConfig uses its low nibble, 5.
        data[2] = 0x25;
        // Bytes 14-15 (704) feed the reader's speed code and bytes 20-21 (1412) the recorder's.
        WriteBigEndian16(data.data() + 8 + 14, 704);
        WriteBigEndian16(data.data() + 8 + 20, 1412);
        // 50h sets bit 4 (test write) and bit 6 (BUFE) on page 05h only.
        data[8 + 2] = command.cdb[2] == 0x05 ? 0x50 : 0x00;
        return reply(buffer, command.length, data);
    });
}

// The write configuration the device reads from that drive.
template <class Device>
WriteConfig configurationOf() {
    // Built before the device so the scripted drive answers the attach and GetConfig.
    ScriptedDriveFixture scripted(configurationDrive());
    Device device(GetScsiManager());
    EXPECT_TRUE(device.AttachDevice(0, 0));
    WriteConfig config;
    EXPECT_EQ(device.GetConfig(0, config), 0);
    return config;
}

// A CD-R of two closed sessions of one track each.
std::unique_ptr<simdrive::Medium> twoSessionDisc(const std::string& folder) {
    auto medium = simdrive::Medium::create(folder, simdrive::Profile::CdR);
    simdrive::MediumState state = medium->state();
    state.sessions = {{1, true, {closedTrack(1, 0, 1000)}}, {2, true, {closedTrack(2, 12400, 500)}}};
    medium->commit(state);
    return medium;
}

const EdgeCase kEdgeCases[] = {
    {"PageAfterAFourByteHeaderIsFoundAtFour",
     [] {
         // A reply with a 4-byte header: the page is accepted at 4 after one MODE SENSE(10) with
         // allocation 30.
         WithModeSense<Dev_ATAPIReader> drive(modeDataWithPage(30, 4, 0x2A, 20));
         EXPECT_EQ(foundAt(drive.device, 0x2A), 4);
         ASSERT_EQ(drive.log().size(), 1u);
         EXPECT_EQ(drive.log()[0].cdb, (Bytes{0x5A, 0, 0x2A, 0, 0, 0, 0, 0, 30, 0}));
     }},
    {"PageAfterTheEightByteHeaderOfTheSimulatorIsFoundAtEight",
     [] {
         OnSimulator<Dev_ATAPIReader> drive;
         // The simulator sends an 8-byte header; page 2Ah is requested with allocation 30 and page
         // 05h with 60.
         EXPECT_EQ(foundAt(drive.device, 0x2A), 8);
         EXPECT_EQ(foundAt(drive.device, 0x05), 8);
         EXPECT_EQ(drive.cdbs(0x5A), (std::vector<Bytes>{{0x5A, 0, 0x2A, 0, 0, 0, 0, 0, 30, 0},
                                                         {0x5A, 0, 0x05, 0, 0, 0, 0, 0, 60, 0}}));
     }},
    {"PageAfterABlockDescriptorIsFoundByTheThirdPass",
     [] {
         // Page 05h at offset 12 of 60 bytes, which the case's name attributes to a third search
         // pass.
         WithModeSense<Dev_ATAPIReader> drive(modeDataWithPage(60, 12, 0x05, 20));
         EXPECT_EQ(foundAt(drive.device, 0x05), 12);
     }},
    {"PageJustBeforeOffset500IsFoundAndOneAfterItIsNot",
     [] {
         // A chain of 64-byte vendor pages from 8 on: 8, 72, ... 456, 520.
         Bytes data(600, 0);
         WriteBigEndian16(data.data(), 598);
         // Eight pages at 8, 72, ..., 456; each is 2 + 62 = 64 bytes, so the next code sits 64
         // bytes further on.
         for (size_t at = 8; at < 520; at += 64) {
             data[at] = 0x30;
             data[at + 1] = 62;
         }
         // The last chain page, at 456 (below 500), gets code 0Eh, while 0Dh at 520 lies beyond
         // the search.
         data[456] = 0x0E;
         data[520] = 0x0D;
         data[521] = 6;
         WithModeSense<Dev_ATAPIReader> drive(data);
         EXPECT_EQ(foundAt(drive.device, 0x0E), 456);
         EXPECT_EQ(foundAt(drive.device, 0x0D), -1);
         // This search asks for 1C00h = 7168 bytes.
         EXPECT_EQ(drive.log()[0].cdb, (Bytes{0x5A, 0, 0x0E, 0, 0, 0, 0, 0x1C, 0x00, 0}));
     }},
    {"AbsentPageIsNotFoundAndBytesOfAnEarlierReplyDoNotCount",
     [] {
         // An 8-byte header with no page at all.
         WithModeSense<Dev_ATAPIReader> drive(Bytes(8, 0));
         // Stale 2Ah bytes in the buffer must not be taken for a page after a reply that has none.
         std::memset(drive.device.GetDataBuffer(), 0x2A, 64);
         EXPECT_EQ(foundAt(drive.device, 0x2A), -1);
     }},
    {"UnitAttentionDuringModeSenseStillUsesTheData",
     [] {
         // Captured by reference, so changing it alters the sense of later replies.
         uint8_t key = 0x06;
         ScriptedDriveFixture scripted(
             answeringInquiry([&key](const ScriptedCommand& command, uint8_t* buffer, uint8_t* senseBytes) {
                 if (command.cdb[0] != 0x5A)
                     return SgResult{};
                 SgResult result = reply(buffer, command.length, modeDataWithPage(30, 8, 0x2A, 20));
                 result.status = crvspti::kScsiCheckCondition;
                 result.driver = crvspti::kDriverSense;
                 // Fixed-format sense: 70h, the key in byte 2, additional length 10 for 18 bytes,
                 // and ASC 29h in byte 12.
                 senseBytes[0] = 0x70;
                 senseBytes[2] = key;
                 senseBytes[7] = 10;
                 senseBytes[12] = 0x29;
                 result.senseLength = 18;
                 return result;
             }));
         Dev_ATAPIReader device(GetScsiManager());
         ASSERT_TRUE(device.AttachDevice(0, 0));
         // Key 6 (unit attention) still yields the page, with status 0.
         EXPECT_EQ(foundAt(device, 0x2A), 8);
         EXPECT_EQ(device.GetStatus(), 0);
         // Key 5 (illegal request) with the same data makes the page absent and leaves a nonzero
         // status.
         key = 0x05;
         EXPECT_EQ(foundAt(device, 0x2A), -1);
         EXPECT_NE(device.GetStatus(), 0);
     }},
    {"ReaderSetSpeedCapsTheWriteSpeedAt4x",
     [] {
         OnSimulator<Dev_ATAPIReader> drive;
         // 4x sends 704 for both speeds; 8x reads at 0580h = 1408, but the write speed stays at
         // 704.
         EXPECT_TRUE(drive.device.SetSpeed(4));
         EXPECT_TRUE(drive.device.SetSpeed(8));
         EXPECT_EQ(drive.cdbs(0xBB),
                   (std::vector<Bytes>{kSetCdSpeed4xReader, {0xBB, 0, 0x05, 0x80, 0x02, 0xC0, 0, 0, 0, 0, 0, 0}}));
     }},
    {"RecorderSetSpeedUses177AndFFFFhForTheMaximumAndNothingForMinusOne",
     [] {
         OnSimulator<Dev_ATAPIRecorder> drive;
         // 4 × 177 = 708 = 02C4h; 99 is above the maximum and goes out as FFFFh; -1 adds no
         // command, so there are two blocks in all.
         EXPECT_TRUE(drive.device.SetSpeed(4));
         EXPECT_TRUE(drive.device.SetSpeed(99));
         EXPECT_TRUE(drive.device.SetSpeed(-1));
         EXPECT_EQ(drive.cdbs(0xBB), (std::vector<Bytes>{{0xBB, 0, 0x02, 0xC4, 0x02, 0xC4, 0, 0, 0, 0, 0, 0},
                                                         {0xBB, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}}));
         EXPECT_EQ(drive.drive().drive().status().writeSpeed, 8467u);
     }},
    {"ReaderSetConfigSetsTheSpeedOfItsCode",
     [] {
         OnSimulator<Dev_ATAPIReader> drive;
         WriteConfig config;
         // Code 2 sends the same 4x block, and block length 2336 is stored.
         config.speedCode = 2;
         config.blockLength = 2336;
         EXPECT_EQ(drive.device.SetConfig(config, 0), 0);
         EXPECT_EQ(drive.device.GetBlockLength(), 2336);
         EXPECT_EQ(drive.cdbs(0xBB), (std::vector<Bytes>{kSetCdSpeed4xReader}));
     }},
    {"An8xWriterOffersOneTwoFourAndSix",
     [] {
         // A write speed of 1408 yields the list 1, 2, 4, 6 and speed code 8.
         OnSimulator<Dev_ATAPIRecorder> drive(simdrive::Profile::CdR, speeds(352, 1408));
         EXPECT_EQ(listOf(drive.device.GetWriteSpeeds()), (std::vector<int32_t>{1, 2, 4, 6}));
         EXPECT_EQ(drive.device.GetMaxSpeed(), 8);
     }},
    {"A2xWriterOffersOneAndTwo",
     [] {
         // With write speed 352 the list stops at 2 and the code is 1; the fast read speed does
         // not raise it.
         OnSimulator<Dev_ATAPIRecorder> drive(simdrive::Profile::CdR, speeds(1408, 352));
         EXPECT_EQ(listOf(drive.device.GetWriteSpeeds()), (std::vector<int32_t>{1, 2}));
         EXPECT_EQ(drive.device.GetMaxSpeed(), 1);
     }},
    {"TheReaderListFollowsTheMaximumReadSpeed",
     [] {
         // The reader follows the read speed instead: 1408 gives 1, 2, 4, 6 and code 6, while 704
         // gives 1, 2, 4 and code 2.
         OnSimulator<Dev_ATAPIReader> drive(simdrive::Profile::CdR, speeds(1408, 352));
         EXPECT_EQ(listOf(drive.device.GetWriteSpeeds()), (std::vector<int32_t>{1, 2, 4, 6}));
         EXPECT_EQ(drive.device.GetMaxSpeed(), 6);
         OnSimulator<Dev_ATAPIReader> slow(simdrive::Profile::CdR, speeds(704, 1408));
         EXPECT_EQ(listOf(slow.device.GetWriteSpeeds()), (std::vector<int32_t>{1, 2, 4}));
         EXPECT_EQ(slow.device.GetMaxSpeed(), 2);
     }},
    {"WithoutPage2AhThereIsNoListAndNoSpeed",
     [] {
         // A header-only reply gives no list (nullptr), speed 0 and a failing GetConfig.
         WithModeSense<Dev_ATAPIRecorder> drive(Bytes(8, 0));
         EXPECT_EQ(drive.device.GetWriteSpeeds(), nullptr);
         EXPECT_EQ(drive.device.GetMaxSpeed(), 0);
         WriteConfig config;
         EXPECT_EQ(drive.device.GetConfig(0, config), -1);
     }},
    {"SectorsOf2048BytesAreReadWithRead10",
     [] {
         TempFolder folder;
         OnSimulator<Dev_ATAPIReader> drive(MixedModeDisc::create(folder.file("disc")));
         // 2048-byte sectors go through READ(10) with LBA 3 and count 4, and no READ CD is sent.
         ASSERT_EQ(drive.device.ReadSectors(3, 4, 2048), 0);
         const uint8_t* data = drive.device.GetDataBuffer();
         EXPECT_EQ(Bytes(data, data + 4 * 2048), MixedModeDisc::userBytes(folder.file("disc"), 3, 4));
         EXPECT_EQ(drive.cdbs(0x28), (std::vector<Bytes>{{0x28, 0, 0, 0, 0, 3, 0, 0, 4, 0}}));
         EXPECT_TRUE(drive.cdbs(0xBE).empty());
     }},
    {"SectorsOf2324BytesArriveAsCountTimes2324PackedBytes",
     [] {
         using D = MixedModeDisc;
         // The first form 2 block lies past the mode 2 start by the number of form 1 blocks.
         const int64_t form2 = D::kMode2Start + D::kForm1Blocks;
         TempFolder folder;
         OnSimulator<Dev_ATAPIReader> drive(D::create(folder.file("disc")));
         ASSERT_EQ(drive.device.ReadSectors(static_cast<int32_t>(form2), 3, 2324), 0);
         const uint8_t* data = drive.device.GetDataBuffer();
         // Compared with 2324 bytes from offset 24 of each raw sector, as rawBytes is asked.
         EXPECT_EQ(Bytes(data, data + 3 * 2324), D::rawBytes(folder.file("disc"), form2, 3, 24, 2324));
         ASSERT_EQ(drive.cdbs(0xBE).size(), 1u);
         // READ CD with the LBA in byte 5, count 3 in byte 8 and 10h in byte 9.
         EXPECT_EQ(drive.cdbs(0xBE)[0], (Bytes{0xBE, 0, 0, 0, 0, static_cast<uint8_t>(form2), 0, 0, 3, 0x10, 0, 0}));
     }},
    {"SectorsOf2324BytesFromADriveThatSends2328ArePacked",
     [] {
         ScriptedDriveFixture scripted(answeringInquiry([](const ScriptedCommand& command, uint8_t* buffer, uint8_t*) {
             if (command.cdb[0] != 0xBE)
                 return SgResult{};
             Bytes records(3 * 2328);
             for (size_t i = 0; i < records.size(); ++i)
                 records[i] = static_cast<uint8_t>(i % 2328 < 2324 ? 1 + i / 2328 : 0xEE);
             return reply(buffer, command.length, records);
         }));
         Dev_ATAPIReader device(GetScsiManager());
         ASSERT_TRUE(device.AttachDevice(0, 0));
         ASSERT_EQ(device.ReadSectors(100, 3, 2324), 0);
         const uint8_t* data = device.GetDataBuffer();
         Bytes expected(3 * 2324);
         // Packed: 2324 bytes of 1, then 2, then 3, with no EEh between them.
         for (size_t i = 0; i < expected.size(); ++i)
             expected[i] = static_cast<uint8_t>(1 + i / 2324);
         EXPECT_EQ(Bytes(data, data + expected.size()), expected);
     }},
    {"AudioTrackClosingTheSessionWritesTrackByteZero", [] { expectWriteTrackPage(4, 0, 1, 1, 0x00, 0, 0x00); }},
    {"Mode1TrackLeavingTheSessionOpenWritesC4h", [] { expectWriteTrackPage(0, 1, 2, 0, 0xC4, 8, 0x00); }},
    {"Mode2Form1TrackIsAnXaSession", [] { expectWriteTrackPage(0, 2, 1, 1, 0x04, 10, 0x20); }},
    {"WriteTrackWithoutAReadableConfigurationFailsAndSelectsNothing",
     [] {
         // GetConfig fails on the header-only reply, so WriteTrack returns -1 and no MODE SELECT
         // (55h) is logged.
         WithModeSense<Dev_ATAPIRecorder> drive(Bytes(8, 0));
         EXPECT_EQ(drive.device.WriteTrack(0, 1, 1, 0, 0, 0, 0, 0, 1), -1);
         for (const ScriptedCommand& command : drive.log())
             EXPECT_NE(command.cdb[0], 0x55);
     }},
    {"ReaderConfigurationIsTheReadingViewOfPage2Ah",
     [] {
         const WriteConfig config = configurationOf<Dev_ATAPIReader>();
         // Read speed 704 gives code 2; from the same drive the reader reports 2048, flags
         // {0,0,0,1}, data mode 0, pause 2 and no test write.
         EXPECT_EQ(config.speedCode, 2);
         EXPECT_EQ(config.blockLength, 2048);
         EXPECT_EQ(config.mediumFlags, (std::array<uint8_t, 4>{0, 0, 0, 1}));
         EXPECT_EQ(config.dataMode, 0);
         EXPECT_EQ(config.pauseLength, 2);
         EXPECT_EQ(config.testWrite, 0);
     }},
    {"RecorderConfigurationIsTheWritingViewOfPages2AhAnd05h",
     [] {
         const WriteConfig config = configurationOf<Dev_ATAPIRecorder>();
         // Write speed 1412 gives code 8; medium type 5 gives flags {1,0,0,1} and data mode 1; 50h
         // gives test write and BUFE.
         EXPECT_EQ(config.speedCode, 8);
         EXPECT_EQ(config.mediumFlags, (std::array<uint8_t, 4>{1, 0, 0, 1}));
         EXPECT_EQ(config.dataMode, 1);
         EXPECT_EQ(config.testWrite, 1);
         EXPECT_EQ(config.underrunProtection, 1);
     }},
    {"RecorderSetConfigSetsTheSpeedAndATrackAtOncePage",
     [] {
         ScriptedDriveFixture scripted(configurationDrive());
         Dev_ATAPIRecorder device(GetScsiManager());
         ASSERT_TRUE(device.AttachDevice(0, 0));
         scripted.log().clear();
         WriteConfig config;
         config.speedCode = 2;
         config.blockLength = 2352;
         config.testWrite = 1;
         config.underrunProtection = 1;
         ASSERT_EQ(device.SetConfig(config, 0), 0);
         EXPECT_EQ(device.GetBlockLength(), 2352);
         // Three commands: SET CD SPEED for code 2 (02C4h = 708), MODE SENSE of page 05h, then
         // MODE SELECT of 60 bytes.
         ASSERT_EQ(scripted.log().size(), 3u);
         EXPECT_EQ(scripted.log()[0].cdb, (Bytes{0xBB, 0, 0x02, 0xC4, 0x02, 0xC4, 0, 0, 0, 0, 0, 0}));
         EXPECT_EQ(scripted.log()[1].cdb[2], 0x05);
         EXPECT_EQ(scripted.log()[2].cdb, (Bytes{0x55, 0x10, 0, 0, 0, 0, 0, 0, 60, 0}));
         // Built from the configuration, not from the scripted page: code 05h, length 32h = 50,
         // byte 51h (BUFE, test write, track at once), and pause 150 in list byte 23.
         Bytes list(60, 0);
         list[8] = 0x05;
         list[9] = 0x32;
         list[10] = 0x51;
         list[23] = 150;
         EXPECT_EQ(scripted.log()[2].data, list);
     }},
    {"RecorderSetConfigIsTakenByTheSimulatedDrive",
     [] {
         OnSimulator<Dev_ATAPIRecorder> drive;
         WriteConfig config;
         ASSERT_EQ(drive.device.GetConfig(0, config), 0);
         config.testWrite = 1;
         // A configuration read from the simulator with test write set is accepted, and the page
         // reads back with 11h in its low five bits.
         EXPECT_EQ(drive.device.SetConfig(config, 0), 0) << drive.device.GetErrorText();
         const uint8_t* page = drive.device.GetModePage(0x05);
         ASSERT_NE(page, nullptr);
         EXPECT_EQ(page[2] & 0x1F, 0x11);
         EXPECT_EQ(ReadBigEndian16(page + 14), 150u);
     }},
    {"SessionsComeFromTheFullTocAfterTheFirstFormIsRefused",
     [] {
         TempFolder folder;
         OnSimulator<Dev_ATAPIReader> drive(twoSessionDisc(folder.file("disc")));
         // The first READ TOC is the session count's.
         drive.drive().drive().addFault(Fault::senseOn(0x43, sense::kInvalidFieldInCdb, 2));
         DiscLayout layout;
         InitDiscLayout(layout);
         layout.trackCount = 2;
         layout.tracks[0].session = layout.tracks[1].session = 0;
         // Both sessions start as 0 in the layout and must become 1 and 2.
         ASSERT_TRUE(drive.device.ReadSessions(layout));
         EXPECT_EQ(layout.tracks[0].session, 1);
         EXPECT_EQ(layout.tracks[1].session, 2);
         const std::vector<Bytes> tocs = drive.cdbs(0x43);
         // Three READ TOCs: the refused first one, then one with C0h in byte 2 and one with 02h,
         // both with allocation 0190h = 400.
         ASSERT_EQ(tocs.size(), 3u);
         EXPECT_EQ(tocs[1], (Bytes{0x43, 0, 0xC0, 0, 0, 0, 0, 0x01, 0x90, 0}));
         EXPECT_EQ(tocs[2], (Bytes{0x43, 0, 0x02, 0, 0, 0, 0, 0x01, 0x90, 0}));
     }},
    {"AudioIsReadAsCdDaSectors",
     [] {
         using D = MixedModeDisc;
         TempFolder folder;
         OnSimulator<Dev_ATAPIReader> drive(D::create(folder.file("disc")));
         // READ CD with 04h in byte 1 and 10h in byte 9 returns 2 × 2352 bytes from offset 0 of
         // each raw sector.
         ASSERT_EQ(drive.device.ReadCDDA(static_cast<int32_t>(D::kAudioStart), 2, 0), 0);
         const uint8_t* data = drive.device.GetDataBuffer();
         EXPECT_EQ(Bytes(data, data + 2 * 2352), D::rawBytes(folder.file("disc"), D::kAudioStart, 2, 0, 2352));
         EXPECT_EQ(drive.cdbs(0xBE), (std::vector<Bytes>{{0xBE, 0x04, 0, 0, 0, static_cast<uint8_t>(D::kAudioStart),
                                                           0, 0, 2, 0x10, 0, 0}}));
     }},
    {"NextWritableAddressIsZeroForAnIllegalModeAndMinusOneForOtherFailures",
     [] {
         OnSimulator<Dev_ATAPIRecorder> drive;
         // The first track query fails with illegal mode for track and gives 0.
         drive.drive().drive().addFault(Fault::senseOn(0x52, sense::kIllegalModeForTrack));
         // With invalid field in CDB, the second query returns -1 and GetFreeBlocks returns 0.
         drive.drive().drive().addFault(Fault::senseOn(0x52, sense::kInvalidFieldInCdb, 2, 2));
         EXPECT_EQ(drive.device.FirstWriteAdress(nullptr, 0, nullptr, 0), 0);
         EXPECT_EQ(drive.device.FirstWriteAdress(nullptr, 0, nullptr, 0), -1);
         EXPECT_EQ(drive.device.GetFreeBlocks(), 0);
         // Track FFh in byte 5 and allocation 28 in byte 8.
         EXPECT_EQ(drive.cdbs(0x52)[0], (Bytes{0x52, 0x01, 0, 0, 0, 0xFF, 0, 0, 28, 0}));
     }},
    {"AShortDiscInformationReplyLeavesNoRoomInsteadOfAnOlderAnswer",
     [] {
         ScriptedDriveFixture scripted(
             answeringInquiry([](const ScriptedCommand& command, uint8_t* buffer, uint8_t*) {
                 if (command.cdb[0] == 0x51)
                     return reply(buffer, command.length, {0, 32, 0x01});
                 if (command.cdb[0] != 0x52)
                     return SgResult{};
                 Bytes track(28, 0);
                 // Next writable address 100 with 1000 free blocks, so FirstWriteAdress answers
                 // 100.
                 WriteBigEndian32(track.data() + 12, 100);
                 WriteBigEndian32(track.data() + 16, 1000);
                 return reply(buffer, command.length, track);
             }));
         Dev_ATAPIRecorder device(GetScsiManager());
         ASSERT_TRUE(device.AttachDevice(0, 0));
         EXPECT_EQ(device.FirstWriteAdress(nullptr, 0, nullptr, 0), 100);
         // Bytes of an earlier answer; GetFreeBlocks zeroes 32 bytes before its query, so the
         // lead-out falls below 100 and the room is 0.
         std::memset(device.GetDataBuffer(), 0x40, 64);
         EXPECT_EQ(device.GetFreeBlocks(), 0);
     }},
    {"TheTrayMovesWithTwelveByteStartStopUnit",
     [] {
         OnSimulator<Dev_ATAPIReader> drive;
         EXPECT_EQ(drive.device.Eject(), 0);
         EXPECT_TRUE(drive.drive().drive().status().trayOpen);
         EXPECT_EQ(drive.device.Load(), 0);
         EXPECT_FALSE(drive.drive().drive().status().trayOpen);
         // Eject sends a 12-byte START STOP UNIT with 02h in byte 4.
         EXPECT_EQ(drive.cdbs(0x1B)[0], (Bytes{0x1B, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0}));
     }},
    {"ProbeLoadThatLoadsMakesCanLoadTrue",
     [] {
         OnSimulator<Dev_ATAPIReader> drive;
         EXPECT_TRUE(drive.device.ProbeLoad());
         EXPECT_TRUE(drive.device.CanLoad());
         // The trace holds two identical load blocks, with 03h in byte 4.
         EXPECT_EQ(drive.cdbs(0x1B), (std::vector<Bytes>(2, Bytes{0x1B, 0, 0, 0, 0x03, 0, 0, 0, 0, 0, 0, 0})));
     }},
    {"ProbeLoadRefusedAsAnInvalidFieldLeavesCanLoadFalse",
     [] {
         OnSimulator<Dev_ATAPIRecorder> drive;
         // Invalid field in CDB marks the drive as unable to load.
         drive.drive().drive().addFault(Fault::senseOn(0x1B, sense::kInvalidFieldInCdb, 1, 2));
         EXPECT_FALSE(drive.device.ProbeLoad());
         EXPECT_FALSE(drive.device.CanLoad());
     }},
    {"ProbeLoadFailingOtherwiseStillCountsAsLoadable",
     [] {
         OnSimulator<Dev_ATAPIReader> drive;
         // Any other refusal, here medium removal prevented, still counts as loadable.
         drive.drive().drive().addFault(Fault::senseOn(0x1B, sense::kMediumRemovalPrevented, 1, 2));
         EXPECT_TRUE(drive.device.ProbeLoad());
         EXPECT_TRUE(drive.device.CanLoad());
     }},
    {"TheSonyDriveOffersOneAndTwoAtCodeEightAndNeverLoads",
     [] {
         // The Sony device answers speeds and loading without sending any command, so the trace
         // stays empty.
         OnSimulator<Dev_Sony928> drive;
         EXPECT_EQ(listOf(drive.device.GetWriteSpeeds()), (std::vector<int32_t>{1, 2}));
         EXPECT_EQ(drive.device.GetMaxSpeed(), 8);
         EXPECT_FALSE(drive.device.CanLoad());
         EXPECT_TRUE(drive.drive().drive().trace().empty());
     }},
};

class AtapiEdgeCaseTest : public testing::TestWithParam<EdgeCase> {};

// Each table row runs as its own test, named after the row.
TEST_P(AtapiEdgeCaseTest, Holds) {
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Table, AtapiEdgeCaseTest, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drive_commands::test
