// GetDiscInfo of the writer and the reader drivers on simulated media whose
// medium.json the test writes, and on drives whose replies are hostile.

#include <gtest/gtest.h>

#include <functional>

#include "drive_commands/driver_layer/CCDInfo_Impl.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "scriptedReplies.h"
#include "simdrive/Medium.h"
#include "simdriveTracks.h"

namespace drive_commands::test {
namespace {

using crvspti::test::ScriptedCommand;
using simdrive::Profile;

// Runs GetDiscInfo through a driver's descriptor operations and checks the ICDInfo it returns. The
// writer (MMC-DVD-+RW), reader (MMCRDEF-DRV) and SCSI-2 (SCIRDEF-DRV) drivers run on simulated
// media. Hostile tests use scripted drives and injected malformed replies. The medium tests follow
// one order: create the medium, shape its state, commit it, insert it, clear unit attention, open
// the driver, then call GetDiscInfo with a flag mask. Each returned ICDInfo is released by the
// test, and a clone is released on its own.
constexpr int32_t kAllInfo = 0x01 | 0x04 | 0x08 | 0x10 | 0x20 | 0x40 | 0x80 | 0x400;

struct MediumRow {
    const char* name;
    Profile profile;
    std::function<void(simdrive::MediumState&)> shape;
    int32_t flags;
    int32_t discType;
    int32_t trackCount;
    int32_t tocCount;
    int32_t cdTextCount;
    int64_t valueA;
    int32_t layerCount;
    // The next writable address of the invisible track; -1: not checked.
    int32_t nextWritable = -1;
};

// A random-access medium formatted over its whole capacity.
void formatWhole(simdrive::MediumState& state) {
    state.formatting.formatted = true;
    state.formatting.blocks = state.capacity;
}

// Closed sessions and the open (or still empty) one a writable disc has.
size_t expectedSessions(const simdrive::MediumState& state) {
    // A blank disc counts as one session. Otherwise one more is added for the open session, unless
    // the disc is finalized or its last session is still open. For example, one closed session
    // that is not finalized gives 2, while an open growing session gives 1.
    if (state.sessions.empty())
        return 1;
    return state.sessions.size() + (state.finalized || !state.sessions.back().closed ? 0 : 1);
}

class WriterDiscInfoTest : public testing::TestWithParam<MediumRow> {
protected:
    vlmx::ICDInfo* discInfo(const MediumRow& row) {
        auto medium = simdrive::Medium::create(m_drive.root("medium"), row.profile);
        simdrive::MediumState state = medium->state();
        if (row.shape)
            row.shape(state);
        medium->commit(state);
        // The shaped state is kept so later checks can compare the records with the tracks and
        // formatting that were committed.
        m_state = state;
        m_drive.drive().insert(std::move(medium));
        m_drive.clearUnitAttention();
        DriveContext* context = m_drive.open("MMC-DVD-+RW");
        return context ? context->descriptor->operations.GetDiscInfo(context, row.flags) : nullptr;
    }

    OpenedDriveFixture m_drive;
    simdrive::MediumState m_state;
};

TEST_P(WriterDiscInfoTest, AnswersWhatTheMediumHolds) {
    const MediumRow& row = GetParam();
    vlmx::ICDInfo* info = discInfo(row);
    // On failure the sink's plain texts are reported, so the reason for a null answer shows in the
    // test output.
    if (!info) {
        for (const auto& text : m_drive.sink.plainTexts())
            ADD_FAILURE() << text;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getDiscType(), row.discType);
    EXPECT_EQ(info->getTrackCount(), row.trackCount);
    EXPECT_EQ(info->getTocCount(), row.tocCount);
    EXPECT_EQ(info->getCdTextCount(), row.cdTextCount);
    EXPECT_EQ(info->getValueA(), row.valueA);
    EXPECT_EQ(info->getLayerCount(), row.layerCount);
    const uint8_t* discInformation = info->getDiscInformation();
    ASSERT_NE(discInformation, nullptr);
    // Byte 4 of the disc information block must equal the session count worked out from the
    // committed state.
    EXPECT_EQ(discInformation[4], expectedSessions(m_state));
    int32_t recorded = 0;
    for (const simdrive::Session& session : m_state.sessions)
        recorded += static_cast<int32_t>(session.tracks.size());
    const uint8_t* records = info->getTrackRecords();
    // Each track record is 34 bytes long. The last record is skipped by i + 1 < count, and only
    // tracks the medium recorded are compared. Byte 2 holds the track number, offset 8 the
    // big-endian start and offset 24 the size.
    for (int32_t i = 0; records && i + 1 < info->getTrackCount() && i < recorded; ++i) {
        const uint8_t* record = records + i * 34;
        EXPECT_EQ(record[2], i + 1);
        const simdrive::Track* expected = nullptr;
        for (const simdrive::Session& session : m_state.sessions) {
            for (const simdrive::Track& t : session.tracks) {
                if (t.number == i + 1)
                    expected = &t;
            }
        }
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(ReadBigEndian32(record + 8), expected->start) << row.name << " track " << i + 1;
        // An open track is compared by its recorded blocks, since its planned size is not final
        // yet.
        const int64_t size = expected->closed ? expected->size : expected->recorded;
        EXPECT_EQ(ReadBigEndian32(record + 24), size) << row.name << " track " << i + 1;
    }
    if (row.nextWritable >= 0) {
        ASSERT_NE(records, nullptr);
        // The next writable address is read at offset 12 of the last, invisible record. For
        // AppendableCdRw it is 1000 + 6750 + 4500 + 150 = 12400.
        const uint8_t* invisible = records + (info->getTrackCount() - 1) * 34;
        EXPECT_EQ(ReadBigEndian32(invisible + 12), row.nextWritable);
    }
    if (row.discType == 16) {
        // For discType 16 the capacity is one block less than the formatted block count.
        EXPECT_EQ(info->getCapacity(), m_state.formatting.blocks - 1);
    }
    if (row.layerCount > 0 && m_state.layers > 1) {
        EXPECT_EQ(info->getLayerSize(0), m_state.layerZeroSize());
    }
    const auto reports = m_drive.sink.reports;
    // Every successful scan must have sent a report with code 7 and phase 0.
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [&](const RecordingSink::Report& report) {
        return report.code == 7 && report.phase == 0;
    }));
    // The clone must still answer after the original is released, so the two are released
    // separately.
    vlmx::ICDInfo* clone = info->Clone();
    ASSERT_NE(clone, nullptr);
    info->Release();
    EXPECT_EQ(clone->getTrackCount(), row.trackCount);
    clone->Release();
}

INSTANTIATE_TEST_SUITE_P(
    SimulatedMedia, WriterDiscInfoTest,
    testing::Values(
        MediumRow{"BlankCdR", Profile::CdR, nullptr, 0x10, 1, 1, 0, 0, 0, 0, 0},
        MediumRow{"ClosedTwoSessionCdWithCdText", Profile::CdR,
                  [](simdrive::MediumState& s) {
                      s.sessions = {{1, true, {closedTrack(1, 0, 20000, true)}}, {2, true, {closedTrack(2, 31400, 5000)}}};
                      s.finalized = true;
                      s.cdText.assign(36, 0x80);
                  },
                  kAllInfo, 1, 3, 3, 2, 0, 1},
        MediumRow{"AppendableCdRw", Profile::CdRw,
                  [](simdrive::MediumState& s) { s.sessions = {{1, true, {closedTrack(1, 0, 1000)}}}; }, 0x1C, 2, 2,
                  2, 0, 0, 0, 1000 + 6750 + 4500 + 150},
        MediumRow{"BlankDvdPlusR", Profile::DvdPlusR, nullptr, 0x10, 6, 1, 0, 0, 524288, 0, 0},
        MediumRow{"AppendableDvdPlusR", Profile::DvdPlusR,
                  [](simdrive::MediumState& s) { s.sessions = {{1, true, {closedTrack(1, 0, 4096)}}}; }, 0x1C, 6, 2, 2,
                  0, 524288, 0},
        MediumRow{"DvdPlusRDualLayer", Profile::DvdPlusRDualLayer,
                  [](simdrive::MediumState& s) { s.sessions = {{1, true, {closedTrack(1, 0, 4096)}}}; }, 0x41C, 9, 2,
                  2, 0, 524288, 2},
        MediumRow{"IncompleteDvdMinusR", Profile::DvdMinusR,
                  [](simdrive::MediumState& s) {
                      // A growing track has 3008 blocks recorded and is still open, inside a
                      // session that is open too.
                      simdrive::Track growing = closedTrack(1, 0, 0);
                      growing.recorded = 3008;
                      growing.closed = false;
                      s.sessions = {{1, false, {growing}}};
                  },
                  0x10, 5, 2, 0, 0, 0, 0},
        MediumRow{"DvdMinusRwRestrictedOverwrite", Profile::DvdMinusRwRestricted, formatWhole, 0x20, 10, 0, 0, 0, 0,
                  0},
        MediumRow{"FormattedBdRe", Profile::BdRe, formatWhole, 0x420, 16, 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<MediumRow>& info) { return std::string(info.param.name); });

// A scripted drive with a disc of the profile: every feature asked for is
// current, the DVD book type is DVD-ROM and the TOC holds one data track.
void answerAsDisc(ScriptedReplies& drive, uint8_t profile) {
    // Commands 0x00 and 0x1E succeed with no data.
    drive.on(0x00, ScriptedReplies::Bytes{});
    drive.on(0x1E, ScriptedReplies::Bytes{});
    // The 0x46 reply carries the one-byte profile at offset 7 and echoes the requested feature
    // code from CDB bytes 2 and 3. Byte 10 set to 0x01 marks that feature current.
    drive.on(0x46, [profile](const ScriptedCommand& command) {
        ScriptedReplies::Bytes configuration(16, 0);
        configuration[3] = 12;
        configuration[7] = profile;
        configuration[8] = command.cdb[2];
        configuration[9] = command.cdb[3];
        configuration[10] = 0x01;
        configuration[11] = 4;
        return configuration;
    });
    // An all-zero 0xAD structure leaves the book byte at 0.
    drive.on(0xAD, withLength16(2050, ScriptedReplies::Bytes(2050, 0)));
    // The TOC covers track 1 to track 1 with a single entry of control 0x14 at address 0.
    drive.on(0x43, withLength16(10, {1, 1, 0, 0x14, 1, 0, 0, 0, 0, 0}));
    drive.on(0x52, withLength16(32, ScriptedReplies::Bytes(32, 0)));
}

// A disc information block of one session whose tracks run from first to
// last.
ScriptedReplies::Bytes discInformation(uint8_t status, uint8_t first, uint16_t last) {
    // The status goes in byte 2 and the first track in byte 3, and bytes 4 and 5 are set to 1. The
    // last track is split, with its low byte in byte 6 and its high byte in byte 11. For example,
    // 0xFFFF puts 0xFF in both.
    ScriptedReplies::Bytes info = withLength16(32, ScriptedReplies::Bytes(32, 0));
    info[2] = status;
    info[3] = first;
    info[4] = 1;
    info[5] = 1;
    info[6] = static_cast<uint8_t>(last);
    info[11] = static_cast<uint8_t>(last >> 8);
    return info;
}

// Code -91 with phase 1 is the report expected whenever GetDiscInfo refuses a disc.
bool reportedDiscError(ScriptedReplies& drive) {
    const auto reports = drive.sink().reports;
    return std::any_of(reports.begin(), reports.end(),
                       [](const RecordingSink::Report& report) { return report.code == -91 && report.phase == 1; });
}

// A DVD-ROM whose disc information shows no session cannot be described.
TEST(DiscInfoHostileTest, DvdRomWithoutSessionsIsNull) {
    ScriptedReplies drive;
    DriveContext* context = drive.open();
    ASSERT_NE(context, nullptr);
    answerAsDisc(drive, 0x10);
    // Byte 4 of this block is 0, so the disc shows no session at all.
    drive.on(0x51, withLength16(32, ScriptedReplies::Bytes{0x0E, 1, 0, 0, 0, 0, 0x20}));
    EXPECT_EQ(context->descriptor->operations.GetDiscInfo(context, 0x10), nullptr);
    EXPECT_TRUE(reportedDiscError(drive));
}

// A TOC of 200 tracks on a CD of one track is refused before its tracks are
// asked for, by either form.
TEST(DiscInfoHostileTest, ATocLongerThanACdCanHoldIsRefused) {
    for (const char* driver : {"MMC-DVD-+RW", "MMCRDEF-DRV"}) {
        SCOPED_TRACE(driver);
        ScriptedReplies drive;
        DriveContext* context = drive.open(driver);
        ASSERT_NE(context, nullptr);
        answerAsDisc(drive, 0x09);
        drive.on(0x51, discInformation(0x0E, 1, 1));
        // The TOC header claims tracks 1 to 200, followed by 200 entries and then the 0xAA entry,
        // while the disc information names only track 1.
        ScriptedReplies::Bytes toc = withLength16(2 + 201 * 8, {1, 200});
        for (int i = 0; i < 201; ++i)
            toc.insert(toc.end(), {0, 0x14, static_cast<uint8_t>(i < 200 ? i + 1 : 0xAA), 0, 0, 0, 0, 0});
        drive.on(0x43, toc);
        EXPECT_EQ(context->descriptor->operations.GetDiscInfo(context, 0x10), nullptr);
        EXPECT_TRUE(reportedDiscError(drive));
        // Fewer than 30 logged commands shows that the scan stopped before it asked for each
        // track.
        EXPECT_LT(drive.log().size(), 30u);
    }
}

// A profile no DiscType has (HD DVD-RW DL) describes an unknown disc.
TEST(DiscInfoHostileTest, AnUnknownProfileGivesAnUnknownDisc) {
    ScriptedReplies drive;
    DriveContext* context = drive.open();
    ASSERT_NE(context, nullptr);
    answerAsDisc(drive, 0x53);
    drive.on(0x51, discInformation(0x0E, 1, 1));
    // Even with an unknown profile there are 2 records, one for the TOC's data track and one for
    // the invisible track.
    vlmx::ICDInfo* disc = context->descriptor->operations.GetDiscInfo(context, 0x13D);
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->getDiscType(), -1);
    EXPECT_STREQ(disc->getMediumName(), "UNKNOWN");
    EXPECT_EQ(disc->getTrackCount(), 2);
    disc->Release();
}

// Disc information announcing tracks 1 to 65535 (or first above last) is
// refused before anything is allocated for them.
TEST(DiscInfoHostileTest, ImpossibleTrackRangesAreRefused) {
    // The ranges are tracks 1 to 65535, first track 5 above last track 2, and tracks 1 to 100.
    // Each is refused by both drivers with the same error report, well before any per-track
    // commands.
    for (const auto& range : std::vector<std::pair<uint8_t, uint16_t>>{{1, 0xFFFF}, {5, 2}, {1, 100}}) {
        for (const char* driver : {"MMC-DVD-+RW", "MMCRDEF-DRV"}) {
            SCOPED_TRACE(driver);
            ScriptedReplies drive;
            DriveContext* context = drive.open(driver);
            ASSERT_NE(context, nullptr);
            answerAsDisc(drive, 0x09);
            drive.on(0x51, discInformation(0x01, range.first, range.second));
            EXPECT_EQ(context->descriptor->operations.GetDiscInfo(context, 0x10), nullptr);
            EXPECT_TRUE(reportedDiscError(drive));
            EXPECT_LT(drive.log().size(), 30u);
        }
    }
}

// The simulator's malformed replies on every command of the scan: the
// answer may be null or shortened, never a crash or an over-read.
TEST(DiscInfoHostileTest, MalformedRepliesAreSurvived) {
    using simdrive::Malformation;
    // The loops make 7 opcodes × 4 malformations × 2 drivers = 56 scans, each on a fresh fixture
    // with its own two-track CD-R.
    for (uint8_t opcode : {0x43, 0x46, 0x51, 0x52, 0x5A, 0xAD, 0x25}) {
        for (Malformation kind : {Malformation::DeclaredLengthTooLarge, Malformation::LengthOverrun,
                                  Malformation::ZeroLength, Malformation::ShortTransfer}) {
            for (const char* driver : {"MMC-DVD-+RW", "MMCRDEF-DRV"}) {
                OpenedDriveFixture fixture;
                auto medium = simdrive::Medium::create(fixture.root("medium"), Profile::CdR);
                simdrive::MediumState state = medium->state();
                state.sessions = {{1, true, {closedTrack(1, 0, 20000, true), closedTrack(2, 20000, 5000)}}};
                state.cdText.assign(36, 0x80);
                medium->commit(state);
                fixture.drive().insert(std::move(medium));
                fixture.clearUnitAttention();
                DriveContext* context = fixture.open(driver);
                ASSERT_NE(context, nullptr);
                fixture.drive().addFault(simdrive::Fault::malformedOn(opcode, kind, 1, 0));
                vlmx::ICDInfo* info = context->descriptor->operations.GetDiscInfo(context, kAllInfo);
                // A null answer is accepted here, but any answer that does come back may not claim
                // more than 100 tracks.
                if (info) {
                    EXPECT_LE(info->getTrackCount(), 100);
                    info->Release();
                }
            }
        }
    }
}


struct ReaderRow {
    const char* name;
    Profile profile;
    std::function<void(simdrive::MediumState&)> shape;
    int32_t flags;
    int32_t discType;
    // Start and size of each track record.
    std::vector<std::pair<int32_t, int32_t>> tracks;
    // The sessions the tracks were found in (the empty session of an
    // appendable disc holds none).
    int32_t sessions;
    int32_t cdTextCount;
};

class ReaderDiscInfoTest : public testing::TestWithParam<ReaderRow> {
protected:
    OpenedDriveFixture m_drive;
};

TEST_P(ReaderDiscInfoTest, BuildsTheTrackRecordsFromTheToc) {
    const ReaderRow& row = GetParam();
    auto medium = simdrive::Medium::create(m_drive.root("medium"), row.profile);
    simdrive::MediumState state = medium->state();
    if (row.shape)
        row.shape(state);
    medium->commit(state);
    m_drive.drive().insert(std::move(medium));
    m_drive.clearUnitAttention();
    DriveContext* context = m_drive.open("MMCRDEF-DRV");
    ASSERT_NE(context, nullptr);
    vlmx::ICDInfo* info = context->descriptor->operations.GetDiscInfo(context, row.flags);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getDiscType(), row.discType);
    // The reader has no invisible record, so the record count equals the number of TOC tracks.
    ASSERT_EQ(info->getTrackCount(), static_cast<int32_t>(row.tracks.size()));
    for (size_t i = 0; i < row.tracks.size(); ++i) {
        const uint8_t* record = info->getTrackRecords() + i * 34;
        EXPECT_EQ(ReadBigEndian32(record + 8), row.tracks[i].first) << i;
        EXPECT_EQ(ReadBigEndian32(record + 24), row.tracks[i].second) << i;
    }
    EXPECT_EQ(info->getDiscInformation()[4], row.sessions);
    EXPECT_EQ(info->getCdTextCount(), row.cdTextCount);
    info->Release();
}

INSTANTIATE_TEST_SUITE_P(
    SimulatedMedia, ReaderDiscInfoTest,
    testing::Values(
        ReaderRow{"BlankCdR", Profile::CdR, nullptr, 0x10, 1, {}, 1, 0},
        // The reader takes the first session's lead-out and the second's
        // lead-in out of the audio track: 31400 - 2 - 11250.
        ReaderRow{"ClosedTwoSessionCdWithCdText", Profile::CdR,
                  [](simdrive::MediumState& s) {
                      s.sessions = {{1, true, {closedTrack(1, 0, 20000, true)}}, {2, true, {closedTrack(2, 31400, 5000)}}};
                      s.finalized = true;
                      s.cdText.assign(36, 0x80);
                  },
                  0xDC, 1, {{0, 20148}, {31400, 4998}}, 2, 2},
        ReaderRow{"AppendableCdRw", Profile::CdRw,
                  [](simdrive::MediumState& s) {
                      s.sessions = {{1, true, {closedTrack(1, 0, 1000, true), closedTrack(2, 1000, 3000, true)}}};
                  },
                  0x1C, 2, {{0, 998}, {1000, 2998}}, 1, 0},
        ReaderRow{"AppendableDvdPlusR", Profile::DvdPlusR,
                  [](simdrive::MediumState& s) { s.sessions = {{1, true, {closedTrack(1, 0, 4096)}}}; }, 0x1C, 6,
                  {{0, 4096}}, 1, 0}),
    [](const testing::TestParamInfo<ReaderRow>& info) { return std::string(info.param.name); });


// Under the SCSI-2 reader every disc is a CD-ROM, and the Mode of a data
// track comes from reading it.
TEST(ScsiReaderDiscInfoTest, EveryDiscIsACdRom) {
    OpenedDriveFixture fixture;
    auto medium = simdrive::Medium::create(fixture.root("medium"), Profile::CdR);
    simdrive::MediumState state = medium->state();
    simdrive::Track data = closedTrack(2, 20000, 5000);
    data.dataMode = 2;
    // Track 1 is built with closedTrack's extra true argument, and track 2 is a data track with
    // dataMode 2 starting at 20000.
    state.sessions = {{1, true, {closedTrack(1, 0, 20000, true), data}}};
    state.finalized = true;
    medium->commit(state);
    fixture.drive().insert(std::move(medium));
    fixture.clearUnitAttention();
    DriveContext* context = fixture.open("SCIRDEF-DRV");
    ASSERT_NE(context, nullptr);
    vlmx::ICDInfo* info = context->descriptor->operations.GetDiscInfo(context, 0x1C);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getDiscType(), 0);
    EXPECT_STREQ(info->getMediumName(), "CD-ROM");
    ASSERT_EQ(info->getTrackCount(), 2);
    // The low nibble of record byte 6 is 0x0F for track 1 and 2 for track 2, which is the mode
    // read from the data track.
    EXPECT_EQ(info->getTrackRecords()[6] & 0x0F, 0x0F);
    // As with the MMC reader, the size of track 1 comes out 2 blocks short: 20000 becomes 19998.
    EXPECT_EQ(ReadBigEndian32(info->getTrackRecords() + 24), 19998);
    EXPECT_EQ(ReadBigEndian32(info->getTrackRecords() + 34 + 8), 20000);
    EXPECT_EQ(info->getTrackRecords()[34 + 6] & 0x0F, 2);
    info->Release();
}

}  // namespace
}  // namespace drive_commands::test
