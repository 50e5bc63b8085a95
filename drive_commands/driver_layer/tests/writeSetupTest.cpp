// The write set-up: the SET STREAMING descriptor chosen from the drive's
// write speed descriptors, and the write modes probed with page 05h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/writeSetup.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "scriptedReplies.h"
#include "simdrive/FaultScript.h"

namespace drive_commands::test {
namespace {

using Bytes = std::vector<uint8_t>;

// One write speed descriptor for the scripted reply; rdd decides whether bit 0x04 is set in the
// descriptor's first byte.
struct SpeedDescriptor {
    bool rdd;
    uint32_t endLba;
    uint32_t writeSpeed;
};

// Builds an 8-byte header plus 16 bytes per descriptor; two descriptors give 40 bytes with 36 in
// the header's first four bytes, the length after that field.
Bytes writeSpeedReply(const std::vector<SpeedDescriptor>& descriptors) {
    Bytes reply(8 + 16 * descriptors.size(), 0);
    WriteBigEndian32(reply.data(), static_cast<uint32_t>(reply.size() - 4));
    for (size_t i = 0; i < descriptors.size(); ++i) {
        uint8_t* at = reply.data() + 8 + 16 * i;
        // Bit 0x02 is always set and 0x04 only with rdd, so an RDD descriptor's flag byte is 0x06
        // and any other's is 0x02.
        at[0] = static_cast<uint8_t>((descriptors[i].rdd ? 0x04 : 0) | 0x02);
        WriteBigEndian32(at + 4, descriptors[i].endLba);
        // Bytes 8..11 are the same in every descriptor; the test expects this value copied to
        // offset 12 of the chosen descriptor.
        WriteBigEndian32(at + 8, 11080);
        WriteBigEndian32(at + 12, descriptors[i].writeSpeed);
    }
    return reply;
}

// flags, endLba and writeSize are the expected bytes of the chosen descriptor and are only checked
// when chosen is true.
struct ChoiceCase {
    const char* name;
    std::vector<SpeedDescriptor> descriptors;
    int32_t wanted;
    bool chosen;
    uint8_t flags;
    uint32_t endLba;
    uint32_t writeSize;
};

class ChooseStreamingDescriptorTest : public testing::TestWithParam<ChoiceCase> {};

// The descriptor is first filled with 0xEE, so any byte the function fails to write breaks an
// expectation. A chosen descriptor must have start LBA 0 at offset 4 and the end LBA at offset 8.
// Offset 12 must hold the 11080 taken from the reply's offset 8, and offsets 16 and 24 must hold
// 1000. The write size goes at offset 20.
TEST_P(ChooseStreamingDescriptorTest, NearestWithinOneToSixtyTimes) {
    const ChoiceCase& c = GetParam();
    ScriptedReplies drive;
    DriveContext* context = drive.open();
    ASSERT_NE(context, nullptr);
    drive.on(0xAC, writeSpeedReply(c.descriptors));
    PerformanceDescriptor descriptor;
    descriptor.fill(0xEE);
    // The 777 is the caller's end LBA, which the EdgesAndCallersEnd case expects in place of a
    // descriptor's end of 0.
    ASSERT_EQ(ChooseStreamingDescriptor(context->media[6], c.wanted, 777, descriptor), c.chosen);
    if (!c.chosen)
        return;
    EXPECT_EQ(descriptor[0], c.flags);
    EXPECT_EQ(ReadBigEndian32(descriptor.data() + 4), 0);
    EXPECT_EQ(static_cast<uint32_t>(ReadBigEndian32(descriptor.data() + 8)), c.endLba);
    EXPECT_EQ(ReadBigEndian32(descriptor.data() + 12), 11080);
    EXPECT_EQ(ReadBigEndian32(descriptor.data() + 16), 1000);
    EXPECT_EQ(static_cast<uint32_t>(ReadBigEndian32(descriptor.data() + 20)), c.writeSize);
    EXPECT_EQ(ReadBigEndian32(descriptor.data() + 24), 1000);
}

// FirstWithoutRdd skips 500, which is under the 1385 floor, and takes 11080 with end 200.
// NearestToWanted takes the RDD 5540 because 8000 is 2460 away from it and 3080 away from 11080.
// 1384 and 83101 fall outside 1385..83100, so NoneInRange chooses nothing.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, ChooseStreamingDescriptorTest,
    testing::Values(
        // No wanted speed: the first without RDD that lies within 1x-60x.
        ChoiceCase{"FirstWithoutRdd", {{true, 100, 5540}, {false, 100, 500}, {false, 200, 11080}, {false, 300, 22160}},
                   0, true, 0x02, 200, 11080},
        // Only RDD descriptors: the first of them.
        ChoiceCase{"OnlyRdd", {{true, 100, 5540}, {true, 200, 11080}}, 0, true, 0x06, 100, 5540},
        ChoiceCase{"NearestToWanted", {{true, 100, 5540}, {false, 200, 11080}}, 8000, true, 0x06, 100, 5540},
        // 1x and 60x themselves are allowed; the caller's end stands in for 0.
        ChoiceCase{"EdgesAndCallersEnd", {{false, 0, 1385}, {false, 5, 83100}}, 1385, true, 0x02, 777, 1385},
        ChoiceCase{"SixtyTimes", {{false, 0, 1384}, {false, 5, 83100}}, 90000, true, 0x02, 5, 83100},
        ChoiceCase{"NoneInRange", {{false, 0, 1384}, {false, 5, 83101}}, 0, false, 0, 0, 0},
        ChoiceCase{"NoDescriptors", {}, 0, false, 0, 0, 0}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// No reply is scripted for 0xAC, so no descriptor can be chosen and the call must fail.
TEST(ChooseStreamingDescriptorFailureTest, NoGetPerformanceNoDescriptor) {
    ScriptedReplies drive;
    DriveContext* context = drive.open();
    PerformanceDescriptor descriptor{};
    EXPECT_FALSE(ChooseStreamingDescriptor(context->media[6], 0, 0, descriptor));
}

// Counts the MODE SELECT (0x55) commands in the trace since the last clearTrace.
size_t modeSelects(OpenedDriveFixture& drive) {
    const auto trace = drive.drive().trace();
    return static_cast<size_t>(std::count_if(trace.begin(), trace.end(),
                                             [](const simdrive::TraceEntry& entry) { return entry.opcode() == 0x55; }));
}

// Each write mode is probed with one MODE SELECT. The second call sends none and still returns a
// mode set, so the result is kept in the context after the first probe.
TEST(ProbeWriteModesTest, EveryModeOnceAndCached) {
    OpenedDriveFixture drive;
    drive.insert(simdrive::Profile::CdR);
    DriveContext* context = drive.open("MMC-DVD-+RW");
    ASSERT_NE(context, nullptr);
    // Clearing drops the commands sent while opening, so only the probe's MODE SELECTs are
    // counted.
    drive.drive().clearTrace();
    EXPECT_EQ(ProbeWriteModes(context), kWriteModeTrackAtOnce | kWriteModeSessionAtOnce | kWriteModeRaw16 |
                                            kWriteModeRaw96);
    EXPECT_EQ(modeSelects(drive), 4u);
    EXPECT_EQ(ProbeWriteModes(context), 0xF000);
    EXPECT_EQ(modeSelects(drive), 4u);
}

// With raw16 refused, raw96 is not probed: three MODE SELECTs instead of four, and a report with
// code -50 is left in the sink.
TEST(ProbeWriteModesTest, ADriveRefusingRaw16IsNeverAskedForRaw96) {
    OpenedDriveFixture drive;
    drive.insert(simdrive::Profile::CdR);
    DriveContext* context = drive.open("MMC-DVD-+RW");
    ASSERT_NE(context, nullptr);
    drive.drive().clearTrace();
    drive.drive().addFault(simdrive::Fault::senseOn(0x55, simdrive::sense::kInvalidFieldInParameterList, 3, 1));
    EXPECT_EQ(ProbeWriteModes(context), kWriteModeTrackAtOnce | kWriteModeSessionAtOnce);
    EXPECT_EQ(modeSelects(drive), 3u);
    const auto reports = drive.sink.reports;
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                            [](const RecordingSink::Report& report) { return report.code == -50; }));
}

// On a DVD-R medium only the session-at-once flag comes back.
TEST(ProbeWriteModesTest, ADvdTakesNoCdWriteModes) {
    OpenedDriveFixture drive;
    drive.insert(simdrive::Profile::DvdMinusR);
    DriveContext* context = drive.open("MMC-DVD-+RW");
    ASSERT_NE(context, nullptr);
    // DVD-R takes incremental (0) and disc-at-once (2) only.
    EXPECT_EQ(ProbeWriteModes(context), kWriteModeSessionAtOnce);
}

// Inserts a CD-R and opens the drive. cdr() is media[1], and page05() reads the write parameters
// page back, failing the test if the read fails.
class WriteParametersTest : public testing::Test {
protected:
    WriteParametersTest() {
        m_drive.insert(simdrive::Profile::CdR);
        m_context = m_drive.open("MMC-DVD-+RW");
    }
    MediumContext* cdr() { return m_context->media[1]; }
    Bytes page05() {
        Bytes page;
        EXPECT_TRUE(GetWriteParametersPage(m_context, page));
        return page;
    }

    OpenedDriveFixture m_drive;
    DriveContext* m_context = nullptr;
};

// Byte 2 of page 05h carries the write type in its low nibble, test write in 0x10 and BUFE in
// 0x40. The drive's write speed shows which speed SetWriteParameters chose.
TEST_F(WriteParametersTest, TrackAtOnceWithTestWriteAndProtectionAtTheSnappedSpeed) {
    ASSERT_NE(m_context, nullptr);
    WriteSpeedSettings settings;
    settings.speedFactor = 8;
    settings.simulation = 1;
    ASSERT_TRUE(SetWriteParameters(cdr(), 1000, &settings, true, true, true, false));
    Bytes page = page05();
    EXPECT_EQ(page[2] & 0x0F, 1);     // track-at-once
    EXPECT_EQ(page[2] & 0x10, 0x10);  // test write
    EXPECT_EQ(page[2] & 0x40, 0x40);  // BUFE: the drive has protection
    EXPECT_EQ(ReadBigEndian16(page.data() + 14), 150);
    EXPECT_EQ(m_context->writeState, 0);
    // 8x = 1408 kB/s; the page's nearest write speed is 1764.
    EXPECT_EQ(m_drive.drive().status().writeSpeed, 1764u);

    // Clearing simulation and setting noProtection must clear both the test-write and BUFE bits.
    // Without settings the call fails.
    settings.simulation = 0;
    settings.noProtection = 1;
    ASSERT_TRUE(SetWriteParameters(cdr(), 1000, &settings, true, false, true, false));
    page = page05();
    EXPECT_EQ(page[2] & 0x10, 0);
    EXPECT_EQ(page[2] & 0x40, 0);
    EXPECT_FALSE(SetWriteParameters(cdr(), 1000, nullptr, true, true, true, false));
}

// SET CD SPEED (0xBB) is made to fail, so a SET STREAMING (0xB6) must show in the trace, and the
// drive ends at the 2822 asked for.
TEST_F(WriteParametersTest, TheRecorderSpeedFailingFallsBackToStreaming) {
    m_drive.drive().addFault(simdrive::Fault::senseOn(0xBB, simdrive::sense::kInvalidFieldInCdb, 1, 1));
    WriteSpeedSettings settings;
    settings.speedRate = 2822;
    EXPECT_TRUE(SetWriteParameters(cdr(), 1000, &settings, false, true, false, false));
    const auto trace = m_drive.drive().trace();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const simdrive::TraceEntry& entry) { return entry.opcode() == 0xB6; }));
    EXPECT_EQ(m_drive.drive().status().writeSpeed, 2822u);
}

// With both speed commands refused, the call fails and reports -53.
TEST_F(WriteParametersTest, NoSpeedAtAllReportsSetSpeedFailed) {
    m_drive.drive().addFault(simdrive::Fault::senseOn(0xBB, simdrive::sense::kInvalidFieldInCdb, 1, 0));
    m_drive.drive().addFault(simdrive::Fault::senseOn(0xB6, simdrive::sense::kInvalidFieldInCdb, 1, 0));
    WriteSpeedSettings settings;
    EXPECT_FALSE(SetWriteParameters(cdr(), 1000, &settings, false, true, false, false));
    const auto reports = m_drive.sink.reports;
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                            [](const RecordingSink::Report& report) { return report.code == -53; }));
}

// On DVD+R, speedFactor 4 gives 4 × 1385 = 5540, set by SET STREAMING. speedRate 11080 with
// kSpeedByCdSpeed is set by SET CD SPEED as the last command.
TEST(SpeedForWriteTest, OwnStreamingDescriptorOrSetCdSpeedFirst) {
    OpenedDriveFixture drive;
    drive.insert(simdrive::Profile::DvdPlusR);
    DriveContext* context = drive.open("MMC-DVD-+RW");
    ASSERT_NE(context, nullptr);
    WriteSpeedSettings settings;
    settings.speedFactor = 4;
    drive.drive().clearTrace();
    ASSERT_TRUE(SetSpeedForWrite(context->media[6], settings, 5000, kSpeedByStreaming));
    EXPECT_EQ(drive.drive().status().writeSpeed, 5540u);
    EXPECT_EQ(drive.drive().trace().back().opcode(), 0xB6);
    settings.speedFactor = 0;
    settings.speedRate = 11080;
    ASSERT_TRUE(SetSpeedForWrite(context->media[6], settings, 5000, kSpeedByCdSpeed));
    EXPECT_EQ(drive.drive().trace().back().opcode(), 0xBB);
    EXPECT_EQ(drive.drive().status().writeSpeed, 11080u);
    // Without a track extent there is no streaming set-up of a track.
    EXPECT_FALSE(SetStreamingSpeed(context->media[6], nullptr, 0, 5540));
}

// Start addresses of each WriteBlocks call, in call order.
std::vector<int32_t> g_writes;

// Fails unless the block size is 2048 and every byte of the written blocks is zero. It also fails
// from address 64 on, so a run can be cut short.
bool recordWrite(MediumContext* medium, int32_t address, int32_t blocks, int32_t blockSize, int32_t) {
    const uint8_t* buffer = medium->drive->GetTransferBuffer();
    if (blockSize != 2048 || std::any_of(buffer, buffer + blocks * 2048, [](uint8_t byte) { return byte != 0; }))
        return false;
    g_writes.push_back(address);
    return address < 64;
}

// Blocking factor of 16 blocks per write.
int32_t sixteen(MediumContext*) {
    return 16;
}

// The transfer buffer starts as 0xEE, so writes pass only if WriteZeroBlocks zeroes it first. From
// 10 to 50 the writes start at 10, 26 and 42. From 40 to 100 the write at 72 fails, ending the run
// with false. An equal start and end succeeds, and a null WriteBlocks fails.
TEST(WriteZeroBlocksTest, BlockingFactorRunsOfZerosUpToTheEnd) {
    ScriptedReplies drive;
    DriveContext* context = drive.open();
    MediumOperationTable table{};
    table.WriteBlocks = recordWrite;
    table.GetBlockingFactor = sixteen;
    MediumContext medium = *context->media[6];
    medium.table = &table;
    std::memset(context->GetTransferBuffer(), 0xEE, 16 * 2048);
    g_writes.clear();
    EXPECT_TRUE(WriteZeroBlocks(&medium, 10, 50));
    EXPECT_EQ(g_writes, (std::vector<int32_t>{10, 26, 42}));
    g_writes.clear();
    EXPECT_FALSE(WriteZeroBlocks(&medium, 40, 100));
    EXPECT_EQ(g_writes, (std::vector<int32_t>{40, 56, 72}));
    EXPECT_TRUE(WriteZeroBlocks(&medium, 5, 5));
    table.WriteBlocks = nullptr;
    EXPECT_FALSE(WriteZeroBlocks(&medium, 0, 16));
}

// Appends each value it is given to the vector passed as the context.
void keepValue(void* values, double value) {
    static_cast<std::vector<double>*>(values)->push_back(value);
}

// Scale 0.5 and offset 10 turn 40 into 40 × 0.5 + 10 = 30 and 0 into 10, while -1 arrives
// unchanged. A default SpeedCallback only has to return.
TEST(SpeedCallbackTest, ScaledAndOffsetUnlessNegative) {
    std::vector<double> values;
    const SpeedCallback callback{keepValue, &values, 0.5, 10};
    CallSpeedCallback(callback, 40);
    CallSpeedCallback(callback, -1);
    CallSpeedCallback(callback, 0);
    EXPECT_EQ(values, (std::vector<double>{30, -1, 10}));
    CallSpeedCallback(SpeedCallback{}, 5);
}

}  // namespace
}  // namespace drive_commands::test
