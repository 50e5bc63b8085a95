#pragma once
// The built-in language and country lists behind CLanguageID.

namespace peru::languages {

struct LanguageRow {
    const char16_t* code;       // ISO 639-2 as stored: "deu" or "alb/sqi"
    const char16_t* shortCode;  // ISO 639-1, "" when the language has none
    const char16_t* name;       // English
};

struct CountryRow {
    const char16_t* code;  // ISO 3166-1 alpha-2
    const char16_t* name;  // English
};

extern const LanguageRow LANGUAGE_ROWS[];
extern const int LANGUAGE_ROW_COUNT;
extern const CountryRow COUNTRY_ROWS[];
extern const int COUNTRY_ROW_COUNT;

} // namespace peru::languages
