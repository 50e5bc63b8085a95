// Positions, character access and the storage queries of strings.

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encodedTestStrings.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CReferencable.h"
#include "peru/String.h"

namespace peru {
namespace {

using test::Encoding;
using test::makeString;

// Tests how strings of each encoding map character indices to positions, which pair a character
// index with a byte offset. The checks cover reading characters at a position, walking forward and
// backward, moving by a count of characters, and how the special positions BEGIN, END and
// NOT_FOUND behave. A parameterized suite runs one sample text per encoding against a table of
// expected byte offsets, while the plain tests cover empty strings, positions that belong to no
// string, undecodable UTF-8 bytes, encoding queries, null strings and zero-terminated copies.
// Reference counts are read by casting an object to CReferencable.
int32_t refCountOf(const IBase* object) {
    return dynamic_cast<const CReferencable*>(object)->getRefCount();
}

// One text in one encoding with the byte offset of every character and,
// last, the byte length.
struct WalkCase {
    Encoding encoding;
    // Holds the characters as code points, so text[i] is the expected value of the character at
    // index i.
    std::u32string text;
    // Holds one entry per character plus a last entry for the byte length; the entry at index
    // length() is the end position.
    std::vector<int> offsets;
};

std::ostream& operator<<(std::ostream& out, const WalkCase& c) {
    return out << test::encodingName(c.encoding);
}

// In UTF-8 these four characters take 1, 2, 3 and 4 bytes, which gives offsets 0, 1, 3, 6 and the
// length 10. In UTF-16 they take 2, 2, 2 and 4 bytes, which gives 0, 2, 4, 6 and 10.
const std::u32string sample = U"a\u00e9\u20ac\U00010348";

// The code page row expects the same offsets as UTF-8. Latin-1 cannot store the euro sign or the
// last character, so it gets its own text, with one byte per character.
const WalkCase walkCases[] = {
    {Encoding::UTF8, sample, {0, 1, 3, 6, 10}},
    {Encoding::CodePage, sample, {0, 1, 3, 6, 10}},
    {Encoding::UTF16, sample, {0, 2, 4, 6, 10}},
    {Encoding::UTF32, sample, {0, 4, 8, 12, 16}},
    {Encoding::Latin1, U"a\u00e9\u00ff", {0, 1, 2, 3}},
};

class StringWalkTest : public testing::TestWithParam<WalkCase> {
protected:
    // Builds the expected position for a character index from the case's offset table.
    StringPos at(int index) const { return StringPos(index, GetParam().offsets[index]); }
    int length() const { return static_cast<int>(GetParam().text.size()); }
    // In a code page string, previousChar throws instead of walking back; see the backward walk
    // test.
    bool backwardWorks() const { return GetParam().encoding != Encoding::CodePage; }
};

TEST_P(StringWalkTest, getPositionGivesIndexAndByteOffset) {
    const String s = makeString(GetParam().encoding, GetParam().text);
    for (int i = 0; i <= length(); ++i) EXPECT_EQ(s->getPosition(i), at(i)) << "index " << i;
    // Index -1 stands for the end of the string and maps to END, not to an offset.
    EXPECT_EQ(s->getPosition(-1), StringPos::END);
}

TEST_P(StringWalkTest, charAtReadsEachCharacterAndZeroAtTheEnd) {
    const String s = makeString(GetParam().encoding, GetParam().text);
    for (int i = 0; i < length(); ++i) {
        const int32_t expected = static_cast<int32_t>(GetParam().text[i]);
        EXPECT_EQ(s->charAt(i), expected) << "index " << i;
        EXPECT_EQ(s->charAt(at(i)), expected) << "index " << i;
        EXPECT_EQ(s->charAtChecked(i), expected) << "index " << i;
        EXPECT_EQ(s->charAtChecked(at(i)), expected) << "index " << i;
    }
    // Reading at the end index, or at its position, gives 0 instead of a character.
    EXPECT_EQ(s->charAt(length()), 0);
    EXPECT_EQ(s->charAt(at(length())), 0);
}

TEST_P(StringWalkTest, charAtCheckedIsZeroOutsideTheString) {
    const String s = makeString(GetParam().encoding, GetParam().text);
    EXPECT_EQ(s->charAtChecked(-2), 0);
    EXPECT_EQ(s->charAtChecked(-1), 0);
    EXPECT_EQ(s->charAtChecked(length()), 0);
    // A position whose index lies outside the string reads as 0 even if its byte offset 0 is
    // valid.
    EXPECT_EQ(s->charAtChecked(StringPos(-1, 0)), 0);
    EXPECT_EQ(s->charAtChecked(StringPos(length(), 0)), 0);
}

TEST_P(StringWalkTest, nextCharWalksForwardAndStopsAtTheEnd) {
    const String s = makeString(GetParam().encoding, GetParam().text);
    StringPos pos = StringPos::BEGIN;
    for (int i = 0; i < length(); ++i) {
        EXPECT_EQ(s->nextChar(pos), static_cast<int32_t>(GetParam().text[i])) << "index " << i;
        EXPECT_EQ(pos, at(i + 1));
    }
    // Once pos is at the end, nextChar returns 0 and leaves pos where it is.
    EXPECT_EQ(s->nextChar(pos), 0);
    EXPECT_EQ(pos, at(length()));
}

TEST_P(StringWalkTest, previousCharWalksBackwardAndStopsAtTheStart) {
    const String s = makeString(GetParam().encoding, GetParam().text);
    StringPos pos = at(length());
    if (!backwardWorks()) {
        // The failed call leaves pos unchanged, both at the end and in the middle.
        EXPECT_THROW(s->previousChar(pos), CMethodNotImplementedError);
        EXPECT_EQ(pos, at(length()));
        pos = at(1);
        EXPECT_THROW(s->previousChar(pos), CMethodNotImplementedError);
        EXPECT_EQ(pos, at(1));
    } else {
        for (int i = length() - 1; i >= 0; --i) {
            EXPECT_EQ(s->previousChar(pos), static_cast<int32_t>(GetParam().text[i])) << "index " << i;
            EXPECT_EQ(pos, at(i));
        }
    }
    // At BEGIN previousChar returns 0 without moving, and this holds for the code page string too.
    pos = StringPos::BEGIN;
    EXPECT_EQ(s->previousChar(pos), 0);
    EXPECT_EQ(pos, StringPos::BEGIN);
}

TEST_P(StringWalkTest, movePositionReachesEveryPositionFromEveryOther) {
    const String s = makeString(GetParam().encoding, GetParam().text);
    for (int from = 0; from <= length(); ++from) {
        for (int to = 0; to <= length(); ++to)
            EXPECT_EQ(s->movePosition(at(from), to - from), at(to)) << from << " -> " << to;
        // A move that lands on index -1 gives END, matching getPosition(-1). For example, moving
        // -1 from index 0 gives END.
        EXPECT_EQ(s->movePosition(at(from), -from - 1), StringPos::END) << "from " << from;
    }
}

TEST_P(StringWalkTest, outOfRangeIndicesGiveNoPosition) {
    const String s = makeString(GetParam().encoding, GetParam().text);
    for (int index : {length() + 1, -2, INT_MAX, INT_MIN})
        EXPECT_EQ(s->getPosition(index), StringPos::NOT_FOUND) << "index " << index;
    // From index 1, moving by length() asks for index length()+1, which is past the end. INT_MAX
    // and INT_MIN offsets also give NOT_FOUND rather than wrapping around into a valid index.
    EXPECT_EQ(s->movePosition(at(1), length()), StringPos::NOT_FOUND);
    EXPECT_EQ(s->movePosition(at(1), INT_MAX), StringPos::NOT_FOUND);
    EXPECT_EQ(s->movePosition(at(1), INT_MIN), StringPos::NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(Encodings, StringWalkTest, testing::ValuesIn(walkCases));

TEST(StringPositionsTest, emptyStringInEveryEncodingHasNoCharacters) {
    for (Encoding encoding : test::allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        const String s = makeString(encoding, U"");
        EXPECT_EQ(s->getLength(), 0);
        EXPECT_TRUE(s->isEmpty());
        EXPECT_FALSE(s->isNull());
        EXPECT_EQ(s->getPosition(0), StringPos::BEGIN);
        StringPos pos = StringPos::BEGIN;
        EXPECT_EQ(s->nextChar(pos), 0);
        EXPECT_EQ(pos, StringPos::BEGIN);
        EXPECT_EQ(s->previousChar(pos), 0);
        EXPECT_EQ(pos, StringPos::BEGIN);
        EXPECT_EQ(s->charAt(0), 0);
        EXPECT_EQ(s->charAtChecked(0), 0);
        // In an empty string, one step back from BEGIN is index -1, so the result is END.
        EXPECT_EQ(s->movePosition(StringPos::BEGIN, -1), StringPos::END);
    }
}

// Positions that do not belong to the string never make it read outside
// its bytes: reads give no character, moves give no position, and a
// position passed by reference stays where it was.
TEST(StringPositionsTest, foreignPositionsReadNothing) {
    // The sample has byte length 10. Every position below either has a byte offset outside 0..9 or
    // an index that does not match its offset, such as (9, 1).
    const String s = makeString(Encoding::UTF8, sample);
    const StringPos foreign[] = {StringPos(0, 100), StringPos(1, -5), StringPos(9, 1),
                                 StringPos(-3, 2), StringPos(2, 999), StringPos(9, 11)};
    for (StringPos bad : foreign) {
        SCOPED_TRACE(testing::Message() << bad.charIndex << "," << bad.byteOffset);
        // charAt reads at the byte offset alone, whatever the index says.
        if (bad.byteOffset < 0 || bad.byteOffset >= s->getByteLength()) {
            EXPECT_EQ(s->charAt(bad), 0);
        }
        EXPECT_EQ(s->charAtChecked(bad), 0);
        StringPos pos = bad;
        EXPECT_EQ(s->nextChar(pos), 0);
        EXPECT_EQ(pos, bad);
        EXPECT_EQ(s->previousChar(pos), 0);
        EXPECT_EQ(pos, bad);
        EXPECT_EQ(s->movePosition(bad, 1), StringPos::NOT_FOUND);
    }
    EXPECT_EQ(s->charAt(StringPos::END), 0);
}

TEST(StringPositionsTest, endPositionStandsForTheEndOfTheString) {
    const String s = makeString(Encoding::UTF8, sample);
    // END stays END for a zero move. One step back reaches the last character, U+10348 at byte
    // offset 6, and a step forward finds nothing.
    EXPECT_EQ(s->movePosition(StringPos::END, 0), StringPos::END);
    EXPECT_EQ(s->movePosition(StringPos::END, -1), StringPos(3, 6));
    EXPECT_EQ(s->movePosition(StringPos::END, 1), StringPos::NOT_FOUND);
    StringPos pos = StringPos::END;
    EXPECT_EQ(s->nextChar(pos), 0);
    EXPECT_EQ(pos, StringPos::END);
    // Stepping back from END reads the last character and leaves pos on its start, (3, 6).
    EXPECT_EQ(s->previousChar(pos), 0x10348);
    EXPECT_EQ(pos, StringPos(3, 6));
}

// Undecodable bytes are not characters: the walk steps over them and the
// end position stays at the byte length.
TEST(StringPositionsTest, invalidBytesAreSkipped) {
    const unsigned char middle[] = {'a', 0xFF, 'b'};
    // adoptRef hands the newly created object's reference to the String instead of adding one.
    const String s = P<IString>(new CUTF8String(middle, 3), adoptRef);
    // 0xFF is not a character, so only 'a' and 'b' are counted.
    ASSERT_EQ(s->getLength(), 2);
    EXPECT_EQ(s->charAt(1), 'b');
    EXPECT_EQ(s->getPosition(2), StringPos(2, 3));
    StringPos pos(1, 1);
    // From (1, 1), the offset of the invalid byte, the forward walk skips it, returns 'b' and ends
    // at (2, 3).
    EXPECT_EQ(s->nextChar(pos), 'b');
    EXPECT_EQ(pos, StringPos(2, 3));
    EXPECT_EQ(s->previousChar(pos), 'b');
    // The backward walk lands on the byte where 'b' starts, offset 2, not on the skipped byte at
    // offset 1.
    EXPECT_EQ(pos, StringPos(1, 2));

    const unsigned char trailing[] = {'a', 'b', 0xFF};
    const String u = P<IString>(new CUTF8String(trailing, 3), adoptRef);
    ASSERT_EQ(u->getLength(), 2);
    // A trailing invalid byte is still inside the byte length, so the end position is (2, 3) and
    // not (2, 2).
    EXPECT_EQ(u->getPosition(2), StringPos(2, 3));
    EXPECT_EQ(u->movePosition(StringPos::BEGIN, 2), StringPos(2, 3));
    EXPECT_EQ(u->movePosition(StringPos(1, 1), 1), StringPos(2, 3));

    const unsigned char leading[] = {0xFF, 0xFE, 'z'};
    const String t = P<IString>(new CUTF8String(leading, 3), adoptRef);
    ASSERT_EQ(t->getLength(), 1);
    pos = StringPos(1, 1);  // a position before which only invalid bytes lie
    EXPECT_EQ(t->previousChar(pos), 0);
    // With only invalid bytes before pos there is no character to read, so the walk returns 0 and
    // goes to BEGIN.
    EXPECT_EQ(pos, StringPos::BEGIN);
}

TEST(StringPositionsTest, encodingIsReportedByIdentifier) {
    for (Encoding encoding : test::allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        const String s = makeString(encoding, U"x");
        EXPECT_EQ(s->getEncodingId(), test::encodingId(encoding));
        EXPECT_EQ(s->hasEncoding(ENCODING_UTF8), encoding == Encoding::UTF8);
        EXPECT_TRUE(s->hasEncoding(test::encodingId(encoding)));
        EXPECT_EQ(s->getEncoding()->getId(), test::encodingId(encoding));
    }
    EXPECT_EQ(String(u"wide")->getEncodingId(), ENCODING_UTF16);
    // A char16_t literal makes a UTF-16 string, and a char literal makes a code page string.
    EXPECT_EQ(String("narrow")->getEncodingId(), ENCODING_CODE_PAGE);
}

TEST(StringPositionsTest, getEncodingHandsTheCallerItsOwnReference) {
    const String s = makeString(Encoding::UTF16, U"x");
    P<ICharEncoding> held = s->getEncoding();
    const int32_t before = refCountOf(held.get());
    {
        // Each getEncoding call adds one reference, which the returned P owns and gives up when it
        // goes out of scope.
        P<ICharEncoding> another = s->getEncoding();
        EXPECT_EQ(refCountOf(held.get()), before + 1);
    }
    EXPECT_EQ(refCountOf(held.get()), before);
}

TEST(StringPositionsTest, isNullOnlyForTheNullStrings) {
    // A default-constructed String and the empty string are empty but not null. Only the dedicated
    // null strings report isNull, and they are also empty with zero length and zero bytes.
    EXPECT_FALSE(String()->isNull());
    EXPECT_FALSE(getEmptyString()->isNull());
    EXPECT_FALSE(makeString(Encoding::UTF8, U"")->isNull());
    for (IString* nullString : {getNullString(), getNullWCharString(), getNullCPString(),
                                getNullLatin1String(), getNullUTF16String(), getNullUTF32String()}) {
        EXPECT_TRUE(nullString->isNull());
        EXPECT_TRUE(nullString->isEmpty());
        EXPECT_EQ(nullString->getLength(), 0);
        EXPECT_EQ(nullString->getByteLength(), 0);
    }
}

TEST(StringPositionsTest, literalIsWrappedAndItselfZeroTerminated) {
    static const char literal[] = "abc";
    const String s(literal);
    // The String keeps a pointer to the literal's own bytes rather than a copy. Because the
    // literal is zero-terminated, toZeroTerminated returns the same object.
    EXPECT_EQ(s->getData(), static_cast<const void*>(literal));
    EXPECT_EQ(s->getByteLength(), 3);
    EXPECT_EQ(s->getLength(), 3);
    EXPECT_TRUE(s->isZeroTerminated());
    const P<IString> terminated = s->toZeroTerminated();
    EXPECT_EQ(terminated.get(), s.get());
}

TEST(StringPositionsTest, toZeroTerminatedCopiesASlice) {
    for (Encoding encoding : test::allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        const String whole = makeString(encoding, U"abcd");
        // substring(1, 3) keeps indices 1 and 2, which is "bc". The 'd' after them in the shared
        // bytes means the slice is not zero-terminated.
        const String slice = whole->substring(1, 3);
        ASSERT_FALSE(slice->isZeroTerminated());
        const P<IString> copy = slice->toZeroTerminated();
        EXPECT_NE(copy.get(), slice.get());
        EXPECT_NE(copy->getData(), slice->getData());
        // The copy is new, so the caller's P holds its only reference.
        EXPECT_EQ(refCountOf(copy.get()), 1);
        test::expectText(*copy, encoding, U"bc");
        test::expectTerminated(*copy);
    }
}

} // namespace
} // namespace peru
