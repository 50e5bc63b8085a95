/*
 * Tests CBase64OutStream and CBase64InStream. The encoder writes unpadded base64 text plus one
 * zero byte on every flush, and once more when it is destroyed. The decoder reads text from a
 * source stream up to a zero byte. It passes over whitespace and characters outside the alphabet,
 * and it stops at padding. Small helpers build memory streams over byte vectors, drain input
 * streams in chunks and run one-flush encodes, so each test compares whole byte vectors.
 * Base64StreamTraits fits both streams into the shared stream contract suite: it encodes the input
 * bytes first and decodes what the output stream wrote.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "peru/CBase64InStream.h"
#include "peru/CBase64OutStream.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CMemoryManager.h"
#include "peru/CStreamClosedError.h"
#include "peru/base64.h"
#include "peru/cast.h"
#include "peru/createObject.h"

#include "streamContractTests.h"

namespace peru::test {
namespace {

// A null data pointer gives an empty vector rather than a range built from null.
std::vector<uint8_t> bytesOf(IMemoryBlock* block) {
    const uint8_t* data = block->getData();
    return data ? std::vector<uint8_t>(data, data + block->getSize()) : std::vector<uint8_t>();
}

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The text with its terminating zero byte, as the output stream writes it.
std::vector<uint8_t> terminated(const std::string& text) {
    std::vector<uint8_t> bytes = bytesOf(text);
    bytes.push_back(0);
    return bytes;
}

// An empty vector passes a null pointer instead of data() of an empty vector, with size zero.
P<CMemoryIOStream> streamOver(const std::vector<uint8_t>& bytes) {
    P<IMemoryBlock> block = createObject<CMemoryBlock>(
        __FILE__, __LINE__, static_cast<int32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    return createMemoryIOStream(block);
}

std::vector<uint8_t> readAll(IInStream* stream) {
    std::vector<uint8_t> all;
    // Seven is not a multiple of three, so on longer data the reads end in the middle of groups of
    // decoded bytes.
    uint8_t chunk[7];
    while (int32_t count = stream->readSome(chunk, sizeof chunk)) all.insert(all.end(), chunk, chunk + count);
    return all;
}

std::vector<uint8_t> decode(const std::vector<uint8_t>& text) {
    P<CBase64InStream> stream = createObject<CBase64InStream>(__FILE__, __LINE__, streamOver(text).get());
    return readAll(stream);
}

// Encodes the bytes with one flush and returns what reached the target.
std::vector<uint8_t> encode(const std::vector<uint8_t>& bytes) {
    // A memory stream created without a block collects whatever is written to it, and its block is
    // read back afterwards.
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    P<CBase64OutStream> stream = createObject<CBase64OutStream>(__FILE__, __LINE__, target.get());
    // For an empty vector the count is zero, whatever data() returns.
    stream->write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream->flush();
    // The result is taken before the stream goes out of scope, so the extra copy written on
    // destruction never reaches the returned bytes.
    return bytesOf(target->getMemoryBlock());
}

struct Base64StreamTraits {
    static constexpr bool checksClosed = true;
    // Static so that writtenBytes, which is given only the stream, can find the target of the most
    // recent makeOutput. Only the latest output can be checked this way.
    static inline P<CMemoryIOStream> lastTarget;

    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        // Input streams read real base64 text made by one flush, so it ends in a single zero byte.
        const std::vector<uint8_t> text = encode(bytes);
        return createObject<CBase64InStream>(__FILE__, __LINE__, streamOver(text).get());
    }
    static P<IOutStream> makeOutput() {
        lastTarget = createMemoryIOStream(nullptr);
        return createObject<CBase64OutStream>(__FILE__, __LINE__, lastTarget.get());
    }
    static std::vector<uint8_t> writtenBytes(IOutStream*) {
        // Decoding stops at the first zero byte, so only the text of the first flush counts, even
        // if later flushes or destruction appended copies.
        return decode(bytesOf(lastTarget->getMemoryBlock()));
    }
};

// Runs the typed contract suite from streamContractTests.h with these traits.
INSTANTIATE_TYPED_TEST_SUITE_P(Base64Streams, StreamContractTest, Base64StreamTraits);

TEST(Base64StreamTest, EncodesWithoutPaddingAndEndsWithAZeroByte) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string text;
    };
    // Expected text has no padding: one byte gives two characters, two bytes give three, three
    // give four.
    const Case cases[] = {
        {{}, ""},
        {bytesOf("abc"), "YWJj"},
        {{0xFF}, "/w"},
        {{0xFF, 0xFF}, "//8"},
        {{0xFF, 0xFF, 0xFF}, "////"},
        {bytesOf("abcd"), "YWJjZA"},
        {{0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8B, 0x30, 0xD3, 0x8F, 0x41, 0x14,
          0x93, 0x51, 0x55, 0x97, 0x61, 0x96, 0x9B, 0x71, 0xD7, 0x9F, 0x82, 0x18, 0xA3, 0x92,
          0x59, 0xA7, 0xA2, 0x9A, 0xAB, 0xB2, 0xDB, 0xAF, 0xC3, 0x1C, 0xB3, 0xD3, 0x5D, 0xB7,
          0xE3, 0x9E, 0xBB, 0xF3, 0xDF, 0xBF},
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // terminated adds the zero byte that the stream writes after the text.
        EXPECT_EQ(terminated(c.text), encode(c.bytes));
    }
}

TEST(Base64StreamTest, EveryFlushWritesTheWholeTextAgainAndDestructionOnceMore) {
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    {
        P<CBase64OutStream> stream = createObject<CBase64OutStream>(__FILE__, __LINE__, target.get());
        stream->write("abc", 3);
        stream->flush();
        stream->flush();
        // Two flushes of "abc" wrote "YWJj" and a zero byte twice: 2 × 5 = 10 bytes.
        EXPECT_EQ(10, stream->getPosition());
        EXPECT_EQ(10, stream->getSize());
    }
    std::vector<uint8_t> expected;
    // Three copies: two from the flushes and one from the flush on destruction.
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t> one = terminated("YWJj");
        expected.insert(expected.end(), one.begin(), one.end());
    }
    EXPECT_EQ(expected, bytesOf(target->getMemoryBlock()));
}

TEST(Base64StreamTest, DestroyingAStreamOverAClosedTargetWritesNothing) {
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    {
        P<CBase64OutStream> stream = createObject<CBase64OutStream>(__FILE__, __LINE__, target.get());
        stream->write("abc", 3);
        // Closing the stream closes the target as well, and nothing was flushed before the close.
        stream->close();
        EXPECT_TRUE(target->isClosed());
        EXPECT_THROW(stream->flush(), CStreamClosedError);
    }
    // The flush on destruction meets a closed target and adds nothing, so the block stays empty.
    EXPECT_EQ(0, target->getMemoryBlock()->getSize());
}

TEST(Base64StreamTest, DecodesUpToTheZeroByte) {
    std::vector<uint8_t> text = terminated("YWJj");
    // The bytes after the zero byte would decode to one more byte if they were read.
    text.push_back('Q');
    text.push_back('Q');
    P<CMemoryIOStream> source = streamOver(text);
    P<CBase64InStream> stream = createObject<CBase64InStream>(__FILE__, __LINE__, source.get());
    // Size is -1, unknown, both before and after reading.
    EXPECT_EQ(-1, stream->getSize());
    uint8_t bytes[5] = {};
    // Only "abc" is delivered: the zero byte ends the text, and "QQ" after it is never decoded.
    EXPECT_EQ(3, stream->readSome(bytes, 5));
    EXPECT_EQ(std::string("abc"), std::string(reinterpret_cast<char*>(bytes), 3));
    EXPECT_TRUE(stream->isEndOfStream());
    EXPECT_EQ(3, stream->getPosition());
    EXPECT_EQ(-1, stream->getSize());
}

TEST(Base64StreamTest, DecodesTailsAndTolerablePadding) {
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes;
    };
    // A trailing character that cannot complete a byte is dropped ("Z" alone holds six bits). "=="
    // after a tail is accepted, and CR, LF, space and tab are skipped.
    const Case cases[] = {
        {"", {}},
        {"/w", {0xFF}},
        {"//8", {0xFF, 0xFF}},
        {"/", {}},          // one character carries no whole byte
        {"YWJjZ", {'a', 'b', 'c'}},
        {"YWJjZA==", {'a', 'b', 'c', 'd'}},
        {"YW\r\nJj", {'a', 'b', 'c'}},
        {"Y W\tJ j", {'a', 'b', 'c'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.bytes, decode(bytesOf(c.text)));
    }
}

// Neither stream throws errors of its own: what is not in the alphabet is
// passed over.
TEST(Base64StreamTest, CharactersOutsideTheAlphabetArePassedOver) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // Punctuation and bytes above 127 are skipped. "-" and "_" are passed over as well, so they
    // are not read as alphabet characters.
    const Case cases[] = {
        {"YW*Jj", "abc"},
        {"YWJ-j", "abc"},
        {"Y\x80WJ\xFFj", "abc"},
        {"-_.~YWJj!", "abc"},
        {"\xFF", ""},
        {"*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        P<CBase64InStream> stream =
            createObject<CBase64InStream>(__FILE__, __LINE__, streamOver(bytesOf(c.text)).get());
        EXPECT_EQ(bytesOf(c.bytes), readAll(stream));
        // Position counts decoded bytes, not the text characters consumed.
        EXPECT_EQ(static_cast<int64_t>(c.bytes.size()), stream->getPosition());
        EXPECT_TRUE(stream->isEndOfStream());
    }
}

// The text with a line break after every columns characters, as mail (76)
// and certificate files (64) wrap it.
std::string wrapped(const std::string& text, size_t columns, const std::string& lineBreak) {
    std::string lines;
    // Every line, including a shorter last one, ends with lineBreak. For example, 150 characters
    // at 64 columns give lines of 64, 64 and 22.
    for (size_t start = 0; start < text.size(); start += columns) lines += text.substr(start, columns) + lineBreak;
    return lines;
}

std::vector<uint8_t> sampleBytes(size_t length) {
    std::vector<uint8_t> bytes(length);
    // The product is truncated to a byte: i = 1 gives 180, and i = 2 gives 347, stored as 91.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 167 + 13);
    return bytes;
}

std::string paddedText(const std::vector<uint8_t>& bytes) {
    // base64Encode pads with "=", and contractText turns the result into a std::string.
    return contractText(base64Encode(bytes.data(), static_cast<int>(bytes.size())));
}

TEST(Base64StreamTest, ReadsPaddedAndWrappedText) {
    struct Case {
        const char* name;
        size_t length;
        size_t columns;  // 0: not wrapped
        const char* lineBreak;
        bool unpadded;
    };
    // Lengths by remainder mod 3: 100 = 33 × 3 + 1 leaves one byte and two "=", 101 leaves two
    // bytes and one "=", 99 makes whole groups, and 301 = 100 × 3 + 1 gives two "=".
    const Case cases[] = {
        {"two = of padding", 100, 0, "", false},
        {"one = of padding", 101, 0, "", false},
        {"whole groups", 99, 0, "", false},
        {"64 columns, LF", 200, 64, "\n", false},
        {"64 columns, CRLF", 200, 64, "\r\n", false},
        {"76 columns, LF", 301, 76, "\n", false},
        {"76 columns, CRLF", 301, 76, "\r\n", false},
        {"76 columns, CRLF, unpadded", 301, 76, "\r\n", true},
        {"unpadded", 100, 0, "", true},
        {"empty", 0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = sampleBytes(c.length);
        std::string text = paddedText(bytes);
        // Cuts at the first "=". Text without padding is never cut this way, since find returns
        // npos and substr(0, npos) keeps all of it.
        if (c.unpadded) text = text.substr(0, text.find('='));
        if (c.columns > 0) text = wrapped(text, c.columns, c.lineBreak);
        EXPECT_EQ(bytes, decode(bytesOf(text)));
    }
}

// Padding ends the data: a second text after it, or the end line of a
// certificate file, is not decoded.
TEST(Base64StreamTest, PaddingEndsTheData) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // A single "=" after a tail ends the data just as "==" does. "=" at the very start leaves
    // nothing to decode.
    const Case cases[] = {
        {"YQ==YWJj", "a"},
        {"YQ==\nYg==\n", "a"},
        {"YWI=Yw==", "ab"},
        {"YWI=\r\n-----END CERTIFICATE-----\r\n", "ab"},
        {"YQ=", "a"},
        {"YWJj=QUJD", "abc"},
        {"=YWJj", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bytesOf(c.bytes), decode(bytesOf(c.text)));
    }
}

// Both streams take their buffers from the manager they are given and hand
// them back to its pools.
TEST(Base64StreamTest, BuffersComeFromTheGivenMemoryManagerAndGoBackToIt) {
    constexpr int32_t bufferClass = 20;  // the buffers of 1 MiB
    // The manager is created with every size class, so the class-20 buffers have a pool to return
    // to.
    P<CMemoryManager> manager = createObject<CMemoryManager>(__FILE__, __LINE__, CMemoryManager::MAX_SIZE_CLASSES);
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    {
        P<CBase64OutStream> stream = createObject<CBase64OutStream>(__FILE__, __LINE__, target.get(), manager.get());
        // The pool of this new manager is still empty.
        EXPECT_EQ(0, manager->getPooledBlockCount(bufferClass));
        stream->write("abcd", 4);
    }
    // The final flush wrote the text; its buffer of seven bytes (the text and
    // the zero byte) and the buffer of the written bytes are back.
    EXPECT_EQ(terminated("YWJjZA"), bytesOf(target->getMemoryBlock()));
    // Seven bytes: the six characters of "YWJjZA" and the zero byte.
    EXPECT_EQ(1, manager->getPooledBlockCount(CMemoryManager::sizeClassOf(7)));
    EXPECT_EQ(1, manager->getPooledBlockCount(bufferClass));

    // Rewinds the target so it serves as the decoder's source.
    target->seekFromBegin(0);
    {
        P<CBase64InStream> stream = createObject<CBase64InStream>(__FILE__, __LINE__, target.get(), manager.get());
        // The decoded buffer is the pooled one.
        EXPECT_EQ(0, manager->getPooledBlockCount(bufferClass));
        EXPECT_EQ(bytesOf("abcd"), readAll(stream));
        // The block the text was collected in went back after decoding.
        EXPECT_EQ(1, manager->getPooledBlockCount(bufferClass));
    }
    // Destroying the decoder returns its decoded buffer too, leaving two pooled class-20 blocks.
    EXPECT_EQ(2, manager->getPooledBlockCount(bufferClass));
    manager->releaseCachedBlocks();
    // releaseCachedBlocks empties the pools, so no cached bytes remain.
    EXPECT_EQ(0u, manager->getCachedSize());
}

TEST(Base64StreamTest, SkipsCountAndShortReadsAndSkipsThrow) {
    P<CBase64InStream> stream =
        createObject<CBase64InStream>(__FILE__, __LINE__, streamOver(terminated("YWJjZGVm")).get());
    // The text decodes to "abcdef", and skipSome(2) passes over "ab".
    EXPECT_EQ(2, stream->skipSome(2));
    EXPECT_EQ(2, stream->getPosition());
    uint8_t byte = 0;
    stream->read(&byte, 1);
    EXPECT_EQ('c', byte);
    // Only three bytes are left. skip throws after passing over all of them, so the position ends
    // at 6.
    EXPECT_THROW(stream->skip(5), CEndOfStreamError);
    EXPECT_EQ(6, stream->getPosition());
    EXPECT_TRUE(stream->isEndOfStream());
}

TEST(Base64StreamTest, RoundTripsEveryByteValueAndEveryTailLength) {
    // The lengths cover every remainder mod 3. From 256 on, every byte value appears.
    for (size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 255u, 256u, 1000u, 3000u}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bytes(length);
        // 131 is odd, so i × 131 runs through all 256 residues for any 256 consecutive i; lengths
        // of 256 or more therefore hold every byte value.
        for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 17);
        EXPECT_EQ(bytes, decode(encode(bytes)));
    }
}

TEST(Base64StreamTest, AgreesWithTheTextFunctions) {
    const std::vector<uint8_t> bytes = {0x00, 0x01, 0xFE, 0xFF, 0x7F, 0x80, 0x40};
    // The text functions pad with "=", which the stream passes over.
    const String text = base64Encode(bytes.data(), static_cast<int>(bytes.size()));
    const std::string padded = contractText(text);
    EXPECT_EQ(bytes, decode(bytesOf(padded)));
    std::vector<uint8_t> streamText = encode(bytes);
    // Drops the stream's zero byte.
    streamText.pop_back();
    std::string unpadded(streamText.begin(), streamText.end());
    // The stream's unpadded text equals the padded text cut at its first "=".
    EXPECT_EQ(padded.substr(0, padded.find('=')), unpadded);
}

TEST(Base64StreamTest, PassesThroughTheSourceAndTargetState) {
    P<CMemoryIOStream> source = streamOver(terminated("YWJj"));
    P<CBase64InStream> input = createObject<CBase64InStream>(__FILE__, __LINE__, source.get());
    // A base64 input stream reports no URI.
    EXPECT_FALSE(input->getURI());
    EXPECT_FALSE(input->isClosed());
    // close reaches through to the source stream.
    input->close();
    EXPECT_TRUE(source->isClosed());
    EXPECT_TRUE(input->isClosed());
}

} // namespace
} // namespace peru::test
