// The ring of buffers of a track write: one buffer always stays empty.

#include <gtest/gtest.h>

#include "drive_commands/recorder_library/BufferRing.h"

namespace drive_commands {
namespace {

// Three buffers hold only two chunks before IsFull; a later pair of commits moves the write index
// past the end and back to the start.
TEST(BufferRingTest, HoldsOneChunkFewerThanItsBuffersAndWraps) {
    BufferRing ring;
    ASSERT_TRUE(ring.Create(3, 16));
    uint32_t size = 7;
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.Peek(&size), nullptr);
    // Peek on an empty ring answers null and sets the size to 0.
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(ring.Advance());
    for (uint32_t chunk = 1; chunk <= 2; ++chunk) {
        uint8_t* slot = ring.WriteSlot();
        ASSERT_NE(slot, nullptr);
        // The slot's last byte reads 0 before anything is stored in it.
        EXPECT_EQ(slot[15], 0);
        slot[0] = static_cast<uint8_t>(chunk);
        EXPECT_TRUE(ring.Commit(chunk * 4));
    }
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(ring.WriteSlot(), nullptr);
    // On a full ring Commit fails and WriteSlot answers null.
    EXPECT_FALSE(ring.Commit(4));
    for (uint32_t chunk = 1; chunk <= 2; ++chunk) {
        const uint8_t* buffer = ring.Peek(&size);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer[0], chunk);
        // Chunks come back in commit order with their committed sizes, 4 then 8.
        EXPECT_EQ(size, chunk * 4);
        EXPECT_TRUE(ring.Advance());
    }
    EXPECT_TRUE(ring.IsEmpty());
    // The write index wrapped to 0 after the third buffer.
    EXPECT_TRUE(ring.Commit(16));
    EXPECT_TRUE(ring.Commit(16));
    // The first of these commits filled buffer 2 and wrapped the index to 0; the second filled
    // buffer 0, leaving the index at 1.
    EXPECT_EQ(ring.WriteIndex(), 1);
    EXPECT_TRUE(ring.IsFull());
}

TEST(BufferRingTest, RefusesASizeLargerThanItsBuffers) {
    BufferRing ring;
    ASSERT_TRUE(ring.Create(30, 132000));
    // 132001 is one byte more than a buffer holds, so nothing is committed.
    EXPECT_FALSE(ring.Commit(132001));
    EXPECT_TRUE(ring.IsEmpty());
}

}  // namespace
}  // namespace drive_commands
