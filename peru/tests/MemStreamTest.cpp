/*
 * Tests CMemStream, a stream over a growable in-memory buffer. Reads and seeks must stay within
 * the current size, and errors leave the position as it was. Writes extend the size exactly to the
 * last byte written, and setSize truncates and pulls the position back. insertSpace and
 * removeSpace shift the tail at the current position, tried in sizes around a 64 KB work buffer so
 * that moves split into blocks. Streams come from the shared helpers memStreamOf and contentOf and
 * are held by Held.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "chunkFileTestSupport.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/chf/CMemStream.h"

namespace chf {
namespace {

using test::Bytes;
using test::Held;

// The index / 251 term keeps the bytes from repeating every 256 positions: index 256 gives 1, not
// the 0 of index 0, so a tail shifted by a multiple of 256 still compares unequal if misplaced.
Bytes pattern(size_t size) {
    Bytes bytes(size);
    for (size_t index = 0; index < size; ++index) bytes[index] = static_cast<uint8_t>(index * 31 + index / 251);
    return bytes;
}

// At position 8 of 10, a read of 3 would pass the end: it throws and the position stays 8. Seeking
// to 10, the end itself, is allowed; 11, -1 and a negative read count throw.
TEST(MemStreamTest, ReadsAndSeeksStayInsideTheBuffer) {
    const Bytes bytes = pattern(10);
    Held<CMemStream> stream(test::memStreamOf(bytes));
    uint8_t buffer[10];
    stream->seek(8);
    EXPECT_THROW(stream->read(buffer, 3), CChunkFileError);
    EXPECT_EQ(8, stream->getPosition());
    stream->read(buffer, 2);
    EXPECT_EQ(bytes[9], buffer[1]);
    stream->seek(10);
    EXPECT_THROW(stream->seek(11), CChunkFileError);
    EXPECT_THROW(stream->seek(-1), CChunkFileError);
    EXPECT_THROW(stream->read(buffer, -1), CChunkFileError);
}

// A fresh stream has no buffer. Writing "XYZW" at 1 overwrites two bytes and extends the size to
// 5, no further. setSize(2) cuts the data and moves the position from 5 to 2, and setSize(0)
// leaves no buffer.
TEST(MemStreamTest, WritingGrowsToExactlyTheEnd) {
    Held<CMemStream> stream(new CMemStream);
    EXPECT_EQ(nullptr, stream->getData());
    stream->write("abc", 3);
    stream->seek(1);
    stream->write("XYZW", 4);
    EXPECT_EQ(5, stream->getSize());
    EXPECT_EQ((Bytes{'a', 'X', 'Y', 'Z', 'W'}), test::contentOf(stream.get()));
    stream->setSize(2);
    EXPECT_EQ(2, stream->getPosition());
    EXPECT_EQ((Bytes{'a', 'X'}), test::contentOf(stream.get()));
    stream->setSize(0);
    EXPECT_EQ(nullptr, stream->getData());
}

// Each case moves the tail of a stream at a position, in sizes around the
// 64 KB work buffer so blocks split.
struct SpaceCase {
    // Initial stream length in bytes.
    size_t size;
    // Where the gap is inserted and later removed.
    size_t position;
    // Number of bytes inserted and then removed.
    size_t count;
};

// Lets gtest print a failing case readably instead of as raw bytes.
void PrintTo(const SpaceCase& c, std::ostream* out) {
    *out << c.count << " bytes at " << c.position << " of " << c.size;
}

class MemStreamSpaceTest : public ::testing::TestWithParam<SpaceCase> {};

// Only the bytes before the gap and the shifted tail are checked; the content of the inserted gap
// is left unchecked.
TEST_P(MemStreamSpaceTest, InsertSpaceShiftsTheTailAndRemoveSpaceUndoesIt) {
    const SpaceCase& c = GetParam();
    const Bytes bytes = pattern(c.size);
    Held<CMemStream> stream(test::memStreamOf(bytes));
    stream->seek(static_cast<int64_t>(c.position));
    stream->insertSpace(static_cast<int64_t>(c.count));
    ASSERT_EQ(static_cast<int64_t>(c.size + c.count), stream->getSize());
    Bytes grown = test::contentOf(stream.get());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<long>(c.position), grown.begin()));
    EXPECT_TRUE(std::equal(bytes.begin() + static_cast<long>(c.position), bytes.end(),
                           grown.begin() + static_cast<long>(c.position + c.count)));

    // Removing the same count at the same position must restore the original bytes exactly.
    stream->seek(static_cast<int64_t>(c.position));
    stream->removeSpace(static_cast<int64_t>(c.count));
    EXPECT_EQ(bytes, test::contentOf(stream.get()));
}

// Cases: a small and a 70000-byte insert at the start (the latter larger than one 65536-byte
// buffer), an insert of exactly 65536, an insert at the very end, one into an empty stream, and a
// one-byte shift of a tail just over one buffer. Names read like "Size10At10By5".
INSTANTIATE_TEST_SUITE_P(Cases, MemStreamSpaceTest,
                         ::testing::Values(SpaceCase{200 * 1024, 0, 7}, SpaceCase{200 * 1024, 0, 70000},
                                           SpaceCase{200 * 1024, 100000, 65536}, SpaceCase{10, 10, 5},
                                           SpaceCase{0, 0, 3}, SpaceCase{65537, 1, 1}),
                         [](const ::testing::TestParamInfo<SpaceCase>& info) {
                             return "Size" + std::to_string(info.param.size) + "At" +
                                    std::to_string(info.param.position) + "By" + std::to_string(info.param.count);
                         });

// At position 4 of 10 only 6 bytes remain, so removeSpace(7) throws; insertSpace of the largest
// int64_t would overflow the size. Zero counts change nothing.
TEST(MemStreamTest, SpaceOperationsRejectBadArguments) {
    Held<CMemStream> stream(test::memStreamOf(pattern(10)));
    stream->seek(4);
    EXPECT_THROW(stream->insertSpace(-1), CChunkFileError);
    EXPECT_THROW(stream->removeSpace(-1), CChunkFileError);
    EXPECT_THROW(stream->removeSpace(7), CChunkFileError);
    EXPECT_THROW(stream->insertSpace(std::numeric_limits<int64_t>::max()), CChunkFileError);
    stream->insertSpace(0);
    stream->removeSpace(0);
    EXPECT_EQ(pattern(10), test::contentOf(stream.get()));
}

} // namespace
} // namespace chf
