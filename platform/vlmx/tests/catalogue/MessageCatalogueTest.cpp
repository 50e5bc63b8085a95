/*
 * Checks the engine's message catalogue from three sides. First, the table behind
 * findCatalogueEntry and catalogueEntries must cover the codes -121 to 81 and the engine's own
 * result codes, each exactly once. Second, the manager's class predicates must put each code in at
 * most one class. Third, formatMessage and the manager's text calls must fill %<spec>_NAME%
 * placeholders from a property set. The placeholder cases run as a parameterized suite of
 * FormatCase pairs against one fixed set of properties. Each test releases every string and
 * property set it created before it ends.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue/messageCatalogue.h"
#include "catalogue/messageText.h"
#include "core/CEngineString.h"
#include "core/CPropertySet.h"
#include "core/resultCodes.h"
#include "vlmx/IManager.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

// The range holds 203 codes (-121 to 81 inclusive), and every one of them must resolve, as must
// the four codes the engine reports itself.
TEST(MessageCatalogueTest, EveryCodeOfBothCataloguesAndTheEnginesOwnHasOneEntry) {
    for (int32_t code = -121; code <= 81; ++code)
        EXPECT_NE(findCatalogueEntry(code), nullptr) << code;
    for (int32_t code : {kResultNotSupported, kResultInvalidArgument, kResultUnknownName, kResultOutOfMemory})
        EXPECT_NE(findCatalogueEntry(code), nullptr) << code;
    // These are the codes just past each end of the range, so they show a lookup outside the table
    // answers null rather than a neighbouring entry.
    EXPECT_EQ(findCatalogueEntry(82), nullptr);
    EXPECT_EQ(findCatalogueEntry(-122), nullptr);
    // insert().second is false when the code is already present, so a duplicated entry fails and
    // names its code.
    std::set<int32_t> codes;
    for (const CatalogueEntry& entry : catalogueEntries())
        EXPECT_TRUE(codes.insert(entry.code).second) << "twice: " << entry.code;
}

TEST(MessageCatalogueTest, EnginesOwnCodesMeanWhatTheEngineReports) {
    // The engine's failures never borrow a catalogue text of another meaning.
    EXPECT_STREQ(findCatalogueEntry(kResultOutOfMemory)->text, "Memory allocation failed");
    for (int32_t code : {kResultNotSupported, kResultInvalidArgument, kResultUnknownName}) {
        // Lying outside -121..81 keeps the engine's codes from landing on a catalogue code that
        // already carries another text.
        EXPECT_TRUE(code < -121 || code > 81) << code;
        EXPECT_EQ(messageClassOf(code), MessageClass::error);
    }
    // These spot checks pin catalogue texts verbatim; entry 40 shows the placeholder form that
    // formatMessage fills later.
    EXPECT_STREQ(findCatalogueEntry(-2)->text, "Tray not opened");
    EXPECT_STREQ(findCatalogueEntry(-43)->text, "WriteCD: Failed");
    EXPECT_STREQ(findCatalogueEntry(40)->text,
                 "Writing track: %02d_TRACK% (Start predicted:%05X_PREDICTED_START%  actual:%05X_ACTUAL_START%;"
                 "Length: %05X_LENGTH% (%02d_MINUTES%:%02d_SECONDS%:%02d_FRAMES%))");
}

// The tests the feedback object and the program's catalogue make on the
// classes.
TEST(MessageCatalogueTest, ClassesMatchWhatTheProgramTestsOnThem) {
    IManager* manager = VLMX_GetMan();
    for (int32_t code = -121; code <= 81; ++code) {
        // Each predicate's bool adds as 0 or 1, so a sum above 1 means one code sits in two
        // classes.
        const int classes = manager->isErrorMessage(code) + manager->isStatusMessage(code) + manager->isTraceMessage(code);
        EXPECT_LE(classes, 1) << code;
    }
    // In no class: the feedback object counts 35, drops 59 and 67, ends at 0.
    for (int32_t code : {0, 33, 34, 35, 59, 67})
        EXPECT_FALSE(manager->isErrorMessage(code) || manager->isStatusMessage(code) || manager->isTraceMessage(code))
            << code;
    // Classified: the ignored-error mark and the file-location notes.
    for (int32_t code : {-64, 46, 47, 48, 49})
        EXPECT_TRUE(manager->isErrorMessage(code) || manager->isStatusMessage(code)) << code;
    // Errors the feedback object knows and skips in its bookkeeping.
    for (int32_t code : {-27, -53, -52, -51, -50, -107, -106, -88, -56, -55, -48, -43})
        EXPECT_TRUE(manager->isErrorMessage(code)) << code;
    // Status lines the program shows by class.
    for (int32_t code : {1, 12, 15, 16, 37, 38, 39, 40, 41, 42, 51, 53, 57, 58, 65, 66, 72, 73, 74, 75, 77})
        EXPECT_TRUE(manager->isStatusMessage(code)) << code;
    // Technical texts: classed as trace, so the program shows no status line.
    for (int32_t code : {13, 14, 17, 32, 36, 45, 64, 68})
        EXPECT_TRUE(manager->isTraceMessage(code)) << code;
    // Codes far outside the catalogue range belong to no class at all.
    for (int32_t code : {-1000, 500})
        EXPECT_FALSE(manager->isErrorMessage(code) || manager->isStatusMessage(code) || manager->isTraceMessage(code));
}

// Pairs one pattern with the exact text formatMessage must make from it, given the properties set
// up in FillsPlaceholdersFromTheProperties.
struct FormatCase {
    const char* text;
    const char* expected;
};

class FormatMessageTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatMessageTest, FillsPlaceholdersFromTheProperties) {
    auto* properties = new CPropertySet();
    properties->setProperty("%_SENSEKEY%", 5, IProperties::kType1);
    properties->setProperty("%_TRACK%", 10, IProperties::kType1);
    // DT is stored under its bare name while the others carry the %_..% form; the %_DT% and %d_DT%
    // cases show a placeholder finds either.
    properties->setProperty("DT", 9, IProperties::kType2);
    properties->setProperty("%_LBA%", -3, IProperties::kType1);
    properties->setProperty("%_NUL%", 0, IProperties::kType1);
    CEngineString* message = CEngineString::fromText("NOT READY: MEDIUM NOT PRESENT", -1);
    // An interface value travels as an intptr_t tagged kInterface; the set takes its own
    // reference, which is why the string can be released straight after.
    properties->setProperty("%_MESSAGE%", reinterpret_cast<intptr_t>(static_cast<IInterface*>(message)),
                            IProperties::kInterface);
    message->Release();
    // Each parameter gets a fresh property set, released after the comparison.
    EXPECT_EQ(formatMessage(GetParam().text, properties), GetParam().expected);
    properties->Release();
}

// Worked cases: 10 with %02x gives 0a, with %05X gives 0000A, and with %-4d gives "10  "
// (left-justified); -3 with %x gives fffffffd, its 32-bit form; %6s does not shorten a longer
// text; %c of 0 gives ?. In %%_TRACK%%, the inner %_TRACK% is filled and the outer signs stay,
// giving %10%.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, FormatMessageTest,
    testing::Values(FormatCase{"KEY: %x_SENSEKEY%", "KEY: 5"}, FormatCase{"Track %02x_TRACK%h", "Track 0ah"},
                    FormatCase{"(DT: %_DT%)", "(DT: 9)"}, FormatCase{"(DT:%d_DT%)", "(DT:9)"},
                    FormatCase{"%05X_TRACK%", "0000A"}, FormatCase{"%-4d_TRACK%|", "10  |"},
                    FormatCase{"Sector %d_LBA%", "Sector -3"}, FormatCase{"%x_LBA%", "fffffffd"},
                    FormatCase{"- %s_MESSAGE%", "- NOT READY: MEDIUM NOT PRESENT"},
                    FormatCase{"%6s_MESSAGE%", "NOT READY: MEDIUM NOT PRESENT"}, FormatCase{"[%c_NUL%]", "[?]"},
                    // Without a value, or not of the placeholder form, the text stays.
                    FormatCase{"%d_SESSION% sessions", "%d_SESSION% sessions"}, FormatCase{"100% done", "100% done"},
                    FormatCase{"%1234d_TRACK%", "%1234d_TRACK%"}, FormatCase{"%d_TRACK", "%d_TRACK"},
                    FormatCase{"%MEDIUMTYPE%", "%MEDIUMTYPE%"}, FormatCase{"%%_TRACK%%", "%10%"},
                    FormatCase{"%", "%"}, FormatCase{"", ""}));

TEST(MessageCatalogueTest, ManagerGivesTextsFormattedAndUnchangedForDisplay) {
    IManager* manager = VLMX_GetMan();
    auto* properties = new CPropertySet();
    properties->setProperty("%_DT%", 6, IProperties::kType1);
    // getMessageText looks up the code and formats its catalogue text with the given properties.
    IString* text = manager->getMessageText(-77, properties);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getText(), "The disc (DT: 6) is not writable.");
    // An unknown code gets a fallback text that names the code, and null properties are accepted.
    IString* unknown = manager->getMessageText(1234, nullptr);
    EXPECT_STREQ(unknown->getText(), "Unknown message (code 1234)");
    IString* pattern = manager->createString("Writing on %d_DT% with write-speed %d_WSPEED% KB/s.", -1);
    IString* formatted = manager->formatMessageText(pattern, properties);
    // %d_WSPEED% has no property, so it stays as written while %d_DT% is filled.
    EXPECT_STREQ(formatted->getText(), "Writing on 6 with write-speed %d_WSPEED% KB/s.");
    // shown equals formatted, yet the loop releases both, so convertText's answer counts as a
    // reference of its own.
    IString* shown = manager->convertText(formatted);
    EXPECT_EQ(shown, formatted);
    // A null pattern gives null, not an empty string.
    EXPECT_EQ(manager->formatMessageText(nullptr, properties), nullptr);
    for (IString* string : {text, unknown, pattern, formatted, shown})
        string->Release();
    properties->Release();
}

}  // namespace
}  // namespace vlmx::engine
