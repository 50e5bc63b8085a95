/*
 * Identifies a language and a country by pointing into static language and country tables.
 * Construction looks the text up by name, code or locale tag, copies the matching row's string
 * pointers and sets m_valid. A locale tag must have exactly two hyphen-separated parts, a language
 * code and a country code, and the result stays invalid unless both resolve. Equality compares
 * language and country separately, and toTag rebuilds a language-country tag that prefers the
 * short language code.
 */
#include "peru/CLanguageID.h"

#include <string>
#include <vector>

#include "languageTables.h"
#include "peru/compareNoCase.h"
#include "peru/stringConv.h"
#include "peru/userLocale.h"

namespace peru {

using languages::COUNTRY_ROW_COUNT;
using languages::COUNTRY_ROWS;
using languages::LANGUAGE_ROW_COUNT;
using languages::LANGUAGE_ROWS;

namespace {

// Windows limits locale names to 85 characters.
constexpr size_t kMaxLocaleNameLength = 85;

bool equalsNoCase(const char16_t* a, const char16_t* b) { return compareNoCase(a, b) == 0; }

bool equalExactly(const char16_t* a, const char16_t* b) { return std::u16string_view(a) == b; }

// A language code is either three letters or a seven-character bib/ter pair; any other length has
// no three-letter form.
const char16_t* threeLetterCodeOf(const char16_t* code) {
    if (!code) return nullptr;
    const size_t length = std::u16string_view(code).size();
    if (length == 3) return code;
    if (length == 7) return code + 4;  // "bib/ter": the terminology code
    return nullptr;
}

// Empty pieces are kept: "en--US" gives the three parts "en", "" and "US", and an empty text gives
// one empty part.
std::vector<std::u16string> splitAtHyphens(const char16_t* text) {
    std::vector<std::u16string> parts(1);
    for (const char16_t* at = text; *at; ++at) {
        if (*at == u'-')
            parts.emplace_back();
        else
            parts.back() += *at;
    }
    return parts;
}

} // namespace

CLanguageID::CLanguageID(const char16_t* text, int32_t kind) {
    clear();
    // Null or empty text leaves the cleared, invalid state.
    if (!text || !*text) return;
    switch (kind) {
    case LANGUAGE_NAME:
    case SHORT_LANGUAGE_CODE:
    case LANGUAGE_CODE:
        for (int row = 0; row < LANGUAGE_ROW_COUNT; ++row) {
            const languages::LanguageRow& entry = LANGUAGE_ROWS[row];
            // The kind selects which column of each row is compared; the first row that matches,
            // ignoring case, wins.
            const char16_t* column = kind == LANGUAGE_NAME ? entry.name
                                     : kind == SHORT_LANGUAGE_CODE ? entry.shortCode
                                                                   : entry.code;
            if (equalsNoCase(column, text)) {
                setLanguage(row);
                return;
            }
        }
        return;
    case COUNTRY_NAME:
    case COUNTRY_CODE:
        for (int row = 0; row < COUNTRY_ROW_COUNT; ++row) {
            // Country names ignore case, but country codes must match exactly here, unlike in
            // locale tags.
            const bool match = kind == COUNTRY_NAME ? equalsNoCase(COUNTRY_ROWS[row].name, text)
                                                    : equalExactly(COUNTRY_ROWS[row].code, text);
            if (match) {
                setCountry(row);
                return;
            }
        }
        return;
    case LOCALE_TAG:
        parseLocaleTag(text);
        return;
    // Unknown kinds leave the ID cleared and invalid.
    default:
        return;
    }
}

void CLanguageID::parseLocaleTag(const char16_t* text) {
    const std::vector<std::u16string> parts = splitAtHyphens(text);
    // Tags with any other number of parts, such as "en" or "zh-Hans-CN", are rejected.
    if (parts.size() != 2) return;
    // An empty part names nothing (it would match the first language
    // without a short code).
    if (!parts[0].empty()) {
        for (int row = 0; row < LANGUAGE_ROW_COUNT; ++row) {
            const languages::LanguageRow& entry = LANGUAGE_ROWS[row];
            const char16_t* threeLetters = threeLetterCodeOf(entry.code);
            // Either the short code or the three-letter terminology code may name the language.
            if (equalsNoCase(entry.shortCode, parts[0].c_str()) ||
                (threeLetters && equalsNoCase(threeLetters, parts[0].c_str()))) {
                setLanguage(row);
                break;
            }
        }
    }
    // Without a language the country is not looked up, so the ID stays invalid.
    if (!m_valid) return;
    // m_valid is cleared again so that it ends true only if the country also resolves. On failure
    // the language fields stay filled, but the ID reports itself invalid.
    m_valid = false;
    for (int row = 0; row < COUNTRY_ROW_COUNT; ++row) {
        if (equalsNoCase(COUNTRY_ROWS[row].code, parts[1].c_str())) {
            setCountry(row);
            return;
        }
    }
}

CLanguageID CLanguageID::fromUserDefaultLocale() {
    const String name = toWCharString(getUserDefaultLocaleName());
    std::u16string text(static_cast<const char16_t*>(name->getData()), name->getLength());
    // Overlong names are cut to the 85-character limit before parsing.
    if (text.size() > kMaxLocaleNameLength) text.resize(kMaxLocaleNameLength);
    return CLanguageID(text.c_str(), LOCALE_TAG);
}

const char16_t* CLanguageID::getThreeLetterCode() const { return threeLetterCodeOf(m_languageCode); }

// Resets every field by assigning a default-constructed object, then marks the ID invalid
// explicitly.
void CLanguageID::clear() { *this = CLanguageID(); m_valid = false; }

void CLanguageID::setLanguage(int row) {
    m_languageCode = LANGUAGE_ROWS[row].code;
    m_shortLanguageCode = LANGUAGE_ROWS[row].shortCode;
    m_languageName = LANGUAGE_ROWS[row].name;
    m_valid = true;
}

void CLanguageID::setCountry(int row) {
    m_countryCode = COUNTRY_ROWS[row].code;
    m_countryName = COUNTRY_ROWS[row].name;
    m_valid = true;
}

bool CLanguageID::sameLanguage(const CLanguageID& other) const {
    // Two IDs that both lack a language name count as the same language.
    if (!m_languageName && !other.m_languageName) return true;
    const char16_t* mine[] = {m_languageName, m_shortLanguageCode, getThreeLetterCode()};
    const char16_t* theirs[] = {other.m_languageName, other.m_shortLanguageCode, other.getThreeLetterCode()};
    // The name, the short code and the three-letter code must all be present on both sides and
    // equal ignoring case; one missing form makes the languages differ.
    for (int i = 0; i < 3; ++i) {
        if (!mine[i] || !theirs[i] || !equalsNoCase(mine[i], theirs[i])) return false;
    }
    return true;
}

bool CLanguageID::sameCountry(const CLanguageID& other) const {
    if (!m_countryName && !other.m_countryName) return true;
    // When only one side has a country, or either side lacks a country code, the countries differ.
    if (!m_countryName || !other.m_countryName || !m_countryCode || !other.m_countryCode) return false;
    return equalsNoCase(m_countryName, other.m_countryName) && equalsNoCase(m_countryCode, other.m_countryCode);
}

bool CLanguageID::operator==(const CLanguageID& other) const {
    return sameLanguage(other) && sameCountry(other);
}

String CLanguageID::toTag() const {
    // Example: short code "en" with country code "US" gives "en-US". Without a short code the
    // three-letter code is used, a lone country gives just its code, and nothing set gives an
    // empty string.
    const char16_t* language = isSet(m_shortLanguageCode) ? m_shortLanguageCode : getThreeLetterCode();
    const bool hasLanguage = isSet(language);
    const bool hasCountry = isSet(m_countryCode);
    if (hasLanguage && hasCountry) return String(language) + u"-" + String(m_countryCode);
    if (hasLanguage) return String(language);
    if (hasCountry) return String(m_countryCode);
    return String(u"");
}

} // namespace peru
