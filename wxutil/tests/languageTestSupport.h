#pragma once
// A language folder of handcrafted files with a language manager over it and
// the wx language manager listening to it, for the tests of the toolkit's
// texts. The process-wide string localizer is emptied before and after.

#include <string>
#include <vector>

#include "crv_lang/CLanguageManager.h"
#include "languageFileBuilder.h"
#include "peru/IStringLocalizer.h"
#include "peru/createObject.h"
#include "tempFolderTestSupport.h"
#include "wxutil/CLanguageManager.h"

namespace wxutil::test {

using crv_lang::test::Entry;

inline const peru::CLanguageID GERMAN(u"de-DE", peru::CLanguageID::LOCALE_TAG);
inline const peru::CLanguageID FRENCH(u"fr-FR", peru::CLanguageID::LOCALE_TAG);

class LanguageFolder {
public:
    LanguageFolder() {
        peru::getGlobalObject<peru::IStringLocalizer>()->clear();
        texts->addListener(toolkit);
    }
    ~LanguageFolder() { peru::getGlobalObject<peru::IStringLocalizer>()->clear(); }
    LanguageFolder(const LanguageFolder&) = delete;
    LanguageFolder& operator=(const LanguageFolder&) = delete;

    // Writes "<prefix>-<tag>.crvlang" and registers the prefix.
    void addFile(const std::string& prefix, const std::u16string& tag, const std::vector<Entry>& entries) {
        std::string name = prefix + "-";
        for (char16_t unit : tag) name.push_back(static_cast<char>(unit));
        peru::test::writeFile(folder.file(name + ".crvlang"), crv_lang::test::simpleLanguageFile(tag, entries));
        texts->addLanguagePack(*peru::test::fileURI(folder.path().string() + "/"), peru::String(prefix.c_str()));
    }

    peru::test::TempFolder folder;
    peru::P<crv_lang::CLanguageManager> texts = peru::createObject<crv_lang::CLanguageManager>(__FILE__, __LINE__);
    peru::P<CLanguageManager> toolkit = peru::createObject<CLanguageManager>(__FILE__, __LINE__, texts.get());
};

// German, French and English texts of a few program keys and toolkit texts.
inline void addStandardFiles(LanguageFolder& languages) {
    languages.addFile("wxwidgets", u"de-DE",
                      {{u"id:&Cancel", u"&Abbrechen", u"&Cancel"},
                       {u"id:&Help", std::nullopt, u"&Help"},
                       {u"id:Close", u"Schlie\u00DFen", u"Close"}});
    languages.addFile("wxwidgets", u"fr-FR", {{u"id:&Cancel", u"&Annuler", u"&Cancel"}});
    languages.addFile("wxwidgets", u"en-US", {{u"id:&Cancel", u"&Abbrechen", u"&Cancel"}});
}

} // namespace wxutil::test
