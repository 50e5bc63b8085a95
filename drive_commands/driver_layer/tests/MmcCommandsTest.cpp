// The MMC wrappers against a scripted drive: their CDBs, the two passes of
// the variable-length reads, and replies that announce more than they send,
// send less than asked, or announce lengths no allocation field can hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "scriptedReplies.h"
#include "simdrive/Medium.h"

namespace drive_commands::test {
namespace {

using crvspti::test::ScriptedCommand;
using Bytes = std::vector<uint8_t>;

// 0xEE fills the transfer buffer before a read. Any 0xEE byte, or a profile read as 0xEEEE, shows
// that a wrapper used bytes the drive never sent.
constexpr uint8_t kStale = 0xEE;

class MmcCommandsTest : public testing::Test {
protected:
    // Every test gets a scripted drive opened once, with the feature cache dropped.
    MmcCommandsTest() {
        m_context = m_drive.open();
        forgetFeatures();
    }
    // Opening asked for features the script did not answer yet.
    void forgetFeatures() {
        // Zeroing both the loaded flag and the states makes the next feature query go to the drive
        // again.
        m_context->featureCacheLoaded = 0;
        m_context->featureStates.fill(0);
    }
    // Fills the transfer buffer with a marker that no reply holds.
    void staleBuffer() { std::memset(m_context->recorder->GetDataBuffer(), kStale, 4096); }
    // CDBs of one opcode in the order they were sent.
    std::vector<Bytes> cdbsOf(uint8_t opcode) {
        std::vector<Bytes> cdbs;
        for (const ScriptedCommand& command : m_drive.log()) {
            if (command.cdb[0] == opcode)
                cdbs.push_back(command.cdb);
        }
        return cdbs;
    }
    // A wrapper that copies fewer bytes than announced leaves a report containing "bytes arrived".
    bool reportedShortReply() {
        const auto texts = m_drive.plainTexts();
        return std::any_of(texts.begin(), texts.end(),
                           [](const std::string& text) { return text.find("bytes arrived") != std::string::npos; });
    }

    ScriptedReplies m_drive;
    DriveContext* m_context = nullptr;
};

// A TOC of count descriptors of 8 bytes, the data length as given.
Bytes tocReply(uint16_t dataLength, int descriptors) {
    // The header is a 16-bit data length, then first track 1 and last track equal to the count.
    // Each descriptor carries track i+1 and address i in its last byte. A true data length is 2 +
    // 8 × count: 18 for two descriptors, 20 bytes in all.
    Bytes bytes = withLength16(dataLength, {1, static_cast<uint8_t>(descriptors)});
    for (int i = 0; i < descriptors; ++i)
        bytes.insert(bytes.end(), {0, 0x14, static_cast<uint8_t>(i + 1), 0, 0, 0, 0, static_cast<uint8_t>(i)});
    return bytes;
}

TEST_F(MmcCommandsTest, TocWithoutDescriptorsIsOneCommandAndAFourByteReply) {
    // Data length 2 means no descriptors, so the 4-byte header pass is enough and no second
    // command is sent.
    m_drive.on(0x43, tocReply(2, 0));
    Reply reply;
    int32_t count = 7;
    EXPECT_TRUE(MMCReadToc(m_context, reply, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(reply.size(), 4u);
    EXPECT_EQ(cdbsOf(0x43).size(), 1u);
}

TEST_F(MmcCommandsTest, TocOfTwoDescriptorsIsAskedWithTwentyBytes) {
    m_drive.on(0x43, tocReply(18, 2));
    Reply reply;
    int32_t count = 0;
    ASSERT_TRUE(MMCReadToc(m_context, reply, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(reply, tocReply(18, 2));
    const auto cdbs = cdbsOf(0x43);
    ASSERT_EQ(cdbs.size(), 2u);
    // The first pass asks 4 bytes in CDB bytes 7 and 8. The second asks data length plus 2, 18 + 2
    // = 20. Byte 6 is starting track 1.
    EXPECT_EQ(cdbs[0], (Bytes{0x43, 0, 0, 0, 0, 0, 1, 0, 4, 0}));
    EXPECT_EQ(cdbs[1], (Bytes{0x43, 0, 0, 0, 0, 0, 1, 0, 20, 0}));
}

TEST_F(MmcCommandsTest, FullTocAndCdTextAskTheirFormats) {
    // The reply depends on CDB byte 2: 5 gives 38 bytes after the length, 2 reserved bytes plus
    // two 18-byte packs of 8Fh. Any other format gives 24 bytes, 2 plus two 11-byte descriptors.
    m_drive.on(0x43, [](const ScriptedCommand& command) {
        return command.cdb[2] == 5 ? withLength16(38, Bytes(38, 0x8F)) : withLength16(24, Bytes(24, 1));
    });
    Reply reply;
    int32_t count = 0;
    ASSERT_TRUE(MMCReadFullToc(m_context, reply, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(cdbsOf(0x43).back()[1], 0x02);
    EXPECT_EQ(cdbsOf(0x43).back()[6], 1);
    ASSERT_TRUE(MMCReadCDText(m_context, reply, count));
    EXPECT_EQ(count, 2);
    // The CD-Text reply comes back without its 4-byte header, as the 36 pack bytes only.
    EXPECT_EQ(reply, Bytes(36, 0x8F));
}

// The drive announces eight descriptors but sends two: the copy holds the
// two that arrived, never the bytes the buffer held before.
TEST_F(MmcCommandsTest, TocAnnouncingMoreThanItSendsIsShortened) {
    // Data length 66 announces (66 - 2) / 8 = 8 descriptors, while only the 20 bytes of two
    // arrive.
    Bytes bytes = tocReply(66, 2);
    m_drive.on(0x43, bytes);
    staleBuffer();
    Reply reply;
    int32_t count = 0;
    ASSERT_TRUE(MMCReadToc(m_context, reply, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(reply, bytes);
    EXPECT_TRUE(reportedShortReply());
}

TEST_F(MmcCommandsTest, TocWithoutItsHeaderFails) {
    m_drive.on(0x43, tocReply(18, 2));
    // Only 3 bytes arrive, less than the 4-byte header.
    m_drive.cutTo(3);
    Reply reply;
    int32_t count = 5;
    EXPECT_FALSE(MMCReadToc(m_context, reply, count));
    EXPECT_TRUE(reply.empty());
    // The reply and count are both reset and no second pass is sent.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cdbsOf(0x43).size(), 1u);
}

TEST_F(MmcCommandsTest, CdTextOfZeroPacksIsFalse) {
    m_drive.on(0x43, tocReply(2, 0));
    Reply packs;
    int32_t count = 0;
    EXPECT_FALSE(MMCReadCDText(m_context, packs, count));
    EXPECT_TRUE(packs.empty());
}

TEST_F(MmcCommandsTest, TrackInformationBeyondTheDataLengthIsZero) {
    // 34 bytes arrive, but data length 28 covers only bytes up to 30. Bytes 30 to 33 arrived yet
    // lie past the length, so they must read 0. The CDB carries 1 in byte 1, track 1 in bytes 2 to
    // 5 and allocation 34.
    Bytes bytes = withLength16(28, Bytes(32, 0x55));
    m_drive.on(0x52, bytes);
    TrackInfoBlock record;
    ASSERT_TRUE(MMCReadTrackInfo(m_context, 1, 1, record));
    EXPECT_EQ(cdbsOf(0x52)[0], (Bytes{0x52, 1, 0, 0, 0, 1, 0, 0, 34, 0}));
    EXPECT_TRUE(std::all_of(record.begin() + 2, record.begin() + 30, [](uint8_t b) { return b == 0x55; }));
    EXPECT_TRUE(std::all_of(record.begin() + 30, record.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(MmcCommandsTest, ShortTrackInformationLeavesNoStaleBytes) {
    m_drive.on(0x52, withLength16(38, Bytes(38, 0x55)));
    // Only 10 bytes arrive. The stale 0xEE in the buffer beyond them must not reach the 40-byte
    // record, which is zero from byte 10.
    m_drive.cutTo(10);
    staleBuffer();
    TrackInfoBlock40 record;
    ASSERT_TRUE(MMCReadTrackInfo40(m_context, 1, 1, record));
    EXPECT_TRUE(std::none_of(record.begin(), record.end(), [](uint8_t b) { return b == kStale; }));
    EXPECT_TRUE(std::all_of(record.begin() + 10, record.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(MmcCommandsTest, DiscInformationClearsTheApplicationCodeAndOnRequestTheHighBytes) {
    m_drive.on(0x51, withLength16(32, Bytes(32, 0x77)));
    DiscInfoBlock record;
    // With both flags true, bytes 9, 11 and 32 come back 0, while bytes 8 and 33 keep the 77h that
    // arrived.
    ASSERT_TRUE(MMCReadDiscInfo(m_context, record, true, true));
    EXPECT_EQ(record[8], 0x77);
    EXPECT_EQ(record[9], 0);
    EXPECT_EQ(record[11], 0);
    EXPECT_EQ(record[32], 0);
    EXPECT_EQ(record[33], 0x77);
}

TEST_F(MmcCommandsTest, AFailedReadSendsTheScsiErrorText) {
    // Every READ DISC INFORMATION (0x51) is made to fail.
    m_drive.failing(0x51, 3);
    DiscInfoBlock record;
    EXPECT_FALSE(MMCReadDiscInfo(m_context, record, false, true));
    const auto texts = m_drive.plainTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("SCSI_ERROR") != std::string::npos; }));
    m_drive.sink().reports.clear();
    // With the last argument false the failure is silent: no SCSI_ERROR text.
    EXPECT_FALSE(MMCReadDiscInfo(m_context, record, false, false));
    EXPECT_FALSE(std::any_of(m_drive.plainTexts().begin(), m_drive.plainTexts().end(),
                             [](const std::string& t) { return t.find("SCSI_ERROR") != std::string::npos; }));
}

// GET CONFIGURATION of the profile list: the data length announces 4
// profiles but the reply stops after one.
Bytes profileList(uint32_t dataLength, uint8_t additional, std::vector<uint16_t> profiles) {
    // An 8-byte header with a 32-bit data length, then the profile-list feature header: feature
    // code 0 in bytes 8 and 9, 03h in byte 10, additional length in byte 11. After that come
    // 4-byte profile descriptors.
    Bytes bytes(12, 0);
    WriteBigEndian32(bytes.data(), dataLength);
    bytes[11] = additional;
    bytes[10] = 0x03;
    for (uint16_t profile : profiles)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(profile >> 8), static_cast<uint8_t>(profile), 0, 0});
    return bytes;
}

TEST_F(MmcCommandsTest, HasProfileLooksOnlyAtTheProfilesThatArrived) {
    // 20 bytes arrive, but data length 24 announces 28, and additional length 16 announces four
    // profiles where two are sent. 0x1B is found. 0xEEEE could only come from stale bytes, and
    // 0x43 is in no descriptor.
    m_drive.on(0x46, profileList(24, 16, {0x10, 0x1B}));
    staleBuffer();
    EXPECT_TRUE(HasProfile(m_context, 0x1B));
    EXPECT_FALSE(HasProfile(m_context, 0xEEEE));
    EXPECT_FALSE(HasProfile(m_context, 0x43));
}

TEST_F(MmcCommandsTest, HasProfileIgnoresAnAdditionalLengthPastTheFeature) {
    // Additional length 252 announces 63 profiles, but data length 16 covers 20 bytes, one
    // descriptor, and only that one is matched.
    m_drive.on(0x46, profileList(16, 252, {0x08}));
    staleBuffer();
    EXPECT_TRUE(HasProfile(m_context, 0x08));
    EXPECT_FALSE(HasProfile(m_context, 0xEEEE));
}

TEST_F(MmcCommandsTest, ConfigurationLongerThanAnAllocationFieldFails) {
    // A data length of 0x10000 cannot be asked for in a 16-bit allocation field, so the wrapper
    // gives up after the first command and reports it.
    m_drive.on(0x46, profileList(0x10000, 8, {0x08, 0x09}));
    Reply reply;
    EXPECT_FALSE(MMCGetConfiguration(m_context, 0, 0, reply, 8, false, 0));
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(cdbsOf(0x46).size(), 1u);
    EXPECT_FALSE(m_drive.plainTexts().empty());
}

TEST_F(MmcCommandsTest, ModePageLongerThanTheModeDataIsCut) {
    // Mode data of 20 bytes; page 2Ah says it has 30 bytes.
    Bytes data = withLength16(18, Bytes(18, 0));
    // The page starts after the 8-byte mode header. Its length byte claims 30 + 2 = 32 bytes, but
    // only 20 - 8 = 12 remain, and 12 is returned.
    data[8] = 0x2A;
    data[9] = 30;
    m_drive.on(0x5A, data);
    Reply modeData;
    ASSERT_TRUE(MMCModeSense10(m_context, 0x2A, -1, -1, modeData));
    size_t offset = 0;
    size_t length = 0;
    ASSERT_TRUE(FindModePage(m_context, modeData, 0x2A, offset, length));
    EXPECT_EQ(offset, 8u);
    EXPECT_EQ(length, 12u);
}

TEST_F(MmcCommandsTest, ModeDataAnnouncingMoreThanArrivesIsShortened) {
    // Data length 256 is announced, but 24 bytes arrive. Page 05h at offset 8 with length 0Eh
    // spans 2 + 14 = 16 bytes, all of which arrived.
    Bytes data = withLength16(0x100, Bytes(22, 0));
    data[8] = 0x05;
    data[9] = 0x0E;
    m_drive.on(0x5A, data);
    staleBuffer();
    Reply page;
    ASSERT_TRUE(ReadModePage(m_context, 0x05, -1, -1, page));
    EXPECT_EQ(page.size(), 16u);
    EXPECT_TRUE(reportedShortReply());
}

TEST_F(MmcCommandsTest, ModeDataLongerThanAnAllocationFieldFails) {
    // 0xFFFF plus the 2-byte field is 0x10001 bytes, beyond any 16-bit allocation, so only the
    // first command is sent and the reply stays empty.
    m_drive.on(0x5A, withLength16(0xFFFF, Bytes(22, 0)));
    Reply modeData;
    EXPECT_FALSE(MMCModeSense10(m_context, 0x05, -1, -1, modeData));
    EXPECT_TRUE(modeData.empty());
    EXPECT_EQ(cdbsOf(0x5A).size(), 1u);
}

TEST_F(MmcCommandsTest, CapabilitiesPageIsPaddedToThirtyThreeBytes) {
    Bytes data = withLength16(26, Bytes(26, 0x11));
    // Block descriptor length 0 puts page 2Ah at byte 8. Its 2 + 18 = 20 bytes fill the 28 that
    // arrive.
    data[6] = data[7] = 0;
    data[8] = 0x2A;
    data[9] = 18;
    m_drive.on(0x5A, data);
    Reply page;
    ASSERT_TRUE(GetCapabilitiesPage(m_context, page));
    // Padded to 33 bytes, the page length byte becomes 33 - 2 = 31. Byte 19 is the last byte that
    // arrived, and byte 20 on is zero padding.
    ASSERT_EQ(page.size(), 33u);
    EXPECT_EQ(page[1], 31);
    EXPECT_EQ(page[19], 0x11);
    EXPECT_EQ(page[20], 0);
}

TEST_F(MmcCommandsTest, SendOpcOnlyWithTablesOrWhenForced) {
    m_drive.on(0x51, withLength16(32, Bytes(32, 0)));
    m_drive.on(0x54, Bytes{});
    // With an all-zero disc information reply no OPC (0x54) is sent, yet the call succeeds. The
    // forced variant always sends one.
    EXPECT_TRUE(MMCSendOpcIfTables(m_context));
    EXPECT_TRUE(cdbsOf(0x54).empty());
    EXPECT_TRUE(MMCSendOpcForced(m_context));
    EXPECT_EQ(cdbsOf(0x54).size(), 1u);
}

// GET PERFORMANCE of nominal write speeds: two descriptors, the fastest end
// speed wins.
TEST_F(MmcCommandsTest, PerformanceMaximumOfTheDescriptorsThatArrived) {
    // Two 16-byte descriptors whose end speeds, at offset 12, are 11080 and 22160. The reply holds
    // both only when CDB bytes 8 and 9 ask 60. For any other count it is cut to the first
    // descriptor.
    m_drive.on(0xAC, [](const ScriptedCommand& command) {
        Bytes bytes(8 + 2 * 16, 0);
        WriteBigEndian32(bytes.data(), 4 + 2 * 16);
        WriteBigEndian32(bytes.data() + 8 + 4, 5540);
        WriteBigEndian32(bytes.data() + 8 + 12, 11080);
        WriteBigEndian32(bytes.data() + 24 + 4, 2770);
        WriteBigEndian32(bytes.data() + 24 + 12, 22160);
        if (ReadBigEndian16(command.cdb.data() + 8) == 60)
            return bytes;
        bytes.resize(8 + 16);
        return bytes;
    });
    // The second request asks for 2, the count from data length 36 = 4 + 2 × 16, so only the first
    // descriptor arrives and its 11080 is the maximum, not 22160.
    EXPECT_EQ(GetMaxWritePerformance(m_context), 11080);
    const auto cdbs = cdbsOf(0xAC);
    ASSERT_EQ(cdbs.size(), 2u);
    EXPECT_EQ(cdbs[0][1], 0x14);
    EXPECT_EQ(ReadBigEndian16(cdbs[1].data() + 8), 2u);
}

TEST_F(MmcCommandsTest, PerformanceOfMoreThanAHundredDescriptorsFails) {
    Bytes bytes(8, 0);
    // Data length 4 + 101 × 16 announces 101 descriptors, more than 100.
    WriteBigEndian32(bytes.data(), 4 + 101 * 16);
    m_drive.on(0xAC, bytes);
    EXPECT_EQ(GetMaxReadPerformance(m_context), 0);
    int32_t count = 10;
    Reply reply;
    EXPECT_FALSE(MMCGetPerformance(m_context, 0, 0, 0, 16, count, reply));
    // The failing call leaves the caller's count as it was.
    EXPECT_EQ(count, 10);
}

TEST_F(MmcCommandsTest, DiscStructureBelowTheMinimumIsFalseWithoutAMessage) {
    m_drive.on(0xAD, withLength16(2, Bytes(2, 0)));
    Reply reply;
    // A data length of 2 is below the minimum of 8 asked, which gives false with no report.
    EXPECT_FALSE(MMCReadDvdStructure(m_context, 0, 0, 0, 0, reply, 8, 0));
    EXPECT_TRUE(m_drive.plainTexts().empty());
}

TEST_F(MmcCommandsTest, BdDiscInformationMustHaveTheAskedLength) {
    m_drive.on(0xAD, withLength16(110, Bytes(110, 3)));
    Reply reply;
    // The length must match exactly: 110 + 2 = 112 succeeds, while asking 64 fails. Cut to 40
    // bytes, the 112-byte read fails too.
    EXPECT_TRUE(MMCReadBdDiscInfo(m_context, reply, 112));
    EXPECT_FALSE(MMCReadBdDiscInfo(m_context, reply, 64));
    m_drive.cutTo(40);
    EXPECT_FALSE(MMCReadBdDiscInfo(m_context, reply, 112));
    std::array<uint8_t, 64> record;
    // The 64-byte record copies the raw reply from byte 0. Bytes 2 to 39 hold 3, and byte 40 on,
    // which never arrived, stays 0.
    EXPECT_TRUE(MMCReadBdDiscInfo64(m_context, record, 0));
    EXPECT_EQ(record[39], 3);
    EXPECT_EQ(record[40], 0);
}

TEST_F(MmcCommandsTest, FormatUnitSendsTheDescriptorAfterItsHeader) {
    m_drive.on(0x04, Bytes{});
    const uint8_t descriptor[8] = {0, 0, 0x10, 0, 0x26 << 2, 0, 0, 0};
    // The 8-byte descriptor is sent after a 4-byte header whose last two bytes give its length 8.
    // CDB byte 1 is 11h.
    ASSERT_TRUE(MMCFormatUnit(m_context, descriptor, 1, true));
    const ScriptedCommand& sent = m_drive.log().back();
    EXPECT_EQ(sent.cdb, (Bytes{0x04, 0x11, 0, 0, 0, 0}));
    EXPECT_EQ(sent.data, (Bytes{0, 0x82, 0, 8, 0, 0, 0x10, 0, 0x26 << 2, 0, 0, 0}));
}

TEST_F(MmcCommandsTest, SpeedAndStreamingCdbs) {
    m_drive.on(0xBB, Bytes{});
    m_drive.on(0xB6, Bytes{});
    ASSERT_TRUE(MMCSetCDSpeed(m_context, 0xFFFF, 1411));
    // Read speed 0xFFFF goes in bytes 2 and 3, and write speed 1411 (0583h) in bytes 4 and 5.
    EXPECT_EQ(m_drive.log().back().cdb, (Bytes{0xBB, 0, 0xFF, 0xFF, 0x05, 0x83, 0, 0, 0, 0, 0, 0}));
    uint8_t descriptor[28] = {1};
    ASSERT_TRUE(MMCSetStreaming(m_context, descriptor));
    // The 28-byte descriptor length goes in CDB byte 10, and exactly 28 bytes are sent.
    EXPECT_EQ(m_drive.log().back().cdb[10], 28);
    EXPECT_EQ(m_drive.log().back().data.size(), 28u);
}

}  // namespace
}  // namespace drive_commands::test

namespace drive_commands::test {
namespace {

// Every wrapper on a written CD-R while the simulator malforms every reply
// the same way: each answers false or a shortened result, and nothing is
// read past what arrived (AddressSanitizer watches).
using Wrapper = std::function<void(DriveContext*)>;

const std::vector<std::pair<const char*, Wrapper>>& wrappers() {
    // Each entry calls one wrapper and discards its result. Only surviving the call and reading
    // nothing past the reply are tested.
    static const std::vector<std::pair<const char*, Wrapper>> list = {
        {"ReadCapacity", [](DriveContext* c) { int32_t lba = 0; MMCReadCapacity(c, lba); }},
        {"ReadDiscInfo", [](DriveContext* c) { DiscInfoBlock b; MMCReadDiscInfo(c, b, true, true); }},
        {"ReadTrackInfo40", [](DriveContext* c) { TrackInfoBlock40 b; MMCReadTrackInfo40(c, 1, 1, b); }},
        {"ReadSessionInfo", [](DriveContext* c) { SessionInfoBlock b; MMCReadSessionInfo(c, b); }},
        {"ReadToc", [](DriveContext* c) { Reply r; int32_t n = 0; MMCReadToc(c, r, n); }},
        {"ReadFullToc", [](DriveContext* c) { Reply r; int32_t n = 0; MMCReadFullToc(c, r, n); }},
        {"ReadPma", [](DriveContext* c) { Reply r; int32_t n = 0; MMCReadPma(c, r, n); }},
        {"ReadCDText", [](DriveContext* c) { Reply r; int32_t n = 0; MMCReadCDText(c, r, n); }},
        {"ReadFormatCapacities", [](DriveContext* c) { Reply r; MMCReadFormatCapacities(c, r); }},
        {"GetConfiguration", [](DriveContext* c) { Reply r; MMCGetConfiguration(c, 0, 0, r, 8, false, 0); }},
        {"HasProfile", [](DriveContext* c) { HasProfile(c, 0x09); }},
        {"ModeSense10", [](DriveContext* c) { Reply r; MMCModeSense10(c, 0x2A, -1, -1, r); }},
        {"ModeSense10Single", [](DriveContext* c) { Reply r; MMCModeSense10Single(c, 0x05, -1, -1, r); }},
        {"CapabilitiesPage", [](DriveContext* c) { Reply r; GetCachedCapabilitiesPage(c, r); }},
        {"WriteParametersPage", [](DriveContext* c) { Reply r; GetWriteParametersPage(c, r); }},
        {"ReadDvdStructure", [](DriveContext* c) { Reply r; MMCReadDvdStructure(c, 0, 0, 0, 0, r, 21, 0); }},
        {"ReadBdDiscInfo64", [](DriveContext* c) { std::array<uint8_t, 64> r; MMCReadBdDiscInfo64(c, r, 0); }},
        {"SendOpc", [](DriveContext* c) { MMCSendOpcIfTables(c); }},
        {"GetPerformance", [](DriveContext* c) { Reply r; int32_t n = 10; MMCGetPerformance(c, 0, 3, 0, 16, n, r); }},
        {"PerformanceMax", [](DriveContext* c) { GetMaxReadPerformance(c); }},
    };
    return list;
}

class HostileWrapperTest : public testing::TestWithParam<simdrive::Malformation> {};

TEST_P(HostileWrapperTest, EveryWrapperSurvives) {
    OpenedDriveFixture fixture;
    // A CD-R with one closed 3000-block track in one session, and 36 bytes of CD-Text, two 18-byte
    // packs, so the TOC, session and text wrappers find data.
    auto medium = simdrive::Medium::create(fixture.root("medium"), simdrive::Profile::CdR);
    simdrive::MediumState state = medium->state();
    simdrive::Track track;
    track.size = track.recorded = 3000;
    track.closed = true;
    state.sessions = {{1, true, {track}}};
    state.cdText.assign(36, 0x80);
    medium->commit(state);
    fixture.drive().insert(std::move(medium));
    fixture.clearUnitAttention();
    DriveContext* context = fixture.open("MMC-DVD-+RW");
    ASSERT_NE(context, nullptr);
    simdrive::Fault everyReply;
    everyReply.action = simdrive::FaultAction::Malformed;
    everyReply.malformation = GetParam();
    everyReply.count = 0;
    // The fault is added only after opening, so the open itself got well-formed replies.
    fixture.drive().addFault(everyReply);
    for (const auto& [name, wrapper] : wrappers()) {
        SCOPED_TRACE(name);
        // The feature cache is dropped before each wrapper, so feature-based queries also hit the
        // malformed replies.
        context->featureCacheLoaded = 0;
        context->featureStates.fill(0);
        wrapper(context);
    }
}

// Every wrapper in the list runs once under each of the four malformations.
INSTANTIATE_TEST_SUITE_P(Malformations, HostileWrapperTest,
                         testing::Values(simdrive::Malformation::DeclaredLengthTooLarge,
                                         simdrive::Malformation::LengthOverrun, simdrive::Malformation::ZeroLength,
                                         simdrive::Malformation::ShortTransfer));

}  // namespace
}  // namespace drive_commands::test
