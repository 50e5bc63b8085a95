#pragma once
// The description of one language file, read from its header when the object
// is made: what the language-selection dialog and the problem report show.
// Absent texts are empty.

#include "peru/CLanguageID.h"
#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace crv_lang {

class CLanguageFile : public peru::CObject {
public:
    // The extra-data key of the file's author.
    static constexpr const char16_t* AUTHOR_KEY = u"CRV_LANG_AUTHOR";

    // Raises the reader's error when the file cannot be opened or is not a
    // language file.
    explicit CLanguageFile(const peru::IURI& uri);

    const peru::P<peru::IURI>& getURI() const { return m_uri; }
    const peru::String& getAuthor() const { return m_author; }
    const peru::String& getApplicationName() const { return m_applicationName; }
    const peru::String& getApplicationVersion() const { return m_applicationVersion; }
    const peru::CLanguageID& getLanguage() const { return m_language; }
    // The English names the language identifier carries.
    const peru::String& getLanguageName() const { return m_languageName; }
    const peru::String& getCountryName() const { return m_countryName; }
    const peru::String& getNativeLanguageName() const { return m_nativeLanguageName; }
    const peru::String& getNativeCountryName() const { return m_nativeCountryName; }
    const peru::String& getComment() const { return m_comment; }

private:
    peru::P<peru::IURI> m_uri;
    peru::String m_author;
    peru::String m_applicationName;
    peru::String m_applicationVersion;
    peru::CLanguageID m_language;
    peru::String m_languageName;
    peru::String m_countryName;
    peru::String m_nativeLanguageName;
    peru::String m_nativeCountryName;
    peru::String m_comment;
};

} // namespace crv_lang
