// Memory blocks through the data streams: a 32-bit size, then the bytes.
// Damaged sizes are refused and a failed read leaves the block as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dataStreamTestSupport.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CStreamError.h"
#include "peru/IMemoryBlock.h"

namespace peru::test {
namespace {

// Values i*31+5, so neighbouring bytes differ and a misplaced piece shows up.
std::vector<uint8_t> patternBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 5);
    return bytes;
}

// An empty vector passes nullptr rather than the data pointer of an empty vector.
P<IMemoryBlock> blockOf(const std::vector<uint8_t>& bytes) {
    return createObject<CMemoryBlock>(__FILE__, __LINE__, static_cast<int32_t>(bytes.size()),
                                      bytes.empty() ? nullptr : bytes.data());
}

// A block without a buffer reads as an empty vector.
std::vector<uint8_t> contentOf(const IMemoryBlock* block) {
    const uint8_t* data = block->getData();
    return data ? std::vector<uint8_t>(data, data + block->getSize()) : std::vector<uint8_t>();
}

// Writes the block through writeSerializable into a fresh memory stream and returns every byte
// written.
std::vector<uint8_t> serialized(IMemoryBlock* block) {
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    P<CDataOutStream> out = createObject<CDataOutStream>(__FILE__, __LINE__, target);
    out->writeSerializable(block);
    return bytesOf(target);
}

// The size is written as a little-endian 32-bit value (3 is 03 00 00 00) and is followed by the
// bytes. The leading byte and the four bytes after the content are identical for both blocks, so
// they do not depend on the content.
TEST(MemoryBlockSerializeTest, WireFormIsSizeThenBytes) {
    EXPECT_EQ((std::vector<uint8_t>{0, 3, 0, 0, 0, 'a', 'b', 'c', 0x40, 0xE2, 0x01, 0x00}),
              serialized(blockOf({'a', 'b', 'c'})));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 0x40, 0xE2, 0x01, 0x00}), serialized(blockOf({})));
}

// The target starts with four 9s, so a passing read shows that the content was replaced, not
// appended to, and that the stream is consumed exactly to its end.
TEST(MemoryBlockSerializeTest, BlocksRoundTrip) {
    // Sizes around the piece size in which large blocks are read.
    const size_t sizes[] = {0, 1, 255, 65535, 65536, 65537, 200000};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> content = patternBytes(size);
        P<CDataInStream> in = dataInOf(serialized(blockOf(content)));
        P<IMemoryBlock> target = blockOf({9, 9, 9, 9});
        ASSERT_TRUE(in->readSerializable(target));
        EXPECT_EQ(content, contentOf(target));
        EXPECT_TRUE(in->isEndOfStream());
    }
}

// Sizes -1 and the most negative value are refused as out of range; the largest positive size, 3
// with only two bytes left, and 0x00020000 (131072, two 65536-byte pieces) run out of data; a size
// cut to two bytes ends the stream too.
TEST(MemoryBlockSerializeTest, BadSizesLeaveTheBlockUnchanged) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool endOfStream; // else the size is refused as out of range
    };
    const Case cases[] = {
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, false},
        {"most negative", {0x00, 0x00, 0x00, 0x80, 1, 2}, false},
        {"largest", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, true},
        {"one byte short", {0x03, 0x00, 0x00, 0x00, 1, 2}, true},
        {"more than one piece, short", {0x00, 0x00, 0x02, 0x00, 1, 2}, true},
        {"truncated size", {0x03, 0x00}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P<CDataInStream> in = dataInOf(c.bytes);
        P<IMemoryBlock> target = blockOf({7, 7});
        // The handler reached must match the case's endOfStream flag, and a refused size must give
        // a non-empty message.
        try {
            target->deserialize(in);
            ADD_FAILURE() << "no error";
        } catch (const CEndOfStreamError&) {
            EXPECT_TRUE(c.endOfStream);
        } catch (const CStreamError& error) {
            EXPECT_FALSE(c.endOfStream);
            EXPECT_FALSE(error.getMessage()->isEmpty());
        }
        // Whichever error occurred, the block still holds its old {7, 7}.
        EXPECT_EQ((std::vector<uint8_t>{7, 7}), contentOf(target));
    }
}

} // namespace
} // namespace peru::test
