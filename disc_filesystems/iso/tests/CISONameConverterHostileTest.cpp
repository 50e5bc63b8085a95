/*
 * Runs every name converter over names that no user means to give, and checks the identifiers it
 * writes against that name space's rules. Each `Space` pairs a `Rules` record with a function that
 * creates a fresh converter. `convertAll` feeds every name, each under its own key, through one
 * converter. It then checks each identifier with `check`, rejects duplicates through a set, and
 * converts some keys again to show that a key keeps its first identifier. Two further tests drive
 * numbering to exhaustion with a tiny converter and call `fillPlaceholders` directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CISONameConverterText.h"
#include "disc_filesystems/iso/CISOJolietNameConverter.h"
#include "disc_filesystems/iso/CISOLevel1NameConverter.h"
#include "disc_filesystems/iso/CISOLevel2NameConverter.h"
#include "disc_filesystems/iso/CISORomeoNameConverter.h"
#include "disc_filesystems/iso/CUDFNameConverter.h"
#include "nameConverterTestSupport.h"

// Names no user means to give but every tree may hold: each must come out as a
// valid identifier of its name space, unique in its directory, and never fail.

using namespace nameConverterTest;

namespace {

// The character set and length rules of one name space, checked on what the
// converter wrote (not on how it got there).
struct Rules {
    const char* title;
    // Passed on to `convert` as its wide flag, so the identifier is read back from UCS-2 rather
    // than from single bytes.
    bool wide;
    bool dCharacters;          // ISO 9660 d-characters only
    bool versionSuffix;        // file identifiers end in ";1"
    size_t maxFileName;        // name, dot and extension
    size_t maxFileNameChars;   // name and extension without the dot
    size_t maxExtensionChars;  // extension without the dot
    // Limit on the part before the last dot, and on a whole identifier that has no dot at all.
    size_t maxBaseChars;
    size_t maxDirectory;
    size_t maxLabel;
    bool restricted;  // " < > | are illegal too
    bool upperCase;   // no small ASCII letters
    bool dotAlways;   // a file identifier without an extension ends in "."
};

// Level 1 is the 8.3 form: 8 name characters, a dot and 3 extension characters make 12. Only
// d-characters are allowed, and ";1" follows.
const Rules kLevel1{"level1", false, true, true, 12, 11, 3, 8, 8, 11, false, true, true};
const Rules kLevel2{"level2", false, true, true, 31, 30, 30, 30, 31, 32, false, true, true};
// Romeo allows any character outside the illegal set and writes no ";1", but still folds letters
// to upper case and always writes a dot.
const Rules kRomeo{"romeo", false, false, false, 128, 127, 127, 128, 128, 32, false, true, true};
// Joliet keeps small letters and may leave out the dot. The only difference between the two Joliet
// records is the `restricted` flag.
const Rules kJoliet{"joliet", true, false, true, 64, 63, 63, 64, 64, 16, false, false, false};
const Rules kJolietRestricted{"restricted joliet", true, false, true, 64, 63, 63, 64, 64, 16, true, false, false};
// UDF combines the Joliet-style wide characters and restricted set with an always-present dot and
// a 127-character file limit.
const Rules kUdf{"udf", true, false, true, 127, 126, 126, 127, 127, 16, true, false, true};

bool isDCharacter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// With d-characters on, every other flag is ignored. A dot fails here too, and only passes because
// callers skip it through `allowDot`.
bool isIllegal(const Rules& rules, char16_t c) {
    if (rules.dCharacters)
        return !isDCharacter(c);
    if (c < 32 || std::u16string(u"*/:;?\\").find(c) != std::u16string::npos)
        return true;
    if (rules.upperCase && c >= u'a' && c <= u'z')
        return true;
    return rules.restricted && std::u16string(u"\"<>|").find(c) != std::u16string::npos;
}

// Empty when valid, else what is wrong.
std::string checkCharacters(const Rules& rules, const std::u16string& text, bool allowDot) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'.' && allowDot)
            continue;
        if (isIllegal(rules, text[i]))
            return "illegal character at " + std::to_string(i);
    }
    if (!rules.dCharacters && !text.empty() && (text.front() == u' ' || text.back() == u' '))
        return "blank at an end";
    return std::string();
}

// Takes the identifier by value so it can strip ";1" before splitting at the last dot. For
// example, "HOLIDAY_.JPG;1" becomes "HOLIDAY_.JPG": 12 ≤ 12, 11 ≤ 11, the dot at 8 ≤ 8, and 12−8−1
// = 3 ≤ 3.
std::string checkFile(const Rules& rules, std::u16string identifier) {
    if (rules.versionSuffix) {
        if (identifier.size() < 2 || identifier.compare(identifier.size() - 2, 2, u";1") != 0)
            return "no version";
        identifier.resize(identifier.size() - 2);
    }
    const size_t dot = identifier.rfind(u'.');
    // Only spaces without `dotAlways` (the two Joliet records) may end up in the branch below.
    if (dot == std::u16string::npos && rules.dotAlways)
        return "no separator";
    if (dot == std::u16string::npos) {
        if (identifier.empty())
            return "neither name nor extension";
        if (identifier.size() > rules.maxBaseChars)
            return "name too long";
        return checkCharacters(rules, identifier, false);
    }
    if (identifier.size() > rules.maxFileName)
        return "too long";
    if (identifier.size() - 1 > rules.maxFileNameChars || dot > rules.maxBaseChars ||
        identifier.size() - dot - 1 > rules.maxExtensionChars)
        return "name or extension too long";
    // A size of 1 with a dot present means the identifier is the dot alone.
    if (identifier.size() == 1)
        return "neither name nor extension";
    // In d-character spaces the first dot must also be the last, so "A.B.C" fails here.
    if (rules.dCharacters && identifier.find(u'.') != dot)
        return "second separator";
    return checkCharacters(rules, identifier, true);
}

std::string checkDirectory(const Rules& rules, const std::u16string& identifier) {
    if (identifier.empty())
        return "empty";
    if (identifier.size() > rules.maxDirectory)
        return "too long";
    // Directories may hold dots only outside d-character spaces, where a dot is otherwise illegal.
    return checkCharacters(rules, identifier, !rules.dCharacters);
}

// Unlike files and directories, an empty label passes; only length and characters are checked.
std::string checkLabel(const Rules& rules, const std::u16string& identifier) {
    if (identifier.size() > rules.maxLabel)
        return "too long";
    return checkCharacters(rules, identifier, !rules.dCharacters);
}

// The kind passed to `convert`: 0 is a file, 1 a directory, and any other value a label.
std::string check(const Rules& rules, const std::u16string& identifier, int32_t kind) {
    switch (kind) {
    case 0:
        return checkFile(rules, identifier);
    case 1:
        return checkDirectory(rules, identifier);
    default:
        return checkLabel(rules, identifier);
    }
}

// Families of names that map to one identifier in every name space: control
// characters become "_" everywhere.
std::vector<std::u16string> collisionFamily(const std::u16string& before, const std::u16string& after,
                                            int count) {
    std::vector<std::u16string> names;
    for (int i = 0; i < count; ++i) {
        std::u16string name = before;
        name += static_cast<char16_t>(1 + i % 31);
        name += static_cast<char16_t>(1 + i / 31);
        names.push_back(name + after);
    }
    return names;
}

// Covers empty and over-long names, dot-only names, names that already carry a version, case
// variants of one name, non-ASCII letters, an unpaired surrogate, blanks at the ends, every
// illegal character at once, over-long extensions and a trailing dot.
std::vector<std::u16string> hostileNames() {
    std::vector<std::u16string> names = {
        u"",
        std::u16string(255, u'a'),
        std::u16string(250, u'b') + u".jpeg",
        u"\x01\x01.\x01",
        u".",
        u"..",
        u"...",
        u";1",
        u";",
        u"a;1",
        u"a.b;2",
        u".;1",
        u"Readme.TXT",
        u"README.txt",
        u"readme.txt",
        u"ReadMe.Txt",
        u"Grüße.txt",
        u"日本語.txt",
        u"😀.txt",
        u"\xD800x.txt",
        u" lead",
        u"trail ",
        u"  ",
        u" ",
        u"*/:;?\\<>|\"",
        u"a." + std::u16string(100, u'x'),
        u"." + std::u16string(200, u'y'),
        u"a." + std::u16string(300, u'z'),
        u"name.",
        u"\x7F\x81\x9D.txt",
    };
    // All 31 control characters as one name, once bare and once with an extension.
    std::u16string controls;
    for (char16_t c = 1; c < 32; ++c)
        controls += c;
    names.push_back(controls);
    names.push_back(controls + u".txt");
    // Four families of 150 names each. Within a family every name folds to the same text, and the
    // lengths push base and extension past the limits of most spaces, so numbering has to find
    // room inside the cut identifier.
    for (const auto& family : {collisionFamily(u"", std::u16string(200, u'n') + u".extension", 150),
                               collisionFamily(u"q.", std::u16string(150, u'e'), 150),
                               collisionFamily(u"", std::u16string(126, u'r') + u".t", 150),
                               collisionFamily(u"short", u".txt", 150)}) {
        names.insert(names.end(), family.begin(), family.end());
    }
    return names;
}

// A `create` call hands out one reference that the caller must release.
struct Space {
    const Rules* rules;
    vlmx::INameConverter* (*create)();
};

// The Joliet converter's second argument is 0 for the record paired with `kJoliet` and 1 for
// `kJolietRestricted`.
const Space kSpaces[] = {
    {&kLevel1, [] { return static_cast<vlmx::INameConverter*>(new CISOLevel1NameConverter(manager())); }},
    {&kLevel2, [] { return static_cast<vlmx::INameConverter*>(new CISOLevel2NameConverter(manager())); }},
    {&kRomeo, [] { return static_cast<vlmx::INameConverter*>(new CISORomeoNameConverter(manager())); }},
    {&kJoliet, [] { return static_cast<vlmx::INameConverter*>(new CISOJolietNameConverter(manager(), 0)); }},
    {&kJolietRestricted,
     [] { return static_cast<vlmx::INameConverter*>(new CISOJolietNameConverter(manager(), 1)); }},
    {&kUdf, [] { return static_cast<vlmx::INameConverter*>(new CUDFNameConverter(manager())); }},
};

// Lets `unique_ptr` drop its reference through `Release` instead of deleting the object.
struct Release {
    void operator()(vlmx::IInterface* object) const { object->Release(); }
};

// Converts every name with its own key into one converter and checks each
// identifier and their uniqueness; answers the identifiers.
std::vector<std::u16string> convertAll(const Space& space, const std::vector<std::u16string>& names, int32_t kind) {
    std::unique_ptr<vlmx::INameConverter, Release> converter(space.create());
    // Only the addresses of these elements matter: each distinct element is a distinct key, so
    // `char` is enough.
    std::vector<char> keys(names.size());
    std::vector<std::u16string> identifiers;
    std::set<std::u16string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        bool ok = false;
        const std::u16string identifier = convert(*converter, &keys[i], names[i], kind, space.rules->wide, &ok);
        EXPECT_TRUE(ok) << space.rules->title << " kind " << kind << " name " << i;
        const std::string fault = check(*space.rules, identifier, kind);
        EXPECT_EQ(fault, "") << space.rules->title << " kind " << kind << " name " << i << ": "
                             << narrow(identifier);
        // `insert` answers false for an identifier already written, which is the duplicate case.
        EXPECT_TRUE(seen.insert(identifier).second)
            << space.rules->title << " kind " << kind << " duplicate " << narrow(identifier);
        identifiers.push_back(identifier);
    }
    // For every 37th key, converting a different name must give back the identifier stored
    // earlier, because the key and not the name decides.
    for (size_t i = 0; i < names.size(); i += 37)
        EXPECT_EQ(convert(*converter, &keys[i], u"other", kind, space.rules->wide), identifiers[i]);
    return identifiers;
}

// Used by gtest to print the parameter as its title in failure messages.
void PrintTo(const Space& space, std::ostream* out) {
    *out << space.rules->title;
}

class HostileNames : public testing::TestWithParam<Space> {};

TEST_P(HostileNames, fileNamesBecomeValidUniqueIdentifiers) {
    convertAll(GetParam(), hostileNames(), 0);
}

TEST_P(HostileNames, directoryNamesBecomeValidUniqueIdentifiers) {
    convertAll(GetParam(), hostileNames(), 1);
}

TEST_P(HostileNames, labelsBecomeValidUniqueIdentifiers) {
    convertAll(GetParam(), hostileNames(), 2);
}

// All 5000 names share a prefix longer than any limit and differ only at the end, which is cut
// off, so every name folds to one text and must be numbered. At Level 1 the first keeps "HOLIDAY_"
// (the blank mapped), the second replaces one character with "2", and the 5000th replaces four
// with "5000".
TEST_P(HostileNames, thousandsOfNamesFoldingToOneIdentifierStayUnique) {
    std::vector<std::u16string> files;
    std::vector<std::u16string> directories;
    for (int i = 0; i < 5000; ++i) {
        const std::u16string number = widen(std::to_string(i));
        files.push_back(u"Holiday photo with a long name that goes on and on and on " + number + u".jpeg");
        directories.push_back(u"Project folder with a long name that goes on and on and on " + number);
    }
    const auto fileIdentifiers = convertAll(GetParam(), files, 0);
    convertAll(GetParam(), directories, 1);
    if (GetParam().rules == &kLevel1) {
        EXPECT_EQ(fileIdentifiers[0], u"HOLIDAY_.JPG;1");
        EXPECT_EQ(fileIdentifiers[1], u"HOLIDAY2.JPG;1");
        EXPECT_EQ(fileIdentifiers[4999], u"HOLI5000.JPG;1");
    }
}

// In upper-case spaces all four names fold to "NOTES.TXT", so the second is numbered. Where case
// survives, only the uniqueness check in `convertAll` applies.
TEST_P(HostileNames, namesDifferingOnlyInCaseStayApart) {
    const auto identifiers = convertAll(GetParam(), {u"notes.txt", u"Notes.txt", u"NOTES.TXT", u"nOtEs.TxT"}, 0);
    if (GetParam().rules->upperCase) {
        EXPECT_EQ(identifiers[1].substr(0, 6), u"NOTES2");
    }
}

// Builds the test name suffix from the title, with blanks replaced because "restricted joliet" is
// not a valid gtest name.
INSTANTIATE_TEST_SUITE_P(AllSpaces, HostileNames, testing::ValuesIn(kSpaces),
                         [](const testing::TestParamInfo<Space>& info) {
                             std::string name = info.param.rules->title;
                             for (char& c : name)
                                 c = c == ' ' ? '_' : c;
                             return name;
                         });

// A converter whose names hold a single digit: the eleventh equal name has no
// number left and must fail instead of searching forever.
class CTinyNameConverter : public CISOLevel1NameConverter {
public:
    CTinyNameConverter() : CISOLevel1NameConverter(manager(), isoNameText::Limits{true, false, 1, 5, 1, 1, 4}) {}
};

// Ten converted copies of one name must all differ, and one of them must be "0.TXT;1". The
// eleventh copy must report failure. A different name still succeeds, because its own identifier
// is free.
TEST(NameConverterNumbering, failsWhenNoNumberFits) {
    std::unique_ptr<vlmx::INameConverter, Release> converter(new CTinyNameConverter);
    // Twelve keys: ten for the numbered copies, one for the copy that fails and one for "b.txt".
    std::vector<char> keys(12);
    std::set<std::u16string> seen;
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        seen.insert(convert(*converter, &keys[i], u"a.txt", 0, false, &ok));
        EXPECT_TRUE(ok) << i;
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_TRUE(seen.count(u"0.TXT;1"));
    bool ok = true;
    convert(*converter, &keys[10], u"a.txt", 0, false, &ok);
    EXPECT_FALSE(ok);
    convert(*converter, &keys[11], u"b.txt", 0, false, &ok);
    EXPECT_TRUE(ok);
}

// The pattern marks two places with char(1). The table records each outcome: 1 fills as "_1" while
// 9 fills as "09", 100 fills as "00", and 101 is refused. A single place given 10 keeps only "0".
TEST(NameConverterNumbering, placeholdersFillFromTheRight) {
    // Only `maxBaseLength` from these limits reaches `fillPlaceholders`.
    const isoNameText::Limits limits{true, false, 8, 12, 8, 11, 4};
    std::string out;
    const std::string pattern = std::string("AB") + char(1) + char(1) + ".TXT;1";
    struct Case {
        int64_t number;
        const char* expected;
    } cases[] = {{1, "AB_1.TXT;1"}, {9, "AB09.TXT;1"}, {10, "AB10.TXT;1"}, {11, "AB11.TXT;1"},
                 {99, "AB99.TXT;1"}, {100, "AB00.TXT;1"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(isoNameText::fillPlaceholders<char>(pattern, out, c.number, limits.maxBaseLength));
        EXPECT_EQ(out, c.expected) << c.number;
    }
    EXPECT_FALSE(isoNameText::fillPlaceholders<char>(pattern, out, 101, limits.maxBaseLength));
    const std::string single = std::string("X") + char(1);
    ASSERT_TRUE(isoNameText::fillPlaceholders<char>(single, out, 10, 8));
    EXPECT_EQ(out, "X0");
}

}  // namespace
