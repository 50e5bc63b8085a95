/*
 * Checks that frameOfBlockAddress returns the non-negative remainder of (block + 150) modulo 75.
 * For example, -151 gives -1, which wraps to 74, and 4351 gives 4501, which leaves 1.
 */
#include <gtest/gtest.h>

#include "disc_filesystems/engine/blockAddress.h"

namespace {

TEST(BlockAddressTest, FrameOfTheMinuteSecondFrameAddress) {
    const struct {
        int64_t block;
        int32_t frame;
    } cases[] = {
        {0, 0},     {1, 1},       {74, 74},    {75, 0},          {149, 74},
        {4350, 0},  {4351, 1},    {-150, 0},   {-151, 74},       {-1, 74},
        {333000, 0}, {449849, 74}, {INT64_C(1) << 40, static_cast<int32_t>(((INT64_C(1) << 40) + 150) % 75)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameOfBlockAddress(c.block), c.frame) << c.block;
}

}  // namespace
