// Bad CDBs, allocation lengths and residuals: what a drive answers when the
// host asks wrongly, and for less or more than the reply.

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace simdrive::test {
namespace {

// Each test starts from a fresh drive with a DVD+R created in its own temporary folder, settled
// through the Host before the test runs.
class CommandValidation : public ::testing::Test {
protected:
    void SetUp() override {
        drive.insert(Medium::create(folder.sub("medium"), Profile::DvdPlusR));
        host.settle();
    }
    TempFolder folder;
    Drive drive;
    Host host{drive};
};

// fieldPointer is the CDB byte the sense-key-specific field must point at. -1 skips that check for
// refusals that carry no pointer.
struct RefusedCase {
    const char* name;
    std::vector<uint8_t> cdb;
    SenseCode code;
    int fieldPointer;  // -1: none
};

class RefusedCommand : public CommandValidation, public ::testing::WithParamInterface<RefusedCase> {};

// A refused command moves no data, so the whole 64-byte buffer is residual. The sense must be
// fixed format, 18 bytes long, and flagged through the driver status.
TEST_P(RefusedCommand, GetsIllegalRequestWithRealSense) {
    Reply reply = host.in(GetParam().cdb, 64);
    EXPECT_EQ(reply.result.scsiStatus, kStatusCheckCondition);
    EXPECT_EQ(reply.result.driverStatus, kDriverSense);
    EXPECT_EQ(reply.result.residual, 64);
    EXPECT_EQ(reply.code(), GetParam().code);
    EXPECT_EQ(reply.sense[0], 0x70);
    EXPECT_EQ(reply.result.senseLength, 18);
    if (GetParam().fieldPointer >= 0) {
        // Bytes 16 and 17 form a big-endian field pointer, compared as one 16-bit number.
        EXPECT_EQ(reply.sense[15], 0xC0);  // SKSV, in the CDB
        EXPECT_EQ(reply.sense[16] << 8 | reply.sense[17], GetParam().fieldPointer);
    }
}

// Each case's name becomes its test name through the lambda, so the names must stay unique and
// valid as identifiers. ModeSense6 and TenByteCommandInSixBytes expect an invalid opcode, while
// most field errors point at the byte holding the bad value.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommand,
    ::testing::Values(
        RefusedCase{"UnknownOpcode", {0xD5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, sense::kInvalidOpcode, 0},
        RefusedCase{"ModeSense6", {0x1A, 0, 0x2A, 0, 64, 0}, sense::kInvalidOpcode, 0},
        RefusedCase{"TenByteCommandInSixBytes", {0x51, 0, 0, 0, 34, 0}, sense::kInvalidOpcode, 0},
        RefusedCase{"ReadDiscInformationTrackResources", {0x51, 0x01, 0, 0, 0, 0, 0, 0, 34, 0},
                    sense::kInvalidFieldInCdb, 1},
        RefusedCase{"GetConfigurationReservedType", {0x46, 0x03, 0, 0, 0, 0, 0, 0, 8, 0}, sense::kInvalidFieldInCdb, 1},
        RefusedCase{"ModeSenseUnknownPage", {0x5A, 0, 0x31, 0, 0, 0, 0, 0, 64, 0}, sense::kInvalidFieldInCdb, 2},
        RefusedCase{"InquiryUnknownVitalPage", {0x12, 0x01, 0xB1, 0, 64, 0}, sense::kInvalidFieldInCdb, 2},
        RefusedCase{"InquiryPageWithoutEvpd", {0x12, 0x00, 0x80, 0, 64, 0}, sense::kInvalidFieldInCdb, 2},
        RefusedCase{"TrackInformationOfNoTrack", {0x52, 0x01, 0, 0, 0, 9, 0, 0, 48, 0}, sense::kInvalidFieldInCdb, 2},
        RefusedCase{"TocFormatSix", {0x43, 0, 0x06, 0, 0, 0, 0, 0, 64, 0}, sense::kInvalidFieldInCdb, 2},
        RefusedCase{"FullTocOfADvd", {0x43, 0, 0x02, 0, 0, 0, 0, 0, 64, 0}, sense::kInvalidFieldInCdb, 2},
        RefusedCase{"AtipOfADvd", {0x43, 0, 0x04, 0, 0, 0, 0, 0, 64, 0}, sense::kInvalidFieldInCdb, 2},
        RefusedCase{"DiscStructureOfABd", {0xAD, 0x01, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0},
                    {sense::kIllegalRequest, 0x30, 0x02}, -1},
        RefusedCase{"GetPerformanceUnknownType", {0xAC, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x02, 0}, sense::kInvalidFieldInCdb,
                    10},
        RefusedCase{"ReadCdOfADvd", {0xBE, 0, 0, 0, 0, 0, 0, 0, 1, 0x10, 0, 0}, sense::kIllegalModeForTrack, -1},
        RefusedCase{"BlankOfAWriteOnceDisc", {0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, sense::kCannotWriteMedium,
                    -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply's first four bytes hold a length that excludes itself, so the whole reply is that
// value plus 4. The same number must come back whether 8 bytes or the whole reply are asked for.
// Disc information announces 32, its 34 bytes less its own 2-byte field.
TEST_F(CommandValidation, ALengthFieldAnnouncesTheWholeReplyWhenTheHostAsksForLess) {
    Reply header = host.getConfiguration(0, 0, 8);
    ASSERT_TRUE(header.good());
    ASSERT_EQ(header.data.size(), 8u);
    uint32_t total = header.be32(0) + 4;
    EXPECT_GT(total, 100u);
    Reply whole = host.getConfiguration(0, 0, static_cast<uint16_t>(total));
    ASSERT_TRUE(whole.good());
    EXPECT_EQ(whole.data.size(), total);
    EXPECT_EQ(whole.be32(0), header.be32(0));

    Reply shortDisc = host.readDiscInformation(4);
    ASSERT_TRUE(shortDisc.good());
    EXPECT_EQ(shortDisc.data.size(), 4u);
    EXPECT_EQ(shortDisc.be16(0), 32);
}

// Allocation length 0x03E8 is 1000, but the reply is 34 bytes, so 966 are residual. The second
// command allows only 10 bytes, leaving 990 of the 1000 unused.
TEST_F(CommandValidation, AHostBufferLargerThanTheReplyGetsTheRestAsResidual) {
    // The allocation length allows 34 bytes, the host offers 1000.
    Reply reply = host.in({0x51, 0, 0, 0, 0, 0, 0, 0x03, 0xE8, 0}, 1000);
    ASSERT_TRUE(reply.good());
    EXPECT_EQ(reply.result.residual, 1000 - 34);
    // A transfer longer than the CDB allows is cut to the allocation length.
    Reply cut = host.in({0x51, 0, 0, 0, 0, 0, 0, 0, 10, 0}, 1000);
    ASSERT_TRUE(cut.good());
    EXPECT_EQ(cut.result.residual, 990);
}

// Writes four blocks first so that the READ(10) of blocks 0 to 3 has data. The too-short buffers
// are 3 blocks for a 4-block transfer, and a 5-block buffer leaves exactly one block (2048) as
// residual.
TEST_F(CommandValidation, BlockTransfersThatDoNotFitTheHostBufferAreTransportErrors) {
    ASSERT_TRUE(host.write10(0, 4, patternBlocks(0, 4)).good());
    Reply tooSmall = host.in({0x28, 0, 0, 0, 0, 0, 0, 0, 4, 0}, 3 * 2048);
    EXPECT_EQ(tooSmall.result.hostStatus, kHostError);
    Reply shortData = host.out({0x2A, 0, 0, 0, 0, 4, 0, 0, 4, 0}, patternBlocks(4, 3));
    EXPECT_EQ(shortData.result.hostStatus, kHostError);
    EXPECT_EQ(host.readTrackInformation(1, 0xFF).be32(12), 4u);  // nothing was written
    // A larger buffer for a read is fine: the rest is residual.
    Reply larger = host.in({0x28, 0, 0, 0, 0, 0, 0, 0, 4, 0}, 5 * 2048);
    ASSERT_TRUE(larger.good());
    EXPECT_EQ(larger.result.residual, 2048);
}

// READ DISC INFORMATION returns data, so a buffer offered toward the device is a transport error
// rather than a SCSI one.
TEST_F(CommandValidation, DataFlowingTheWrongWayIsATransportError) {
    std::vector<uint8_t> buffer(34);
    uint8_t cdb[10] = {0x51, 0, 0, 0, 0, 0, 0, 0, 34, 0};
    CommandResult result = drive.execute(cdb, 10, Direction::ToDevice, buffer.data(), buffer.size(), nullptr, 0);
    EXPECT_EQ(result.hostStatus, kHostError);
}

// Lengths 0 and 17 lie outside 6 to 16, and a null CDB cannot be read, so the drive answers EINVAL
// without running anything. A data-in length with a null buffer gives EFAULT.
TEST_F(CommandValidation, ACdbTheTransportCannotCarryNeverReachesTheDrive) {
    uint8_t cdb[17] = {0x00};
    EXPECT_EQ(drive.execute(cdb, 0, Direction::None, nullptr, 0, nullptr, 0).error, EINVAL);
    EXPECT_EQ(drive.execute(cdb, 17, Direction::None, nullptr, 0, nullptr, 0).error, EINVAL);
    EXPECT_EQ(drive.execute(nullptr, 6, Direction::None, nullptr, 0, nullptr, 0).error, EINVAL);
    EXPECT_EQ(drive.execute(cdb, 6, Direction::FromDevice, nullptr, 18, nullptr, 0).error, EFAULT);
}

// Byte 1 value 0x10 sets PF. The 12-byte list has an 8-byte header and then page 05h, whose length
// byte 0x32 runs far past the four bytes that remain.
TEST_F(CommandValidation, ModeSelectChecksItsParameterList) {
    // PF missing, a list shorter than its header, a page running past the list.
    EXPECT_EQ(host.out({0x55, 0x00, 0, 0, 0, 0, 0, 0, 8, 0}, std::vector<uint8_t>(8)).code(),
              sense::kInvalidFieldInCdb);
    EXPECT_EQ(host.out({0x55, 0x10, 0, 0, 0, 0, 0, 0, 4, 0}, std::vector<uint8_t>(4)).code(),
              (SenseCode{sense::kIllegalRequest, 0x1A, 0x00}));
    std::vector<uint8_t> list(8 + 4, 0);
    list[8] = 0x05;
    list[9] = 0x32;
    EXPECT_EQ(host.out({0x55, 0x10, 0, 0, 0, 0, 0, 0, 12, 0}, list).code(), sense::kInvalidFieldInParameterList);
}

// Uses its own CD-R drive, since the fixture's DVD+R takes no cue sheet. The sheet has three
// 8-byte entries, and the plain sheet is accepted only after the write parameters are changed.
// Index 17 is the second byte of the last entry, and index 11 is the fourth byte of the second.
TEST_F(CommandValidation, SendCueSheetRefusesASheetADriveCannotUse) {
    Drive cd;
    TempFolder other;
    cd.insert(Medium::create(other.sub("cd"), Profile::CdR));
    Host cdHost(cd);
    cdHost.settle();
    std::vector<uint8_t> cue = {0x01, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0x41, 0x01, 0x01, 0x10, 0, 0, 2, 0,
                                0x01, 0xAA, 0x01, 0x14, 0, 0, 4, 0};
    std::vector<uint8_t> cdb = {0x5D, 0, 0, 0, 0, 0, 0, 0, 24, 0};
    EXPECT_EQ(cdHost.out(cdb, cue).code(), sense::kCommandSequenceError);  // page 05h is not SAO
    ASSERT_TRUE(cdHost.setWriteParameters({{2, 0x02}}).good());
    auto broken = cue;
    broken[3 * 8 - 8 + 1] = 0x05;  // the last entry is no lead-out
    EXPECT_EQ(cdHost.out(cdb, broken).code(), sense::kInvalidFieldInParameterList);
    broken = cue;
    broken[8 + 3] = 0x17;  // unknown data form
    EXPECT_EQ(cdHost.out(cdb, broken).code(), sense::kInvalidFieldInParameterList);
    EXPECT_TRUE(cdHost.out(cdb, cue).good());
}

}  // namespace
}  // namespace simdrive::test
