// The ISO 8601 and RFC 2822 timestamp parsers: accepted texts with their
// fields and zones, and the error each malformed text raises.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peru/CDateTimeParserRFC2822.h"
#include "peru/CDateTimeParserRFC2822Exception.h"
#include "peru/CISO8601Parser.h"
#include "peru/CParseError.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::test {
namespace {

// Converts to UTF-8 and stops at the first zero byte, which is enough for the ASCII messages
// compared here.
std::string text(const String& s) {
    return static_cast<const char*>(toUTF8String(s).getData());
}

// Time fields absent from the text come back as -1 and the zone is in minutes. In the ISO cases
// 1440 appears both for 'Z' and for no zone at all. The RFC cases give -1440 whatever zone text
// they carry.
struct Fields {
    int year, month, day, hour, minute, second, zone;
};

void expectFields(const CDateTime& value, const Fields& f) {
    EXPECT_EQ(value.year, f.year);
    EXPECT_EQ(value.month, f.month);
    EXPECT_EQ(value.day, f.day);
    EXPECT_EQ(value.hour, f.hour);
    EXPECT_EQ(value.minute, f.minute);
    EXPECT_EQ(value.second, f.second);
    EXPECT_EQ(value.zone, f.zone);
}

struct ValidCase {
    const char* input;
    Fields expected;
};

// +0200 gives 120 and -01:30 gives -90. Ranges are checked per field but not against the calendar,
// so 24:00:00, second 60 and 31 February are all accepted. Fractions of any length are skipped,
// and an unknown trailing character gives zone 0 instead of an error.
TEST(ISO8601ParserTest, AcceptedTextsGiveTheirFieldsAndZone) {
    const std::vector<ValidCase> cases = {
        {"2013-05-21T14:03:59Z", {2013, 5, 21, 14, 3, 59, 1440}},
        {"2013-05-21 14:03:59", {2013, 5, 21, 14, 3, 59, 1440}},
        {"20130521T140359+0200", {2013, 5, 21, 14, 3, 59, 120}},
        {"2013-05-21T14:03:59-01:30", {2013, 5, 21, 14, 3, 59, -90}},
        {"2013-05-21", {2013, 5, 21, -1, -1, -1, 1440}},
        {"2013-05-21T24:00:00", {2013, 5, 21, 24, 0, 0, 1440}},
        {"2013-05-21T14:03:59.123+01:00", {2013, 5, 21, 14, 3, 59, 60}},
        {"2013-05-21T14:03:59,99999999999999999999Z", {2013, 5, 21, 14, 3, 59, 1440}},
        {"2013-05-21T14:03:59x", {2013, 5, 21, 14, 3, 59, 0}},
        {"2013-02-31T00:00:60", {2013, 2, 31, 0, 0, 60, 1440}},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.input);
        // A new parser for each case, so nothing read in one case carries over to the next.
        auto parser = createObject<CISO8601Parser>(__FILE__, __LINE__);
        expectFields(parser->parse(String(c.input)), c.expected);
    }
}

struct ErrorCase {
    const char* input;
    const char* message;
};

TEST(ISO8601ParserTest, MalformedTextsRaiseTheRulesParseError) {
    // The messages are compared in full, numbers included, so any change to the wording or to the
    // positions they report breaks these rows. Cut-short texts give "unexpected end of stream"
    // instead of a rule message.
    const std::vector<ErrorCase> cases = {
        {"", "'date-century' must be 2 digits (00-99) at '0'"},
        {"2013-05-21T14:03", "unexpected end of stream"},
        {"2013-05-21T14:03Z", "'timespec-hour' expected ':' or '' but 'Z' found at '32'"},
        {"2013-05-21T25:00:00", "Time hour only 00-24 allowed at '26'"},
        {"2013-13-01", "No valid month found (14)"},
        {"2013-05-32", "No valid day found (20)"},
        {"2013-00-01", "No valid month found (14)"},
        {"x013-05-21", "'date-century' must be 2 digits (00-99) at '0'"},
        {"201x-05-21", "'date-decade' must be 1 digits (0-9) at '6'"},
        {"2013/05/21", "'datepart-fullyear' expected ':' or '' but '/' found at '8'"},
        {"2013-05/21", "'datespec-full' expected '-' or '' but '/' found at '14'"},
        {"2013-05-21X14:03:59", "' ' or 'T' expected (20)"},
        {"2013-05-21T1:03:59", "Time hour must be 2 digits at '24'"},
        {"2013-05-21T14:60:00", "Time minutes only 00-59 allowed at '32'"},
        {"2013-05-21T14:03:61", "Time seconds only 00-58, 00-59, 00-60 (based on leap-second rules) allowed at '38'"},
        {"2013-05-21T14:03:5", "Time seconds must be 2 digits at '36'"},
        {"2013-05-21T14:03:59+02", "unexpected end of stream"},
        {"2013-05-21T14:03:59+25:00", "Time hour only 00-24 allowed at '44'"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.input);
        auto parser = createObject<CISO8601Parser>(__FILE__, __LINE__);
        try {
            parser->parse(String(c.input));
            ADD_FAILURE() << "no error";
        } catch (const CParseError& error) {
            EXPECT_EQ(text(error.getMessage()), c.message);
            EXPECT_EQ(text(error.getTitle()), "Parse error");
        }
    }
}

TEST(RFC2822ParserTest, AcceptedTextsGiveTheirFieldsWithoutZone) {
    // Leading and doubled spaces and a trailing CRLF are accepted, and missing seconds read as 0.
    // The zone text is checked but its offset is not stored.
    const std::vector<ValidCase> cases = {
        {"Sat, 21 Aug 2010 22:31:20 +0000", {2010, 8, 21, 22, 31, 20, -1440}},
        {"Sat, 21 Aug 2010 00:00:00 GMT", {2010, 8, 21, 0, 0, 0, -1440}},
        {"Sat, 21 Aug 2010 22:31 +0000", {2010, 8, 21, 22, 31, 0, -1440}},
        {"  Mon,  01 Dec 1999 23:59:60 -0830", {1999, 12, 1, 23, 59, 60, -1440}},
        {"Sun, 31 Jan 2010 10:00:00 UT", {2010, 1, 31, 10, 0, 0, -1440}},
        {"Sun, 31 Jan 2010 10:00:00 UT\r\n", {2010, 1, 31, 10, 0, 0, -1440}},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.input);
        auto parser = createObject<CDateTimeParserRFC2822>(__FILE__, __LINE__);
        expectFields(parser->parse(String(c.input)), c.expected);
    }
}

TEST(RFC2822ParserTest, BrokenRulesRaiseTheParsersException) {
    // Each row breaks one field, and its message names that field. A one-digit day, a misspelled
    // or short month or day name, years 0999 and 20100, and zones that are not known text or four
    // signed digits are all refused.
    const std::vector<ErrorCase> cases = {
        {"21 Aug 2010 22:31:20 +0000", "No valid day name found"},
        {"Sam, 21 Aug 2010 22:31:20 +0000", "No valid day name found"},
        {"Sat, 1 Aug 2010 22:31:20 +0000", "No valid day found"},
        {"Sat, 32 Aug 2010 22:31:20 +0000", "No valid day found"},
        {"Sat, 21 Agu 2010 22:31:20 +0000", "No valid month name found"},
        {"Sat, 21 Au 2010 22:31:20 +0000", "No valid month name found"},
        {"Sat, 21 Aug 0999 22:31:20 +0000", "No valid year found"},
        {"Sat, 21 Aug 20100 22:31:20 +0000", "No valid year found"},
        {"Sat, 21 Aug 2010 24:31:20 +0000", "No valid hour found"},
        {"Sat, 21 Aug 2010 22:60:20 +0000", "No valid minute found"},
        {"Sat, 21 Aug 2010 22:31:61 +0000", "No valid second found"},
        {"Sat, 21 Aug 2010 22:31:20 EST", "No valid zone found"},
        {"Sat, 21 Aug 2010 22:31:20 +000", "No valid zone found"},
        {"Sat, 21 Aug 2010 22:31:20 +999999999999999999999", "No valid zone found"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.input);
        auto parser = createObject<CDateTimeParserRFC2822>(__FILE__, __LINE__);
        try {
            parser->parse(String(c.input));
            ADD_FAILURE() << "no error";
        } catch (const CDateTimeParserRFC2822Exception& error) {
            EXPECT_EQ(text(error.getMessage()), c.message);
            EXPECT_EQ(text(error.getTitle()), "RFC2822 DateTime Parser Exception");
        }
    }
}

TEST(RFC2822ParserTest, ATextCutShortRaisesTheBasesParseError) {
    // Texts that end before the zone, are empty, stop after the day name or use ';' for ',' all
    // raise a CParseError.
    for (const char* input : {"Sat, 21 Aug 2010 22:31:20", "Sat, 21 Aug 2010 22:31", "", "Sat",
                              "Sat; 21 Aug 2010 22:31:20 +0000"}) {
        SCOPED_TRACE(input);
        auto parser = createObject<CDateTimeParserRFC2822>(__FILE__, __LINE__);
        EXPECT_THROW(parser->parse(String(input)), CParseError);
    }
}

} // namespace
} // namespace peru::test
