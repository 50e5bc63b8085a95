#pragma once
// A language and, optionally, a country, looked up in the built-in ISO 639-2
// and ISO 3166-1 lists by name, code or locale tag ("de-DE"). A plain value:
// its texts point into the lists, which live as long as the process.

#include <cstdint>

#include "peru/String.h"

namespace peru {

class CLanguageID {
public:
    // How the constructor reads its text.
    enum Kind : int32_t {
        LANGUAGE_NAME = 0,
        SHORT_LANGUAGE_CODE = 1,   // ISO 639-1
        LANGUAGE_CODE = 2,         // ISO 639-2 as stored ("alb/sqi")
        COUNTRY_NAME = 3,
        COUNTRY_CODE = 4,          // exact case
        LOCALE_TAG = 5,            // language "-" country, nothing else
    };

    // Valid and empty.
    CLanguageID() = default;
    // Invalid when nothing matches; empty text leaves the value invalid.
    CLanguageID(const char16_t* text, int32_t kind);

    // The user's default locale read as a tag.
    static CLanguageID fromUserDefaultLocale();

    bool isValid() const { return m_valid; }
    bool isEmpty() const { return !m_languageName && !m_countryName; }
    bool hasLanguageName() const { return isSet(m_languageName); }
    bool hasCountryCode() const { return isSet(m_countryCode); }
    bool hasCountryName() const { return isSet(m_countryName); }
    bool hasShortLanguageCode() const { return isSet(m_shortLanguageCode); }
    bool hasThreeLetterCode() const { return isSet(getThreeLetterCode()); }

    int32_t getNumber() const { return m_number; }
    const char16_t* getLanguageCode() const { return m_languageCode; }
    const char16_t* getShortLanguageCode() const { return m_shortLanguageCode; }
    const char16_t* getLanguageName() const { return m_languageName; }
    const char16_t* getCountryCode() const { return m_countryCode; }
    const char16_t* getCountryName() const { return m_countryName; }
    // The ISO 639-2 code of three letters (the terminology code of a pair),
    // null when the stored code has neither form.
    const char16_t* getThreeLetterCode() const;

    bool operator==(const CLanguageID& other) const;
    bool operator!=(const CLanguageID& other) const { return !(*this == other); }

    // "de-DE", "afh", "DE" or "".
    String toTag() const;

private:
    static bool isSet(const char16_t* text) { return text && *text; }
    void clear();
    void setLanguage(int row);
    void setCountry(int row);
    bool sameLanguage(const CLanguageID& other) const;
    bool sameCountry(const CLanguageID& other) const;
    void parseLocaleTag(const char16_t* text);

    bool m_valid = true;
    int32_t m_number = -1;
    const char16_t* m_languageCode = nullptr;
    const char16_t* m_shortLanguageCode = nullptr;
    const char16_t* m_languageName = nullptr;
    const char16_t* m_countryCode = nullptr;
    const char16_t* m_countryName = nullptr;
};

} // namespace peru
