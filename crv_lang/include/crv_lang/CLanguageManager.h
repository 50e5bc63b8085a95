#pragma once
// The process-wide language manager (peru::getGlobalObject<CLanguageManager>).
// Components register their language packs; setLanguage then has every pack,
// in the order of the prefixes, store its file's texts in the string
// localizer, and tells the listeners. The localizer is never emptied: a key
// the new language's files lack keeps its earlier text. GUI thread only; the
// localizer it fills has its own lock.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "crv_lang/CLanguageFile.h"
#include "crv_lang/CLanguagePack.h"
#include "crv_lang/ILanguageManagerListener.h"
#include "peru/CLanguageID.h"
#include "peru/CObject.h"
#include "peru/IArray.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace crv_lang {

class CLanguageManager : public peru::CObject {
public:
    // The component name of the manager's log lines.
    static constexpr const char* LOG_COMPONENT = "crv_lang::manager";

    CLanguageManager();
    ~CLanguageManager() override;

    // The language of en-US: the answer when the system's cannot be told, and
    // the one that takes the files' English column.
    static const peru::CLanguageID& getEnglishUS();

    // The first registration of a prefix wins; no file is read.
    void addLanguagePack(const peru::IURI& folder, const peru::String& prefix);
    void addListener(const peru::P<ILanguageManagerListener>& listener);

    peru::CLanguageID getLanguage() const { return m_language; }
    // The user's locale, en-US when it names no known language.
    peru::CLanguageID getSystemLanguage();
    bool setLanguage(const peru::CLanguageID& language);

    // CLanguageFile objects of the packs that have a file for the language.
    peru::P<peru::IArray> getLanguageFiles(const peru::CLanguageID& language);
    peru::P<peru::IArray> getCurrentLanguageFiles() { return getLanguageFiles(m_language); }
    int getLanguageFileCount(const peru::String& prefix);
    // Null for an unknown prefix or an index outside the pack's files.
    peru::P<CLanguageFile> getLanguageFile(const peru::String& prefix, int index);

    // The toolkit texts (the rest of every "id:" key) that the packs have
    // stored so far.
    std::set<std::u16string> getToolkitTexts() const;

private:
    struct PrefixOrder {
        bool operator()(const peru::String& left, const peru::String& right) const;
    };

    CLanguagePack* findPack(const peru::String& prefix) const;

    std::map<peru::String, peru::P<CLanguagePack>, PrefixOrder> m_packs;
    peru::CLanguageID m_language;
    std::vector<peru::P<ILanguageManagerListener>> m_listeners;
};

} // namespace crv_lang
