#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/INameConverter.h"

namespace vlmx {
class IManager;
}
namespace isoNameText {
struct Limits;
}

// Converts node names into ISO 9660 Level 1 identifiers (8.3 d-characters with
// ";1"), unique among all names that went through this instance: a taken name
// gets digits in place of its last characters. Root of the converter family.
class CISOLevel1NameConverter : public vlmx::CInterface_Impl<vlmx::INameConverter, 29, vlmx::IInterface> {
public:
    explicit CISOLevel1NameConverter(vlmx::IManager* manager);

    int32_t getConvertedNameLength(const void* key, vlmx::IString* name, int32_t kind) override;
    bool convertName(const void* key, void* buffer, vlmx::IString* name, int32_t kind) override;
    vlmx::IString* createConvertedName(const void* key, vlmx::IString* name, int32_t kind) override;
    ~CISOLevel1NameConverter() override;

    // As createConvertedName, but a file name comes without its ";1".
    virtual vlmx::IString* createConvertedNameWithoutVersion(const void* key, vlmx::IString* name, int32_t kind);
    // Marks an identifier (as recorded, without ";1") as taken, so that no
    // later conversion hands it out.
    virtual void reserveName(const char* name);
    virtual bool convertUncached(const void* key, const std::string& name, std::string& out, int32_t kind);
    virtual bool findFreeNumber(const std::string& name, int64_t& number);
    virtual bool fillPlaceholders(const std::string& name, std::string& out, int64_t number);
    virtual void buildFileName(const std::string& source, std::string& out);
    virtual void buildDirectoryName(const std::string& source, std::string& out);
    virtual void buildVolumeLabel(const std::string& source, std::string& out);
    // The placeholder steps answer false when no further placeholder fits.
    virtual bool addFilePlaceholder(std::string& buffer);
    virtual bool addDirectoryPlaceholder(std::string& buffer);
    virtual bool addLabelPlaceholder(std::string& buffer);
    virtual void mapCharacters(std::string& buffer, int32_t kind);
    virtual char mapCharacter(char character, int32_t index, int32_t lastIndex);

protected:
    CISOLevel1NameConverter(vlmx::IManager* manager, const isoNameText::Limits& limits);

    isoNameText::Limits limits() const;

    // The engine string of a converted 8-bit (Windows-1252) or UCS-2 name,
    // made by the manager's string factory from a temporary block of its
    // allocator; a converter without a manager makes a CString_Impl.
    vlmx::IString* createEngineString(const std::string& text);
    vlmx::IString* createEngineString(const std::u16string& text);

    bool m_versionSuffix;
    bool m_dotsInDirectoryNames;
    int32_t m_maxBaseLength;
    int32_t m_maxFileNameLength;
    int32_t m_maxDirectoryNameLength;
    int32_t m_maxVolumeLabelLength;
    int32_t m_maxExtensionLength;
    bool m_dotWithoutExtension;
    vlmx::IManager* m_manager;

private:
    // The recorded name of the key, converting it first when it has none;
    // null when it cannot be converted.
    const std::string* convertedName(const void* key, vlmx::IString* name, int32_t kind);

    std::unordered_map<const void*, std::string> m_convertedByKey;
    std::unordered_set<std::string> m_usedNames;
    std::unordered_map<std::string, std::pair<int64_t, int64_t>> m_takenNumbers;
};
