// The bytes the CD writer drops of each caller block, by write mode and cue
// data form.

#include <gtest/gtest.h>

#include "drive_commands/driver_layer/blockRepacking.h"

namespace drive_commands {
namespace {

// Checks which leading (skip) and trailing (tail) byte counts RepackLayout gives for each pair of
// write mode and cue data form, and what length RepackedLength leaves of a block under such a
// layout. Pairs outside the table, such as form 0x40 or modes 4 and -1, give zero for both counts.
struct LayoutCase {
    int32_t writeMode;
    uint8_t dataForm;
    int32_t skip;
    int32_t tail;
};

TEST(RepackLayout, FollowsTheTableOfDataForms) {
    const LayoutCase cases[] = {
        {1, 0x00, 0, 96},    {0, 0x00, 0, 0},     {3, 0x33, 0, 96},   {2, 0x21, 0, 0},
        {1, 0x01, 2352, 96}, {2, 0x34, 2352, 0},  {1, 0x10, 16, 384}, {0, 0x10, 16, 288},
        {3, 0x12, 16, 384},  {2, 0x12, 16, 288},  {1, 0x20, 16, 96},  {0, 0x32, 16, 0},
        {1, 0x40, 0, 0},     {4, 0x10, 0, 0},     {-1, 0x10, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        const BlockLayout layout = RepackLayout(c.writeMode, c.dataForm);
        // The mode and form go into the failure message so a failing row can be found; int{} makes
        // the form print as a number.
        EXPECT_EQ(layout.skip, c.skip) << c.writeMode << " " << int{c.dataForm};
        EXPECT_EQ(layout.tail, c.tail) << c.writeMode << " " << int{c.dataForm};
    }
}

TEST(RepackLayout, RawMode1BlocksOfWriteMode1BecomeUserData) {
    // 2448 bytes less the 16 skipped in front and the 384 dropped behind leaves 2048.
    EXPECT_EQ(RepackedLength(2448, RepackLayout(1, 0x10)), 2048);
}

TEST(RepackLayout, ALayoutLargerThanTheBlockLeavesNothing) {
    EXPECT_EQ(RepackedLength(2352, RepackLayout(1, 0x01)), 0);
}

}  // namespace
}  // namespace drive_commands
