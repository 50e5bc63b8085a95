// Times, speed codes, speed lists, track entries and the disc layout.

#include <gtest/gtest.h>

#include <vector>

#include "drive_commands/recorder_library/discLayout.h"

namespace drive_commands::test {
namespace {

// Copies a zero-terminated list into a vector and stops at the first zero without copying it. A
// list whose first value is already zero gives an empty vector, which is how the tests below see
// that FixedSpeedList refused a factor.
std::vector<int32_t> listOf(const int32_t* list) {
    std::vector<int32_t> factors;
    for (; *list; ++list)
        factors.push_back(*list);
    return factors;
}

// Each pair is an input and its expected output. From factor to code, 1, 2 and 4 become 0, 1 and
// 2, while 6, 8 and 80 keep their value. Both 0 and 99 give 99, and negative or oversized values
// give -1. The unlisted 7 and 82 fall back to 2. The reverse table is not an inverse: codes 0 and
// 1 both give factor 2, and codes 7 and 82 give 6.
TEST(SpeedTest, FactorsAndCodesConvertByTheirTables) {
    const std::pair<int32_t, int32_t> toCode[] = {{0, 99}, {99, 99}, {1, 0}, {2, 1}, {4, 2}, {6, 6},
                                                  {8, 8},  {80, 80}, {82, 2}, {7, 2}, {-1, -1}, {65535, -1}};
    for (const auto& [factor, code] : toCode)
        EXPECT_EQ(SpeedFactorToCode(factor), code) << factor;
    const std::pair<int32_t, int32_t> toFactor[] = {{0, 2}, {1, 2}, {2, 4}, {6, 6}, {8, 8}, {80, 80},
                                                    {99, 99}, {-1, -1}, {65535, -1}, {7, 6}, {82, 6}};
    for (const auto& [code, factor] : toFactor)
        EXPECT_EQ(SpeedCodeToFactor(code), factor) << code;
}

// Each list rises to the requested factor. It starts 1, 2, 4 and then goes up in steps of two from
// 6, so 80 gives 3 + (80 - 6) / 2 + 1 = 41 entries. Factors with no list (0, 7 and 82) give a list
// whose first value is the zero terminator.
TEST(SpeedTest, FixedListsEndWithTheirFactor) {
    EXPECT_EQ(listOf(FixedSpeedList(1)), (std::vector<int32_t>{1}));
    EXPECT_EQ(listOf(FixedSpeedList(4)), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(listOf(FixedSpeedList(12)), (std::vector<int32_t>{1, 2, 4, 6, 8, 10, 12}));
    EXPECT_EQ(listOf(FixedSpeedList(80)).size(), 41u);
    EXPECT_TRUE(listOf(FixedSpeedList(0)).empty());
    EXPECT_TRUE(listOf(FixedSpeedList(7)).empty());
    EXPECT_TRUE(listOf(FixedSpeedList(82)).empty());
}

// Absolute times carry a 150-frame offset, at 75 frames a second and 4500 frames a minute. For LBA
// 269849, adding 150 gives 269999 frames, which is 59 minutes (265500) plus 4499 frames, which is
// 59 seconds (4425) plus 74. MsfToLba(79, 59, 74) gives 355500 + 4425 + 74 - 150 = 359849.
TEST(TimesTest, AbsoluteTimesCountFromTwoSeconds) {
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t frame = 0;
    LbaToMsf(0, &minute, &second, &frame);
    EXPECT_EQ((std::vector<int>{minute, second, frame}), (std::vector<int>{0, 2, 0}));
    LbaToMsf(4500 * 60 - 151, &minute, &second, &frame);
    EXPECT_EQ((std::vector<int>{minute, second, frame}), (std::vector<int>{59, 59, 74}));
    EXPECT_EQ(MsfToLba(0, 2, 0), 0);
    EXPECT_EQ(MsfToLba(79, 59, 74), 359849);
    EXPECT_EQ(BcdMsfToLba(0x10, 0x20, 0x30), 10 * 4500 + 20 * 75 + 30 - 150);
    // 0x99 has a high nibble of 9, which as a signed four-bit value is -7, so the result is -7 *
    // 10 + 9 = -61.
    EXPECT_EQ(BcdToBinary(0x99), -61) << "the high nibble taken as signed";
    EXPECT_EQ(BinaryToBcd(59), 0x59);
    // Only the low byte counts: 300 - 256 = 44, so the result is BCD 0x44.
    EXPECT_EQ(BinaryToBcd(300), 0x44) << "of the low byte, 44";
    // The LBA setters and getters round-trip. The frame-based setter applies no 150-frame offset,
    // so 75 frames is stored as 00:01:00.
    Msf time;
    SetMsfFromLba(time, 75);
    EXPECT_EQ(MsfFieldToLba(time), 75);
    SetMsfFromFrames(time, 75);
    EXPECT_EQ(MsfFieldToFrames(time), 75);
    EXPECT_EQ(time.second, 1);
}

// Every blank is removed, doubled ones included, and the text is shortened where it lies. A null
// pointer must be accepted without a crash.
TEST(TimesTest, BlanksAreRemovedInPlace) {
    char text[] = " A B  C ";
    RemoveBlanks(text);
    EXPECT_STREQ(text, "ABC");
    RemoveBlanks(nullptr);
}

// Index -1 and index 1 are both out of range for one appended track, and both return a reference
// to the same object, tracks[99]. The track starts at frame 150 (00:02:00) with length 1000, so
// its end in frames is 1150. After InitDiscLayout, a slot that was never filled, such as
// tracks[5], carries the name Track00.
TEST(DiscLayoutTest, LookupsOutOfRangeAnswerTheSpareEntry) {
    DiscLayout layout;
    InitDiscLayout(layout);
    TrackEntry entry;
    FillTrackEntryFromLba(entry, 1, 1, Msf{0, 2, 0}, 1000, 150);
    AppendTrack(layout, entry);
    EXPECT_EQ(&GetTrackEntry(layout, -1), &layout.tracks[99]);
    EXPECT_EQ(&GetTrackEntry(layout, 1), &layout.tracks[99]);
    EXPECT_EQ(GetTrackEntry(layout, 0).number, 1);
    EXPECT_STREQ(GetTrackEntry(layout, 0).name, "Track01");
    EXPECT_EQ(GetTrackEntry(layout, 0).sectorForm, 4);
    EXPECT_EQ(MsfFieldToFrames(GetTrackEntry(layout, 0).end), 1150);
    EXPECT_STREQ(layout.tracks[5].name, "Track00");
    EXPECT_EQ(layout.sessionCount, 1);
}

// SetDiscKind(3) turns the type-1 data track into type 2. The audio track keeps its type and its
// sector form of 0.
TEST(DiscLayoutTest, KindsThreeAndFourMakeMode1TracksMode2) {
    DiscLayout layout;
    InitDiscLayout(layout);
    TrackEntry data;
    FillTrackEntryFromLba(data, 1, 1, Msf{0, 2, 0}, 1000, 150);
    TrackEntry audio;
    FillTrackEntryFromLba(audio, 2, kTrackAudio, Msf{0, 20, 0}, 1000, 150);
    AppendTrack(layout, data);
    AppendTrack(layout, audio);
    SetDiscKind(layout, 3);
    EXPECT_EQ(layout.tracks[0].type, 2);
    EXPECT_EQ(layout.tracks[1].type, kTrackAudio);
    EXPECT_EQ(layout.tracks[1].sectorForm, 0);
}

// The first track runs from frame 150 for 1000 frames, so it ends at 1150. The second starts at
// LBA 1150 with a 150-frame pregap, and that pair passes the check. A pregap of 149 breaks the
// match. The expected total is both lengths plus the second track's pregap of 149, without the
// first track's 150.
TEST(DiscLayoutTest, ConsistencyCompareEachTrackEndWithTheNextPregap) {
    DiscLayout layout;
    InitDiscLayout(layout);
    TrackEntry first;
    FillTrackEntryFromLba(first, 1, kTrackAudio, Msf{0, 2, 0}, 1000, 150);
    AppendTrack(layout, first);
    EXPECT_TRUE(TestKonsistenz(layout)) << "one track";
    TrackEntry second;
    Msf start;
    SetMsfFromLba(start, 1150);
    FillTrackEntryFromLba(second, 2, kTrackAudio, start, 500, 150);
    AppendTrack(layout, second);
    EXPECT_TRUE(TestKonsistenz(layout));
    SetMsfFromFrames(layout.tracks[1].pregap, 149);
    EXPECT_FALSE(TestKonsistenz(layout));
    const Msf total = GetTotalLength(layout);
    EXPECT_EQ(MsfFieldToFrames(total), 1000 + 500 + 149);
}

}  // namespace
}  // namespace drive_commands::test
