// CMemoryIOStream: the stream contract, growth of the block, seeking and
// markers, behaviour after close, streams sharing one block, and a block
// shortened from outside.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "peru/CCastError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "streamContractTests.h"

namespace peru::test {
namespace {

// Passes null data for an empty vector, so an empty block is created without a source pointer.
P<IMemoryBlock> blockOf(const std::vector<uint8_t>& bytes) {
    return createObject<CMemoryBlock>(__FILE__, __LINE__, static_cast<int32_t>(bytes.size()),
                                      bytes.empty() ? nullptr : bytes.data());
}

std::vector<uint8_t> bytesOf(IMemoryBlock* block) {
    const uint8_t* data = block->getData();
    // A block with no data buffer reads as no bytes, which avoids building a range from a null
    // pointer.
    return data ? std::vector<uint8_t>(data, data + block->getSize()) : std::vector<uint8_t>();
}

// Traits for the shared stream contract suite. Input streams wrap a block filled with the given
// bytes, and output streams start from a null block. checksClosed makes the suite also expect
// errors after close.
struct MemoryStreamTraits {
    static constexpr bool checksClosed = true;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        return createMemoryIOStream(blockOf(bytes));
    }
    static P<IOutStream> makeOutput() { return createMemoryIOStream(nullptr); }
    static std::vector<uint8_t> writtenBytes(IOutStream* stream) {
        // Reads back the bytes through the stream's own block, because the output stream created
        // that block itself.
        return bytesOf(cast<CMemoryIOStream>(stream)->getMemoryBlock());
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MemoryIOStream, StreamContractTest, MemoryStreamTraits);

TEST(MemoryStreamTest, NewStreamIsEmptyAndAtItsEnd) {
    P<CMemoryIOStream> stream = createMemoryIOStream(nullptr);
    EXPECT_EQ(0, stream->getSize());
    EXPECT_EQ(0, stream->getPosition());
    EXPECT_TRUE(stream->isEndOfStream());
    EXPECT_FALSE(stream->getURI());
    // A stream created with a null block still owns an empty block, not a null one.
    ASSERT_TRUE(stream->getMemoryBlock());
    EXPECT_EQ(0, stream->getMemoryBlock()->getSize());
}

TEST(MemoryStreamTest, StreamsOverOneBlockReadAndOverwriteItInPlace) {
    P<IMemoryBlock> block = blockOf(contractBytes(10));
    P<CMemoryIOStream> reader = createMemoryIOStream(block);
    std::vector<uint8_t> got(10);
    reader->read(got.data(), 10);
    EXPECT_EQ(contractBytes(10), got);

    P<CMemoryIOStream> writer = createMemoryIOStream(block);
    const uint8_t patch[3] = {0xA1, 0xA2, 0xA3};
    writer->write(patch, 3);
    // The write lands inside the existing 10 bytes, so it overwrites the first three and leaves
    // the size unchanged.
    EXPECT_EQ(10, block->getSize());
    EXPECT_EQ(writer->getMemoryBlock().get(), block.get());
    std::vector<uint8_t> expected = contractBytes(10);
    expected[0] = 0xA1;
    expected[1] = 0xA2;
    expected[2] = 0xA3;
    EXPECT_EQ(expected, bytesOf(block));
}

// A write that reaches the capacity (also exactly) first raises it to twice
// the size before the write.
TEST(MemoryStreamTest, AppendingDoublesTheCapacity) {
    P<CMemoryIOStream> stream = createMemoryIOStream(nullptr);
    P<IMemoryBlock> block = stream->getMemoryBlock();
    // Trace, as (size before write, capacity before write): (0,0) needs 1, and doubling 0 is too
    // little, so the capacity becomes 1. (1,1) reaches the capacity and becomes 2. (2,2) becomes
    // 4. (3,4) reaches 4 exactly and becomes 6. (4,6) stays at 6. (5,6) becomes 10. (9,10) becomes
    // 18.
    const int32_t expectedCapacity[] = {1, 2, 4, 6, 6, 10, 10, 10, 10, 18};
    for (int32_t i = 0; i < 10; ++i) {
        const uint8_t byte = static_cast<uint8_t>(i);
        stream->write(&byte, 1);
        EXPECT_EQ(i + 1, stream->getSize());
        EXPECT_EQ(expectedCapacity[i], block->getCapacity()) << "after byte " << i + 1;
    }
}

TEST(MemoryStreamTest, LargeWriteGrowsExactly) {
    P<IMemoryBlock> block = blockOf(contractBytes(10));
    ASSERT_EQ(10, block->getCapacity());
    P<CMemoryIOStream> stream = createMemoryIOStream(block);
    stream->seekFromEnd(0);
    const std::vector<uint8_t> big = contractBytes(100);
    // Doubling the size of 10 gives 20, which is too small for 110 bytes, so the capacity becomes
    // exactly 110 rather than a multiple.
    stream->write(big.data(), 100);
    EXPECT_EQ(110, block->getCapacity());
    EXPECT_EQ(110, block->getSize());
    EXPECT_EQ(110, stream->getPosition());
}

TEST(MemoryStreamTest, WriteInsideTheBlockKeepsItsSize) {
    P<CMemoryIOStream> stream = createMemoryIOStream(blockOf(contractBytes(10)));
    stream->seekFromBegin(8);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // Writing one byte at position 8 stays within the 10 bytes, so the size stays 10.
    stream->write(bytes, 1);
    EXPECT_EQ(10, stream->getSize());
    // The next four bytes go to positions 9 through 12, which extends the size to 13.
    EXPECT_EQ(4, stream->writeSome(bytes, 4));
    EXPECT_EQ(13, stream->getSize());
    EXPECT_EQ(13, stream->getPosition());
}

TEST(MemoryStreamTest, SeeksInsideTheStreamOnly) {
    struct Case {
        const char* what;
        int64_t start;
        int kind; // 0 from begin, 1 from end, 2 relative
        int64_t argument;
        int64_t expected; // -1: CInvalidArgError
    };
    // Valid positions run from 0 to the size, 10, inclusive. Every case outside that range must
    // throw and leave the position at its start. The INT64_MAX cases require that an offset large
    // enough to overflow the addition is still refused.
    const Case cases[] = {
        {"begin to 0", 5, 0, 0, 0},         {"begin to size", 5, 0, 10, 10},
        {"begin past size", 5, 0, 11, -1},  {"begin before 0", 5, 0, -1, -1},
        {"end -3", 0, 1, -3, 7},            {"end 0", 0, 1, 0, 10},
        {"end +1", 0, 1, 1, -1},            {"end -11", 0, 1, -11, -1},
        {"relative -8 from 7", 7, 2, -8, -1}, {"relative -7 from 7", 7, 2, -7, 0},
        {"relative +3 from 7", 7, 2, 3, 10}, {"relative +4 from 7", 7, 2, 4, -1},
        {"relative huge", 7, 2, INT64_MAX, -1}, {"end huge", 0, 1, INT64_MAX, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P<CMemoryIOStream> stream = createMemoryIOStream(blockOf(contractBytes(10)));
        stream->seekFromBegin(c.start);
        auto seek = [&] {
            if (c.kind == 0) stream->seekFromBegin(c.argument);
            if (c.kind == 1) stream->seekFromEnd(c.argument);
            if (c.kind == 2) stream->seekRelative(c.argument);
        };
        if (c.expected < 0) {
            EXPECT_THROW(seek(), CInvalidArgError);
            EXPECT_EQ(c.start, stream->getPosition());
        } else {
            seek();
            EXPECT_EQ(c.expected, stream->getPosition());
            // The end of the stream is reported exactly when the position equals the size.
            EXPECT_EQ(c.expected == 10, stream->isEndOfStream());
        }
    }
}

TEST(MemoryStreamTest, MarkersCarryAPositionBetweenStreams) {
    P<CMemoryIOStream> first = createMemoryIOStream(blockOf(contractBytes(10)));
    first->skip(4);
    // The marker records position 4.
    P<IStreamMarker> marker = first->createMarker();
    first->skip(5);
    first->resetToMarker(marker);
    EXPECT_EQ(4, first->getPosition());
    uint8_t byte = 0;
    first->read(&byte, 1);
    EXPECT_EQ(contractBytes(10)[4], byte);

    P<CMemoryIOStream> longEnough = createMemoryIOStream(blockOf(contractBytes(6)));
    // Resetting to a marker from another stream works when that stream is at least as long as the
    // recorded position: 4 fits in 6 bytes but not in 2.
    longEnough->resetToMarker(marker);
    EXPECT_EQ(4, longEnough->getPosition());

    P<CMemoryIOStream> tooShort = createMemoryIOStream(blockOf(contractBytes(2)));
    EXPECT_THROW(tooShort->resetToMarker(marker), CInvalidArgError);
    EXPECT_EQ(0, tooShort->getPosition());
    // Markers are discarded explicitly once no longer needed.
    marker->discard();
}

// A marker that no memory stream created, used to check the type test in resetToMarker.
class CForeignMarker : public CObject, public virtual IStreamMarker {
public:
    void discard() override {}
};

TEST(MemoryStreamTest, ForeignOrMissingMarkersAreRefused) {
    P<CMemoryIOStream> stream = createMemoryIOStream(blockOf(contractBytes(10)));
    stream->skip(3);
    P<IStreamMarker> foreign = createObject<CForeignMarker>(__FILE__, __LINE__);
    // A marker of the wrong type raises CCastError and a null one raises CInvalidArgError; neither
    // moves the position from 3.
    EXPECT_THROW(stream->resetToMarker(foreign), CCastError);
    EXPECT_THROW(stream->resetToMarker(nullptr), CInvalidArgError);
    EXPECT_EQ(3, stream->getPosition());
}

TEST(MemoryStreamTest, ClosedStreamKeepsItsBytes) {
    P<CMemoryIOStream> stream = createMemoryIOStream(nullptr);
    const std::vector<uint8_t> bytes = contractBytes(5);
    stream->write(bytes.data(), 5);
    P<IStreamMarker> marker = stream->createMarker();
    // Closing keeps the block, size and position, so the written bytes stay readable through
    // getMemoryBlock.
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    EXPECT_EQ(5, stream->getSize());
    EXPECT_EQ(5, stream->getPosition());
    EXPECT_TRUE(stream->isEndOfStream());
    EXPECT_EQ(bytes, bytesOf(stream->getMemoryBlock()));

    uint8_t byte = 0;
    // Every read, write, skip, marker, seek and flush call on a closed stream throws
    // CStreamClosedError.
    EXPECT_THROW(stream->write(&byte, 1), CStreamClosedError);
    EXPECT_THROW(stream->readSome(&byte, 1), CStreamClosedError);
    EXPECT_THROW(stream->readImmediate(&byte, 1), CStreamClosedError);
    EXPECT_THROW(stream->skipImmediate(1), CStreamClosedError);
    EXPECT_THROW(stream->createMarker(), CStreamClosedError);
    EXPECT_THROW(stream->resetToMarker(marker), CStreamClosedError);
    EXPECT_THROW(stream->seekFromBegin(0), CStreamClosedError);
    EXPECT_THROW(stream->seekFromEnd(0), CStreamClosedError);
    EXPECT_THROW(stream->seekRelative(0), CStreamClosedError);
    EXPECT_THROW(stream->flush(), CStreamClosedError);

    // clear still works after close; it empties the stream but does not reopen it.
    stream->clear();
    EXPECT_EQ(0, stream->getSize());
    EXPECT_EQ(0, stream->getPosition());
    EXPECT_TRUE(stream->isClosed());
}

TEST(MemoryStreamTest, ClearKeepsTheCapacity) {
    P<CMemoryIOStream> stream = createMemoryIOStream(nullptr);
    const std::vector<uint8_t> bytes = contractBytes(20);
    // Writing 20 bytes into an empty stream sets the capacity to exactly 20, because doubling the
    // size of 0 is too little.
    stream->write(bytes.data(), 20);
    stream->clear();
    EXPECT_EQ(0, stream->getSize());
    EXPECT_EQ(20, stream->getMemoryBlock()->getCapacity());
    // After clear, only the new bytes are visible; the old bytes beyond the size do not show.
    stream->write(bytes.data(), 3);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3),
              bytesOf(stream->getMemoryBlock()));
}

TEST(MemoryStreamTest, BlockShortenedFromOutsideDeliversNothing) {
    P<IMemoryBlock> block = blockOf(contractBytes(10));
    P<CMemoryIOStream> stream = createMemoryIOStream(block);
    stream->skip(8);
    // Shrinking the block to 4 bytes from outside leaves the stream's position at 8, past the new
    // end.
    block->setSize(4);
    uint8_t bytes[4] = {};
    // Reads and skips beyond the size deliver 0 bytes and do not move the position.
    EXPECT_EQ(0, stream->readSome(bytes, 4));
    EXPECT_EQ(0, stream->skipSome(4));
    EXPECT_EQ(8, stream->getPosition());
    // The end is not reported because the position 8 differs from the size 4.
    EXPECT_FALSE(stream->isEndOfStream());

    // Writing there fills the gap with zeros instead of stale bytes.
    const uint8_t last = 0x77;
    stream->write(&last, 1);
    // The first four original bytes survive, positions 4 to 7 become zero, and the written byte
    // lands at position 8, giving a size of 9.
    const std::vector<uint8_t> expected = {1, 8, 15, 22, 0, 0, 0, 0, 0x77};
    EXPECT_EQ(expected, bytesOf(block));
}

TEST(MemoryStreamTest, NegativeCountsAreRefused) {
    P<CMemoryIOStream> stream = createMemoryIOStream(blockOf(contractBytes(4)));
    uint8_t bytes[4] = {};
    // Negative counts throw before anything moves, so the position and size stay as they were.
    EXPECT_THROW(stream->readSome(bytes, -1), CInvalidArgError);
    EXPECT_THROW(stream->skipSome(-1), CInvalidArgError);
    EXPECT_THROW(stream->write(bytes, -1), CInvalidArgError);
    EXPECT_EQ(0, stream->getPosition());
    EXPECT_EQ(4, stream->getSize());
}

TEST(MemoryStreamTest, OffersEverySeekableInterface) {
    P<CMemoryIOStream> stream = createMemoryIOStream(nullptr);
    // Going through IBase checks that each interface can be reached by tryCast from the object's
    // common base.
    IBase* base = static_cast<ISeekableIOStream*>(stream.get());
    EXPECT_TRUE(tryCast<ISeekableInStream>(base));
    EXPECT_TRUE(tryCast<ISeekableOutStream>(base));
    EXPECT_TRUE(tryCast<ISeekableStream>(base));
    EXPECT_TRUE(tryCast<IResetableInStream>(base));
    EXPECT_TRUE(tryCast<IResetableIOStream>(base));
    // The stream is not itself a marker.
    EXPECT_FALSE(tryCast<IStreamMarker>(base));
}

} // namespace
} // namespace peru::test
