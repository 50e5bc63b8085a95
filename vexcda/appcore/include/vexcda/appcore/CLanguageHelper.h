#pragma once
// The main program's language set-up: registers its language packs with the
// language manager, chooses the language from "Language" and
// "DefaultLangID" (the user's value, then the machine's, then the system
// language) and sets it; names the offline help file of that language.

#include <functional>

#include <mfc/CString.h>

#include "peru/CLanguageID.h"

class CLanguageHelper {
public:
    // languageFolder: the folder of the packs and help files, with "/".
    CLanguageHelper(const CString& languageFolder, std::function<bool(int)> hasFeature, bool tracing);
    ~CLanguageHelper();
    CLanguageHelper(const CLanguageHelper&) = delete;
    CLanguageHelper& operator=(const CLanguageHelper&) = delete;

    void Init();
    peru::CLanguageID GetLanguage() const { return m_language; }
    CString GetDefaultLanguageText() const { return m_defaultLanguageText; }
    // The help file of the current language, else the English one's path.
    CString GetHelpFilePath() const;

private:
    peru::CLanguageID m_language;
    CString m_defaultLanguageText;
    CString m_languageFolder;
    std::function<bool(int)> m_hasFeature;
    bool m_tracing;
};
