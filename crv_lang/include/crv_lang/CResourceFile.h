#pragma once
// The reader of language files (".crvlang"): a chunk file of type "URESFILE"
// whose top-level chunks describe the file ("lang", "apid", "cmnt", "xdid",
// "vers") and hold its string tables ("STMP" containers with a "data"
// chunk). Language files come from outside (users install language packs),
// so every count and size is checked against the bytes left in its chunk
// before anything is allocated or read; a damaged file raises
// peru::CFileCorruptedError, a file of another type
// peru::CFileFormatNotSupportedError, and a failed load leaves the object as
// it was.

#include <cstdint>
#include <map>
#include <string>

#include "crv_lang/CStringEntry.h"
#include "crv_lang/CStringTable.h"
#include "peru/String.h"

namespace chf {
class IStream;
}

namespace crv_lang {

class CResourceFile {
public:
    // The file type in the first 8 bytes.
    static constexpr const char* FILE_TYPE = "URESFILE";

    // The header only; the string tables are not read.
    void loadHeader(const peru::String& path);
    // The header and every string table.
    void load(const peru::String& path);
    // The same over a chunk-library stream positioned at the file's start.
    void loadHeader(chf::IStream& stream);
    void load(chf::IStream& stream);

    // Absent texts read as empty texts.
    std::u16string getLanguageTag() const { return textOf(m_languageTag); }
    std::u16string getNativeLanguageName() const { return textOf(m_nativeLanguageName); }
    std::u16string getNativeCountryName() const { return textOf(m_nativeCountryName); }
    std::u16string getApplicationName() const { return textOf(m_applicationName); }
    std::u16string getApplicationVersion() const { return textOf(m_applicationVersion); }
    std::u16string getComment() const { return textOf(m_comment); }
    int32_t getVersion() const { return m_version; }
    // The value under the key; an unknown key gets an empty value stored
    // under it, which is returned.
    std::u16string getExtraValue(const std::u16string& key);
    const std::map<std::u16string, std::u16string>& getExtraData() const { return m_extraData; }
    const CStringTable& getStringTable() const { return m_stringTable; }

private:
    static std::u16string textOf(const ResourceText& text) { return text.value_or(std::u16string()); }
    void read(chf::IStream& stream, bool withStringTables, const peru::String& path);

    friend class CResourceFileReader;

    ResourceText m_languageTag;
    ResourceText m_nativeLanguageName;
    ResourceText m_nativeCountryName;
    ResourceText m_applicationName;
    ResourceText m_applicationVersion;
    ResourceText m_comment;
    std::map<std::u16string, std::u16string> m_extraData;
    int32_t m_version = 0;
    CStringTable m_stringTable;
};

} // namespace crv_lang
