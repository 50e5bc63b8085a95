#pragma once
// The wx side of the language: a listener of the language manager that
// answers the program's wx texts (translate) and wxWidgets' own texts from
// the one string localizer, under the key "id:" followed by the English text.
// At each language change it switches the toolkit's locale and gives
// wxWidgets a catalog built from the "id:" keys of the language files, so
// that toolkit texts without a translation stay English.
//
// translate may be called from any thread; the language is changed on the
// GUI thread. A process-wide object (peru::getGlobalObject).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/string.h>
#include <wx/thread.h>

#include "crv_lang/ILanguageManagerListener.h"
#include "peru/CLanguageID.h"
#include "peru/CObject.h"
#include "peru/P.h"
#include "wxutil/IniWXLanguageManager.h"

class wxMsgCatalog;
class wxTranslations;

namespace crv_lang {
class CLanguageManager;
}

namespace wxutil {

class CCatalogLoader;
class CLocale;

class CLanguageManager : public peru::CObject, public crv_lang::ILanguageManagerListener {
public:
    // The toolkit language id under which the current language is registered.
    static constexpr int CUSTOM_LANGUAGE_ID = 9999999;

    // The toolkit texts come from the "id:" keys of texts (the process-wide
    // language manager when null), which must outlive this object.
    explicit CLanguageManager(crv_lang::CLanguageManager* texts = nullptr);
    ~CLanguageManager() override;

    // The text of the key "id:" + key, else the key itself; cached. The
    // pointer stays valid as long as this object.
    const char16_t* translate(const char16_t* key);
    wxString translateString(const wxString& key);

    void setCurrentlanguageID(const peru::CLanguageID& language);
    void onLanguageChanged(const peru::CLanguageID& language) override { setCurrentlanguageID(language); }
    peru::CLanguageID getCurrentLanguage() const;

    // The toolkit's name of a language: "pt-br" gives "pt_BR".
    static wxString toToolkitLanguageName(const peru::CLanguageID& language);
    // A catalog of every toolkit text that has a translation.
    wxMsgCatalog* createToolkitCatalog(const wxString& domain);

private:
    struct CCacheEntry {
        wxString text;
        std::u16string wide;
    };
    // Keyed by the text without "id:", found without making a string.
    struct CKeyHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view key) const { return std::hash<std::u16string_view>()(key); }
    };
    using Cache = std::unordered_map<std::u16string, CCacheEntry, CKeyHash, std::equal_to<>>;

    const CCacheEntry& lookUp(std::u16string_view key);
    CCatalogLoader* installTranslations(const wxString& languageName);

    // The toolkit objects: GUI thread only.
    peru::P<CLocale> m_locale;
    wxTranslations* m_translations = nullptr;
    crv_lang::CLanguageManager* m_texts;

    mutable wxCriticalSection m_lock;
    // Guarded by m_lock. A language change retires the cache instead of
    // freeing it, so texts handed out by translate stay valid.
    std::unique_ptr<Cache> m_cache;
    std::vector<std::unique_ptr<Cache>> m_retiredCaches;
    peru::CLanguageID m_language;
};

} // namespace wxutil
