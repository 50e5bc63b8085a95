// CD-R and CD-RW written end to end through the writer driver's CD table on
// the simulated drive, in the caller order of the engine: an ISO made by
// xorriso is on the medium afterwards byte for byte, isoinfo reads it, and
// the drive received the commands of each write mode.

#include <gtest/gtest.h>

#include <cstring>

#include "cdWritingSupport.h"
#include "pacedDriveClock.h"
#include "drive_commands/driver_layer/mmcCommands.h"

namespace drive_commands::test {
namespace {

using simdrive::Profile;

class CdWritingMatrix : public testing::Test {
protected:
    CdWritingMatrix() {
        m_clock.paced = true;
        SetDriveClock(&m_clock);
    }
    ~CdWritingMatrix() override {
        if (HasFailure())
            for (const std::string& text : m_drive.sink.plainTexts())
                std::fprintf(stderr, "%s\n", text.c_str());
        m_drive.close();
        SetDriveClock(nullptr);
    }

    MediumContext* insert(Profile profile, int32_t discType, const char* driver = "MMC-DVD-+RW") {
        MediumContext* medium = m_drive.insertAndOpen(profile, discType, driver);
        // The waits for a blank or a close poll TEST UNIT READY without
        // pausing; each poll lets half a second of the drive's work pass.
        m_drive.drive().addFault(simdrive::Fault::delayOn(0x00, 500, 1, 0));
        m_drive.drive().clearTrace();
        return medium;
    }
    std::string userDataFile() const { return m_drive.root("medium") + "/" + simdrive::Medium::kUserDataFile; }
    std::string userData(int64_t lba, size_t bytes) const { return readUserData(userDataFile(), lba, bytes); }
    std::vector<std::string> commands() { return writeSideCommands(m_drive.drive().trace()); }
    // The image's listing by isoinfo from the user data at the LBA.
    std::string listingAt(int64_t lba, size_t bytes) {
        const std::string slice = m_drive.root("slice.iso");
        writeFile(slice, userData(lba, bytes));
        return isoinfoListing(slice);
    }
    const simdrive::TraceEntry* firstCommand(uint8_t opcode) {
        m_trace = m_drive.drive().trace();
        for (const simdrive::TraceEntry& entry : m_trace)
            if (entry.opcode() == opcode)
                return &entry;
        return nullptr;
    }

    // Track at once: each image its own track, closed after its blocks.
    void writeTrackAtOnce(MediumContext* medium, const std::vector<std::string>& images) {
        const MediumOperationTable& table = *medium->table;
        const WriteOptions options = cdWriteOptions(0);
        TestWriteSession* session = newSession(true);
        ASSERT_TRUE(table.PrepareMedium(medium, nullptr, &options));
        ASSERT_TRUE(table.SetWriteParams(medium, nullptr, &options));
        for (size_t i = 0; i < images.size(); ++i) {
            const std::string bytes = readFile(images[i]);
            TestWriteTrack* track = addDataTrack(session, static_cast<int32_t>(i + 1), 0, 0, bytes.size() / kBlock);
            int32_t value = -1;
            int32_t address = -1;
            ASSERT_TRUE(table.OpenTrack(medium, track->object(), &options, true, &value, &address));
            ASSERT_TRUE(writeInRuns(medium, track->start, {bytes.begin(), bytes.end()}, kBlock, 16));
            ASSERT_TRUE(table.CloseTrack(medium, track->object(), 0, 0, 0, 0));
            m_starts.push_back(track->start);
        }
        // The closing waits take no real time.
        m_clock.paced = false;
        ASSERT_TRUE(table.FinishWrite(medium, session, nullptr, nullptr));
        ASSERT_TRUE(table.CloseSession(medium, session, nullptr, nullptr));
        m_clock.paced = true;
        session->Release();
    }

    OpenedDriveFixture m_drive;
    PacedClock m_clock{m_drive.drive().clock()};
    std::vector<int32_t> m_starts;
    std::vector<simdrive::TraceEntry> m_trace;
};

TEST_F(CdWritingMatrix, ACdRWrittenTrackAtOnceHoldsBothImages) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    const std::vector<std::string> images = {makeIso(m_drive.root("isos"), 1), makeIso(m_drive.root("isos"), 2)};
    writeTrackAtOnce(medium, images);
    ASSERT_EQ(m_starts.size(), 2u);
    EXPECT_EQ(m_starts[0], 0);
    EXPECT_GT(m_starts[1], 0);
    for (size_t i = 0; i < images.size(); ++i) {
        const std::string bytes = readFile(images[i]);
        EXPECT_EQ(userData(m_starts[i], bytes.size()), bytes) << i;
        const std::string listing = listingAt(m_starts[i], bytes.size());
        EXPECT_NE(listing.find("README.TXT"), std::string::npos) << listing;
    }
    // The blocks went out through the ATAPI recorder's WRITE(12).
    const std::vector<std::string> expected = {"55", "AA", "35", "5B 1", "55", "AA", "35", "5B 1", "35", "5B 2"};
    EXPECT_EQ(commands(), expected);
    const simdrive::TraceEntry* write = firstCommand(0xAA);
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->lba, 0);
    EXPECT_EQ(write->cdb[9], 16);
}

// Raw 2352-byte blocks as the engine hands them in write mode 0: 16
// header bytes, the 2048 user bytes and 288 bytes of error correction, here
// zero.
std::vector<uint8_t> rawBlocks(const std::string& user) {
    const size_t blocks = user.size() / kBlock;
    std::vector<uint8_t> raw(blocks * 2352);
    for (size_t i = 0; i < blocks; ++i)
        std::memcpy(raw.data() + i * 2352 + 16, user.data() + i * kBlock, kBlock);
    return raw;
}

TEST_F(CdWritingMatrix, ACdRWrittenSessionAtOnceFollowsItsCueSheet) {
    MediumContext* medium = insert(Profile::CdR, kCdRType);
    ASSERT_NE(medium, nullptr);
    const MediumOperationTable& table = *medium->table;
    const std::string image = readFile(makeIso(m_drive.root("isos"), 3));
    const int32_t blocks = static_cast<int32_t>(image.size() / kBlock);
    const WriteOptions options = cdWriteOptions(0);
    TestWriteSession* session = newSession(true);
    session->kind = 1;
    addDataTrack(session, 1, 0, 150, blocks);
    ASSERT_TRUE(table.PrepareMedium(medium, nullptr, &options));
    ASSERT_TRUE(table.SetWriteParams(medium, nullptr, &options));
    ASSERT_TRUE(table.OpenSession(medium, session, &options));
    // The first track's pregap comes first, from -150.
    const std::string withPregap = std::string(150 * kBlock, '\0') + image;
    ASSERT_TRUE(writeInRuns(medium, -150, rawBlocks(withPregap), 2352, 16));
    ASSERT_TRUE(table.FinishWrite(medium, session, nullptr, nullptr));
    ASSERT_TRUE(table.CloseSession(medium, session, nullptr, nullptr));
    session->Release();
    EXPECT_EQ(userData(0, image.size()), image);
    EXPECT_NE(listingAt(0, image.size()).find("README.TXT"), std::string::npos);
    const std::vector<std::string> expected = {"55", "5D", "AA", "35", "5B 2"};
    EXPECT_EQ(commands(), expected);
    const simdrive::TraceEntry* cue = firstCommand(0x5D);
    ASSERT_NE(cue, nullptr);
    // Lead-in, index 0 and 1 of the track and the lead-out.
    EXPECT_EQ(cue->cdb[8], 4 * 8);
    const simdrive::TraceEntry* write = firstCommand(0xAA);
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->lba, -150);
    EXPECT_EQ(write->blocks, 16);
}

TEST_F(CdWritingMatrix, ACdRwQuicklyBlankedTakesANewImage) {
    MediumContext* medium = insert(Profile::CdRw, kCdRwType);
    ASSERT_NE(medium, nullptr);
    writeTrackAtOnce(medium, {makeIso(m_drive.root("isos"), 4)});
    m_drive.drive().clearTrace();
    m_starts.clear();
    // The blank's wait takes no real time.
    m_clock.paced = false;
    ASSERT_TRUE(medium->table->EraseDisc(medium, true, nullptr, nullptr));
    m_clock.paced = true;
    const std::string image = makeIso(m_drive.root("isos"), 5);
    writeTrackAtOnce(medium, {image});
    const std::string bytes = readFile(image);
    ASSERT_EQ(m_starts.size(), 1u);
    EXPECT_EQ(m_starts[0], 0);
    EXPECT_EQ(userData(0, bytes.size()), bytes);
    EXPECT_NE(listingAt(0, bytes.size()).find("README.TXT"), std::string::npos);
    const std::vector<std::string> expected = {"A1 1", "55", "AA", "35", "5B 1", "35", "5B 2"};
    EXPECT_EQ(commands(), expected);
}

// The recorder table: the recorder's configuration and track set-up,
// WRITE(12), its flushing track close and its fixation.
TEST_F(CdWritingMatrix, ACdRWrittenThroughTheRecorderTableHoldsTheImage) {
    MediumContext* medium = insert(Profile::CdR, kCdRType, "CW-DRV");
    ASSERT_NE(medium, nullptr);
    const std::string image = makeIso(m_drive.root("isos"), 6);
    writeTrackAtOnce(medium, {image});
    const std::string bytes = readFile(image);
    ASSERT_EQ(m_starts.size(), 1u);
    EXPECT_EQ(userData(m_starts[0], bytes.size()), bytes);
    EXPECT_NE(listingAt(m_starts[0], bytes.size()).find("README.TXT"), std::string::npos);
    const std::vector<std::string> expected = {"55", "AA", "35", "5B 2"};
    EXPECT_EQ(commands(), expected);
}

}  // namespace
}  // namespace drive_commands::test
