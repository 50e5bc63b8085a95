// Appending, prepending and splicing strings across encodings, and the
// String operators built on them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encodedTestStrings.h"
#include "peru/String.h"

namespace peru {
namespace {

using test::Encoding;
using test::expectTerminated;
using test::expectText;
using test::makeString;

// The three kinds of text argument: a String (in some encoding), a
// zero-terminated Latin-1 text, a zero-terminated UTF-16 text.
enum class TextKind { String, Latin1, UTF16 };

const char* kindName(TextKind kind) {
    switch (kind) {
    case TextKind::String: return "String";
    case TextKind::Latin1: return "Latin-1 text";
    case TextKind::UTF16: return "UTF-16 text";
    }
    return "?";
}

// Narrows each code point to one byte with a plain cast, so only code points up to U+00FF come out
// as themselves; every text passed here stays in that range.
std::string latin1Text(const std::u32string& text) {
    std::string bytes;
    for (char32_t c : text) bytes.push_back(static_cast<char>(c));
    return bytes;
}

// Reads the helper's UTF-16 bytes two at a time, low byte first, so it relies on encodedBytes
// giving little-endian units and an even byte count; U+10348 comes out as two units, a surrogate
// pair.
std::u16string utf16Text(const std::u32string& text) {
    const std::vector<unsigned char> bytes = test::encodedBytes(Encoding::UTF16, text);
    std::u16string units;
    for (size_t i = 0; i < bytes.size(); i += 2) units.push_back(char16_t(bytes[i] | bytes[i + 1] << 8));
    return units;
}

// A text argument of one kind; a String argument is made in encoding.
struct Text {
    TextKind kind;
    // Only a String argument is made in this encoding; apply and splice build Latin-1 and UTF-16
    // texts from text alone.
    Encoding encoding;
    std::u32string text;
};

enum class Operation { Append, Prepend };

// Builds the argument in its kind and calls the matching append or prepend overload; the bytes and
// units locals outlive the call, so the pointer from c_str() stays valid while the string reads
// it.
P<IString> apply(const String& string, Operation operation, const Text& arg) {
    const bool append = operation == Operation::Append;
    switch (arg.kind) {
    case TextKind::Latin1: {
        const std::string bytes = latin1Text(arg.text);
        return append ? string->append(bytes.c_str()) : string->prepend(bytes.c_str());
    }
    case TextKind::UTF16: {
        const std::u16string units = utf16Text(arg.text);
        return append ? string->append(units.c_str()) : string->prepend(units.c_str());
    }
    case TextKind::String: {
        const String text = makeString(arg.encoding, arg.text);
        return append ? string->append(text) : string->prepend(text);
    }
    }
    return nullptr;
}

// Same dispatch as apply, for splice; each temporary from latin1Text or utf16Text lives to the end
// of the full expression, which covers the splice call reading through its c_str() pointer.
P<IString> splice(const String& string, int index, int count, const Text& arg) {
    switch (arg.kind) {
    case TextKind::Latin1: return string->splice(index, count, latin1Text(arg.text).c_str());
    case TextKind::UTF16: return string->splice(index, count, utf16Text(arg.text).c_str());
    case TextKind::String: return string->splice(index, count, makeString(arg.encoding, arg.text));
    }
    return nullptr;
}

struct ConcatCase {
    const char* what;
    Encoding encoding;
    std::u32string text;
    Operation operation;
    Text arg;
    // Can differ from encoding: a code page or UTF-16 string that receives a surrogate code point
    // is expected back as UTF-8.
    Encoding resultEncoding;
    std::u32string result;
};

constexpr char32_t surrogate = 0xD800;        // no UTF-16 or code-page string stores it
constexpr char32_t beyondUnicode = 0x110000;  // only UTF-32 stores it

// Worked example: Latin-1 "é" plus UTF-16 text "\U00010348b" gives "é?b", because the surrogate
// pair is one character and becomes one '?'. A UTF-8 result leaves out 0x110000, so "a" plus
// {0x110000, 'b'} gives "ab", while a UTF-32 result keeps it.
const ConcatCase concatCases[] = {
    {"UTF-8 + UTF-16 string", Encoding::UTF8, U"a\u00e9", Operation::Append,
     {TextKind::String, Encoding::UTF16, U"\u20acx"}, Encoding::UTF8, U"a\u00e9\u20acx"},
    {"UTF-16 + Latin-1 text", Encoding::UTF16, U"ab", Operation::Append,
     {TextKind::Latin1, Encoding::Latin1, U"\u00e4"}, Encoding::UTF16, U"ab\u00e4"},
    {"UTF-16 + UTF-32 string above U+FFFF", Encoding::UTF16, U"a", Operation::Append,
     {TextKind::String, Encoding::UTF32, U"\U00010348"}, Encoding::UTF16, U"a\U00010348"},
    {"UTF-32 + Latin-1 string", Encoding::UTF32, U"a", Operation::Append,
     {TextKind::String, Encoding::Latin1, U"b\u00ff"}, Encoding::UTF32, U"ab\u00ff"},
    {"UTF-32 + code-page string", Encoding::UTF32, U"a", Operation::Append,
     {TextKind::String, Encoding::CodePage, U"\u20ac"}, Encoding::UTF32, U"a\u20ac"},
    {"UTF-8 + code-page string", Encoding::UTF8, U"a", Operation::Append,
     {TextKind::String, Encoding::CodePage, U"\u00e9"}, Encoding::UTF8, U"a\u00e9"},
    {"code page + UTF-16 text", Encoding::CodePage, U"\u00e9", Operation::Append,
     {TextKind::UTF16, Encoding::UTF16, U"\u20ac\U00010348"}, Encoding::CodePage, U"\u00e9\u20ac\U00010348"},
    {"code page + Latin-1 text", Encoding::CodePage, U"a", Operation::Append,
     {TextKind::Latin1, Encoding::Latin1, U"\u00e4"}, Encoding::CodePage, U"a\u00e4"},
    {"Latin-1 + UTF-8 string stores ?", Encoding::Latin1, U"a", Operation::Append,
     {TextKind::String, Encoding::UTF8, U"\u20ac"}, Encoding::Latin1, U"a?"},
    {"Latin-1 + UTF-16 text stores ?", Encoding::Latin1, U"\u00e9", Operation::Append,
     {TextKind::UTF16, Encoding::UTF16, U"\U00010348b"}, Encoding::Latin1, U"\u00e9?b"},
    {"Latin-1 + surrogate stores ?", Encoding::Latin1, U"a", Operation::Append,
     {TextKind::String, Encoding::UTF32, {surrogate}}, Encoding::Latin1, U"a?"},
    {"code page widens for a surrogate", Encoding::CodePage, U"\u00e9", Operation::Append,
     {TextKind::String, Encoding::UTF32, {U'x', surrogate}}, Encoding::UTF8, {0xE9, U'x', surrogate}},
    {"code page widens for a surrogate from UTF-8", Encoding::CodePage, U"ab", Operation::Append,
     {TextKind::String, Encoding::UTF8, {surrogate}}, Encoding::UTF8, {U'a', U'b', surrogate}},
    {"UTF-16 widens for a surrogate", Encoding::UTF16, U"a\u00e9", Operation::Append,
     {TextKind::String, Encoding::UTF8, {surrogate}}, Encoding::UTF8, {U'a', 0xE9, surrogate}},
    {"UTF-32 keeps a code point beyond Unicode", Encoding::UTF32, U"a", Operation::Append,
     {TextKind::String, Encoding::UTF32, {beyondUnicode}}, Encoding::UTF32, {U'a', beyondUnicode}},
    {"UTF-8 leaves out a code point beyond Unicode", Encoding::UTF8, U"a", Operation::Append,
     {TextKind::String, Encoding::UTF32, {beyondUnicode, U'b'}}, Encoding::UTF8, U"ab"},
    {"UTF-16 widens, then leaves out a code point beyond Unicode", Encoding::UTF16, U"a",
     Operation::Append, {TextKind::String, Encoding::UTF32, {beyondUnicode}}, Encoding::UTF8, U"a"},
    {"empty + empty", Encoding::UTF32, U"", Operation::Append,
     {TextKind::Latin1, Encoding::Latin1, U""}, Encoding::UTF32, U""},
    {"prepend Latin-1 text", Encoding::UTF8, U"cd", Operation::Prepend,
     {TextKind::Latin1, Encoding::Latin1, U"ab"}, Encoding::UTF8, U"abcd"},
    {"prepend UTF-16 text to Latin-1", Encoding::Latin1, U"cd", Operation::Prepend,
     {TextKind::UTF16, Encoding::UTF16, U"\u20ac"}, Encoding::Latin1, U"?cd"},
    {"prepend UTF-32 string to UTF-16", Encoding::UTF16, U"\u00e9", Operation::Prepend,
     {TextKind::String, Encoding::UTF32, U"\U00010348"}, Encoding::UTF16, U"\U00010348\u00e9"},
    {"prepend widens UTF-16", Encoding::UTF16, U"b", Operation::Prepend,
     {TextKind::String, Encoding::UTF8, {surrogate}}, Encoding::UTF8, {surrogate, U'b'}},
    {"prepend widens code page", Encoding::CodePage, U"\u00e9", Operation::Prepend,
     {TextKind::String, Encoding::UTF32, {surrogate}}, Encoding::UTF8, {surrogate, 0xE9}},
};

// Besides the expected encoding and text, each result must be zero-terminated and non-null, and
// the source must still hold its own encoding and text afterwards, so append and prepend build a
// new string rather than change the receiver.
TEST(StringConcatTest, mixedEncodings) {
    for (const ConcatCase& c : concatCases) {
        SCOPED_TRACE(c.what);
        const String string = makeString(c.encoding, c.text);
        const P<IString> result = apply(string, c.operation, c.arg);
        ASSERT_TRUE(result);
        expectText(*result, c.resultEncoding, c.result);
        expectTerminated(*result);
        EXPECT_FALSE(result->isNull());
        expectText(*string, c.encoding, c.text);
    }
}

struct SpliceCase {
    int index;
    int count;
    std::u32string text;
    std::u32string result;
};

// Worked examples on "abcd": {1, 2, "X"} replaces b and c, giving "aXd"; {2, 10, "X"} keeps "ab"
// and cuts the rest, giving "abX"; {-5, 1, "X"} has an index outside the string, so X goes at the
// end and nothing is deleted, giving "abcdX".
const SpliceCase spliceCases[] = {
    {1, 2, U"X", U"aXd"},
    {1, 0, U"X", U"aXbcd"},      // count 0 inserts
    {0, 0, U"XY", U"XYabcd"},
    {4, 0, U"X", U"abcdX"},
    {-1, 0, U"X", U"abcdX"},     // index -1 is the end
    {1, 2, U"", U"ad"},          // an empty text deletes
    {2, -1, U"", U"ab"},         // count -1 cuts at the position
    {2, -1, U"XY", U"abXY"},
    {0, 4, U"", U""},
    {0, 0, U"", U"abcd"},
    {0, 4, U"\u00e9\u00ff", U"\u00e9\u00ff"},
    // Arguments outside the string: the run stops at the end, an index
    // outside the string inserts at the end, a negative count inserts.
    {2, 10, U"X", U"abX"},
    {9, 0, U"X", U"abcdX"},
    {-5, 1, U"X", U"abcdX"},
    {1, -3, U"X", U"aXbcd"},
};

// The expected text is always given in the source's own encoding, so none of these splices is
// expected to widen; one source serves every case and must still read "abcd" after all of them.
TEST(StringConcatTest, spliceWithIndexEveryEncodingAndTextKind) {
    for (Encoding encoding : test::allEncodings) {
        const String string = makeString(encoding, U"abcd");
        for (TextKind kind : {TextKind::String, TextKind::Latin1, TextKind::UTF16}) {
            for (const SpliceCase& c : spliceCases) {
                SCOPED_TRACE(testing::Message() << test::encodingName(encoding) << " " << kindName(kind)
                                                << " splice(" << c.index << ", " << c.count << ")");
                const P<IString> result = splice(string, c.index, c.count, {kind, Encoding::UTF32, c.text});
                expectText(*result, encoding, c.result);
                expectTerminated(*result);
            }
        }
        expectText(*string, encoding, U"abcd");
    }
}

// In UTF-8 a takes one byte, é two and € three, so StringPos(1, 1) is the position before é and
// StringPos(3, 6) is the end; in these calls the two numbers are the character index and the byte
// offset.
TEST(StringConcatTest, spliceWithPositionOverMultiByteCharacters) {
    const String string = makeString(Encoding::UTF8, U"a\u00e9\u20ac");
    expectText(*string->splice(StringPos(1, 1), 1, "x"), Encoding::UTF8, U"ax\u20ac");
    expectText(*string->splice(StringPos(3, 6), 0, u"\U00010348"), Encoding::UTF8, U"a\u00e9\u20ac\U00010348");
    expectText(*string->splice(StringPos::END, 0, String("!")), Encoding::UTF8, U"a\u00e9\u20ac!");
    // Count -1 cuts everything after a, and the narrow text "\xFF" is read as the single character
    // ÿ.
    expectText(*string->splice(StringPos(1, 1), -1, "\xFF"), Encoding::UTF8, U"a\u00ff");
    expectText(*string->splice(StringPos::BEGIN, 2, u""), Encoding::UTF8, U"\u20ac");
}

// Widening keeps the character index of the position and finds its byte
// offset again in the UTF-8 string.
TEST(StringConcatTest, spliceThatWidensKeepsTheCharacterIndex) {
    // Each character here is two bytes in UTF-16, so StringPos(2, 4) is the position of b.
    const String string = makeString(Encoding::UTF16, U"a\u00e9bc");
    const String lone = makeString(Encoding::UTF32, {surrogate});
    // Replacing b with a lone surrogate forces a UTF-8 result, where a and é take three bytes, so
    // the splice must land at byte 3 of the new string rather than at the old offset 4.
    const P<IString> result = string->splice(StringPos(2, 4), 1, lone);
    expectText(*result, Encoding::UTF8, {U'a', 0xE9, surrogate, U'c'});
    expectTerminated(*result);
    expectText(*string->splice(3, -1, lone), Encoding::UTF8, {U'a', 0xE9, U'b', surrogate});
}

// Texts longer than one decoding block are read twice (measured, then
// written), and a third time when the string is widened.
TEST(StringConcatTest, longTextsSpanSeveralDecodingBlocks) {
    std::u32string longText;
    // Forty characters with é at every index divisible by three (0, 3, ... 39) and letters
    // elsewhere, e.g. index 1 is 'b' and index 2 is 'c', so UTF-8 forms mix one- and two-byte
    // sequences.
    for (int i = 0; i < 40; ++i) longText.push_back(i % 3 == 0 ? U'\u00e9' : char32_t(U'a' + i % 26));
    for (TextKind kind : {TextKind::String, TextKind::Latin1, TextKind::UTF16}) {
        SCOPED_TRACE(kindName(kind));
        const String string = makeString(Encoding::UTF16, U"<");
        // The String kind is built in UTF-8 and the other kinds from the code points directly; the
        // UTF-16 source holds all of them, so the result stays UTF-16.
        expectText(*apply(string, Operation::Append, {kind, Encoding::UTF8, longText}), Encoding::UTF16,
                   U"<" + longText);
    }
    std::u32string widening = longText;
    // Index 33 is one of the é positions; the surrogate there is what makes the code page splice
    // widen.
    widening[33] = surrogate;
    const String string = makeString(Encoding::CodePage, longText);
    // Replaces characters 20 to 24 of the code page string with all forty characters of widening,
    // so the expected UTF-8 text is the first 20, then widening, then everything from index 25 on.
    const P<IString> result = string->splice(20, 5, makeString(Encoding::UTF32, widening));
    expectText(*result, Encoding::UTF8, longText.substr(0, 20) + widening + longText.substr(25));
}

// An empty narrow or wide text and a default or null String all count as empty here, yet each of
// the five calls must return a different object with its own data buffer.
TEST(StringConcatTest, appendingAnEmptyTextGivesANewEqualString) {
    for (Encoding encoding : test::allEncodings) {
        SCOPED_TRACE(test::encodingName(encoding));
        const String string = makeString(encoding, U"a\u00e9");
        for (const P<IString>& result : {string->append(""), string->append(u""), string->append(String()),
                                         string->prepend(""), string->append(String(null))}) {
            EXPECT_NE(result.get(), string.get());
            EXPECT_NE(result->getData(), string->getData());
            expectText(*result, encoding, U"a\u00e9");
            expectTerminated(*result);
        }
    }
}

// A null pointer of either text type acts as empty text, so splice(1, 1, nullptr) only deletes b.
TEST(StringConcatTest, nullTextPointerReadsAsEmpty) {
    const String string = makeString(Encoding::UTF8, U"ab");
    expectText(*string->append(static_cast<const char*>(nullptr)), Encoding::UTF8, U"ab");
    expectText(*string->prepend(static_cast<const char16_t*>(nullptr)), Encoding::UTF8, U"ab");
    expectText(*string->splice(1, 1, static_cast<const char*>(nullptr)), Encoding::UTF8, U"a");
}

TEST(StringConcatTest, appendingToASliceGivesAnIndependentString) {
    const String whole = makeString(Encoding::UTF16, U"abcd");
    // substring(1, 3) of "abcd" gives "bc", as the expected "bcx" shows.
    const String slice = whole->substring(1, 3);
    const P<IString> result = slice->append("x");
    expectText(*result, Encoding::UTF16, U"bcx");
    expectTerminated(*result);
    const auto* wholeBytes = static_cast<const unsigned char*>(whole->getData());
    const auto* resultBytes = static_cast<const unsigned char*>(result->getData());
    // The result's bytes must lie wholly before or wholly after those of whole, so appending to
    // the slice never writes into the buffer it was cut from.
    EXPECT_TRUE(resultBytes + result->getByteLength() <= wholeBytes ||
                resultBytes >= wholeBytes + whole->getByteLength());
    expectText(*whole, Encoding::UTF16, U"abcd");
}

TEST(StringConcatTest, operatorsReadEightBitTextAsLatin1) {
    const String narrow("ab");
    const String wide(u"ab");
    const String narrowPlus = narrow + "\xE4";
    expectText(*narrowPlus, Encoding::CodePage, U"ab\u00e4");
    expectText(*(wide + u"\u20ac"), Encoding::UTF16, U"ab\u20ac");
    expectText(*(wide + narrow), Encoding::UTF16, U"abab");
    expectText(*("\xE4" + wide), Encoding::UTF16, U"\u00e4ab");
    expectText(*(u"\u20ac" + narrow), Encoding::CodePage, U"\u20acab");
    expectText(*narrow, Encoding::CodePage, U"ab");
}

TEST(StringConcatTest, plusAssignOnTheNullStringLeavesItNull) {
    String string(null);
    const String before = string;
    // += gives the variable a new non-null UTF-8 string, while the shared null string that before
    // still points to must stay null and empty.
    string += "x";
    EXPECT_FALSE(string->isNull());
    expectText(*string, Encoding::UTF8, U"x");
    EXPECT_EQ(before.get(), getNullString());
    EXPECT_TRUE(getNullString()->isNull());
    EXPECT_EQ(getNullString()->getLength(), 0);

    // Starting from the wide null string, += gives a UTF-16 result instead of UTF-8.
    String wide(getNullWCharString());
    wide += u"y";
    EXPECT_FALSE(wide->isNull());
    expectText(*wide, Encoding::UTF16, U"y");
}

TEST(StringConcatTest, copyKeepsItsTextWhenTheOtherGrows) {
    String grown("ab");
    // Each += gives grown a new value, while copy keeps reading "ab".
    const String copy = grown;
    grown += u"c";
    grown += String("d");
    expectText(*grown, Encoding::CodePage, U"abcd");
    expectText(*copy, Encoding::CodePage, U"ab");
}

} // namespace
} // namespace peru
