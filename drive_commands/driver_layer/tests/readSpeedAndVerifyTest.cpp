// VERIFY(10) on written and damaged areas, PLAY AUDIO of length 0, and the
// read speed by SET CD SPEED or, on DVD and BD when that is refused, by SET
// STREAMING.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/sectorReading.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "scriptedReplies.h"
#include "simdrive/FaultScript.h"

namespace drive_commands::test {
namespace {

using crvspti::test::ScriptedCommand;

// Collects, in the order sent, the simulator's trace entries with the given opcode. The fixtures
// clear the trace after opening, so only each test's own commands appear.
std::vector<simdrive::TraceEntry> sent(OpenedDriveFixture& drive, uint8_t opcode) {
    std::vector<simdrive::TraceEntry> entries;
    for (const simdrive::TraceEntry& entry : drive.drive().trace()) {
        if (entry.opcode() == opcode)
            entries.push_back(entry);
    }
    return entries;
}

// Fixture with a DVD+RW simulated from a 64-block image of 2048-byte sectors, every byte 0x33,
// opened through the MMC-DVD-+RW driver.
class DvdPlusRwTest : public testing::Test {
protected:
    DvdPlusRwTest() {
        std::vector<uint8_t> image(64 * 2048, 0x33);
        const std::string path = m_drive.root("image.iso");
        writeFile(path, std::string(image.begin(), image.end()));
        m_drive.insertImage(simdrive::Profile::DvdPlusRw, path);
        m_context = m_drive.open("MMC-DVD-+RW");
        // Clearing the trace here keeps the driver's opening commands out of the counts the tests
        // make.
        m_drive.drive().clearTrace();
    }
    MediumContext* medium() { return m_context->media[8]; }

    OpenedDriveFixture m_drive;
    DriveContext* m_context = nullptr;
};

TEST_F(DvdPlusRwTest, VerifyPassesOnWrittenBlocksAndFailsWithTheDrivesSense) {
    ASSERT_NE(m_context, nullptr);
    ASSERT_NE(medium()->table->VerifyBlocks, nullptr);
    // Blocks 0 to 31 lie inside the 64-block image, so VERIFY(10) succeeds. The checks then expect
    // exactly one command, with BYTCHK (byte 1 bit 1) clear and the LBA and count passed through.
    EXPECT_TRUE(medium()->table->VerifyBlocks(medium(), 0, 32, 2048));
    const auto verifies = sent(m_drive, 0x2F);
    ASSERT_EQ(verifies.size(), 1u);
    EXPECT_EQ(verifies[0].cdb[1] & 0x02, 0);  // no byte check
    EXPECT_EQ(verifies[0].lba, 0);
    EXPECT_EQ(verifies[0].blocks, 32);

    // The fault fires only for a VERIFY covering LBA 40, and the request for blocks 32 to 47
    // covers it. The drive answers MEDIUM ERROR (key 3) with ASC 11h, which GetLastSense must
    // return and the sink must report as a SCSI error.
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x2F, simdrive::sense::kUnrecoveredReadError).onLbas(40, 40));
    m_drive.sink.reports.clear();
    EXPECT_FALSE(medium()->table->VerifyBlocks(medium(), 32, 16, 2048));
    SenseInfo sense;
    GetLastSense(m_context, &sense);
    EXPECT_EQ(sense.key, 3);
    EXPECT_EQ(sense.asc, 0x11);
    const auto texts = m_drive.sink.plainTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.find("SCSI") != std::string::npos; }));
    // 0x10000 blocks is one more than VERIFY(10)'s 16-bit transfer length can hold, and the free
    // function returns false for it.
    EXPECT_FALSE(VerifyBlocks(medium(), 0, 0x10000, 2048));
}

// SET CD SPEED carries the read speed in kB/s at CDB bytes 2-3 and the write speed at 4-5. 4x on
// DVD is 4 × 1385 = 5540, the write speed goes out as 0xFFFF, and no SET STREAMING follows a
// success.
TEST_F(DvdPlusRwTest, ReadSpeedBySetCdSpeed) {
    double speed = 4;
    ASSERT_TRUE(medium()->table->SetReadSpeed(medium(), &speed));
    auto speeds = sent(m_drive, 0xBB);
    ASSERT_EQ(speeds.size(), 1u);
    EXPECT_EQ(ReadBigEndian16(speeds[0].cdb.data() + 2), 4 * 1385);
    EXPECT_EQ(ReadBigEndian16(speeds[0].cdb.data() + 4), 0xFFFF);
    EXPECT_TRUE(sent(m_drive, 0xB6).empty());
    // Speed 0 asks for the fastest, which is sent as 0xFFFF.
    speed = 0;
    ASSERT_TRUE(medium()->table->SetReadSpeed(medium(), &speed));
    speeds = sent(m_drive, 0xBB);
    EXPECT_EQ(ReadBigEndian16(speeds.back().cdb.data() + 2), 0xFFFF);
}

TEST_F(DvdPlusRwTest, RefusedSetCdSpeedGoesTheStreamingWay) {
    // SET CD SPEED now fails with an invalid-opcode sense, yet the DVD medium must still succeed:
    // it queries performance (ACh) and sends exactly one SET STREAMING.
    m_drive.drive().addFault(simdrive::Fault::senseOn(0xBB, simdrive::sense::kInvalidOpcode, 1, 0));
    double speed = 8;
    EXPECT_TRUE(medium()->table->SetReadSpeed(medium(), &speed));
    ASSERT_EQ(sent(m_drive, 0xB6).size(), 1u);
    // The simulator's nearest performance to 8x is its slowest (CAV start),
    // which SET STREAMING asked for in kB per second.
    EXPECT_GT(m_drive.drive().status().readSpeed, 0u);
    EXPECT_FALSE(sent(m_drive, 0xAC).empty());
}

// On CD the rate is 176 kB/s per x, so 10x is 1760. When SET CD SPEED is refused, the CD medium
// fails rather than turning to SET STREAMING. StopAudio is PLAY AUDIO(10) with a transfer length
// of 0 in bytes 7-8.
TEST(CdReadSpeedTest, SetCdSpeedWithTheCdRate) {
    OpenedDriveFixture drive;
    drive.insert(simdrive::Profile::CdR);
    DriveContext* context = drive.open("MMCRDEF-DRV");
    ASSERT_NE(context, nullptr);
    drive.drive().clearTrace();
    double speed = 10;
    EXPECT_TRUE(context->media[1]->table->SetReadSpeed(context->media[1], &speed));
    auto speeds = sent(drive, 0xBB);
    ASSERT_EQ(speeds.size(), 1u);
    EXPECT_EQ(ReadBigEndian16(speeds[0].cdb.data() + 2), 1760);
    drive.drive().addFault(simdrive::Fault::senseOn(0xBB, simdrive::sense::kInvalidOpcode));
    EXPECT_FALSE(context->media[1]->table->SetReadSpeed(context->media[1], &speed));
    EXPECT_TRUE(sent(drive, 0xB6).empty());
    EXPECT_TRUE(context->media[1]->table->StopAudio(context->media[1]));
    const auto plays = sent(drive, 0x45);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].cdb[7], 0);
    EXPECT_EQ(plays[0].cdb[8], 0);
}

// A drive that refuses SET CD SPEED, has neither performance descriptors nor
// a capabilities page, and answers READ CAPACITY: the streaming descriptor
// then asks for the fastest speed, never an undefined one.
class StreamingFallbackTest : public testing::Test {
protected:
    // READ CAPACITY answers last LBA 0xFFF and block length 2048, and SET STREAMING is accepted
    // with no data returned.
    StreamingFallbackTest() {
        m_context = m_drive.open();
        m_drive.on(0x25, std::vector<uint8_t>{0, 0, 0x0F, 0xFF, 0, 0, 8, 0});
        m_drive.on(0xB6, [](const ScriptedCommand&) { return std::vector<uint8_t>{}; });
    }
    // Returns the parameter list of every SET STREAMING sent, in order.
    std::vector<std::vector<uint8_t>> descriptors() {
        std::vector<std::vector<uint8_t>> sentDescriptors;
        for (const ScriptedCommand& command : m_drive.log()) {
            if (command.cdb[0] == 0xB6)
                sentDescriptors.push_back(command.data);
        }
        return sentDescriptors;
    }

    ScriptedReplies m_drive;
    DriveContext* m_context = nullptr;
};

// Checks the 28-byte performance descriptor. RDD (byte 0 bit 2) is clear and the end LBA is 0xFFF
// from READ CAPACITY. The read size is 0x7FFFFFFF kB per read time of 1000 ms (bytes 12-19), and
// the write time is 1000 ms (bytes 24-27).
TEST_F(StreamingFallbackTest, WithoutAnySpeedTheMaximumIsSent) {
    double speed = 4;
    EXPECT_TRUE(SetStreamingReadSpeed(m_context->media[6], &speed));
    const auto sentDescriptors = descriptors();
    ASSERT_EQ(sentDescriptors.size(), 1u);
    const std::vector<uint8_t>& descriptor = sentDescriptors[0];
    ASSERT_EQ(descriptor.size(), 28u);
    EXPECT_EQ(descriptor[0] & 0x04, 0);
    EXPECT_EQ(static_cast<uint32_t>(ReadBigEndian32(descriptor.data() + 8)), 0xFFFu);
    EXPECT_EQ(static_cast<uint32_t>(ReadBigEndian32(descriptor.data() + 12)), 0x7FFFFFFFu);
    EXPECT_EQ(ReadBigEndian32(descriptor.data() + 16), 1000);
    EXPECT_EQ(ReadBigEndian32(descriptor.data() + 24), 1000);
}

// With speed 0 the first descriptor sets RDD to restore the drive's defaults. When that SET
// STREAMING fails, it is sent once more without RDD, and with both attempts failing the call
// returns false.
TEST_F(StreamingFallbackTest, SpeedZeroSetsRddAndRetriesWithoutIt) {
    m_drive.on(0xB6, [](const ScriptedCommand&) { return std::vector<uint8_t>{}; });
    m_drive.failing(0xB6);
    double speed = 0;
    EXPECT_FALSE(SetStreamingReadSpeed(m_context->media[6], &speed));
    const auto sentDescriptors = descriptors();
    ASSERT_EQ(sentDescriptors.size(), 2u);
    EXPECT_EQ(sentDescriptors[0][0] & 0x04, 0x04);
    EXPECT_EQ(sentDescriptors[1][0] & 0x04, 0);
}

}  // namespace
}  // namespace drive_commands::test
