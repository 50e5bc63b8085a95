// Closing sessions of write-once DVD and BD discs on the simulated drive:
// the closing function per medium, and no success after a failed flush.

#include <gtest/gtest.h>

#include <vector>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/dvdSessionClosing.h"
#include "writtenMediaSupport.h"

namespace drive_commands::test {
namespace {

using simdrive::Fault;
using simdrive::Profile;
namespace sense = simdrive::sense;

// Each test gets a fresh simulated drive; every medium is created in the same "medium" folder, so
// a test that needs a second profile closes and ejects the first one before inserting it.
class DvdSessionClosingTest : public testing::Test {
protected:
    // Inserts and opens the new medium, then returns the first medium context of the opened drive,
    // or null when opening failed so the caller's ASSERT stops the test.
    MediumContext* insert(Profile profile) {
        DriveContext* context = insertAndOpen(m_drive, simdrive::Medium::create(m_drive.root("medium"), profile));
        EXPECT_NE(context, nullptr);
        return context ? context->media[0] : nullptr;
    }
    // The CLOSE TRACK/SESSION blocks sent: function (byte 2) and number.
    std::vector<std::pair<int, int>> closes() {
        std::vector<std::pair<int, int>> sent;
        // Scans the whole drive trace and keeps only the 0x5B commands. The number is CDB bytes 4
        // and 5 read big-endian: bytes 00 01 give 1, and 00 00 gives the 0 the tests expect.
        for (const simdrive::TraceEntry& entry : m_drive.drive().trace())
            if (entry.opcode() == 0x5B)
                sent.emplace_back(entry.cdb[2] & 0x07, entry.cdb[4] << 8 | entry.cdb[5]);
        return sent;
    }

    OpenedDriveFixture m_drive;
};

TEST(SessionCloseFunction, PerMediumAndFinalizing) {
    // DVD+R and BD change function only when finalizing: unfinalized, both use 2 like DVD-R, and
    // finalized they use 5 and 6.
    EXPECT_EQ(SessionCloseFunction(SessionClose::DvdMinusR, true), 2);
    EXPECT_EQ(SessionCloseFunction(SessionClose::DvdPlusR, true), 5);
    EXPECT_EQ(SessionCloseFunction(SessionClose::DvdPlusR, false), 2);
    EXPECT_EQ(SessionCloseFunction(SessionClose::Bd, true), 6);
    EXPECT_EQ(SessionCloseFunction(SessionClose::Bd, false), 2);
}

TEST_F(DvdSessionClosingTest, EachMediumSendsItsClosingFunctionForTheLastSession) {
    struct Case {
        Profile profile;
        SessionClose kind;
        int function;
    };
    // One case per write-once profile. The single-entry expectation means the trace must hold only
    // this case's close, and each case ends by closing the drive and ejecting the medium before
    // the next insert.
    for (const Case& c : {Case{Profile::DvdMinusR, SessionClose::DvdMinusR, 2},
                          Case{Profile::DvdPlusR, SessionClose::DvdPlusR, 5}, Case{Profile::BdR, SessionClose::Bd, 6}}) {
        MediumContext* medium = insert(c.profile);
        ASSERT_NE(medium, nullptr);
        // Finalizing is asked for, so each medium's last-session function is sent. The number
        // field stays 0.
        CloseDiscSession(medium, c.kind, true, nullptr, nullptr);
        EXPECT_EQ(closes(), (std::vector<std::pair<int, int>>{{c.function, 0}})) << c.function;
        m_drive.close();
        m_drive.drive().eject();
    }
}

TEST_F(DvdSessionClosingTest, AFailedFlushClosesNothingAndFails) {
    MediumContext* medium = insert(Profile::DvdPlusR);
    ASSERT_NE(medium, nullptr);
    // The flush is refused with an invalid-field sense before any close is tried.
    m_drive.drive().addFault(Fault::senseOn(0x35, sense::kInvalidFieldInCdb, 1, 10));
    // Reports from opening are dropped, so the check below sees only what the failed close
    // reported.
    m_drive.sink.reports.clear();
    EXPECT_FALSE(CloseDiscSession(medium, SessionClose::DvdPlusR, true, nullptr, nullptr));
    // A failed flush stops the sequence, so no CLOSE TRACK/SESSION reaches the drive.
    EXPECT_TRUE(closes().empty());
    EXPECT_FALSE(m_drive.sink.reports.empty());
}

TEST_F(DvdSessionClosingTest, AFailedCloseFails) {
    MediumContext* medium = insert(Profile::DvdMinusR);
    ASSERT_NE(medium, nullptr);
    // Here the flush goes through and the close command itself is refused. The non-finalizing call
    // must still report failure.
    m_drive.drive().addFault(Fault::senseOn(0x5B, sense::kInvalidFieldInCdb, 1, 10));
    EXPECT_FALSE(CloseDiscSession(medium, SessionClose::DvdMinusR, false, nullptr, nullptr));
}

TEST_F(DvdSessionClosingTest, ADvdRwWhoseLastSessionIsCompleteNeedsNoClose) {
    // A sequential DVD-RW with one session holding one closed track. All 4096 of its blocks are
    // recorded, and the disc is marked finalized.
    auto complete = editedMedium(m_drive.root("complete"), Profile::DvdMinusRwSequential,
                                 [](simdrive::MediumState& state) {
                                     simdrive::Track track;
                                     track.number = 1;
                                     track.size = track.recorded = 4096;
                                     track.closed = true;
                                     state.sessions = {{1, true, {track}}};
                                     state.finalized = true;
                                 });
    DriveContext* context = insertAndOpen(m_drive, std::move(complete));
    ASSERT_NE(context, nullptr);
    // A complete last session makes the format finish succeed without any close being sent.
    EXPECT_TRUE(FinishDvdMinusRwFormat(context->media[0], nullptr, nullptr));
    EXPECT_TRUE(closes().empty());
}

TEST_F(DvdSessionClosingTest, ADvdRwWithAnOpenSessionIsClosed) {
    MediumContext* medium = insert(Profile::DvdMinusRwSequential);
    ASSERT_NE(medium, nullptr);
    // The return value is left unchecked. The test only requires exactly one close with function 2
    // and number 0.
    FinishDvdMinusRwFormat(medium, nullptr, nullptr);
    EXPECT_EQ(closes(), (std::vector<std::pair<int, int>>{{2, 0}}));
}

}  // namespace
}  // namespace drive_commands::test
