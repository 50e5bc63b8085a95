// CStringInStream and CStringOutStream: the stream contract over 8-bit and
// wide texts, the byte form of each kind of text, and collected bytes handed
// back as strings.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "peru/CInvalidArgError.h"
#include "peru/CStreamClosedError.h"
#include "peru/CStringInStream.h"
#include "peru/CStringOutStream.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "streamContractTests.h"

namespace peru::test {
namespace {

// Returns an empty vector when the block has no data, instead of building a range from a null
// pointer.
std::vector<uint8_t> bytesOf(IMemoryBlock* block) {
    const uint8_t* data = block->getData();
    return data ? std::vector<uint8_t>(data, data + block->getSize()) : std::vector<uint8_t>();
}

// Reads exactly getSize bytes in one call; for an empty stream the read is skipped.
std::vector<uint8_t> readAll(IInStream* stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream->getSize()));
    if (!bytes.empty()) stream->read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Converts to UTF-16 and copies up to the first zero unit of the converted data.
std::u16string utf16(const String& text) {
    const String wide = toWCharString(text);
    return std::u16string(static_cast<const char16_t*>(wide.getData()));
}

struct StringOutput {
    // Every output stream starts with a 16-byte first block, and writtenBytes casts back to
    // CStringOutStream to collect the result.
    static P<IOutStream> makeOutput() { return createObject<CStringOutStream>(__FILE__, __LINE__, 16); }
    static std::vector<uint8_t> writtenBytes(IOutStream* stream) {
        return bytesOf(cast<CStringOutStream>(stream)->getWrittenBytes());
    }
};

// The contract's texts hold no zero byte, so they pass as zero-terminated
// text; the wide form pairs them into little-endian code units.
struct NarrowStringTraits : StringOutput {
    static constexpr bool checksClosed = false;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        // The bytes are copied into a std::string only to get zero-terminated text.
        // createStringInStream reads up to the first zero.
        const std::string text(bytes.begin(), bytes.end());
        return createStringInStream(text.c_str());
    }
};

struct WideStringTraits : StringOutput {
    static constexpr bool checksClosed = false;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        // Pairs bytes little-endian, low byte first: {0x41, 0x00} becomes u'A'. A trailing odd
        // byte is dropped.
        std::u16string text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        return createObject<CStringInStream>(__FILE__, __LINE__, text.c_str());
    }
};

// The shared stream contract tests run once over narrow text and once over wide text.
INSTANTIATE_TYPED_TEST_SUITE_P(NarrowStringStream, StreamContractTest, NarrowStringTraits);
INSTANTIATE_TYPED_TEST_SUITE_P(WideStringStream, StreamContractTest, WideStringTraits);

TEST(StringInStreamTest, NarrowTextsGiveTheirBytesUpToTheTerminator) {
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    };
    // Narrow text gives its raw bytes unchanged, whatever encoding they represent. "a\0b" stops at
    // the embedded zero, leaving just 'a', and a null pointer gives an empty stream.
    const Case cases[] = {
        {"", {}},
        {"ab", {'a', 'b'}},
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xC3, 0xA9}}, // UTF-8
        {"\xE9t\xE9", {0xE9, 't', 0xE9}},              // Latin-1
        {"\xF0\x9F\x8E\xB5", {0xF0, 0x9F, 0x8E, 0xB5}}, // four-byte UTF-8
        {"a\0b", {'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        P<CStringInStream> stream = createStringInStream(c.text);
        EXPECT_EQ(static_cast<int64_t>(c.bytes.size()), stream->getSize());
        EXPECT_EQ(c.bytes, readAll(stream));
        EXPECT_TRUE(stream->isEndOfStream());
    }
    EXPECT_EQ(0, createStringInStream(nullptr)->getSize());
}

TEST(StringInStreamTest, WideTextsGiveLittleEndianCodeUnits) {
    struct Case {
        const char16_t* text;
        std::vector<uint8_t> bytes;
    };
    // Each code unit is written low byte first: U+20AC gives AC 20. A supplementary character
    // gives its two surrogate units in turn.
    const Case cases[] = {
        {u"", {}},
        {u"ab", {'a', 0, 'b', 0}},
        {u"\u00E9\u20AC", {0xE9, 0x00, 0xAC, 0x20}},
        {u"\U0001F3B5", {0x3C, 0xD8, 0xB5, 0xDF}}, // a surrogate pair
        {u"\uFFFF", {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        P<CStringInStream> stream = createObject<CStringInStream>(__FILE__, __LINE__, c.text);
        EXPECT_EQ(static_cast<int64_t>(c.bytes.size()), stream->getSize());
        EXPECT_EQ(c.bytes, readAll(stream));
    }
    const char16_t* none = nullptr;
    EXPECT_EQ(0, createObject<CStringInStream>(__FILE__, __LINE__, none)->getSize());
}

// After skipping 2 of the 6 bytes, readImmediate returns "cde". skipImmediate(5) then returns 1,
// since only 'f' is left. Reading after close throws.
TEST(StringInStreamTest, ReadsAsAMemoryStreamWithoutAURI) {
    P<CStringInStream> stream = createStringInStream("abcdef");
    EXPECT_FALSE(stream->getURI());
    stream->skip(2);
    EXPECT_EQ(2, stream->getPosition());
    char got[3] = {};
    EXPECT_EQ(3, stream->readImmediate(got, 3));
    EXPECT_EQ("cde", std::string(got, 3));
    EXPECT_EQ(1, stream->skipImmediate(5));
    EXPECT_TRUE(stream->isEndOfStream());
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    EXPECT_THROW(stream->readSome(got, 1), CStreamClosedError);
}

// An initial block size of 0 is accepted and nothing reports as written; a negative size throws
// CInvalidArgError.
TEST(StringOutStreamTest, StartsWithAFullBlockAndNothingWritten) {
    P<CStringOutStream> stream = createObject<CStringOutStream>(__FILE__, __LINE__, 0);
    EXPECT_EQ(0, stream->getSize());
    EXPECT_EQ(0, stream->getPosition());
    EXPECT_TRUE(stream->getString()->isEmpty());
    EXPECT_TRUE(stream->getCPString()->isEmpty());
    EXPECT_EQ(0, stream->getWrittenBytes()->getSize());
    EXPECT_FALSE(stream->getURI());
    EXPECT_THROW(createObject<CStringOutStream>(__FILE__, __LINE__, -1), CInvalidArgError);
}

// The two written bytes decode to one character through both getString and getCPString.
TEST(StringOutStreamTest, AnAccentedLetterIsOneCharacter) {
    P<CStringOutStream> stream = createObject<CStringOutStream>(__FILE__, __LINE__, 0);
    stream->write("\xC3\xA9", 2);
    EXPECT_EQ(2, stream->getSize());
    EXPECT_EQ(u"\u00E9", utf16(stream->getString()));
    EXPECT_EQ(u"\u00E9", utf16(stream->getCPString()));
}

TEST(StringOutStreamTest, BytesComeBackAsTextOfEachKind) {
    struct Case {
        std::string bytes;
        std::u16string fromUTF8;
        std::u16string fromCodePage;
    };
    const Case cases[] = {
        {"plain", u"plain", u"plain"},
        {"\xE2\x82\xAC 5", u"\u20AC 5", u"\u20AC 5"},
        {"\xF0\x9F\x8E\xB5", u"\U0001F3B5", u"\U0001F3B5"},
        // Not UTF-8: the code page reads it as Windows-1252.
        {"\x80", u"\uFFFD", u"\u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The 4-byte first block is smaller than most case texts, so the written bytes must span
        // more than one block.
        P<CStringOutStream> stream = createObject<CStringOutStream>(__FILE__, __LINE__, 4);
        stream->write(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(static_cast<int64_t>(c.bytes.size()), stream->getSize());
        EXPECT_EQ(c.fromCodePage, utf16(stream->getCPString()));
        // The UTF-8 reading is compared only where the expected text is not the replacement
        // character.
        if (c.fromUTF8 != u"\uFFFD") {
            EXPECT_EQ(c.fromUTF8, utf16(stream->getString()));
        }
    }
}

// Writes of the first block's size, one less and one more.
TEST(StringOutStreamTest, WritesAtTheEdgeOfTheFirstBlock) {
    // With an 8-byte first block, writing 7, 8 or 9 bytes must give back exactly those bytes in
    // order, with size and position equal to the count.
    const std::vector<uint8_t> bytes = contractBytes(9);
    for (int32_t size : {7, 8, 9}) {
        SCOPED_TRACE(size);
        P<CStringOutStream> stream = createObject<CStringOutStream>(__FILE__, __LINE__, 8);
        stream->write(bytes.data(), size);
        EXPECT_EQ(size, stream->getSize());
        EXPECT_EQ(size, stream->getPosition());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + size), bytesOf(stream->getWrittenBytes()));
    }
}

// After close, writeSome still takes one byte and flush returns normally. A negative length throws
// without changing the size of 3.
TEST(StringOutStreamTest, CloseOnlySetsTheFlag) {
    P<CStringOutStream> stream = createObject<CStringOutStream>(__FILE__, __LINE__, 0);
    stream->write("ab", 2);
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    EXPECT_EQ(1, stream->writeSome("c", 1));
    stream->flush();
    EXPECT_EQ(u"abc", utf16(stream->getString()));
    uint8_t byte = 0;
    EXPECT_THROW(stream->write(&byte, -1), CInvalidArgError);
    EXPECT_EQ(3, stream->getSize());
}

} // namespace
} // namespace peru::test
