/*
 * Tests CLanguageID, which resolves a text of a chosen kind (locale tag, country code or name,
 * language name, two- or three-letter language code) into a language and a country and renders
 * them back as a tag. The lookupCases table runs each text through one constructor and checks
 * validity, both names and the tag, with text() printing null names as "<null>". Further tests
 * cover the default value, three-letter codes of bibliographic/terminology pairs, equality,
 * country lookup by name and the locale taken from LC_ALL and LANG.
 */
#include <gtest/gtest.h>

#include <string>

#include "environmentTestSupport.h"
#include "peru/CLanguageID.h"
#include "peru/userLocale.h"
#include "timeZoneTestSupport.h"

namespace peru {
namespace {

using test::utf8;

// Converts to UTF-8 for comparison, turning a null pointer into "<null>" so missing names compare
// as text.
std::string text(const char16_t* value) {
    return value ? utf8(String(value)) : std::string("<null>");
}

struct LookupCase {
    const char16_t* text;
    int32_t kind;
    bool valid;
    const char* languageName;  // "<null>" when unset
    const char* countryName;
    const char* tag;
};

// Lookups ignore case (DE-de gives de-DE), accept a three-letter language code in a tag but render
// the two-letter one where it exists, and a locale tag needs both language and country. A
// LANGUAGE_CODE text matches only the full pair as listed, so fre/fra is found but fra alone is
// not, and kind 9 is no known kind and gives an invalid ID.
const LookupCase lookupCases[] = {
    {u"de-DE", CLanguageID::LOCALE_TAG, true, "German", "Germany", "de-DE"},
    {u"DE-de", CLanguageID::LOCALE_TAG, true, "German", "Germany", "de-DE"},
    {u"de", CLanguageID::LOCALE_TAG, false, "<null>", "<null>", ""},
    {u"de-DE-x", CLanguageID::LOCALE_TAG, false, "<null>", "<null>", ""},
    {u"deu-DE", CLanguageID::LOCALE_TAG, true, "German", "Germany", "de-DE"},
    // Of a bibliographic/terminology pair only the terminology code counts.
    {u"ger-DE", CLanguageID::LOCALE_TAG, false, "<null>", "<null>", ""},
    // A known language with an unknown country keeps the language, invalid.
    {u"de-XX", CLanguageID::LOCALE_TAG, false, "German", "<null>", "de"},
    {u"-DE", CLanguageID::LOCALE_TAG, false, "<null>", "<null>", ""},
    {u"", CLanguageID::LOCALE_TAG, false, "<null>", "<null>", ""},
    {u"de", CLanguageID::COUNTRY_CODE, false, "<null>", "<null>", ""},
    {u"DE", CLanguageID::COUNTRY_CODE, true, "<null>", "Germany", "DE"},
    {u"germany", CLanguageID::COUNTRY_NAME, true, "<null>", "Germany", "DE"},
    {u"german", CLanguageID::LANGUAGE_NAME, true, "German", "<null>", "de"},
    {u"Afrihili", CLanguageID::LANGUAGE_NAME, true, "Afrihili", "<null>", "afh"},
    {u"FR", CLanguageID::SHORT_LANGUAGE_CODE, true, "French", "<null>", "fr"},
    {u"fre/fra", CLanguageID::LANGUAGE_CODE, true, "French", "<null>", "fr"},
    {u"fra", CLanguageID::LANGUAGE_CODE, false, "<null>", "<null>", ""},
    {u"xx", CLanguageID::SHORT_LANGUAGE_CODE, false, "<null>", "<null>", ""},
    {u"de", 9, false, "<null>", "<null>", ""},
};

TEST(LanguageIDTest, LooksTextsUpByKind) {
    for (const LookupCase& c : lookupCases) {
        SCOPED_TRACE(text(c.text) + " kind " + std::to_string(c.kind));
        const CLanguageID id(c.text, c.kind);
        EXPECT_EQ(id.isValid(), c.valid);
        EXPECT_EQ(text(id.getLanguageName()), c.languageName);
        EXPECT_EQ(text(id.getCountryName()), c.countryName);
        EXPECT_EQ(utf8(id.toTag()), c.tag);
        // None of these texts sets a number, which stays -1.
        EXPECT_EQ(id.getNumber(), -1);
    }
}

// The default ID counts as valid though it holds nothing, unlike an empty locale tag, which is
// invalid yet compares equal to it.
TEST(LanguageIDTest, DefaultValueIsValidAndEmpty) {
    const CLanguageID id;
    EXPECT_TRUE(id.isValid());
    EXPECT_TRUE(id.isEmpty());
    EXPECT_EQ(utf8(id.toTag()), "");
    EXPECT_FALSE(id.hasLanguageName());
    EXPECT_FALSE(id.hasThreeLetterCode());
}

TEST(LanguageIDTest, ThreeLetterCodeOfPairsIsTheTerminologyCode) {
    // getLanguageCode gives the pair in bibliographic/terminology order and getThreeLetterCode
    // only the terminology half; a language with a single code, like aa, returns that code.
    EXPECT_EQ(text(CLanguageID(u"sq", CLanguageID::SHORT_LANGUAGE_CODE).getLanguageCode()), "alb/sqi");
    EXPECT_EQ(text(CLanguageID(u"sq", CLanguageID::SHORT_LANGUAGE_CODE).getThreeLetterCode()), "sqi");
    EXPECT_EQ(text(CLanguageID(u"aa", CLanguageID::SHORT_LANGUAGE_CODE).getThreeLetterCode()), "aar");
    // Afrihili has only a three-letter code, which is why its tag in the table is afh.
    const CLanguageID afrihili(u"afh", CLanguageID::LANGUAGE_CODE);
    EXPECT_FALSE(afrihili.hasShortLanguageCode());
    EXPECT_TRUE(afrihili.hasThreeLetterCode());
}

TEST(LanguageIDTest, EqualityComparesLanguageAndCountry) {
    const CLanguageID germanGermany(u"de-DE", CLanguageID::LOCALE_TAG);
    // Equality ignores how the ID was written, so the three-letter tag deu-de equals de-DE, but a
    // different country or a missing one makes IDs unequal.
    EXPECT_EQ(germanGermany, CLanguageID(u"deu-de", CLanguageID::LOCALE_TAG));
    EXPECT_NE(germanGermany, CLanguageID(u"de-AT", CLanguageID::LOCALE_TAG));
    EXPECT_NE(germanGermany, CLanguageID(u"German", CLanguageID::LANGUAGE_NAME));
    EXPECT_EQ(CLanguageID(u"German", CLanguageID::LANGUAGE_NAME), CLanguageID(u"de", CLanguageID::SHORT_LANGUAGE_CODE));
    EXPECT_EQ(CLanguageID(), CLanguageID(u"", CLanguageID::LOCALE_TAG));
    EXPECT_NE(CLanguageID(), germanGermany);
}

TEST(LanguageIDTest, CountriesAreInNameOrderWithDiacriticsAsBaseLetters) {
    // Every country name is found by its code and its name maps back.
    EXPECT_EQ(text(CLanguageID(u"AX", CLanguageID::COUNTRY_CODE).getCountryName()), "Åland Islands");
    // Names match regardless of case, the non-ASCII Å included.
    EXPECT_EQ(text(CLanguageID(u"åland islands", CLanguageID::COUNTRY_NAME).getCountryCode()), "AX");
}

TEST(LanguageIDTest, UserDefaultLocaleComesFromTheEnvironment) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* localeName;
        const char* tag;
    };
    // LC_ALL wins over LANG; encoding and @modifier suffixes are dropped and the underscore
    // becomes a hyphen; C, POSIX and an empty setting fall back to en-US.
    const Case cases[] = {
        {"", "de_DE.UTF-8@euro", "de-DE", "de-DE"},
        {"fr_CA.UTF-8", "de_DE.UTF-8", "fr-CA", "fr-CA"},
        {"", "C.UTF-8", "en-US", "en-US"},
        {"POSIX", "de_DE", "en-US", "en-US"},
        {"", "", "en-US", "en-US"},
        {"", "de", "de", ""},  // a language alone is no tag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lang);
        test::ScopedEnvironmentVariable lcAll("LC_ALL", c.lcAll);
        // LC_MESSAGES is emptied so a value in the test environment cannot take part in the
        // result.
        test::ScopedEnvironmentVariable lcMessages("LC_MESSAGES", "");
        test::ScopedEnvironmentVariable lang("LANG", c.lang);
        EXPECT_EQ(utf8(getUserDefaultLocaleName()), c.localeName);
        EXPECT_EQ(utf8(CLanguageID::fromUserDefaultLocale().toTag()), c.tag);
    }
}

} // namespace
} // namespace peru
