/*
 * Drives CDVDVideoFolderLayout with hand-made IFO streams and VOB sizes, then checks its return
 * values, error codes, state and the exact report lines the logger recorded. Disc describes one
 * manager and title set that fit together, and feed hands it to the layout in folder-walk order.
 * Each table-driven test changes one thing in a Disc or an IFO to pin one failure to its code.
 * Start sectors read back through getStartSector show where each file lands, with -1 for anything
 * not placed.
 */
#include "disc_filesystems/dvdvideo/CDVDVideoFolderLayout.h"

#include <gtest/gtest.h>

#include <functional>

#include "dvdTestSupport.h"

using namespace dvdtest;

namespace {

constexpr int32_t kIfo = CDVDVideoFolderLayout::kIfo;
constexpr int32_t kVob = CDVDVideoFolderLayout::kVob;
constexpr int32_t kBup = CDVDVideoFolderLayout::kBup;

// One video manager and one title set that fit together:
// VMG: IFO 0-1, menu VOB 2-4, BUP 18-19 (set of 20 sectors);
// VTS 1 at 20: IFO 20, menu VOB 21-22, title VOBs 23-27 and 28-31, BUP 32.
struct Disc {
    // The arguments are structure sectors, set sectors, menu start, title set count and the title
    // table. A set of 20 with a two-sector IFO is what puts the backup at 18.
    Bytes vmg = makeVmgIfo(2, 20, 2, 1, {{1, 20}});
    bool vmgBackup = true;
    int32_t vmgMenuSectors = 3;
    bool vmgMenuVob = true;
    // A one-sector IFO in a 13-sector set, with the menu at relative sector 1 and the titles at 3.
    // Placed at 20, the set covers sectors 20 to 32.
    Bytes vts = makeVtsIfo(1, 13, 1, 3);
    bool feedVts = true;
    bool vtsBackup = true;
    int32_t vtsMenuSectors = 2;
    // Title VOB sizes in sectors. Since 3 + 5 + 4 = 12, the backup starts at relative sector 12,
    // which the good-folder test sees logged as "next title vob start 0 / 12".
    std::vector<int32_t> titleVobs = {5, 4};
};

// The manager is fed first and title set 1 after it, and each IFO stream is released right after
// parseIfo. The title set's VOB sizes are fed even when its IFO is left out.
void feed(CDVDVideoFolderLayout& layout, const Disc& disc) {
    StreamHolder vmg(disc.vmg);
    layout.parseIfo(0, vmg.stream);
    if (disc.vmgMenuVob)
        layout.setVobSize(0, 0, disc.vmgMenuSectors);
    if (disc.vmgBackup)
        layout.markBackupPresent(0);
    if (disc.feedVts) {
        StreamHolder vts(disc.vts);
        layout.parseIfo(1, vts.stream);
    }
    layout.setVobSize(1, 0, disc.vtsMenuSectors);
    for (size_t p = 0; p < disc.titleVobs.size(); ++p)
        layout.setVobSize(1, static_cast<int32_t>(p + 1), disc.titleVobs[p]);
    if (disc.vtsBackup)
        layout.markBackupPresent(1);
}

TEST(CDVDVideoFolderLayoutTest, FileNamesAreClassified) {
    struct Case {
        const char* name;
        bool accepted;
        int32_t kind, titleSet, part;
    };
    // The -7 sentinel shows that manager names leave part untouched. The table keeps the current
    // answers where the two name forms differ: an extra suffix letter is refused after VIDEO_TS
    // but accepted after a VTS part, and a lower-case prefix is accepted only for VIDEO_TS.
    const Case cases[] = {
        {"VIDEO_TS.IFO", true, kIfo, 0, -7},
        {"video_ts.ifo", true, kIfo, 0, -7},
        {"VIDEO_TS.VOB", true, kVob, 0, -7},
        {"Video_Ts.Bup", true, kBup, 0, -7},
        {"VIDEO_TS.IFOX", false, 0, 0, 0},
        {"VIDEO_TS", false, 0, 0, 0},
        {"VTS_01_0.ifo", true, kIfo, 1, 0},
        {"VTS_01_0.IFO", true, kIfo, 1, 0},
        {"VTS_99_9.VOB", true, kVob, 99, 9},
        {"VTS_12_3.bup", true, kBup, 12, 3},
        {"VTS_01_1.VOBX", true, kVob, 1, 1},
        {"VTS_00_0.IFO", false, 0, 0, 0},
        {"VTS_100_0.IFO", false, 0, 0, 0},
        {"VTS_01_0.TXT", false, 0, 0, 0},
        {"VTS_01_0.IF", false, 0, 0, 0},
        {"VTS_01_.IFO", false, 0, 0, 0},
        {"vts_01_0.IFO", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t kind = -7, titleSet = -7, part = -7;
        EXPECT_EQ(CDVDVideoFolderLayout::parseFileName(c.name, &kind, &titleSet, &part), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(titleSet, c.titleSet);
            EXPECT_EQ(part, c.part);
        }
    }
    // Null out-pointers are allowed; a null name is refused.
    EXPECT_TRUE(CDVDVideoFolderLayout::parseFileName("VTS_02_1.VOB", nullptr, nullptr, nullptr));
    EXPECT_FALSE(CDVDVideoFolderLayout::parseFileName(nullptr, nullptr, nullptr, nullptr));
}

// Both helpers take the bytes by value, so each case edits its own copy of a built IFO.
Bytes withByte(Bytes bytes, size_t at, uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

Bytes truncated(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(CDVDVideoFolderLayoutTest, InformationFilesParseOrFailWithTheirCode) {
    struct Case {
        const char* what;
        int32_t titleSet;
        Bytes ifo;
        int32_t code;
        const char* errorLine;
    };
    const Bytes goodVmg = makeVmgIfo(2, 20, 2, 1, {{1, 20}});
    // Each case parses one IFO into a fresh layout; a code of 0 means parseIfo succeeds and no
    // error line may appear. Traced: 300 structure sectors plus two zero sectors pass, but a 1 at
    // byte 300 * 2048 + 4095, inside the padding, gives -97. A table at sector 2 of a two-sector
    // file skips exactly to the end and then cannot read its 8-byte header. 0xFF at byte 2048 is
    // the high byte of the title count and asks for over 65000 records.
    const Case cases[] = {
        {"title set", 1, makeVtsIfo(1, 13, 1, 3), 0, nullptr},
        {"zero padding", 1, makeVtsIfo(300, 400, 0, 0, 2), 0, nullptr},
        {"non-zero padding", 1, withByte(makeVtsIfo(300, 400, 0, 0, 2), 300 * 2048 + 4095, 1), -97,
         "ifo stream size not correct (size/streamsize) 300 / 302"},
        {"structure of 301", 1, makeVtsIfo(301, 400, 0, 0), -102, "ifo size not correct 301"},
        {"shorter than a sector", 1, truncated(makeVtsIfo(1, 13, 1, 3), 2047), -103, "could not read stream"},
        {"empty", 1, Bytes{}, -103, "could not read stream"},
        {"wrong identifier", 1, withByte(makeVtsIfo(1, 13, 1, 3), 11, 'G'), -102, "incorrect file type"},
        {"manager identifier in a title set", 1, goodVmg, -102, "incorrect file type"},
        {"stream shorter than structure", 1, truncated(makeVtsIfo(3, 13, 0, 0), 2 * 2048), -102,
         "ifo size not correct (filesize < structsize) 2 / 3"},
        {"menu start inside the IFO", 1, makeVtsIfo(2, 13, 1, 3), -102, "start sector of menu vob incorrect 1"},
        {"menu start behind the set", 1, makeVtsIfo(1, 13, 14, 0), -102, "start sector of menu vob incorrect 14"},
        {"title start before menu", 1, makeVtsIfo(1, 13, 5, 3), -102, "start sector of title vob incorrect 3"},
        {"title start behind the set", 1, makeVtsIfo(1, 13, 1, 14), -102, "start sector of title vob incorrect 14"},
        {"set size overflows", 1, makeVtsIfo(1, 0, 0, 0), -102, "ifo size not correct 4294967296"},
        {"manager", 0, goodVmg, 0, nullptr},
        {"manager with title set identifier", 0, makeVtsIfo(1, 13, 1, 3), -102, "incorrect file type"},
        {"manager menu start inside IFO", 0, makeVmgIfo(2, 20, 1, 1, {{1, 20}}), -102,
         "start sector of menu vob incorrect 1"},
        {"table behind the stream", 0, makeVmgIfo(2, 20, 2, 1, {{1, 20}}, 5), -103,
         "incorrect play map tapble location 5"},
        {"table at sector 0", 0, makeVmgIfo(2, 20, 2, 1, {{1, 20}}, 0), -103, "incorrect play map tapble location 0"},
        {"table header behind the stream", 0, makeVmgIfo(2, 20, 2, 1, {{1, 20}}, 2), -103,
         "can not read play map table location"},
        {"title records cut off", 0, withByte(goodVmg, 2048, 0xFF), -103, "can not read title play maps"},
        {"title set without start", 0, makeVmgIfo(2, 20, 2, 2, {{1, 20}}), -98, "start sector of titleset zero 1"},
        {"title set with zero start", 0, makeVmgIfo(2, 20, 2, 1, {{1, 0}}), -98, "start sector of titleset zero 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingLogger logger;
        CDVDVideoFolderLayout layout(&logger);
        StreamHolder holder(c.ifo);
        EXPECT_EQ(layout.parseIfo(c.titleSet, holder.stream), c.code == 0);
        EXPECT_EQ(layout.getIfoError(c.titleSet), c.code);
        if (c.errorLine) {
            EXPECT_TRUE(logger.hasError(c.errorLine)) << (logger.errors.empty() ? "" : logger.errors.back());
        } else {
            EXPECT_TRUE(logger.errors.empty()) << logger.errors.front();
        }
    }
}

// Padding is reported as info lines, not errors, and the stream must come back at position 0.
TEST(CDVDVideoFolderLayoutTest, ZeroPaddingIsReportedAndThePositionKept) {
    CRecordingLogger logger;
    CDVDVideoFolderLayout layout(&logger);
    StreamHolder holder(makeVtsIfo(300, 400, 0, 0, 2));
    ASSERT_TRUE(layout.parseIfo(1, holder.stream));
    EXPECT_TRUE(logger.hasInfo("ifo stream size not correct (size/streamsize), checking possible zero padding 300 / 302"));
    EXPECT_TRUE(logger.hasInfo("ifo stream size not correct - stream has zero padding"));
    EXPECT_EQ(holder.stream->GetPosition(), 0);
}

TEST(CDVDVideoFolderLayoutTest, ManagerStreamIsRewoundAfterParsing) {
    CDVDVideoFolderLayout layout;
    StreamHolder holder(makeVmgIfo(2, 20, 2, 1, {{1, 20}}));
    ASSERT_TRUE(layout.parseIfo(0, holder.stream));
    EXPECT_EQ(holder.stream->GetPosition(), 0);
}

// The expected table follows the Disc layout. VOB part 3 and title set 2 were never fed and answer
// -1, and the end sector 33 is the title set start 20 plus its 13 sectors.
TEST(CDVDVideoFolderLayoutTest, GoodFolderIsPlacedSectorBySector) {
    CRecordingLogger logger;
    CDVDVideoFolderLayout layout(&logger);
    feed(layout, Disc{});
    ASSERT_TRUE(layout.check()) << (logger.errors.empty() ? "" : logger.errors.back());
    EXPECT_EQ(layout.getState(), 1);
    EXPECT_EQ(layout.getErrorCode(), 0);
    EXPECT_EQ(layout.getTitleSetCount(), 1);
    struct Expected {
        int32_t kind, titleSet, part, start;
    };
    const Expected expected[] = {
        {kIfo, 0, 0, 0},  {kVob, 0, 0, 2},  {kBup, 0, 0, 18}, {kIfo, 1, 0, 20}, {kVob, 1, 0, 21},
        {kVob, 1, 1, 23}, {kVob, 1, 2, 28}, {kBup, 1, 0, 32}, {kVob, 1, 3, -1}, {kIfo, 2, 0, -1},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(layout.getStartSector(e.kind, e.titleSet, e.part), e.start)
            << e.kind << " " << e.titleSet << " " << e.part;
    EXPECT_EQ(layout.getEndSector(), 33);
    EXPECT_TRUE(logger.hasInfo("title set start (i/start) 0 / 20"));
    EXPECT_TRUE(logger.hasInfo("next title vob start (i/start) 0 / 12"));
}

TEST(CDVDVideoFolderLayoutTest, CheckFailsWithTheCodeAndStateOfTheFault) {
    struct Case {
        const char* what;
        std::function<void(Disc&)> change;
        int32_t code;
        int32_t state;
        const char* errorLine;
    };
    // Traced numbers: a set of 3 is below the two IFO plus two backup sectors. A menu of 17 gives
    // 2 + 17 + 2 = 21, over 20. A 3-sector menu at 17 ends at 20, past the backup at 18. A set of
    // 17 puts the backup at 15. A title set at 19 starts inside the 20-sector manager. Title VOBs
    // of 5 and 5 end at relative 13, past the backup at 12. A 3-sector menu at 21 ends at 24, past
    // the title start 23.
    const Case cases[] = {
        {"all well", [](Disc&) {}, 0, 1, nullptr},
        {"no manager backup", [](Disc& d) { d.vmgBackup = false; }, -106, 0, "bup file missing for main ifo"},
        {"no title set backup", [](Disc& d) { d.vtsBackup = false; }, -105, -1, "bup file missing for ifo: 0"},
        {"title set not parsed", [](Disc& d) { d.feedVts = false; }, -106, -1, "ifo not parsed"},
        {"manager not parsed", [](Disc& d) { d.vmg = truncated(d.vmg, 100); }, -103, -1, "ifo parse error"},
        {"more title sets declared", [](Disc& d) { d.vmg = makeVmgIfo(2, 20, 2, 2, {{1, 20}, {2, 40}}); }, -106, 0,
         "videots not parsed"},
        {"manager smaller than IFO and backup", [](Disc& d) { d.vmg = makeVmgIfo(2, 3, 2, 1, {{1, 20}}); }, -99, 0,
         "colliding vmg size - ifo and bup bigger than vmg file size"},
        {"menu VOB too big", [](Disc& d) { d.vmgMenuSectors = 17; }, -99, 0,
         "colliding vmg size - ifo, vob and bup bigger than vmg file size"},
        {"menu VOB runs into backup", [](Disc& d) { d.vmg = makeVmgIfo(2, 20, 17, 1, {{1, 20}}); }, -99, 0,
         "colliding vmg size - vob position, size and bup bigger than vmg file size"},
        {"backup at sector 15", [](Disc& d) { d.vmg = makeVmgIfo(2, 17, 2, 1, {{1, 20}}); }, -96, 0,
         "missing 32k Offset"},
        {"manager overlaps title set", [](Disc& d) { d.vmg = makeVmgIfo(2, 20, 2, 1, {{1, 19}}); }, -95, 0,
         "vmg size collides title set start"},
        {"title VOBs behind backup", [](Disc& d) { d.titleVobs = {5, 5}; }, -101, 0, "bup start collides with vob"},
        {"menu VOB overlaps title VOB", [](Disc& d) { d.vtsMenuSectors = 3; }, -101, 0,
         "vob start collides with prev vob (prevend/actualstart) 24 / 23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Disc disc;
        c.change(disc);
        CRecordingLogger logger;
        CDVDVideoFolderLayout layout(&logger);
        feed(layout, disc);
        EXPECT_EQ(layout.check(), c.code == 0);
        EXPECT_EQ(layout.getErrorCode(), c.code);
        EXPECT_EQ(layout.getState(), c.state);
        if (c.errorLine) {
            EXPECT_TRUE(logger.hasError(c.errorLine)) << (logger.errors.empty() ? "" : logger.errors.back());
        }
        // Faults with state 0 must leave nothing placed, so every start sector reads -1.
        if (c.state == 0) {
            for (int32_t kind : {kIfo, kVob, kBup})
                for (int32_t set : {0, 1})
                    EXPECT_EQ(layout.getStartSector(kind, set, 0), -1);
        }
    }
}

// A missing manager backup yields exactly these two error lines, in this order.
TEST(CDVDVideoFolderLayoutTest, MissingManagerBackupReportsBothLines) {
    CRecordingLogger logger;
    CDVDVideoFolderLayout layout(&logger);
    Disc disc;
    disc.vmgBackup = false;
    feed(layout, disc);
    ASSERT_FALSE(layout.check());
    ASSERT_EQ(logger.errors.size(), 2u);
    EXPECT_EQ(logger.errors[0], "bup file missing for main ifo");
    EXPECT_EQ(logger.errors[1], "videots not parsed");
}

// The log keeps the first record as read, while the layout places the set at the smallest start.
TEST(CDVDVideoFolderLayoutTest, TitleSetNamedTwiceKeepsTheSmallerStart) {
    CRecordingLogger logger;
    CDVDVideoFolderLayout layout(&logger);
    Disc disc;
    disc.vmg = makeVmgIfo(2, 20, 2, 1, {{1, 30}, {1, 20}, {1, 25}});
    feed(layout, disc);
    ASSERT_TRUE(layout.check());
    EXPECT_EQ(layout.getStartSector(kIfo, 1, 0), 20);
    EXPECT_TRUE(logger.hasInfo("Titleinfo (number/loc) 0 / 30"));
}

// Set 3 after set 1 skips set 2, so every feeding call refuses it. The refusal is logged as
// "invalid titleset size 1 / 2" and counts as a layout error, not an IFO error. Set 2 is still
// accepted afterwards as the next set.
TEST(CDVDVideoFolderLayoutTest, TitleSetsAreCreatedOnlyInOrder) {
    CRecordingLogger logger;
    CDVDVideoFolderLayout layout(&logger);
    StreamHolder vts(makeVtsIfo(1, 13, 1, 3));
    ASSERT_TRUE(layout.parseIfo(1, vts.stream));
    EXPECT_FALSE(layout.setVobSize(3, 1, 10));
    EXPECT_FALSE(layout.parseIfo(3, vts.stream));
    EXPECT_FALSE(layout.markBackupPresent(3));
    EXPECT_TRUE(logger.hasError("invalid titleset size 1 / 2"));
    EXPECT_EQ(layout.getErrorCode(), -106);
    EXPECT_EQ(layout.getState(), -1);
    EXPECT_EQ(layout.getIfoError(1), 0);
    EXPECT_TRUE(layout.setVobSize(2, 0, 1));
    EXPECT_EQ(layout.getIfoError(2), 0);
}

// Part 10, part -1, a negative size and set -1 are refused. A null stream for the manager is
// refused and recorded as IFO error -103.
TEST(CDVDVideoFolderLayoutTest, CallerValuesOutOfRangeAreRefused) {
    CDVDVideoFolderLayout layout;
    EXPECT_FALSE(layout.setVobSize(1, 10, 5));
    EXPECT_FALSE(layout.setVobSize(1, -1, 5));
    EXPECT_FALSE(layout.setVobSize(1, 1, -5));
    EXPECT_FALSE(layout.setVobSize(-1, 0, 5));
    EXPECT_FALSE(layout.parseIfo(-1, nullptr));
    EXPECT_FALSE(layout.parseIfo(0, nullptr));
    EXPECT_EQ(layout.getIfoError(0), -103);
}

// A zero-sized part 3 after the real title VOBs is not placed and does not move the end sector.
TEST(CDVDVideoFolderLayoutTest, TrailingEmptyTitleVobsAreDropped) {
    CDVDVideoFolderLayout layout;
    Disc disc;
    disc.titleVobs = {5, 4, 0};
    feed(layout, disc);
    ASSERT_TRUE(layout.check());
    EXPECT_EQ(layout.getStartSector(kVob, 1, 3), -1);
    EXPECT_EQ(layout.getEndSector(), 33);
}

// With no title sets the manager is placed alone: the backup sits at 20 - 2 = 18 and the end is
// 20.
TEST(CDVDVideoFolderLayoutTest, ManagerWithoutTitleSetsIsPlaced) {
    CDVDVideoFolderLayout layout;
    StreamHolder vmg(makeVmgIfo(2, 20, 2, 0, {}));
    ASSERT_TRUE(layout.parseIfo(0, vmg.stream));
    layout.markBackupPresent(0);
    ASSERT_TRUE(layout.check());
    EXPECT_EQ(layout.getStartSector(kBup, 0, 0), 18);
    EXPECT_EQ(layout.getEndSector(), 20);
}

}  // namespace
