// CTextFileReader: byte-order-mark detection, decoding with and without a
// mark, truncated and invalid data at the end, and the line cursor.

#include <gtest/gtest.h>

#include <string>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CTextFileReader.h"
#include "textFileTestSupport.h"

namespace peru::test {
namespace {

// Feeds byte vectors through an in-memory stream into CTextFileReader and checks the decoded text
// and the line cursor. readerOf wraps the bytes and passes a default encoding, UTF-8 unless a case
// sets another, and u32 turns the result into a string of code points so expected text can be
// written as U literals. Tables pair bytes with the expected mark type or text, covering mark
// detection, decoding with and without a mark, and what becomes of incomplete or invalid units at
// the end. The line tests then check counting, CR handling, null empty lines, the error past the
// end, rewind and the joining of remaining lines.
P<CTextFileReader> readerOf(const Bytes& bytes, int32_t defaultEncoding = TEXT_ENCODING_UTF8) {
    return createObject<CTextFileReader>(__FILE__, __LINE__, P<IInStream>(memoryStreamOf(bytes)),
                                         defaultEncoding);
}

std::u32string u32(const String& text) {
    const std::vector<uint32_t> points = codePointsOf(text);
    return std::u32string(points.begin(), points.end());
}

struct BOMCase {
    Bytes bytes;
    int32_t type;
};

// Detection looks only at the bytes given: a mark cut short gives BOM_NONE, and where two marks
// share a start the longer one wins once all its bytes are there, so FF FE 00 is UTF-16LE while FF
// FE 00 00 is UTF-32LE.
TEST(TextFileReaderTest, DetectsEveryMarkFromTheBytesPresent) {
    const BOMCase cases[] = {
        {{}, BOM_NONE},
        {{0xFF}, BOM_NONE},
        {{0xEF, 0xBB}, BOM_NONE},
        {{0xEF, 0xBB, 0xBF}, BOM_UTF8},
        {{0xFE, 0xFF}, BOM_UTF16BE},
        {{0xFF, 0xFE}, BOM_UTF16LE},
        {{0xFF, 0xFE, 0x00}, BOM_UTF16LE},
        {{0xFF, 0xFE, 0x41, 0x00}, BOM_UTF16LE},
        {{0x00, 0x00, 0xFE, 0xFF}, BOM_UTF32BE},
        {{0x00, 0x00, 0xFE}, BOM_NONE},
        {{0xFF, 0xFE, 0x00, 0x00}, BOM_UTF32LE},
        {{0x2B, 0x2F}, BOM_UTF7},
        {{0xF7, 0x64, 0x4C}, BOM_UTF1},
        {{0xDD, 0x73, 0x66, 0x73}, BOM_UTF_EBCDIC},
        {{0xDD, 0x73, 0x66}, BOM_NONE},
        {{0x0E, 0xFE, 0xFF}, BOM_SCSU},
        {{0xFB, 0xEE}, BOM_BOCU1},
        {{0x84, 0x31, 0x95, 0x33}, BOM_GB18030},
        {{0x84, 0x31, 0x95}, BOM_NONE},
        {{0x41, 0x42, 0x43, 0x44}, BOM_NONE},
    };
    for (const BOMCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(CTextFileReader::detectBOMType(c.bytes.data(), static_cast<int32_t>(c.bytes.size())),
                  c.type);
    }
    // A null pointer gives BOM_NONE even though the size says four bytes.
    EXPECT_EQ(CTextFileReader::detectBOMType(nullptr, 4), BOM_NONE);
}

TEST(TextFileReaderTest, MarkSizes) {
    const int32_t sizes[] = {0, 3, 2, 2, 4, 4, 2, 3, 4, 3, 2, 4};
    // Types 0 through 11 are checked in order against the size table; types outside that range,
    // such as 12 and -1, give 0.
    for (int32_t type = 0; type < 12; ++type) EXPECT_EQ(CTextFileReader::getBOMSize(type), sizes[type]);
    EXPECT_EQ(CTextFileReader::getBOMSize(12), 0);
    EXPECT_EQ(CTextFileReader::getBOMSize(-1), 0);
}

struct DecodeCase {
    const char* name;
    Bytes bytes;
    int32_t defaultEncoding;
    std::u32string text;
};

// A recognised UTF mark decides the decoding and the default encoding is ignored; marks of other
// schemes are only skipped and the rest is read with the default. Without a mark the default
// decodes every byte, and unknown or negative defaults act like the code-page default. A single
// byte read as UTF-16 gives nothing, and a UTF-16 text beginning with U+0000 is taken for a
// UTF-32LE mark.
TEST(TextFileReaderTest, DecodesByMarkOrDefaultEncoding) {
    const DecodeCase cases[] = {
        {"UTF-8 mark, code page default", {0xEF, 0xBB, 0xBF, 0x41, 0x0D, 0x0A, 0x42}, 0, U"A\r\nB"},
        {"UTF-8 mark, Latin-1 default", {0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, 1, U"\u00E9"},
        {"UTF-16BE mark", {0xFE, 0xFF, 0x00, 0x41}, 2, U"A"},
        {"UTF-16BE mark, pair", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, 0, U"\U0001F600"},
        {"UTF-16LE mark", {0xFF, 0xFE, 0x41, 0x00}, 2, U"A"},
        {"UTF-16LE mark, UTF-32 default", {0xFF, 0xFE, 0xE9, 0x00}, 4, U"\u00E9"},
        {"UTF-32BE mark", {0x00, 0x00, 0xFE, 0xFF, 0x00, 0x01, 0xF6, 0x00}, 1, U"\U0001F600"},
        {"UTF-32LE mark", {0xFF, 0xFE, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x00}, 2, U"\u00E9"},
        {"one byte, Latin-1", {0x80}, 1, U"\u0080"},
        {"one byte, code page", {0x80}, 0, U"\u20AC"},
        {"one byte, UTF-16", {0x41}, 3, U""},
        {"no mark, UTF-8", {0xC3, 0xA9}, 2, U"\u00E9"},
        {"no mark, code page", {0xC3, 0xA9}, 0, U"\u00E9"},
        {"no mark, Latin-1", {0xC3, 0xA9}, 1, U"\u00C3\u00A9"},
        {"no mark, UTF-16LE", {0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}, 3, U"A\U0001F600"},
        {"no mark, UTF-32LE", {0x41, 0x00, 0x00, 0x00, 0x00, 0xF6, 0x01, 0x00}, 4, U"A\U0001F600"},
        {"unknown default is code page", {0x80}, 7, U"\u20AC"},
        {"negative default is code page", {0x80}, -1, U"\u20AC"},
        {"UTF-7 mark skipped", {0x2B, 0x2F, 0x41}, 2, U"A"},
        {"UTF-1 mark skipped", {0xF7, 0x64, 0x4C, 0x41}, 2, U"A"},
        {"UTF-EBCDIC mark skipped", {0xDD, 0x73, 0x66, 0x73, 0x41}, 2, U"A"},
        {"SCSU mark skipped", {0x0E, 0xFE, 0xFF, 0x41}, 2, U"A"},
        {"BOCU-1 mark skipped", {0xFB, 0xEE, 0x41}, 2, U"A"},
        {"GB-18030 mark skipped", {0x84, 0x31, 0x95, 0x33, 0x41}, 1, U"A"},
        {"UTF-16LE text starting with U+0000 reads as UTF-32", {0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00},
         3, U"A"},
        {"only a mark", {0xEF, 0xBB, 0xBF}, 2, U""},
        {"empty", {}, 2, U""},
        {"embedded U+0000 kept", {0x41, 0x00, 0x42}, 2, std::u32string(U"A\0B", 3)},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(u32(readerOf(c.bytes, c.defaultEncoding)->getText()), c.text);
    }
}

// Incomplete or invalid units at the end are dropped rather than replaced, while the valid text
// before them stays. Single-byte code-page decoding has no incomplete units, so every byte becomes
// a character. In UTF-32, values above U+10FFFF and surrogates are skipped wherever they stand, as
// the surrogate case at the start shows.
TEST(TextFileReaderTest, TruncatedAndInvalidDataAtTheEndIsDropped) {
    const DecodeCase cases[] = {
        {"UTF-8, two of three bytes", {0x41, 0xE2, 0x82}, 2, U"A"},
        {"UTF-8, three of four bytes", {0x41, 0xF0, 0x9F, 0x98}, 2, U"A"},
        {"UTF-8, lead byte alone", {0x41, 0xC3}, 2, U"A"},
        {"UTF-8 after mark, lead byte alone", {0xEF, 0xBB, 0xBF, 0x41, 0xC3}, 0, U"A"},
        {"code page, bytes read as Windows-1252", {0x41, 0xE2, 0x82}, 0, U"A\u00E2\u201A"},
        {"UTF-16LE, odd byte", {0xFF, 0xFE, 0x41, 0x00, 0x42}, 2, U"A"},
        {"UTF-16LE, lone high surrogate", {0xFF, 0xFE, 0x41, 0x00, 0x3D, 0xD8}, 2, U"A"},
        {"UTF-16LE without mark, odd byte", {0x41, 0x00, 0x42}, 3, U"A"},
        {"UTF-16BE, odd byte", {0xFE, 0xFF, 0x00, 0x41, 0x00}, 2, U"A"},
        {"UTF-16BE, lone high surrogate", {0xFE, 0xFF, 0x00, 0x41, 0xD8, 0x3D}, 2, U"A"},
        {"UTF-32LE, partial unit", {0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, 2, U"A"},
        {"UTF-32BE, partial unit", {0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}, 2,
         U"A"},
        {"UTF-32LE without mark, partial unit", {0x41, 0x00, 0x00, 0x00, 0x42}, 4, U"A"},
        {"UTF-32, beyond U+10FFFF skipped", {0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00}, 4, U"A"},
        {"UTF-32, high unit skipped", {0x41, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 4, U"A"},
        {"UTF-32, surrogate skipped", {0x00, 0xD8, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}, 4, U"A"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(u32(readerOf(c.bytes, c.defaultEncoding)->getText()), c.text);
    }
}

// Builds bytes from plain ASCII text for the line tests.
Bytes ascii(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(TextFileReaderTest, MarkedFileGivesLinesWithoutCarriageReturns) {
    P<CTextFileReader> reader = readerOf({0xEF, 0xBB, 0xBF, 0x41, 0x0D, 0x0A, 0x42}, 0);
    // The CR LF pair ends the first line and the CR is not part of it.
    EXPECT_EQ(reader->getLineCount(), 2);
    EXPECT_TRUE(reader->readLine() == String("A"));
    EXPECT_TRUE(reader->readLine() == String("B"));
    EXPECT_FALSE(reader->hasMoreLines());
}

TEST(TextFileReaderTest, EmptyLineInTheMiddleIsNullAndCounted) {
    P<CTextFileReader> reader = readerOf(ascii("a\n\nb\n"));
    // Lines are a, empty and b; the final LF ends the third line without starting a fourth, so the
    // count is 3.
    EXPECT_EQ(reader->getLineCount(), 3);
    EXPECT_TRUE(reader->readLine() == String("a"));
    const String empty = reader->readLine();
    // An empty line comes back as the null String, not as an empty one.
    EXPECT_TRUE(empty->isNull());
    EXPECT_TRUE(reader->readLine() == String("b"));
    EXPECT_FALSE(reader->hasMoreLines());
    // Reading lines leaves the count unchanged.
    EXPECT_EQ(reader->getLineCount(), 3);
}

TEST(TextFileReaderTest, LoneCarriageReturnIsDroppedWithoutEndingALine) {
    P<CTextFileReader> reader = readerOf(ascii("a\rb\r\nc"));
    EXPECT_EQ(reader->getLineCount(), 2);
    // A CR without a following LF is removed from the line but does not split it.
    EXPECT_TRUE(reader->readLine() == String("ab"));
    EXPECT_TRUE(reader->readLine() == String("c"));
    // getText keeps the decoded text untouched, CRs included.
    EXPECT_TRUE(reader->getText() == String("a\rb\r\nc"));
}

TEST(TextFileReaderTest, ReadingPastTheEndThrowsAndRewindStartsAgain) {
    P<CTextFileReader> reader = readerOf(ascii("first\nsecond"));
    reader->readLine();
    reader->readLine();
    try {
        reader->readLine();
        FAIL() << "no exception";
    } catch (const CException& error) {
        // The exact message is part of what the test checks.
        EXPECT_TRUE(error.getMessage() == String("Error readline. No more lines to read"));
    }
    // rewind moves the cursor back to the first line.
    reader->rewind();
    EXPECT_TRUE(reader->hasMoreLines());
    EXPECT_TRUE(reader->readLine() == String("first"));
}

TEST(TextFileReaderTest, EmptyFileHasNoLines) {
    P<CTextFileReader> reader = readerOf({});
    EXPECT_FALSE(reader->hasMoreLines());
    EXPECT_EQ(reader->getLineCount(), 0);
    // With no lines the remaining text is the null String, while getText is empty.
    EXPECT_TRUE(reader->readRemainingLines()->isNull());
    EXPECT_TRUE(reader->getText()->isEmpty());
    EXPECT_THROW(reader->readLine(), CException);
}

struct RemainingCase {
    std::string file;
    int linesReadFirst;
    const char* remaining;  // nullptr: the null string
};

TEST(TextFileReaderTest, RemainingLinesJoinedWithLineFeeds) {
    // Empty lines before the first text are dropped and inner ones kept as blank lines, so
    // "\n\na\n\nb\n" gives "a\n\nb"; a trailing empty line leaves a final LF, as "a\n\n" gives
    // "a\n"; nothing left, or only empty lines, gives null.
    const RemainingCase cases[] = {
        {"a\r\nb\r\n", 0, "a\nb"},
        {"\n\na\n\nb\n", 0, "a\n\nb"},
        {"a\nb\nc", 1, "b\nc"},
        {"a\nb", 2, nullptr},
        {"\n\n", 0, nullptr},
        {"a\n\n", 0, "a\n"},
    };
    for (const RemainingCase& c : cases) {
        SCOPED_TRACE(c.file);
        P<CTextFileReader> reader = readerOf(ascii(c.file));
        for (int i = 0; i < c.linesReadFirst; ++i) reader->readLine();
        const String remaining = reader->readRemainingLines();
        if (c.remaining) {
            EXPECT_TRUE(remaining == String(c.remaining));
        } else {
            EXPECT_TRUE(remaining->isNull());
        }
        // Afterwards the cursor is at the end, whatever was left before.
        EXPECT_FALSE(reader->hasMoreLines());
    }
}

TEST(TextFileReaderTest, ReadsStreamsLongerThanOneCopyBlock) {
    std::string file;
    // A thousand numbered lines make a stream long enough to need several reads.
    for (int i = 0; i < 1000; ++i) file += "line " + std::to_string(i) + "\n";
    P<CMemoryIOStream> stream = memoryStreamOf(ascii(file));
    P<CTextFileReader> reader =
        createObject<CTextFileReader>(__FILE__, __LINE__, P<IInStream>(stream), TEXT_ENCODING_UTF8);
    EXPECT_EQ(reader->getLineCount(), 1000);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(reader->readLine() == String(("line " + std::to_string(i)).c_str()));
    }
    // The stream is at its end afterwards, so the reader consumed all of it when it was built.
    EXPECT_TRUE(stream->isEndOfStream());
}

TEST(TextFileReaderTest, NullStreamIsAnInvalidArgument) {
    // A null stream is refused when the reader is built.
    EXPECT_THROW(createObject<CTextFileReader>(__FILE__, __LINE__, P<IInStream>(), TEXT_ENCODING_UTF8),
                 CInvalidArgError);
}

} // namespace
} // namespace peru::test
