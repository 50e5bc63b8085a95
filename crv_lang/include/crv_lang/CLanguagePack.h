#pragma once
// One language pack: the files "<prefix>-<tag>.crvlang" of a component in a
// language folder. Loading a language stores every text of the pack's file
// for it in the process-wide string localizer.

#include <set>
#include <string>

#include "crv_lang/CLanguageFile.h"
#include "peru/CLanguageID.h"
#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {
class CArray;
}

namespace crv_lang {

class CResourceFile;

class CLanguagePack : public peru::CObject {
public:
    // Keys of this form hold a toolkit's own text after the prefix.
    static constexpr const char16_t* TOOLKIT_KEY_PREFIX = u"id:";

    CLanguagePack(const peru::IURI& folder, const peru::String& prefix);
    ~CLanguagePack() override;

    const peru::String& getPrefix() const { return m_prefix; }
    const peru::P<peru::IURI>& getFolder() const { return m_folder; }

    // The folder's file for the language, whether it exists or not.
    peru::P<peru::IURI> getLanguageFileURI(const peru::CLanguageID& language) const;
    // Stores the texts of the language's file (the English column for en-US);
    // false, with nothing stored, when the file is missing or unreadable.
    bool loadLanguage(const peru::CLanguageID& language);

    // The files of the folder, listed on the first call that finds any.
    int getLanguageFileCount();
    peru::P<CLanguageFile> getLanguageFile(int index);
    void scanLanguageFiles();

    // The toolkit texts (after "id:") of every key this pack has stored.
    const std::set<std::u16string>& getToolkitTexts() const { return m_toolkitTexts; }

private:
    void storeTexts(const CResourceFile& file, bool english);

    peru::P<peru::IURI> m_folder;
    peru::String m_prefix;
    peru::P<peru::CArray> m_files;
    std::set<std::u16string> m_toolkitTexts;
};

} // namespace crv_lang
