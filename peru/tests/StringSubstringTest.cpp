// Substrings: slices that share their source's bytes and keep it alive.

#include <string>

#include <gtest/gtest.h>

#include "encodedTestStrings.h"
#include "peru/String.h"

namespace peru {
namespace {

using test::Encoding;
using test::expectText;
using test::makeString;

// Checks that substring returns a new object holding the chosen characters and never the source
// itself. The slice points into the source's bytes and keeps the source alive after every other
// handle to it is gone. Ranges come as StringPos pairs over a Latin-1 string, or as character
// indices in four encodings, with -1 standing for the end. The null string's whole range gives an
// empty string that is not null.
struct RangeCase {
    StringPos begin;
    StringPos end;
    std::u32string result;
};

// Over "abcd", where character i starts at byte i.
const RangeCase rangeCases[] = {
    {StringPos(1, 1), StringPos(3, 3), U"bc"},
    {StringPos(1, 1), StringPos::END, U"bcd"},
    {StringPos::BEGIN, StringPos::END, U"abcd"},
    {StringPos(2, 2), StringPos(2, 2), U""},
    {StringPos(4, 4), StringPos::END, U""},
    // Positions outside the string read as its end; a range that runs
    // backwards is empty.
    {StringPos(3, 3), StringPos(1, 1), U""},
    {StringPos(1, 1), StringPos(9, 9), U"bcd"},
    {StringPos(1, 1), StringPos(2, 99), U"bcd"},
    {StringPos::END, StringPos::END, U""},
    {StringPos(-4, 0), StringPos(2, 2), U""},
};

// Each case cuts a fresh slice of the same source. The trace prints both positions as
// (charIndex,byteOffset) so a failing row can be found. A slice is never zero-terminated, even one
// that reaches the source's end.
TEST(StringSubstringTest, rangeOfPositions) {
    const String string = makeString(Encoding::Latin1, U"abcd");
    for (const RangeCase& c : rangeCases) {
        SCOPED_TRACE(testing::Message() << "(" << c.begin.charIndex << "," << c.begin.byteOffset << ") to ("
                                        << c.end.charIndex << "," << c.end.byteOffset << ")");
        const P<IString> slice = string->substring(c.begin, c.end);
        ASSERT_TRUE(slice);
        EXPECT_NE(slice.get(), string.get());
        expectText(*slice, Encoding::Latin1, c.result);
        EXPECT_FALSE(slice->isZeroTerminated());
        EXPECT_FALSE(slice->isNull());
    }
}

struct IndexCase {
    int begin;
    int end;
    std::u32string result;
};

// Over a, é, € and U+10348, which take 1, 2, 3 and 4 bytes in UTF-8; in UTF-16 the last is a
// surrogate pair. So byte offsets cannot be worked out from indices alone. A negative begin, or a
// begin after the end, gives an empty slice.
const IndexCase indexCases[] = {
    {1, 2, U"\u00e9"},
    {0, 4, U"a\u00e9\u20ac\U00010348"},
    {1, -1, U"\u00e9\u20ac\U00010348"},
    {3, 4, U"\U00010348"},
    {4, -1, U""},
    {0, 0, U""},
    {2, 9, U"\u20ac\U00010348"},  // an end past the string is its end
    {9, -1, U""},                 // a begin past the string is empty
    {-3, 2, U""},
    {3, 1, U""},
};

// The character count and byte length of a slice follow the encoding of
// its source, whose bytes it shares.
TEST(StringSubstringTest, rangeOfIndicesInEveryEncoding) {
    for (Encoding encoding : {Encoding::UTF8, Encoding::CodePage, Encoding::UTF16, Encoding::UTF32}) {
        const String string = makeString(encoding, U"a\u00e9\u20ac\U00010348");
        const auto* bytes = static_cast<const unsigned char*>(string->getData());
        for (const IndexCase& c : indexCases) {
            SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " substring(" << c.begin << ", "
                                            << c.end << ")");
            const P<IString> slice = string->substring(c.begin, c.end);
            expectText(*slice, encoding, c.result);
            EXPECT_FALSE(slice->isZeroTerminated());
            const auto* sliceBytes = static_cast<const unsigned char*>(slice->getData());
            // Together with the next check this proves the slice lies inside the source's byte
            // range, which a separately allocated copy could not.
            EXPECT_GE(sliceBytes, bytes);
            EXPECT_LE(sliceBytes + slice->getByteLength(), bytes + string->getByteLength());
        }
    }
}

// Traced: 'a' is one UTF-8 byte and é is two, so characters 1 to 2 start at byte 1 and span 2
// bytes.
TEST(StringSubstringTest, sliceOfUTF8SharesTheSourceBytes) {
    const String string = makeString(Encoding::UTF8, U"a\u00e9\u20ac");
    const P<IString> slice = string->substring(1, 2);
    EXPECT_EQ(slice->getByteLength(), 2);
    EXPECT_EQ(slice->getData(), static_cast<const unsigned char*>(string->getData()) + 1);
}

// A char literal gives a CodePage string and a char16_t literal gives a UTF-16 one. substring(1)
// with no end runs to the end, as -1 does.
TEST(StringSubstringTest, stringSubstringToTheEnd) {
    expectText(*String("abc").substring(1, -1), Encoding::CodePage, U"bc");
    expectText(*String(u"abc").substring(1), Encoding::UTF16, U"bc");
}

// The source leaves scope before either slice is read, and the first slice is dropped before the
// slice of it is read, so each slice must hold a reference to what it was cut from. Index 7 of
// 'source text' is 't', giving 'text'; characters 1 to 3 of that are 'ex'.
TEST(StringSubstringTest, sliceKeepsItsSourceAlive) {
    P<IString> slice;
    P<IString> sliceOfSlice;
    {
        const String source = makeString(Encoding::UTF16, U"source text");
        slice = source->substring(7, -1);
        sliceOfSlice = slice->substring(1, 3);
    }
    expectText(*slice, Encoding::UTF16, U"text");
    slice = nullptr;
    expectText(*sliceOfSlice, Encoding::UTF16, U"ex");
}

// The whole range of the null string gives an empty result that does not report isNull.
TEST(StringSubstringTest, substringOfTheNullStringIsEmptyAndNotNull) {
    const P<IString> slice = getNullString()->substring(StringPos::BEGIN, StringPos::END);
    EXPECT_TRUE(slice->isEmpty());
    EXPECT_FALSE(slice->isNull());
}

} // namespace
} // namespace peru
