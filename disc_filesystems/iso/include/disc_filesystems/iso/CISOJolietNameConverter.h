#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "disc_filesystems/iso/CISORomeoNameConverter.h"

// Converts node names into Joliet identifiers: up to 64 UCS-2 characters with
// ";1", case kept; the restricted form also maps the characters " < > |.
// Names are kept in native order and handed out big-endian, as Joliet records
// them. Only the UCS-2 operations take part in its conversions.
class CISOJolietNameConverter : public CISORomeoNameConverter {
public:
    CISOJolietNameConverter(vlmx::IManager* manager, int32_t restricted);

    // Lengths in bytes: twice the number of UCS-2 characters.
    int32_t getConvertedNameLength(const void* key, vlmx::IString* name, int32_t kind) override;
    // Writes the name as big-endian UCS-2.
    bool convertName(const void* key, void* buffer, vlmx::IString* name, int32_t kind) override;
    vlmx::IString* createConvertedName(const void* key, vlmx::IString* name, int32_t kind) override;
    vlmx::IString* createConvertedNameWithoutVersion(const void* key, vlmx::IString* name, int32_t kind) override;
    // An identifier given as UTF-8 text.
    void reserveName(const char* name) override;
    // An identifier as a Joliet record holds it: big-endian UCS-2, zero-terminated.
    virtual void reserveName(const char16_t* name);

    virtual bool convertUncachedWide(const void* key, const std::u16string& name, std::u16string& out, int32_t kind);
    virtual bool findFreeNumberWide(const std::u16string& name, int64_t& number);
    virtual bool fillPlaceholdersWide(const std::u16string& name, std::u16string& out, int64_t number);
    virtual void buildFileNameWide(const std::u16string& source, std::u16string& out);
    virtual void buildDirectoryNameWide(const std::u16string& source, std::u16string& out);
    virtual void buildVolumeLabelWide(const std::u16string& source, std::u16string& out);
    virtual bool addFilePlaceholderWide(std::u16string& buffer);
    virtual bool addDirectoryPlaceholderWide(std::u16string& buffer);
    virtual bool addLabelPlaceholderWide(std::u16string& buffer);
    virtual void mapCharactersWide(std::u16string& buffer, int32_t kind);
    virtual char16_t mapCharacterWide(char16_t character, int32_t index, int32_t lastIndex);

protected:
    CISOJolietNameConverter(vlmx::IManager* manager, const isoNameText::Limits& limits, int32_t restricted);

    int32_t m_restricted;

private:
    const std::u16string* convertedNameWide(const void* key, vlmx::IString* name, int32_t kind);
    void reserveNative(std::u16string name);

    std::unordered_map<const void*, std::u16string> m_convertedByKeyWide;
    std::unordered_set<std::u16string> m_usedNamesWide;
    std::unordered_map<std::u16string, std::pair<int64_t, int64_t>> m_takenNumbersWide;
};
