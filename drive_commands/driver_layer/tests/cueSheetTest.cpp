// The cue sheet of a session written at once: entries per track kind and
// write kind, pregaps, and a session of 99 tracks with pregaps, which fills
// the sheet exactly.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "drive_commands/driver_layer/cueSheet.h"

namespace drive_commands {
namespace {

using Entry = std::array<uint8_t, 8>;

std::vector<Entry> entriesOf(const std::array<uint8_t, kCueSheetSize>& sheet, int32_t length) {
    std::vector<Entry> entries;
    for (int32_t at = 0; at + 8 <= length; at += 8) {
        Entry entry;
        std::copy_n(sheet.begin() + at, 8, entry.begin());
        entries.push_back(entry);
    }
    return entries;
}

CueTrack track(int32_t kind, int32_t number, int32_t start, int32_t length, int32_t pregap = 0, uint8_t control = 0,
               int32_t subKind = 0) {
    CueTrack t;
    t.kind = kind;
    t.subKind = subKind;
    t.control = control;
    t.number = number;
    t.start = start;
    t.length = length;
    t.pregap = pregap;
    return t;
}

struct CueCase {
    const char* name;
    int32_t writeKind;
    CueSession session;
    bool noControl;
    std::vector<Entry> expected;
};

class BuildCueSheetTest : public testing::TestWithParam<CueCase> {};

TEST_P(BuildCueSheetTest, BuildsTheEntries) {
    const CueCase& c = GetParam();
    std::array<uint8_t, kCueSheetSize> sheet;
    sheet.fill(0xEE);
    const int32_t length = BuildCueSheet(nullptr, c.writeKind, c.session, sheet.data(), c.noControl,
                                         kDataFormFromTrack, kDataFormFromTrack);
    EXPECT_EQ(length, static_cast<int32_t>(c.expected.size() * 8));
    EXPECT_EQ(entriesOf(sheet, length), c.expected);
    for (size_t at = static_cast<size_t>(length); at < sheet.size(); ++at)
        ASSERT_EQ(sheet[at], 0) << at;
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, BuildCueSheetTest,
    testing::Values(
        // One audio track with a 2-second pregap opening a kind-1 session.
        CueCase{"AudioWithPregap", 0, {1, {track(3, 1, 0, 1000, 150)}}, false,
                {{0x01, 0x00, 0, 0x01, 0, 0, 0, 0},
                 {0x01, 0x01, 0, 0x00, 0, 0, 0, 0},
                 {0x01, 0x01, 1, 0x00, 0, 0, 2, 0},
                 {0x01, 0xAA, 1, 0x01, 0, 0, 15, 25}}},
        // Raw audio (write kind 1): data form 0Ch.
        CueCase{"AudioRaw", 1, {0, {track(3, 1, 0, 750), track(3, 2, 750, 750, 150)}}, false,
                {{0x01, 0x00, 0, 0x01, 0, 0, 0, 0},
                 {0x01, 0x01, 1, 0x0C, 0, 0, 2, 0},
                 {0x01, 0x02, 0, 0x0C, 0, 0, 10, 0},
                 {0x01, 0x02, 1, 0x0C, 0, 0, 12, 0},
                 {0x01, 0xAA, 1, 0x01, 0, 0, 22, 0}}},
        // A Mode 1 data track: lead-in and lead-out 14h, the track 11h.
        CueCase{"Data", 0, {1, {track(1, 1, 0, 4500, 150, 4)}}, false,
                {{0x41, 0x00, 0, 0x14, 0, 0, 0, 0},
                 {0x41, 0x01, 0, 0x11, 0, 0, 0, 0},
                 {0x41, 0x01, 1, 0x11, 0, 0, 2, 0},
                 {0x41, 0xAA, 1, 0x14, 0, 1, 2, 0}}},
        // The no-CTL flag clears the CTL of the lead-in and lead-out only.
        CueCase{"DataNoControl", 4, {0, {track(1, 1, 0, 75, 0, 4)}}, true,
                {{0x01, 0x00, 0, 0x14, 0, 0, 0, 0},
                 {0x41, 0x01, 1, 0x10, 0, 0, 2, 0},
                 {0x01, 0xAA, 1, 0x14, 0, 0, 3, 0}}},
        // Mixed: XA Form 1 (sub-kind 11) then audio after a pregap; the
        // lead-out takes the last track's kind.
        CueCase{"Mixed", 2, {1, {track(2, 1, 0, 300, 150, 4, 11), track(3, 2, 450, 300, 150)}}, false,
                {{0x41, 0x00, 0, 0x24, 0, 0, 0, 0},
                 {0x41, 0x01, 0, 0x21, 0, 0, 0, 0},
                 {0x41, 0x01, 1, 0x21, 0, 0, 2, 0},
                 {0x01, 0x02, 0, 0x00, 0, 0, 6, 0},
                 {0x01, 0x02, 1, 0x00, 0, 0, 8, 0},
                 {0x41, 0xAA, 1, 0x01, 0, 0, 12, 0}}},
        // XA sub-kind 9 written raw.
        CueCase{"XaRaw", 3, {0, {track(2, 1, 0, 75, 0, 4, 9)}}, false,
                {{0x41, 0x00, 0, 0x24, 0, 0, 0, 0},
                 {0x41, 0x01, 1, 0x3D, 0, 0, 2, 0},
                 {0x41, 0xAA, 1, 0x24, 0, 0, 3, 0}}}),
    [](const testing::TestParamInfo<CueCase>& info) { return info.param.name; });

struct RefusedCase {
    int32_t writeKind;
    CueTrack track;
};

TEST(BuildCueSheetRefusalTest, AKindWithoutDataFormGivesNoSheet) {
    const RefusedCase cases[] = {
        {6, track(1, 1, 0, 75)},         // Mode 1 above write kind 5
        {5, track(2, 1, 0, 75, 0, 4, 11)},  // XA above 4
        {0, track(2, 1, 0, 75, 0, 4, 12)},  // an unknown XA sub-kind
        {5, track(3, 1, 0, 75)},         // audio above 4
        {0, track(4, 1, 0, 75)},         // a custom kind
    };
    for (const RefusedCase& c : cases) {
        std::array<uint8_t, kCueSheetSize> sheet{};
        EXPECT_EQ(BuildCueSheet(nullptr, c.writeKind, {0, {c.track}}, sheet.data(), false, kDataFormFromTrack,
                                kDataFormFromTrack),
                  0);
    }
    std::array<uint8_t, kCueSheetSize> sheet{};
    EXPECT_EQ(BuildCueSheet(nullptr, 0, {0, {}}, sheet.data(), false, kDataFormFromTrack, kDataFormFromTrack), 0);
}

CueSession audioSession(int32_t tracks) {
    CueSession session{1, {}};
    for (int32_t number = 1; number <= tracks; ++number)
        session.tracks.push_back(track(3, number, (number - 1) * 1000 + 150, 850, 150));
    return session;
}

// 99 tracks with pregaps: the lead-in, 198 track entries and the lead-out
// fill all 1600 bytes; the sheet of 800 bytes held only 49 such tracks.
TEST(BuildCueSheetRefusalTest, NinetyNineTracksWithPregapsFitAndAHundredDoNot) {
    std::array<uint8_t, kCueSheetSize + 8> sheet;
    sheet.fill(0xEE);
    EXPECT_EQ(BuildCueSheet(nullptr, 0, audioSession(99), sheet.data(), false, 0x01, 0x01), kCueSheetSize);
    EXPECT_EQ(sheet[kCueSheetSize - 8 + 1], 0xAA);
    EXPECT_EQ(sheet[kCueSheetSize], 0xEE);
    const std::vector<Entry> entries = entriesOf(*reinterpret_cast<std::array<uint8_t, kCueSheetSize>*>(sheet.data()),
                                                 kCueSheetSize);
    EXPECT_EQ(entries[197][1], 99);
    EXPECT_EQ(entries[197][2], 0);
    EXPECT_EQ(entries[198][2], 1);
    sheet.fill(0xEE);
    EXPECT_EQ(BuildCueSheet(nullptr, 0, audioSession(100), sheet.data(), false, 0x01, 0x01), 0);
    EXPECT_EQ(sheet[kCueSheetSize], 0xEE);
}

TEST(CloseFunctionTest, SessionModes) {
    EXPECT_EQ(CloseFunctionForSession(1), 0);
    EXPECT_EQ(CloseFunctionForSession(2), 0);
    EXPECT_EQ(CloseFunctionForSession(3), 4);
    EXPECT_EQ(CloseFunctionForSession(0), -1);
    EXPECT_EQ(CloseFunctionForSession(4), -1);
}

}  // namespace
}  // namespace drive_commands
