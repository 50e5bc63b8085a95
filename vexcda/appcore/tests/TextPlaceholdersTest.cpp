/*
 * Tests CTextPlaceholders against one fixed set of values (sampleValues) and a German-style number
 * format (germanStyle), with a problem report document that collects the errors. The cases cover
 * three-pass expansion of %NAME% and $NAME$ placeholders, single-delimiter URL expansion, the
 * display-version helper and its exceptions, the about text built from the libraries in a folder,
 * URL escaping, and number formatting. CNumberFormat is also tested directly, and loaded from the
 * C library's locale database.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cstdlib>
#include <cmath>
#include <stdexcept>
#include <string>

#include "environmentTestSupport.h"
#include "peru/CException.h"
#include "tempFolderTestSupport.h"
#include "vexcda/appcore/CTextPlaceholders.h"
#include "vexcda/services/CProblemReportDocument.h"
#include "vexcda/services/textConversion.h"

namespace {

// The factory CTextPlaceholders calls for a disc type: only type 14 turns MEDIUMTYPE into BD, and
// PROJECTTYPE itself holds a placeholder so that nested expansion can be tested.
PlaceholderValues sampleValues(int discType) {
    PlaceholderValues values;
    values.projectType = u"Burn %MEDIUMTYPE%";
    values.mediumType = discType == 14 ? u"BD" : u"DVD";
    values.sourceMediumType = u"CD";
    values.contentType = u"Data-DVD";
    values.drive = u"/dev/sr0 (HL-DT-ST)";
    values.sourceDrive = u"";
    values.appName = u"Corvane Olvera 23";
    values.displayVersion = u"23.0";
    values.fullVersion = u"23.0.1.17";
    values.importantDiscTypes = u"CD/DVD";
    values.importantDiscTypesPlural = u"CDs/DVDs";
    return values;
}

// Comma as decimal point, dot as thousands separator, groups of three.
CNumberFormat germanStyle() {
    CNumberFormat format;
    format.decimalPoint = u",";
    format.thousandsSeparator = u".";
    format.groups = {3};
    return format;
}

class TextPlaceholdersTest : public ::testing::Test {
protected:
    // A disc type of -1 falls through to the non-14 branch of sampleValues, so MEDIUMTYPE is DVD.
    std::string expand(const char16_t* text, int discType = -1) {
        return ToUtf8(m_placeholders.ExpandString(text, discType));
    }

    CProblemReportDocument m_report;
    // m_report is declared above this member, so it is constructed before its address is passed
    // here.
    CTextPlaceholders m_placeholders{sampleValues, &m_report, germanStyle()};
};

// For example, %PROJECTTYPE% gives "Burn %MEDIUMTYPE%", which a later pass turns into "Burn DVD".
// Unknown names, a lone percent sign and a dollar sign with no closing dollar sign are all left as
// they are.
TEST_F(TextPlaceholdersTest, ThreePassesExpandNestedAndDollarPlaceholders) {
    struct Case {
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u"no placeholders at all", "no placeholders at all"},
        {u"%PROJECTTYPE% now", "Burn DVD now"},
        {u"$APPNAME$ writes %CONTENTTYPE% in %DRIVE%", "Corvane Olvera 23 writes Data-DVD in /dev/sr0 (HL-DT-ST)"},
        {u"%APP%/%APP_NAME%/%LONGAPPNAME% %APPVER% by %COMPANY%",
         "Corvane Olvera 23/Corvane Olvera 23/Corvane Olvera 23 23.0 by Corvane"},
        {u"[%SOURCE_DRIVE%] %SOURCE_MEDIUMTYPE%", "[] CD"},
        {u"%DTCLIST% | %DTCANDLIST%", "CD, DVD or BD | CDs, DVDs and BDs"},
        {u"%IMPORTANTDTCS% %IMPORTANTDTCS_PLURAL%", "CD/DVD CDs/DVDs"},
        {u"%DUMPIMAGETYPELIST%; $BURNIMAGETYPELIST$", "ISO, CUE/BIN and CRVDISC; ISO, CUE/BIN and CRVDISC"},
        {u"%APPDISPLAYVER% (%APPVERSIONLONG%)", "23.0 (23.0.1.17)"},
        {u"only %APPVERSIONLONG%", "only %APPVERSIONLONG%"},
        {u"100% sure, %UNKNOWN%", "100% sure, %UNKNOWN%"},
        {u"$MEDIUMTYPE", "$MEDIUMTYPE"},
    };
    for (const Case& c : cases) EXPECT_EQ(expand(c.text), c.expected) << ToUtf8(c.text);
    // Disc type 14 reaches sampleValues and selects BD.
    EXPECT_EQ(expand(u"%MEDIUMTYPE%", 14), "BD");
}

TEST_F(TextPlaceholdersTest, OnePassLeavesTheOtherDelimiterAlone) {
    // With '%' as the only delimiter, $APPNAME$ stays literal.
    EXPECT_EQ(ToUtf8(m_placeholders.ExpandStringURLEncoded(u"$APPNAME$ %APPNAME%", u'%', -1)),
              "$APPNAME$ Corvane Olvera 23");
    // A value holding a name later in the table is expanded in the same pass.
    EXPECT_EQ(ToUtf8(m_placeholders.ExpandStringURLEncoded(u"%PROJECTTYPE%", u'%', -1)), "Burn DVD");
}

// A helperDisplayVersion that succeeds replaces the plain display version. A helper that throws
// leaves the plain "23.0" in its place.
TEST_F(TextPlaceholdersTest, TheHelpersDisplayVersionAndItsFailures) {
    CTextPlaceholders helped(
        [](int type) {
            PlaceholderValues values = sampleValues(type);
            values.helperDisplayVersion = [](const CString& version) { return version + u" (Build 17)"; };
            return values;
        },
        &m_report, germanStyle());
    EXPECT_EQ(ToUtf8(helped.ExpandString(u"%APPDISPLAYVER%", -1)), "23.0 (Build 17)");

    int reported = 0;
    // A std::exception-derived throw reaches the error callback, counted once per expansion.
    CTextPlaceholders frameworkError(
        [](int type) {
            PlaceholderValues values = sampleValues(type);
            values.helperDisplayVersion = [](const CString&) -> CString {
                throw peru::CException(peru::String("helper down"), peru::String("t"));
            };
            return values;
        },
        &m_report, germanStyle(), [&reported](const std::exception&) { ++reported; });
    EXPECT_EQ(ToUtf8(frameworkError.ExpandString(u"v%APPDISPLAYVER%", -1)), "v23.0");
    EXPECT_EQ(reported, 1);

    // Without an error callback, a throw of a non-exception value is written to the report
    // document instead.
    CTextPlaceholders otherError(
        [](int type) {
            PlaceholderValues values = sampleValues(type);
            values.helperDisplayVersion = [](const CString&) -> CString { throw 42; };
            return values;
        },
        &m_report, germanStyle());
    EXPECT_EQ(ToUtf8(otherError.ExpandString(u"%APPDISPLAYVER%", -1)), "23.0");
    EXPECT_NE(m_report.GetXmlText().find("an unknown exception occurred in CVexCDAApp::ExpandStringURLEncoded - "),
              std::string::npos);
}

// Empty files whose names match libraries, plus a licence text, make the about text add one
// paragraph per library found.
TEST_F(TextPlaceholdersTest, TheAboutTextNamesTheLibrariesBesideTheProgram) {
    peru::test::TempFolder program;
    peru::test::writeFile(program.file("libvlmxFLAC.so"), "");
    peru::test::writeFile(program.file("vidrune.so"), "");
    peru::test::writeFile(program.file("libportal.so"), "");
    peru::test::writeFile(program.file("license-curl.txt"), "Use <freely> & well");
    const std::string about = ToUtf8(m_placeholders.GetAboutText(
        u"<about><p>%APPNAME% %APPDISPLAYVER% (%APPVERSIONLONG%) %COPYRIGHTYEARCOMPANY%</p></about>",
        FromUtf8(program.path().string()), FromUtf8(program.path().string()), true));
    // The expanded template must stay at the very start of the result.
    EXPECT_EQ(about.rfind("<about><p>Corvane Olvera 23 23.0 (23.0.1.17) Copyright (C) 2026 Corvane</p></about>", 0), 0u)
        << about;
    EXPECT_EQ(about.find("Ogg Vorbis"), std::string::npos);
    const size_t flac = about.find("<about><p>Corvane Olvera 23 uses the FLAC library");
    const size_t wx = about.find("uses wxWidgets");
    const size_t curl = about.find("uses libcurl");
    const size_t ffmpeg = about.find("FFmpeg");
    const size_t sounds = about.find("sound effects");
    // The later paragraphs follow a fixed order, and the licence text is XML-escaped.
    ASSERT_NE(flac, std::string::npos);
    EXPECT_LT(flac, wx);
    EXPECT_LT(wx, curl);
    EXPECT_LT(curl, ffmpeg);
    EXPECT_LT(ffmpeg, sounds);
    EXPECT_NE(about.find("Use &lt;freely&gt; &amp; well"), std::string::npos);
    // No placeholder may survive in the final text.
    EXPECT_EQ(about.find("%"), std::string::npos);

    // An empty template with a folder that does not exist still yields the wxWidgets paragraph
    // alone.
    const std::string plain = ToUtf8(m_placeholders.GetAboutText(u"", u"/nonexistent-folder", u"", false));
    EXPECT_EQ(plain, "<about><p>Corvane Olvera 23 uses wxWidgets, Copyright (C) the wxWidgets team "
                     "(https://www.wxwidgets.org).</p></about>");
}

// Letters, digits, path separators and the marks shown stay unchanged; controls and the reserved
// characters become %XX. Characters above 0x7F are written as the hex of their code unit, so
// U+00E4 becomes %E4 and U+20AC becomes %20AC.
TEST(UrlEscape, KeepsPathCharactersAndEscapesTheRest) {
    EXPECT_EQ(ToUtf8(CTextPlaceholders::urlEscape(u"C:\\Program Files/x (1)/a_b-c.~[!*']")),
              "C:\\Program Files/x (1)/a_b-c.~[!*']");
    EXPECT_EQ(ToUtf8(CTextPlaceholders::urlEscape(u"line\nnext\t%&<\"")), "line%0Anext%09%25%26%3C%22");
    EXPECT_EQ(ToUtf8(CTextPlaceholders::urlEscape(u"\u00e4\u20ac")), "%E4%20AC");
    // Integer division: 12345678 gives 123456, and 99 gives 0.
    EXPECT_EQ(CTextPlaceholders::divideBy100(12345678), 123456u);
    EXPECT_EQ(CTextPlaceholders::divideBy100(99), 0u);
}

struct DoubleCase {
    double value;
    int decimals;
    const char* expected;
};

// Rounding carries into the integer part (999.996 becomes 1.000,00), a negative value that rounds
// to zero loses its sign, and -1234.5 with no decimals becomes -1.235.
TEST_F(TextPlaceholdersTest, NumbersFollowTheInjectedFormat) {
    const DoubleCase cases[] = {
        {1.239, 2, "1,24"},
        {0.004, 2, "0,00"},
        {1234567.891, 1, "1.234.567,9"},
        {-1234.5, 0, "-1.235"},
        {-0.0004, 2, "0,00"},
        {999.996, 2, "1.000,00"},
        {12.5, -1, "12"},
        {5e9, 2, "5.000.000.000,00"},
        {123456789012345.0, 0, "123.456.789.012.345"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(ToUtf8(m_placeholders.FormatNumberDouble(c.value, c.decimals)), c.expected) << c.value;
    EXPECT_EQ(ToUtf8(m_placeholders.FormatNumberi64(-9876543210LL)), "-9.876.543.210");
    // INT64_MIN has no positive counterpart in int64, yet it must still print in full.
    EXPECT_EQ(ToUtf8(m_placeholders.FormatNumberi64(INT64_MIN)), "-9.223.372.036.854.775.808");
}

// A NaN and a request for 12 decimals both fail: the result is empty text, and the report gets an
// entry.
TEST_F(TextPlaceholdersTest, UnformattableNumbersGiveEmptyTextAndAReportEntry) {
    EXPECT_TRUE(m_placeholders.FormatNumberDouble(std::nan(""), 2).IsEmpty());
    EXPECT_TRUE(m_placeholders.FormatNumberDouble(1.0, 12).IsEmpty());
    EXPECT_NE(m_report.GetXmlText().find("FormatNumberDouble error - Windows Error: (87)"), std::string::npos);
}

// Groups {3, 2} take three digits next to the point and then repeat the last size, giving
// 12,34,56,789.5; with no groups there is no separator.
TEST(NumberFormat, GroupsSignsAndLeadingZeros) {
    CNumberFormat format;
    format.thousandsSeparator = u",";
    format.groups = {3, 2};
    CString text;
    ASSERT_TRUE(format.Format(u"123456789.5", 1, text));
    EXPECT_EQ(ToUtf8(text), "12,34,56,789.5");
    format.groups = {};
    ASSERT_TRUE(format.Format(u"123456789", 0, text));
    EXPECT_EQ(ToUtf8(text), "123456789");
    // Without leadingZero, 0.25 becomes .25.
    format.leadingZero = false;
    ASSERT_TRUE(format.Format(u"0.25", 2, text));
    EXPECT_EQ(ToUtf8(text), ".25");
    // negativeOrder 0 to 4 selects, in this order, the five negative patterns listed.
    const char* negatives[] = {"(1.5)", "-1.5", "- 1.5", "1.5-", "1.5 -"};
    for (int order = 0; order < 5; ++order) {
        format.negativeOrder = order;
        ASSERT_TRUE(format.Format(u"-1.5", 1, text));
        EXPECT_EQ(ToUtf8(text), negatives[order]);
    }
    // Only an optional leading minus, digits and at most one point are accepted.
    for (const char16_t* bad : {u"", u"-", u"1e5", u"1.2.3", u" 1", u"+1", u"0x10"})
        EXPECT_FALSE(format.Format(bad, 0, text)) << ToUtf8(bad);
}

// Both "C" and a locale name that does not exist give the C locale's point and no grouping.
TEST(NumberFormat, ReadsTheLocaleDatabaseAndFallsBackToC) {
    const CNumberFormat c = CNumberFormat::FromLocale("C");
    EXPECT_EQ(ToUtf8(c.decimalPoint), ".");
    EXPECT_TRUE(c.groups.empty());
    const CNumberFormat missing = CNumberFormat::FromLocale("xx_NOWHERE.UTF-8");
    EXPECT_EQ(ToUtf8(missing.decimalPoint), ".");
    // A German locale of the test's own when the machine has none compiled.
    peru::test::TempFolder folder;
    // LOCPATH points the C library at the temporary folder, where localedef builds the German
    // locale.
    peru::test::ScopedEnvironmentVariable path("LOCPATH", folder.path().string());
    const std::string build = "localedef -i de_DE -f UTF-8 '" + folder.file("de_DE.UTF-8") + "' 2>/dev/null";
    if (std::system(build.c_str()) != 0) GTEST_SKIP() << "no German locale can be built here";
    const CNumberFormat format = CNumberFormat::FromLocale("de_DE.UTF-8");
    EXPECT_EQ(ToUtf8(format.decimalPoint), ",");
    EXPECT_EQ(ToUtf8(format.thousandsSeparator), ".");
    // The locale database's grouping is read as {3, 3}.
    EXPECT_EQ(format.groups, std::vector<int>({3, 3}));
}

} // namespace

// glibc keeps the LOCPATH list it splits when it loads a locale from there
// and never frees it; that is the C library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
