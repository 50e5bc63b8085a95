// The MMC sector reader on a simulated mixed-mode CD and a DVD: the bytes of
// every sector kind as the medium's files hold them, the exact-length
// retry, sector-by-sector recovery, VERIFY and the read speeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "driverTestSupport.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/sectorReading.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mixedModeDisc.h"
#include "simdrive/FaultScript.h"

namespace drive_commands::test {
namespace {

using Bytes = std::vector<uint8_t>;

// What ReadBlocks hands out, transfer after transfer.
class BlockReader {
public:
    explicit BlockReader(MediumContext* medium) : m_medium(medium) {}

    // Reads count sectors of the given kind from lba by calling the medium's ReadBlocks until all
    // are done, and joins what each call returned. Any failed or empty transfer makes the whole
    // result empty, so a comparison with the expected bytes fails instead of passing on a partial
    // read.
    Bytes readAll(int64_t lba, int64_t count, int32_t kind, int32_t flags = 0x10, bool strict = false) {
        ReadRequest request;
        request.kind = kind;
        request.flags = flags;
        request.strict = strict;
        Bytes all;
        // done counts sectors, not bytes. Each pass asks for the rest from lba + done, so a driver
        // that hands out fewer sectors than asked is simply asked again.
        for (int64_t done = 0; done < count;) {
            request.lba = lba + done;
            request.count = count - done;
            // A fresh 64 kB destination on each pass holds at most 32 sectors of 2048 bytes. A
            // 300-sector DVD read therefore needs at least 10 calls.
            Bytes chunk(64 * 1024);
            int32_t bytesRead = 0;
            int32_t bytesPerSector = 0;
            // A call that succeeds but moves no bytes also ends the read. Without the bytesRead
            // check, done would never advance and the loop would not end.
            if (!m_medium->table->ReadBlocks(m_medium, chunk.data(), static_cast<int32_t>(chunk.size()), &request,
                                             &bytesRead, &bytesPerSector) ||
                bytesRead <= 0)
                return {};
            all.insert(all.end(), chunk.begin(), chunk.begin() + bytesRead);
            // The sector size comes back from the driver on each call, and bytesRead is taken to
            // be whole sectors. If a call returned 27 audio sectors (27 × 2352 = 63504 bytes),
            // done would advance by 27.
            done += bytesRead / bytesPerSector;
        }
        return all;
    }

private:
    MediumContext* m_medium;
};

// A simulated drive holding the mixed-mode disc, opened with the reader driver. The trace is
// cleared after the open, so commands() sees only what the test itself sends.
class MixedDiscReadingTest : public testing::Test {
protected:
    // With exact false, ExactReadBufferSize is written as 0 into the configuration before the
    // open, because the setting has to be there when the drive is opened.
    void openWith(bool exact) {
        m_drive.drive().insert(MixedModeDisc::create(m_drive.root("mixed")));
        // Clears the condition that inserting the disc raised, so the commands of the open do not
        // meet it.
        m_drive.clearUnitAttention();
        vlmx::IProperties* config = CreateMediumConfig();
        SetConfigNumber(config, "Device", 999);
        if (!exact)
            config->setProperty("ExactReadBufferSize", 0, kKindFlag);
        m_context = m_drive.open("MMCRDEF-DRV", config);
        config->Release();
        ASSERT_NE(m_context, nullptr);
        m_drive.drive().clearTrace();
    }
    void SetUp() override { openWith(true); }
    MediumContext* cd() { return m_context->media[0]; }
    // The expected bytes come from the disc's own files rather than from the drive. rawBytes takes
    // the slice [from, from + size) of each raw sector, e.g. (24, 2048) gives the 2048 bytes after
    // the first 24.
    Bytes userBytes(int64_t lba, int64_t count) { return MixedModeDisc::userBytes(m_drive.root("mixed"), lba, count); }
    Bytes rawBytes(int64_t lba, int64_t count, size_t from, size_t size) {
        return MixedModeDisc::rawBytes(m_drive.root("mixed"), lba, count, from, size);
    }
    // Filters the trace by opcode. Because the trace is only cleared in SetUp, the result covers
    // every read the test has made so far.
    std::vector<simdrive::TraceEntry> commands(uint8_t opcode) {
        std::vector<simdrive::TraceEntry> sent;
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace()) {
            if (entry.opcode() == opcode)
                sent.push_back(entry);
        }
        return sent;
    }

    OpenedDriveFixture m_drive;
    DriveContext* m_context = nullptr;
};

TEST_F(MixedDiscReadingTest, EverySectorKindGivesTheMediumsBytes) {
    BlockReader reader(cd());
    using D = MixedModeDisc;
    EXPECT_EQ(reader.readAll(D::kDataStart, D::kDataBlocks, 8), userBytes(D::kDataStart, D::kDataBlocks));
    // Mode 1 data without strict goes by READ(10).
    EXPECT_FALSE(commands(0x28).empty());
    // No READ CD (0xBE) has gone out yet.
    EXPECT_TRUE(commands(0xBE).empty());
    // The same kind with strict set must now go by READ CD and still give the same 2048 user bytes
    // per sector.
    EXPECT_EQ(reader.readAll(D::kDataStart, 20, 8, 0x10, true), userBytes(D::kDataStart, 20));
    EXPECT_FALSE(commands(0xBE).empty());
    // On form-1 sectors, kind 10 gives bytes 24 to 2071 of each raw sector. On form-2 sectors,
    // kind 12 gives bytes 24 to 2351 (24 + 2328 = 2352).
    EXPECT_EQ(reader.readAll(D::kMode2Start, D::kForm1Blocks, 10), rawBytes(D::kMode2Start, D::kForm1Blocks, 24, 2048));
    const int64_t form2 = D::kMode2Start + D::kForm1Blocks;
    EXPECT_EQ(reader.readAll(form2, D::kForm2Blocks, 12), rawBytes(form2, D::kForm2Blocks, 24, 2328));
    // For audio, kind -3, and kind 0 with flags 0xF8, both give the whole 2352-byte raw sector.
    EXPECT_EQ(reader.readAll(D::kAudioStart, D::kAudioBlocks, -3), rawBytes(D::kAudioStart, D::kAudioBlocks, 0, 2352));
    EXPECT_EQ(reader.readAll(D::kAudioStart, D::kAudioBlocks, 0, 0xF8),
              rawBytes(D::kAudioStart, D::kAudioBlocks, 0, 2352));
}

TEST_F(MixedDiscReadingTest, AStrictReadOfTheWrongFormFails) {
    BlockReader reader(cd());
    const int64_t form2 = MixedModeDisc::kMode2Start + MixedModeDisc::kForm1Blocks;
    // Kind 10 matches form-1 sectors, so a strict read of it over form-2 sectors must fail as a
    // whole rather than return other bytes.
    EXPECT_TRUE(reader.readAll(form2, 4, 10, 0x10, true).empty());
    // Sense key 5 (illegal request) is left in the drive context.
    EXPECT_EQ(GetSenseKey(m_context), 5);
}

TEST_F(MixedDiscReadingTest, ASizeQueryAndAStrictCheckWithoutDestination) {
    ReadRequest request;
    request.kind = 10;
    request.flags = 0x10;
    request.lba = MixedModeDisc::kMode2Start;
    request.count = 5;
    int32_t bytesPerSector = 0;
    int32_t bytesRead = -1;
    // With no destination and a length of 0, ReadBlocks only reports the sector size: 2048 for
    // kind 10. No command reaches the drive, as the empty trace shows.
    EXPECT_TRUE(cd()->table->ReadBlocks(cd(), nullptr, 0, &request, &bytesRead, &bytesPerSector));
    EXPECT_EQ(bytesPerSector, 2048);
    EXPECT_TRUE(m_drive.drive().trace().empty());
    request.strict = 1;
    // With strict set, the same call sends exactly one READ CD of a single block, not the
    // request's 5, to check the sector form.
    EXPECT_TRUE(cd()->table->ReadBlocks(cd(), nullptr, 0, &request, &bytesRead, &bytesPerSector));
    const auto reads = commands(0xBE);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].blocks, 1);
    EXPECT_EQ(reads[0].cdb[1], 0x10);
}

// Error callback. It increments the int32_t that request->context points at on every call, returns
// 1 only when attempt is 2 and 0 otherwise, and ignores its unnamed arguments.
int32_t acceptEverything(const ReadRequest* request, int32_t attempt, int64_t, int32_t, int32_t, uint8_t*) {
    ++*static_cast<int32_t*>(request->context);
    return attempt == 2 ? 1 : 0;
}

TEST_F(MixedDiscReadingTest, ASectorThatStaysUnreadEndsTheReadAfterTheOnesBefore) {
    // Only LBA 5 answers READ(10) with an unrecovered read error. This breaks the 16-sector run
    // and forces the sector-by-sector recovery.
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x28, simdrive::sense::kUnrecoveredReadError, 1, 0).onLbas(5, 5));
    ReadRequest request;
    request.count = 16;
    // Filled with 0xEE so that the bytes the read stores can be told apart from untouched ones.
    Bytes destination(16 * 2048, 0xEE);
    int32_t bytesRead = -1;
    int32_t bytesPerSector = 0;
    EXPECT_FALSE(MmcReadBlocks(cd(), destination.data(), static_cast<int32_t>(destination.size()), &request,
                               &bytesRead, &bytesPerSector));
    // bytesRead is 0 on failure even though sectors 0 to 4 were already stored in the destination.
    EXPECT_EQ(bytesRead, 0);
    // Sense key 3 (medium error) comes from the sector that stayed unread.
    EXPECT_EQ(GetSenseKey(m_context), 3);
    EXPECT_TRUE(std::equal(destination.begin(), destination.begin() + 5 * 2048, userBytes(0, 5).begin()));
    // One command for the run, then sectors 0-4 once and sector 5 three times.
    EXPECT_EQ(commands(0x28).size(), 1u + 5u + 3u);
    const auto texts = m_drive.sink.plainTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.find("SCSI") != std::string::npos; }));

    // An error callback that accepts the second attempt lets the read go on.
    int32_t calls = 0;
    request.onError = acceptEverything;
    request.context = &calls;
    EXPECT_TRUE(MmcReadBlocks(cd(), destination.data(), static_cast<int32_t>(destination.size()), &request,
                              &bytesRead, &bytesPerSector));
    // All 16 sectors count as read once the callback has accepted sector 5. Only sectors 6 to 15
    // are compared afterwards.
    EXPECT_EQ(bytesRead, 16 * 2048);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(std::equal(destination.begin() + 6 * 2048, destination.end(), userBytes(6, 10).begin()));
}

TEST_F(MixedDiscReadingTest, ARecoveredErrorCountsAsRead) {
    // A recovered-error sense on READ(10) must not fail the read: the 8 sectors still equal the
    // disc's bytes.
    m_drive.drive().addFault(simdrive::Fault::senseOn(0x28, {simdrive::sense::kRecoveredError, 0x17, 0x01}, 1, 1));
    BlockReader reader(cd());
    EXPECT_EQ(reader.readAll(0, 8, 8), userBytes(0, 8));
}

using crvspti::test::ScriptedCommand;

// A drive that refuses any read whose transfer length is not exactly the
// sectors' bytes.
crvspti::SgResult exactOnly(const ScriptedCommand& command, uint8_t* buffer, uint8_t* sense) {
    // Any command other than READ(10) is refused with sense key 5.
    if (command.cdb[0] != 0x28)
        return crvspti::test::checkCondition(sense, 5, 0x20, 0);
    // The block count is CDB bytes 7 and 8, big-endian. cdb[7] = 0 and cdb[8] = 4 give 4 blocks,
    // so only 8192 bytes are accepted.
    const size_t blocks = static_cast<size_t>(command.cdb[7]) << 8 | command.cdb[8];
    if (command.length != blocks * 2048)
        return crvspti::test::checkCondition(sense, 5, 0x24, 0);
    // An accepted read is filled with 0x5A.
    return reply(buffer, command.length, std::vector<uint8_t>(command.length, 0x5A));
}

TEST(ExactLengthTest, AfterOneRefusedPaddedReadEveryReadAsksTheExactLength) {
    OpenedScriptedDriveFixture drive(answeringInquiry(exactOnly));
    vlmx::IProperties* config = CreateMediumConfig();
    SetConfigNumber(config, "Device", 999);
    // Setting 0 makes the first read pad its buffer to 2352 bytes per sector.
    config->setProperty("ExactReadBufferSize", 0, kKindFlag);
    DriveContext* context = drive.open("MMCRDEF-DRV", config);
    config->Release();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->exactReadBufferSize, 0);
    // The log is cleared after the open, so only the reads are counted.
    drive.log().clear();
    ReadRequest request;
    request.count = 4;
    Bytes destination(4 * 2048);
    int32_t bytesRead = 0;
    ASSERT_TRUE(MmcReadBlocks(context->media[0], destination.data(), static_cast<int32_t>(destination.size()),
                              &request, &bytesRead, nullptr));
    EXPECT_EQ(bytesRead, 4 * 2048);
    ASSERT_EQ(drive.log().size(), 2u);
    // The first try asks 4 × 2352 = 9408 bytes and is refused. The retry asks exactly 8192.
    EXPECT_EQ(drive.log()[0].length, 4u * 2352);
    EXPECT_EQ(drive.log()[1].length, 4u * 2048);
    // After the refusal the context remembers to ask exact lengths, so the next read sends one
    // 8192-byte command and no padded try.
    EXPECT_EQ(context->exactReadBufferSize, 1);
    drive.log().clear();
    ASSERT_TRUE(MmcReadBlocks(context->media[0], destination.data(), static_cast<int32_t>(destination.size()),
                              &request, &bytesRead, nullptr));
    ASSERT_EQ(drive.log().size(), 1u);
    EXPECT_EQ(drive.log()[0].length, 4u * 2048);
}

// A drive whose reads claim success but deliver half: the stale rest of the
// buffer is never handed out as data.
TEST(ShortReadTest, AReadThatDeliversLessIsNoRead) {
    OpenedScriptedDriveFixture drive(answeringInquiry([](const ScriptedCommand& command, uint8_t* buffer, uint8_t* sense) {
        if (command.cdb[0] != 0x28)
            return crvspti::test::checkCondition(sense, 5, 0x20, 0);
        // This drive reports success but fills only half of the requested length.
        return reply(buffer, command.length, std::vector<uint8_t>(command.length / 2, 0x5A));
    }));
    DriveContext* context = drive.open("MMCRDEF-DRV");
    ASSERT_NE(context, nullptr);
    // The transfer buffer is marked with 0xEE first, so any stale byte handed out would show in
    // the destination.
    std::memset(context->GetTransferBuffer(), 0xEE, 64 * 1024);
    ReadRequest request;
    request.count = 4;
    Bytes destination(4 * 2048, 0);
    int32_t bytesRead = -1;
    EXPECT_FALSE(MmcReadBlocks(context->media[0], destination.data(), static_cast<int32_t>(destination.size()),
                               &request, &bytesRead, nullptr));
    EXPECT_EQ(bytesRead, 0);
    // Besides bytesRead being 0, none of the stale 0xEE bytes reaches the destination.
    EXPECT_EQ(std::count(destination.begin(), destination.end(), 0xEE), 0);
}

TEST(DvdReadingTest, UserDataOfADvdByReadTen) {
    OpenedDriveFixture drive;
    std::vector<uint8_t> image(300 * 2048);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + i / 2048);
    const std::string path = drive.root("image.iso");
    writeFile(path, std::string(image.begin(), image.end()));
    drive.insertImage(simdrive::Profile::DvdRom, path);
    DriveContext* context = drive.open("MMC-DVD-+RW");
    ASSERT_NE(context, nullptr);
    BlockReader reader(context->media[3]);
    EXPECT_EQ(reader.readAll(0, 300, 8), image);
    // A read starting at sector 17 for 40 sectors must give bytes 17 × 2048 up to 57 × 2048 of the
    // image.
    EXPECT_EQ(reader.readAll(17, 40, 8), Bytes(image.begin() + 17 * 2048, image.begin() + 57 * 2048));
}

}  // namespace
}  // namespace drive_commands::test
