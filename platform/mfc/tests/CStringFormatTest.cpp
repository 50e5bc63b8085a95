// CString::Format over UTF-16: the format texts of the program against the
// expected units, surrogate pairs kept whole in %s, widths and precisions
// counted in UTF-16 units, and arguments that do not fit their conversion
// converted instead of misread.

#include <gtest/gtest.h>

#include <functional>

#include <mfc/CString.h>

namespace {

// Each case builds its CString inside a function, so its Format runs within the test, and its name
// is printed on failure.
struct FormatCase {
    const char* name;
    std::function<CString()> format;
    std::u16string expected;
};

// Runs the fill on an empty CString, so each case stays a single expression.
CString formatted(const std::function<void(CString&)>& fill) {
    CString text;
    fill(text);
    return text;
}

const char16_t* const CLEF = u"\U0001D11E";  // a surrogate pair

// Widths count UTF-16 units, so "%4s" of the two-unit clef pads it with two spaces. "%d" of
// 0x1'0000'0001 reads the low 32 bits and gives 1, and "%u" of -1 gives 2^32 - 1. 99.95 under
// "%.1f" rounds up to 100.0. A text pointer where %d is due prints 0, and a missing argument
// prints nothing.
const FormatCase FORMAT_CASES[] = {
    {"wide text", [] { return formatted([](CString& s) { s.Format(u"[%s]", u"Disc 1"); }); }, u"[Disc 1]"},
    {"surrogate pair in %s",
     [] { return formatted([](CString& s) { s.Format(u"%s|%s", CLEF, u"\u00E9t\u00E9"); }); },
     u"\U0001D11E|\u00E9t\u00E9"},
    {"width counts units", [] { return formatted([](CString& s) { s.Format(u"[%4s]", CLEF); }); }, u"[  \U0001D11E]"},
    {"left aligned", [] { return formatted([](CString& s) { s.Format(u"[%-5s]", u"ab"); }); }, u"[ab   ]"},
    {"precision cuts text", [] { return formatted([](CString& s) { s.Format(u"[%.3s]", u"abcdef"); }); }, u"[abc]"},
    {"narrow text", [] { return formatted([](CString& s) { s.Format(u"%hs/%S", "ascii", "more"); }); }, u"ascii/more"},
    {"CString argument", [] { return formatted([](CString& s) { s.Format(u"<%s>", CString(u"inner")); }); }, u"<inner>"},
    {"null text", [] { return formatted([](CString& s) { s.Format(u"%s", static_cast<const char16_t*>(nullptr)); }); }, u"(null)"},
    {"decimal", [] { return formatted([](CString& s) { s.Format(u"%d %i %d", 42, -7, 0); }); }, u"42 -7 0"},
    {"decimal width and zero pad", [] { return formatted([](CString& s) { s.Format(u"%5d|%05d|%-4d|", 42, -42, 7); }); }, u"   42|-0042|7   |"},
    {"32-bit by default", [] { return formatted([](CString& s) { s.Format(u"%d", 0x1'0000'0001LL); }); }, u"1"},
    {"unsigned of a negative int", [] { return formatted([](CString& s) { s.Format(u"%u", -1); }); }, u"4294967295"},
    {"64-bit I64d", [] { return formatted([](CString& s) { s.Format(u"%I64d", -9'000'000'000LL); }); }, u"-9000000000"},
    {"64-bit I64u and lld", [] { return formatted([](CString& s) { s.Format(u"%I64u %lld", 18'000'000'000ULL, 5LL); }); }, u"18000000000 5"},
    {"hex with l", [] { return formatted([](CString& s) { s.Format(u"%08lx", 0xBEEFu); }); }, u"0000beef"},
    {"hex upper", [] { return formatted([](CString& s) { s.Format(u"%08X-%x", 0xDEADBEEFu, 255); }); }, u"DEADBEEF-ff"},
    {"star width", [] { return formatted([](CString& s) { s.Format(u"[%*d]", 6, 12); }); }, u"[    12]"},
    {"floating", [] { return formatted([](CString& s) { s.Format(u"%.2f %.1f%%", 3.14159, 99.95); }); }, u"3.14 100.0%"},
    {"character", [] { return formatted([](CString& s) { s.Format(u"%c%c", u'\u00C4', u'b'); }); }, u"\u00C4b"},
    {"percent", [] { return formatted([](CString& s) { s.Format(u"100%%"); }); }, u"100%"},
    {"text where a number is due", [] { return formatted([](CString& s) { s.Format(u"%d", u"12"); }); }, u"0"},
    {"missing argument", [] { return formatted([](CString& s) { s.Format(u"%d-%s-", 1); }); }, u"1--"},
    {"append", [] {
         // AppendFormat keeps "a" and adds the formatted units after it.
         CString s(u"a");
         s.AppendFormat(u"%d", 5);
         return s;
     }, u"a5"},
};

TEST(CStringFormat, FormatTextsGiveTheExpectedUnits) {
    // str() exposes the UTF-16 string, so the cases compare exact units.
    for (const FormatCase& c : FORMAT_CASES) EXPECT_EQ(c.format().str(), c.expected) << c.name;
}

// sign and noCaseSign are the expected signs of Compare and CompareNoCase.
struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int sign;
    int noCaseSign;
};

// Ordering uses unsigned units: U+FFFD (0xFFFD) sorts above the emoji's leading surrogate 0xD83D,
// although its code point is smaller. 0xE9 above 0xC9 gives 1, or 0 without case. A null argument
// equals the empty text.
const CompareCase COMPARE_CASES[] = {
    {u"abc", u"abc", 0, 0},
    {u"abc", u"ABC", 1, 0},
    {u"\u00E9", u"\u00C9", 1, 0},
    {u"\uFFFD", u"\U0001F600", 1, 1},  // units, not code points
    {u"", nullptr, 0, 0},
    {u"a", u"ab", -1, -1},
};

// Collapses any result to -1, 0 or 1, so the cases need only state a sign.
int signOf(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

TEST(CStringText, CompareCountsUnsignedUnits) {
    for (const CompareCase& c : COMPARE_CASES) {
        EXPECT_EQ(signOf(CString(c.a).Compare(c.b)), c.sign);
        EXPECT_EQ(signOf(CString(c.a).CompareNoCase(c.b)), c.noCaseSign);
    }
}

TEST(CStringText, EditingMembers) {
    CString text(u"  Disc \U0001D11E title  ");
    text.Trim();
    EXPECT_EQ(text.str(), u"Disc \U0001D11E title");
    // Indices count units: "Disc " takes 0 to 4, the clef takes 5 and 6, the space takes 7, and
    // "title" starts at 8.
    EXPECT_EQ(text.Find(u"title"), 8);
    EXPECT_EQ(text.Left(4).str(), u"Disc");
    // Mid(5, 2) takes both halves of the surrogate pair.
    EXPECT_EQ(text.Mid(5, 2).str(), CLEF);
    EXPECT_EQ(text.Replace(u" ", u"_"), 2);
    EXPECT_EQ(text.str(), u"Disc_\U0001D11E_title");
    // Tokenize advances start past each token and sets it to -1 once no token is left.
    int start = 0;
    EXPECT_EQ(text.Tokenize(u"_", start).str(), u"Disc");
    EXPECT_EQ(text.Tokenize(u"_", start).str(), CLEF);
    EXPECT_EQ(text.Tokenize(u"_", start).str(), u"title");
    text.Tokenize(u"_", start);
    EXPECT_EQ(start, -1);
    LPWSTR buffer = text.GetBuffer(20);
    buffer[0] = u'X';
    buffer[1] = 0;
    // With no length given, ReleaseBuffer ends the text at the null written at index 1.
    text.ReleaseBuffer();
    EXPECT_EQ(text.str(), u"X");
    // Positions beyond the end and negative counts give empty text rather than failing.
    EXPECT_EQ(text.Mid(5).str(), u"");
    EXPECT_EQ(text.Left(-1).str(), u"");
}

} // namespace
