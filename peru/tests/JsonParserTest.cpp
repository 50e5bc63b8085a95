// CJsonParser: the tree of variants built from JSON text, numbers as 64-bit
// integers or doubles, strings with escapes and surrogate pairs, the errors
// of malformed text with where they were found, the nesting cap and files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "peru/CEndOfStreamError.h"
#include "peru/CJsonParser.h"
#include "peru/CJsonParserError.h"
#include "peru/CParseError.h"
#include "peru/CVariantArray.h"
#include "peru/CVariantBoolean.h"
#include "peru/CVariantDouble.h"
#include "peru/CVariantInt64.h"
#include "peru/CVariantMap.h"
#include "peru/CVariantNull.h"
#include "peru/CVariantString.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "tempFolderTestSupport.h"

namespace peru::test {
namespace {

// Converts to UTF-8 and copies exactly getByteLength bytes. Embedded control characters and
// non-ASCII text therefore reach the std::string whole, and comparisons against the expected trees
// are byte for byte.
std::string utf8Of(const String& text) {
    const String bytes = toUTF8Encoding(text);
    return std::string(static_cast<const char*>(bytes.getData()), bytes->getByteLength());
}

// %.17g gives enough significant digits to tell any two doubles apart, so 0.1 shows as
// 0.10000000000000001 and 12.0 as plain 12. The kind prefix "d" keeps 12.0 distinct from the
// integer 12. Infinities print as "inf", which the 1e400 case expects.
std::string doubleText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A test's own rendering of a tree, independent of the printer: kinds are
// marked (i integer, d double, s string) so that 12 and 12.0 differ.
std::string describe(const IVariant* value) {
    if (!value) return "<none>";
    if (const auto* map = dynamic_cast<const CVariantMap*>(value)) {
        std::string text = "{";
        // Keys are rendered in the order getKeys returns them. The expected trees list keys sorted
        // whatever their order in the text: {"b":1,"a":...} renders a before b. So the cases
        // depend on that order.
        WArray<IString> keys = map->getKeys();
        for (int i = 0; i < keys.getSize(); ++i) {
            const String key(keys.get(i));
            // Each value is fetched again by its key and described recursively; the comma goes
            // before every entry but the first.
            text += (i ? "," : "") + utf8Of(key) + "=" + describe(map->get(key).get());
        }
        return text + "}";
    }
    if (const auto* array = dynamic_cast<const CVariantArray*>(value)) {
        std::string text = "[";
        // Elements are described in index order, recursing into nested arrays and maps the same
        // way.
        for (int i = 0; i < array->getSize(); ++i) text += (i ? "," : "") + describe(array->get(i).get());
        return text + "]";
    }
    // Scalars carry a kind prefix (s, i, d) or render as the bare literal. A string "12" therefore
    // differs from the number 12.
    if (const auto* text = dynamic_cast<const CVariantString*>(value)) return "s:" + utf8Of(text->getValue());
    if (const auto* number = dynamic_cast<const CVariantInt64*>(value)) return "i" + std::to_string(number->getValue());
    if (const auto* number = dynamic_cast<const CVariantDouble*>(value)) return "d" + doubleText(number->getValue());
    if (const auto* truth = dynamic_cast<const CVariantBoolean*>(value)) return truth->getValue() ? "true" : "false";
    if (dynamic_cast<const CVariantNull*>(value)) return "null";
    // Any variant kind not listed above yields "<unknown>", so an unexpected type shows up as a
    // mismatch instead of being skipped.
    return "<unknown>";
}

// Uses a new parser per call, so no case sees state left by another.
std::string parsed(const String& text) {
    CJsonParser parser;
    return describe(parser.parse(text).get());
}

// ---------------------------------------------------------------------------
// Well-formed text

struct ValidCase {
    const char16_t* text;
    std::string tree;
};

// Test names carry the text, with what a test name cannot hold as ".".
std::string nameOf(const char16_t* text) {
    std::string name;
    for (; *text; ++text) {
        const char16_t c = *text;
        // Only printable ASCII other than quote, backslash, semicolon and hash is kept; space,
        // tabs, escapes and non-ASCII all become '.'. For example u" \t[1" is named "..[1".
        const bool plain = c > 0x20 && c < 0x7F && c != u'"' && c != u'\\' && c != u';' && c != u'#';
        name.push_back(plain ? static_cast<char>(c) : '.');
    }
    // An empty text would give an empty label, so it is named "(empty)".
    return name.empty() ? "(empty)" : name;
}

// Found by googletest through argument-dependent lookup, so parameterized test names show the JSON
// text instead of raw bytes.
void PrintTo(const ValidCase& c, std::ostream* out) { *out << nameOf(c.text); }

class JsonParserValidTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(JsonParserValidTest, BuildsTheTree) {
    // The source text is streamed after a failure so the failing case can be told apart from its
    // neighbours.
    EXPECT_EQ(GetParam().tree, parsed(String(GetParam().text))) << utf8Of(String(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonParserValidTest,
    ::testing::Values(
        ValidCase{u"", "<none>"},
        ValidCase{u"{}", "{}"},
        ValidCase{u"[]", "[]"},
        ValidCase{u" \t\r\n[ 1 ,\n 2 ]", "[i1,i2]"},
        ValidCase{u"xyz{\"a\":1}trailing", "{a=i1}"},
        ValidCase{u"\uFEFF{\"a\":null}", "{a=null}"},
        ValidCase{u"[1, 2.5, -3, 1e2, \"s\", true, false, null, NULL]",
                  "[i1,d2.5,i-3,d100,s:s,true,false,null,null]"},
        ValidCase{u"{\"b\":1,\"a\":{\"c\":[[],{}]}}", "{a={c=[[],{}]},b=i1}"},
        ValidCase{u"{\"a\":1,\"a\":2}", "{a=i2}"},
        ValidCase{u"{\"\\u0061\":1,\"a\":2,\"b\":[{\"a\":3,\"\\u0062\":4}]}", "{a=i2,b=[{a=i3,b=i4}]}"},
        ValidCase{u"{\"\":\"\"}", "{=s:}"},
        ValidCase{u"[\"\\u00e9\\/\"]", "[s:\u00E9/]"},
        ValidCase{u"[\"\\b\\f\\n\\r\\t\\\"\\\\\"]", "[s:\b\f\n\r\t\"\\]"},
        ValidCase{u"[\"\\ud83d\\ude00\", \"\\uD83D\\UDE00\"]", "[s:\U0001F600,s:\U0001F600]"},
        ValidCase{u"[\"\u20AC\U0001F600\"]", "[s:\u20AC\U0001F600]"},
        ValidCase{u"[\"a\u0001b\"]", "[s:a\u0001b]"},
        // Numbers: integers stay exact in 64 bits; a fraction or an exponent
        // makes a double.
        ValidCase{u"[12, 0, -0]", "[i12,i0,i0]"},
        ValidCase{u"[12.0, 12.000001, 1e1, 0.5, 5e-1, 1E+2, -2.5e-3]",
                  "[d12,d12.000000999999999,d10,d0.5,d0.5,d100,d-0.0025000000000000001]"},
        ValidCase{u"[0.1, 123456.789e3]", "[d0.10000000000000001,d123456789]"},
        ValidCase{u"[9007199254740993, 9223372036854775807, -9223372036854775808]",
                  "[i9007199254740993,i9223372036854775807,i-9223372036854775808]"},
        ValidCase{u"[9223372036854775808, -9223372036854775809]",
                  "[d9.2233720368547758e+18,d-9.2233720368547758e+18]"},
        ValidCase{u"[1e400, -1e400, 1e-400]", "[dinf,d-inf,d0]"},
        ValidCase{u"[-]", "[i0]"}));

// [007] stops the number after the 0 and then misses the "]".
TEST(JsonParserTest, LeadingZeroEndsTheNumber) {
    CJsonParser parser;
    // The parser reads 0 as a complete number and then finds '0' where it expects ',' or ']'.
    EXPECT_THROW(parser.parse(String(u"[007]")), CParseError);
}

TEST(JsonParserTest, ParserCanBeReused) {
    // A parse that throws midway must leave nothing behind that spoils later parses on the same
    // object.
    CJsonParser parser;
    EXPECT_THROW(parser.parse(String(u"[1,")), CParseError);
    EXPECT_EQ("[i2]", describe(parser.parse(String(u"[2]")).get()));
    EXPECT_EQ("{}", describe(parser.parse(String(u"{}")).get()));
}

// Keys repeat from record to record; each record still gets its own keys and
// values, past any number of distinct keys, long keys and a second parse.
TEST(JsonParserTest, RecordsWithRepeatedKeysKeepTheirOwnEntries) {
    // A 100-character key appears in every record, so long keys are exercised along with many
    // short ones.
    const std::string longKey(100, 'k');
    std::string text = "[";
    std::string expected = "[";
    for (int i = 0; i < 3000; ++i) {
        // i % 1500 makes every short key appear in two records. For example, records 1 and 1501
        // both use "key1", with values 1 and 1501.
        const std::string key = "key" + std::to_string(i % 1500);
        const std::string value = std::to_string(i);
        // The JSON text and its expected rendering are built side by side in the same loop, so the
        // two always describe the same records.
        text += (i ? ",{\"" : "{\"") + key + "\":" + value + ",\"" + longKey + "\":\"" + value + "\"}";
        expected += (i ? ",{" : "{") + key + "=i" + value + "," + longKey + "=s:" + value + "}";
    }
    text += "]";
    expected += "]";
    CJsonParser parser;
    EXPECT_EQ(expected, describe(parser.parse(String(text.c_str())).get()));
    // The second parse reuses "key7" from the first, checking that keys seen before do not carry
    // old values or entries into a new tree.
    EXPECT_EQ("{key7=i1,other=i2}", describe(parser.parse(String(u"{\"key7\":1,\"other\":2}")).get()));
}

// ---------------------------------------------------------------------------
// Malformed text: the error, its message and where it was found

enum class Kind { JSON, PARSE, END_OF_STREAM };

struct ErrorCase {
    const char16_t* text;
    Kind kind;
    std::string message;
    // Counted in UTF-16 units from 0 at the offending character. In "[1,]" that is 3 (the ']'),
    // and in {"a":x} it is 5 (the x).
    int64_t position; // of a CJsonParserError; -1 where the kind keeps none
};

struct Failure {
    Kind kind;
    std::string message;
    int64_t position;
};

// Catch clauses are tried in order, so an error is reported as the first listed kind it matches.
// CJsonParserError comes first, then CEndOfStreamError, then CParseError.
Failure failureOf(const String& text) {
    CJsonParser parser;
    try {
        parser.parse(text);
    } catch (const CJsonParserError& error) {
        // Every CJsonParserError is also expected to carry this exact title.
        EXPECT_EQ("JSONParser Error", utf8Of(error.getTitle()));
        return {Kind::JSON, utf8Of(error.getMessage()), error.getPosition()};
    } catch (const CEndOfStreamError& error) {
        // End-of-stream errors are compared by kind alone; message and position are fixed to ""
        // and -1.
        return {Kind::END_OF_STREAM, "", -1};
    } catch (const CParseError& error) {
        return {Kind::PARSE, utf8Of(error.getMessage()), -1};
    }
    // If nothing is thrown, the message "no error" makes the message comparison fail for every
    // error case.
    return {Kind::JSON, "no error", -1};
}

// Names each error case after its text, with the same replacements as the valid cases.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << nameOf(c.text); }

class JsonParserErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(JsonParserErrorTest, FailsWithTheErrorAtItsPosition) {
    const ErrorCase& expected = GetParam();
    const Failure failure = failureOf(String(expected.text));
    const std::string text = utf8Of(String(expected.text));
    EXPECT_EQ(expected.kind, failure.kind) << text;
    EXPECT_EQ(expected.message, failure.message) << text;
    EXPECT_EQ(expected.position, failure.position) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonParserErrorTest,
    ::testing::Values(
        ErrorCase{u"   ", Kind::PARSE, "unexpected end of stream", -1},
        ErrorCase{u"abc", Kind::PARSE, "unexpected end of stream", -1},
        ErrorCase{u"[1,]", Kind::JSON, "unknown object for parse value", 3},
        ErrorCase{u"[,1]", Kind::JSON, "unknown object for parse value", 1},
        ErrorCase{u"{\"a\":x}", Kind::JSON, "unknown object for parse value", 5},
        ErrorCase{u"{\"a\":1,}", Kind::PARSE, "Expected char '\"' not found at postion 16 - found '}'", -1},
        ErrorCase{u"{1:2}", Kind::PARSE, "Expected char '\"' not found at postion 4 - found '1'", -1},
        ErrorCase{u"{\"a\" 1}", Kind::PARSE, "Expected char ':' not found at postion 12 - found '1'", -1},
        ErrorCase{u"{\"a\":1 \"b\":2}", Kind::PARSE, "Expected char '}' not found at postion 16 - found '\"'", -1},
        ErrorCase{u"[1 2]", Kind::PARSE, "Expected char ']' not found at postion 8 - found '2'", -1},
        ErrorCase{u"[007]", Kind::PARSE, "Expected char ']' not found at postion 6 - found '0'", -1},
        ErrorCase{u"[True]", Kind::JSON, "could not parse boolean value", 1},
        ErrorCase{u"[falsy]", Kind::JSON, "could not parse boolean value", 1},
        ErrorCase{u"[tru", Kind::END_OF_STREAM, "", -1},
        ErrorCase{u"[nul]", Kind::JSON, "Expected char 'l' not found at postion 10 - found ']'", 4},
        ErrorCase{u"[nil]", Kind::JSON, "Expected char 'u' not found at postion 6 - found 'i'", 2},
        ErrorCase{u"[\"abc", Kind::JSON, "unexspected end of stream", 5},
        ErrorCase{u"[\"abc\\", Kind::JSON, "unexspected end of stream", 6},
        ErrorCase{u"[\"\\u12", Kind::JSON, "stream size to small for reading unicode char", 4},
        ErrorCase{u"[\"\\u12\"]", Kind::JSON, "could not parse unicode escaped string", 6},
        ErrorCase{u"[\"\\uZZZZ\"]", Kind::JSON, "could not parse unicode escaped string", 4},
        ErrorCase{u"[\"\\x\"]", Kind::JSON, "unknown char in excaped string: x", 3},
        ErrorCase{u"[\"ab\\ud800\"]", Kind::JSON, "lone surrogate in unicode escaped string", 4},
        ErrorCase{u"[\"\\udc00\"]", Kind::JSON, "lone surrogate in unicode escaped string", 2},
        ErrorCase{u"[\"\\ud800\\n\"]", Kind::JSON, "lone surrogate in unicode escaped string", 2},
        ErrorCase{u"[\"\\ud800\\u0041\"]", Kind::JSON, "lone surrogate in unicode escaped string", 2},
        ErrorCase{u"[\"\\ud800", Kind::JSON, "lone surrogate in unicode escaped string", 2},
        ErrorCase{u"[1", Kind::PARSE, "end of stream found while advancing ignored chars", -1},
        ErrorCase{u"[1.5e3 ", Kind::PARSE, "end of stream found while advancing ignored chars", -1},
        ErrorCase{u"{\"a\":", Kind::PARSE, "end of stream found while advancing ignored chars", -1},
        ErrorCase{u"{\"a\":1", Kind::PARSE, "end of stream found while advancing ignored chars", -1},
        ErrorCase{u"[", Kind::PARSE, "end of stream found while advancing ignored chars", -1}));

// ---------------------------------------------------------------------------
// Nesting

std::u16string nested(int depth) {
    // Builds depth '[' followed by depth ']', for example depth 2 gives "[[]]".
    return std::u16string(static_cast<size_t>(depth), u'[') + std::u16string(static_cast<size_t>(depth), u']');
}

String stringOf(const std::u16string& text) {
    // Passes the length explicitly, so the String is built from exactly the characters of the
    // u16string.
    return stringFromWChar(text.data(), static_cast<int>(text.size()));
}

TEST(JsonParserTest, NestingUpToTheCapParses) {
    CJsonParser parser;
    // Exactly MAX_NESTING_DEPTH arrays deep is the largest nesting the test expects to parse.
    P<IVariant> tree = parser.parse(stringOf(nested(CJsonParser::MAX_NESTING_DEPTH)));
    int depth = 0;
    // Follows the first element down until it is no longer an array; the count is the number of
    // nested arrays.
    for (auto* array = dynamic_cast<CVariantArray*>(tree.get()); array;
         array = dynamic_cast<CVariantArray*>(array->get(0).get())) {
        ++depth;
    }
    EXPECT_EQ(CJsonParser::MAX_NESTING_DEPTH, depth);
}

TEST(JsonParserTest, NestingBeyondTheCapIsAnErrorNotACrash) {
    const struct {
        std::u16string text;
        int64_t position;
    } cases[] = {
        {nested(CJsonParser::MAX_NESTING_DEPTH + 1), CJsonParser::MAX_NESTING_DEPTH},
        {std::u16string(100000, u'['), CJsonParser::MAX_NESTING_DEPTH},
        {u"{\"a\":" + std::u16string(100000, u'['), CJsonParser::MAX_NESTING_DEPTH + 4},
    };
    for (const auto& c : cases) {
        const Failure failure = failureOf(stringOf(c.text));
        EXPECT_EQ(Kind::JSON, failure.kind);
        EXPECT_EQ("nesting too deep", failure.message);
        EXPECT_EQ(c.position, failure.position);
    }
}

// ---------------------------------------------------------------------------
// Files

TEST(JsonParserTest, ParsesAFileByItsByteOrderMarkOrAsUTF8) {
    TempFolder folder;
    const struct {
        std::string bytes;
    } files[] = {
        {"{\"name\":\"gr\xC3\xBC\xC3\x9F" "e\"}"},
        {"\xEF\xBB\xBF{\"name\":\"gr\xC3\xBC\xC3\x9F" "e\"}"},
        {std::string("\xFF\xFE{\0\"\0n\0a\0m\0e\0\"\0:\0\"\0g\0r\0\xFC\0\xDF\0e\0\"\0}\0", 34)},
    };
    for (const auto& file : files) {
        const std::string path = folder.newFile();
        // Binary mode writes the bytes unchanged, so the mark and the NULs reach the file as
        // given.
        std::FILE* out = std::fopen(path.c_str(), "wb");
        // ASSERT_NE returns from the whole test, so one unopenable file skips the remaining ones.
        ASSERT_NE(nullptr, out);
        std::fwrite(file.bytes.data(), 1, file.bytes.size(), out);
        std::fclose(out);
        CJsonParser parser;
        // Parsing from a file URI has to detect the encoding from the bytes, and all three files
        // must give the same tree.
        EXPECT_EQ("{name=s:gr\u00FC\u00DFe}", describe(parser.parse(fileURI(path)).get()));
    }
}

} // namespace
} // namespace peru::test
