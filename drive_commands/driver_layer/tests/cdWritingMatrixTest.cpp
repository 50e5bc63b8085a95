// CD-R and CD-RW written end to end through the writer driver's CD table on
// the simulated drive, in the caller order of the engine: an ISO made by
// xorriso is on the medium afterwards byte for byte, isoinfo reads it, and
// the drive received the commands of each write mode.

#include <gtest/gtest.h>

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

    MediumContext* insert(Profile profile, int32_t discType) {
        m_drive.insert(profile);
        DriveContext* context = m_drive.open("MMC-DVD-+RW");
        EXPECT_NE(context, nullptr);
        m_drive.drive().clearTrace();
        return context ? context->media[static_cast<size_t>(discType)] : nullptr;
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
        ASSERT_TRUE(table.FinishWrite(medium, session, nullptr, nullptr));
        ASSERT_TRUE(table.CloseSession(medium, session, nullptr, nullptr));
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
    const std::vector<std::string> expected = {"55", "2A", "35", "5B 1", "55", "2A", "35", "5B 1", "35", "5B 2"};
    EXPECT_EQ(commands(), expected);
}

}  // namespace
}  // namespace drive_commands::test
