// No false success when writing DVD and BD media: a command refused at a
// step of opening or closing makes the medium operation answer false, sends
// the SCSI error text and sends none of the commands that depend on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/WriteOptions.h"
#include "writeJob.h"
#include "writtenMediaSupport.h"

namespace drive_commands::test {
namespace {

using simdrive::Fault;
using simdrive::Profile;
namespace sense = simdrive::sense;

using Step = std::function<bool(MediumContext*, WriteJob&, const WriteOptions&)>;

// One parameterized case: the medium's profile and operation table, the step run against it, the
// opcode the drive refuses, and an opcode that must not follow it.
struct FailureRow {
    const char* name;
    Profile profile;
    const MediumOperationTable* table;
    Step step;
    // The refused command, and a command that must not follow it (0: none).
    uint8_t refused;
    uint8_t notAfter;
};

// These adapters give each table operation the common Step signature. closeTrack closes the job's
// first track and passes zero for its remaining arguments.
bool closeTrack(MediumContext* m, WriteJob& job, const WriteOptions&) {
    return m->table->CloseTrack(m, job.trackObject(0), 0, 0, 0, 0);
}
bool finishWrite(MediumContext* m, WriteJob& job, const WriteOptions&) {
    return m->table->FinishWrite(m, job.session(), nullptr, nullptr);
}
bool closeSession(MediumContext* m, WriteJob& job, const WriteOptions&) {
    return m->table->CloseSession(m, job.session(), nullptr, nullptr);
}
bool openSession(MediumContext* m, WriteJob& job, const WriteOptions& options) {
    return m->table->OpenSession(m, job.session(), &options);
}
bool openTrack(MediumContext* m, WriteJob& job, const WriteOptions& options) {
    int32_t value = 0;
    int32_t address = 0;
    // OpenTrack requires the value and address outputs, but this test does not check them.
    return m->table->OpenTrack(m, job.trackObject(0), &options, true, &value, &address);
}
// Ignores the job, because FinishRandomWrite takes only the medium.
bool finishRandomWrite(MediumContext* m, WriteJob&, const WriteOptions&) {
    return m->table->FinishRandomWrite(m);
}

class WriteStepFailureTest : public testing::TestWithParam<FailureRow> {
protected:
    // Uses the same 500-fold virtual pacing as the rewritable media tests, so waits after commands
    // need no real time.
    WriteStepFailureTest() { m_drive.drive().clock().setPacing(500); }
    MediumContext* insert(const FailureRow& row) {
        return mediumWithTable(insertAndOpen(m_drive, simdrive::Medium::create(m_drive.root("medium"), row.profile)),
                               *row.table);
    }
    OpenedDriveFixture m_drive;
};

TEST_P(WriteStepFailureTest, TheStepFailsWithTheScsiErrorText) {
    const FailureRow& row = GetParam();
    MediumContext* medium = insert(row);
    ASSERT_NE(medium, nullptr);
    WriteJob job({64}, true);
    const WriteOptions options;
    // Refuses the row's opcode with invalid field in CDB. The extra arguments widen the fault
    // beyond a single refusal, as in the format tests, so a resend cannot turn the step into a
    // success.
    m_drive.drive().addFault(Fault::senseOn(row.refused, sense::kInvalidFieldInCdb, 1, 1000));
    // Clearing the reports and the log first means every check below sees only what this step
    // sent.
    m_drive.sink.reports.clear();
    m_drive.drive().clearTrace();
    EXPECT_FALSE(row.step(medium, job, options));

    const std::vector<simdrive::TraceEntry> trace = m_drive.drive().trace();
    const auto refused = std::find_if(trace.begin(), trace.end(),
                                      [&row](const simdrive::TraceEntry& e) { return e.opcode() == row.refused; });
    // The refused opcode must actually have been sent. Otherwise the step failed for some other
    // reason and the case proves nothing.
    ASSERT_NE(refused, trace.end());
    if (row.notAfter) {
        // The search runs from the refused command to the end. Refused and notAfter differ in
        // every row, so the refused entry itself never matches.
        EXPECT_TRUE(std::none_of(refused, trace.end(),
                                 [&row](const simdrive::TraceEntry& e) { return e.opcode() == row.notAfter; }));
    }
    const std::vector<std::string> texts = m_drive.sink.plainTexts();
    // The error text must carry the injected fault's sense key and codes, 5 and 24h/00h, written
    // as (5:24/00).
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.find("(5:24/00)") != std::string::npos; }));
}

// Each row pairs a step with one refusal. Some steps appear twice for one profile, refusing first
// 0x35 and then 0x5B, so both failure points are covered. A row with notAfter 0 checks only the
// failure and the error text.
const FailureRow kFailures[] = {
    {"DvdMinusRCloseTrackFlush", Profile::DvdMinusR, &kMmcDvdMinusRTable, closeTrack, 0x35, 0x5B},
    {"DvdPlusRCloseTrackFlush", Profile::DvdPlusR, &kMmcDvdPlusRTable, closeTrack, 0x35, 0x5B},
    {"DvdPlusRCloseTrack", Profile::DvdPlusR, &kMmcDvdPlusRTable, closeTrack, 0x5B, 0},
    {"BdRCloseTrack", Profile::BdR, &kMmcBdRTable, closeTrack, 0x5B, 0},
    {"DvdMinusRFinishWriteFlush", Profile::DvdMinusR, &kMmcDvdMinusRTable, finishWrite, 0x35, 0},
    {"DvdPlusRFinishWriteFlush", Profile::DvdPlusR, &kMmcDvdPlusRTable, finishWrite, 0x35, 0x5B},
    {"DvdPlusRFinishWriteClose", Profile::DvdPlusR, &kMmcDvdPlusRTable, finishWrite, 0x5B, 0},
    {"DvdMinusRCloseSession", Profile::DvdMinusR, &kMmcDvdMinusRTable, closeSession, 0x5B, 0},
    {"DvdPlusRCloseSessionFlush", Profile::DvdPlusR, &kMmcDvdPlusRTable, closeSession, 0x35, 0x5B},
    {"DvdPlusRCloseSession", Profile::DvdPlusR, &kMmcDvdPlusRTable, closeSession, 0x5B, 0},
    {"BdRCloseSessionFlush", Profile::BdR, &kMmcBdRTable, closeSession, 0x35, 0x5B},
    {"BdRCloseSession", Profile::BdR, &kMmcBdRTable, closeSession, 0x5B, 0},
    {"DvdPlusRwCloseSession", Profile::DvdPlusRw, &kMmcDvdPlusRwTable, closeSession, 0x5B, 0},
    {"DvdRamFinishWriteFlush", Profile::DvdRam, &kMmcDvdRamTable, finishWrite, 0x35, 0},
    {"DvdMinusRDlLayerBreakStructure", Profile::DvdMinusRDualLayer, &kMmcDvdMinusRDlTable, openSession, 0xAD, 0xBF},
    {"DvdPlusRDlLayerBoundarySend", Profile::DvdPlusRDualLayer, &kMmcDvdPlusRDlTable, openSession, 0xBF, 0x53},
    {"DvdMinusRReserveTrack", Profile::DvdMinusR, &kMmcDvdMinusRTable, openSession, 0x53, 0},
    {"DvdMinusROpenTrackReserve", Profile::DvdMinusR, &kMmcDvdMinusRTable, openTrack, 0x53, 0},
    {"BdROpenTrackReserve", Profile::BdR, &kMmcBdRTable, openTrack, 0x53, 0},
    {"DvdRamFinishRandomWriteFlush", Profile::DvdRam, &kMmcDvdRamTable, finishRandomWrite, 0x35, 0},
    {"BdReFinishRandomWriteFlush", Profile::BdRe, &kMmcBdReTable, finishRandomWrite, 0x35, 0},
    {"DvdMinusRwFinishRandomWriteFlush", Profile::DvdMinusRwRestricted, &kMmcDvdMinusRwRoTable, finishRandomWrite,
     0x35, 0},
};

// For each listed profile, OpenTrack with a null track object must fail before any command reaches
// the drive.
TEST(OpenTrackWithoutTrack, FailsAndSendsNothing) {
    OpenedDriveFixture drive;
    const std::pair<Profile, const MediumOperationTable*> media[] = {
        {Profile::DvdMinusR, &kMmcDvdMinusRTable}, {Profile::DvdPlusR, &kMmcDvdPlusRTable}, {Profile::BdR, &kMmcBdRTable}};
    for (const auto& [profile, table] : media) {
        MediumContext* medium =
            mediumWithTable(insertAndOpen(drive, simdrive::Medium::create(drive.root("medium"), profile)), *table);
        ASSERT_NE(medium, nullptr);
        const WriteOptions options;
        int32_t value = 0;
        int32_t address = -1;
        EXPECT_FALSE(table->OpenTrack(medium, nullptr, &options, true, &value, &address));
        EXPECT_TRUE(drive.drive().trace().empty());
        // Closing and ejecting between media lets the same fixture insert the next profile.
        drive.close();
        drive.drive().eject();
    }
}

// Names each instance after its row, so the test output identifies a failing step by name.
INSTANTIATE_TEST_SUITE_P(Steps, WriteStepFailureTest, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drive_commands::test
