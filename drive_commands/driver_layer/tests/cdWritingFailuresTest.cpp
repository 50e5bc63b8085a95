// Never a false success on the CD path: a command that a closing, flushing
// or erasing step depends on fails, and the step answers false with the SCSI
// error text, through the writer driver's CD table and through the
// recorder's CD table alike.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "cdWritingSupport.h"
#include "drive_commands/driver_layer/cdTrackWriting.h"
#include "drive_commands/driver_layer/recorderCdWriting.h"
#include "pacedDriveClock.h"

namespace drive_commands::test {
namespace {

using simdrive::Fault;
using simdrive::FaultAction;
using simdrive::Profile;

// Runs one closing, flushing or erasing step of a CD table with one command made to fail, and
// expects false, a report beginning "SCSI_ERROR" and a lock count of 0. Every FailureCase picks a
// driver, a CD-R or CD-RW profile, the opcode to fail, CHECK CONDITION or a transport failure, and
// the step. The step functions are small wrappers that give each table call the Step signature. On
// the MMC tables a 16-block track is written first on the paced clock, so the step has a written
// track to work on.
struct Objects {
    TestWriteSession* session;
    TestWriteTrack* track;
};

using Step = std::function<bool(MediumContext* medium, const Objects& objects)>;

struct FailureCase {
    const char* name;
    const char* driver;
    Profile profile;
    uint8_t opcode;
    // A transport failure instead of CHECK CONDITION.
    bool transport;
    Step step;
};

bool closeTrack(MediumContext* medium, const Objects& objects) {
    return medium->table->CloseTrack(medium, objects.track->object(), 0, 0, 0, 0);
}
bool finishWrite(MediumContext* medium, const Objects& objects) {
    return medium->table->FinishWrite(medium, objects.session, nullptr, nullptr);
}
bool closeSession(MediumContext* medium, const Objects& objects) {
    return medium->table->CloseSession(medium, objects.session, nullptr, nullptr);
}
bool flushCache(MediumContext* medium, const Objects&) {
    return FlushCache(medium);
}
bool quickErase(MediumContext* medium, const Objects&) {
    return medium->table->EraseDisc(medium, true, nullptr, nullptr);
}

class CdWritingFailures : public testing::TestWithParam<FailureCase> {
protected:
    CdWritingFailures() { SetDriveClock(&m_clock); }
    ~CdWritingFailures() override {
        m_drive.close();
        SetDriveClock(nullptr);
        m_session->Release();
    }

    OpenedDriveFixture m_drive;
    PacedClock m_clock{m_drive.drive().clock()};
    TestWriteSession* m_session = newSession(true);
};

// On the MMC tables a track of 16 blocks written track at once first; then
// the step with its command failing.
TEST_P(CdWritingFailures, TheStepFailsWithTheScsiErrorText) {
    const FailureCase& row = GetParam();
    m_drive.insert(row.profile);
    DriveContext* context = m_drive.open(row.driver);
    ASSERT_NE(context, nullptr);
    // CD-RW rows use the CD-RW context, all others the CD-R one.
    MediumContext* medium = context->media[row.profile == Profile::CdRw ? kCdRwType : kCdRType];
    m_drive.drive().addFault(Fault::delayOn(0x00, 500, 1, 0));
    TestWriteTrack* track = addDataTrack(m_session, 1, 0, 0, 16);
    const WriteOptions options = cdWriteOptions(0);
    // Only the MMC table writes a track first; the recorder table goes straight to the failing
    // step.
    if (medium->table->OpenTrack == MmcCdOpenTrack) {
        // Pacing is on only for the preparatory writing, and it is off again before the fault is
        // armed.
        m_clock.paced = true;
        ASSERT_TRUE(medium->table->SetWriteParams(medium, nullptr, &options));
        ASSERT_TRUE(medium->table->OpenTrack(medium, track->object(), &options, true, nullptr, nullptr));
        ASSERT_TRUE(writeInRuns(medium, track->start, std::vector<uint8_t>(16 * kBlock, 0x5A), kBlock, 16));
        m_clock.paced = false;
    }
    // A write-error sense on the row's opcode; for transport rows the command fails with EIO
    // instead of CHECK CONDITION.
    Fault fault = Fault::senseOn(row.opcode, simdrive::sense::kWriteError, 1, 0);
    if (row.transport) {
        fault.action = FaultAction::Transport;
        fault.error = EIO;
    }
    m_drive.drive().addFault(fault);
    // Cleared so that only reports from the step are searched.
    m_drive.sink.reports.clear();
    EXPECT_FALSE(row.step(medium, {m_session, track}));
    bool errorText = false;
    for (const std::string& text : m_drive.sink.plainTexts())
        errorText = errorText || text.rfind("SCSI_ERROR", 0) == 0;
    EXPECT_TRUE(errorText);
    // The failing step must not leave the drive locked.
    EXPECT_EQ(context->lockCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CdWritingFailures,
    testing::Values(FailureCase{"MmcCloseTrackFlush", "MMC-DVD-+RW", Profile::CdR, 0x35, false, closeTrack},
                    FailureCase{"MmcCloseTrackClose", "MMC-DVD-+RW", Profile::CdR, 0x5B, false, closeTrack},
                    FailureCase{"MmcFinishWriteFlush", "MMC-DVD-+RW", Profile::CdR, 0x35, false, finishWrite},
                    FailureCase{"MmcCloseSession", "MMC-DVD-+RW", Profile::CdR, 0x5B, false, closeSession},
                    FailureCase{"MmcBlankLost", "MMC-DVD-+RW", Profile::CdRw, 0xA1, true, quickErase},
                    FailureCase{"MmcWriterBlankLost", "MMCWDEF-DRV", Profile::CdRw, 0xA1, true, quickErase},
                    FailureCase{"RecorderCloseTrack", "CW-DRV", Profile::CdR, 0x35, false, closeTrack},
                    FailureCase{"RecorderFlushCache", "CW-DRV", Profile::CdR, 0x35, false, flushCache},
                    FailureCase{"RecorderFixation", "CW-DRV", Profile::CdR, 0x5B, false, closeSession},
                    FailureCase{"RecorderBlankLost", "CW-DRV", Profile::CdRw, 0xA1, true, quickErase}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drive_commands::test
