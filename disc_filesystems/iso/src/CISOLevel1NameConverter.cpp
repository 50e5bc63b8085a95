/*
 * Turns engine names into 8-bit ISO 9660 identifiers in the Windows-1252 code page, under the
 * Level 1 limits unless a derived class passes others. A per-key cache sits in front of
 * convertUncached. That method shortens the name for its kind, gives an empty name a base, folds
 * each character, and numbers placeholders until the name is absent from m_usedNames. The shared
 * text helpers read the limit fields through limits(). Strings handed back are built through the
 * manager's allocator when a manager is held.
 */
#include "disc_filesystems/iso/CISOLevel1NameConverter.h"

#include <cstring>

#include "CISONameConverterText.h"
#include "disc_filesystems/engine/CString_Impl.h"
#include "disc_filesystems/iso/nameCharacterFolding.h"
#include "vlmx/IManager.h"
#include "vlmx/IMemoryAllocator.h"
#include "vlmx/IMemoryBlock.h"
#include "vlmx/IString.h"

namespace {

// Version suffix on, dots mapped in directory names, base 8, file name 12, directory name 8,
// volume label 11, extension 4 counting its dot, and a dot kept after a name without an extension.
constexpr isoNameText::Limits kLevel1Limits{true, false, 8, 12, 8, 11, 4};

// The Windows-1252 form of an engine string's text.
std::string codePageTextOf(vlmx::IString* name) {
    if (!name)
        return std::string();
    // The wide length is clamped at zero before conversion.
    if (const char16_t* wide = name->getWideText())
        return wideToCodePage1252(wide, std::max<int32_t>(name->getLength(), 0));
    return utf8ToCodePage1252(name->getText());
}

// A zeroed block of `size` bytes from the manager's allocator, or null.
vlmx::IMemoryBlock* allocateBlock(vlmx::IManager* manager, int64_t size) {
    vlmx::IMemoryAllocator* allocator = manager->getAllocator();
    if (!allocator)
        return nullptr;
    vlmx::IMemoryBlock* block = allocator->allocate(size);
    allocator->Release();
    // A block that comes back without data, or smaller than asked, is released, so callers see
    // either null or at least size usable bytes.
    if (block && (!block->getData() || block->getSize() < size)) {
        block->Release();
        return nullptr;
    }
    return block;
}

}  // namespace

CISOLevel1NameConverter::CISOLevel1NameConverter(vlmx::IManager* manager)
    : CISOLevel1NameConverter(manager, kLevel1Limits) {}

// The manager reference taken here is released in the destructor.
CISOLevel1NameConverter::CISOLevel1NameConverter(vlmx::IManager* manager, const isoNameText::Limits& limits)
    : m_versionSuffix(limits.versionSuffix),
      m_dotsInDirectoryNames(limits.dotsInDirectoryNames),
      m_maxBaseLength(limits.maxBaseLength),
      m_maxFileNameLength(limits.maxFileNameLength),
      m_maxDirectoryNameLength(limits.maxDirectoryNameLength),
      m_maxVolumeLabelLength(limits.maxVolumeLabelLength),
      m_maxExtensionLength(limits.maxExtensionLength),
      m_dotWithoutExtension(limits.dotWithoutExtension),
      m_manager(manager) {
    if (m_manager)
        m_manager->AddRef();
}

CISOLevel1NameConverter::~CISOLevel1NameConverter() {
    if (m_manager)
        m_manager->Release();
}

isoNameText::Limits CISOLevel1NameConverter::limits() const {
    return {m_versionSuffix,          m_dotsInDirectoryNames, m_maxBaseLength,      m_maxFileNameLength,
            m_maxDirectoryNameLength, m_maxVolumeLabelLength, m_maxExtensionLength, m_dotWithoutExtension};
}

// The first result for a key is returned for every later call with that key, and each new result
// joins the used names so no later name can equal it.
const std::string* CISOLevel1NameConverter::convertedName(const void* key, vlmx::IString* name, int32_t kind) {
    const auto known = m_convertedByKey.find(key);
    if (known != m_convertedByKey.end())
        return &known->second;
    std::string converted;
    if (!convertUncached(key, codePageTextOf(name), converted, kind))
        return nullptr;
    m_usedNames.insert(converted);
    return &m_convertedByKey.emplace(key, std::move(converted)).first->second;
}

int32_t CISOLevel1NameConverter::getConvertedNameLength(const void* key, vlmx::IString* name, int32_t kind) {
    try {
        const std::string* converted = convertedName(key, name, kind);
        return converted ? static_cast<int32_t>(converted->size()) : -1;
    } catch (...) {
        return -1;
    }
}

bool CISOLevel1NameConverter::convertName(const void* key, void* buffer, vlmx::IString* name, int32_t kind) {
    if (!buffer)
        return false;
    try {
        const std::string* converted = convertedName(key, name, kind);
        if (!converted)
            return false;
        // The buffer must hold the length reported by getConvertedNameLength; no terminator is
        // written.
        std::memcpy(buffer, converted->data(), converted->size());
        return true;
    } catch (...) {
        return false;
    }
}

vlmx::IString* CISOLevel1NameConverter::createConvertedName(const void* key, vlmx::IString* name, int32_t kind) {
    try {
        const std::string* converted = convertedName(key, name, kind);
        return converted ? createEngineString(*converted) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

vlmx::IString* CISOLevel1NameConverter::createConvertedNameWithoutVersion(const void* key, vlmx::IString* name,
                                                                          int32_t kind) {
    try {
        const std::string* converted = convertedName(key, name, kind);
        if (!converted)
            return nullptr;
        std::string text = *converted;
        // Only a name that carries the suffix loses it.
        if (kind == 0 && m_versionSuffix && text.size() >= 2 && text.compare(text.size() - 2, 2, ";1") == 0)
            text.resize(text.size() - 2);
        return createEngineString(text);
    } catch (...) {
        return nullptr;
    }
}

// The name is stored as given, without shortening, folding or code-page conversion, so it blocks
// only a converted name with exactly that text plus the suffix.
void CISOLevel1NameConverter::reserveName(const char* name) {
    if (!name)
        return;
    try {
        std::string reserved = name;
        if (m_versionSuffix)
            reserved += ";1";
        m_usedNames.insert(std::move(reserved));
    } catch (...) {
    }
}

// Worked case: if the folded name ABCDEFGH.TXT;1 is used, numbering stops at 2. A placeholder then
// replaces the H, because base 8 and extension 4 already fill the 12. The search resumes at 2 and
// gives ABCDEFG2.TXT;1.
bool CISOLevel1NameConverter::convertUncached(const void*, const std::string& name, std::string& out, int32_t kind) {
    std::string raw;
    switch (kind) {
    case 0:
        buildFileName(name, raw);
        break;
    case 1:
        buildDirectoryName(name, raw);
        break;
    case 2:
        buildVolumeLabel(name, raw);
        break;
    default:
        return false;
    }
    isoNameText::giveEmptyNameABase(raw, kind);
    mapCharacters(raw, kind);
    if (isoNameText::isFreeAsItIs(raw, m_usedNames)) {
        out = std::move(raw);
        return out.size() <= isoNameText::kMaxConvertedLength;
    }
    int64_t number = 1;
    // Each added placeholder lets numbers with one more digit fit. A false answer means no further
    // placeholder fits, and the conversion fails.
    while (!findFreeNumber(raw, number)) {
        const bool added = kind == 0   ? addFilePlaceholder(raw)
                           : kind == 1 ? addDirectoryPlaceholder(raw)
                                       : addLabelPlaceholder(raw);
        if (!added)
            return false;
    }
    return fillPlaceholders(raw, out, number) && out.size() <= isoNameText::kMaxConvertedLength;
}

bool CISOLevel1NameConverter::findFreeNumber(const std::string& name, int64_t& number) {
    return isoNameText::findFreeNumber<char>(
        name, number, m_usedNames, m_takenNumbers,
        [this](const std::string& pattern, std::string& out, int64_t candidate) {
            return fillPlaceholders(pattern, out, candidate);
        });
}

bool CISOLevel1NameConverter::fillPlaceholders(const std::string& name, std::string& out, int64_t number) {
    return isoNameText::fillPlaceholders<char>(name, out, number, m_maxBaseLength);
}

void CISOLevel1NameConverter::buildFileName(const std::string& source, std::string& out) {
    // For example, photo.jpeg becomes photo.jpg;1, and a name without a dot gets one before the
    // suffix.
    out = isoNameText::shortenFileName<char>(source, limits());
    if (m_versionSuffix)
        out += ";1";
}

void CISOLevel1NameConverter::buildDirectoryName(const std::string& source, std::string& out) {
    // The name is only cut here. Under the Level 1 limits, dotsInDirectoryNames is false, so the
    // dots of a directory name are folded later with the other characters.
    out = source.substr(0, m_maxDirectoryNameLength);
}

void CISOLevel1NameConverter::buildVolumeLabel(const std::string& source, std::string& out) {
    out = source.substr(0, m_maxVolumeLabelLength);
}

bool CISOLevel1NameConverter::addFilePlaceholder(std::string& buffer) {
    return isoNameText::addFilePlaceholder<char>(buffer, limits());
}

bool CISOLevel1NameConverter::addDirectoryPlaceholder(std::string& buffer) {
    return isoNameText::addPlaceholder<char>(buffer, m_maxDirectoryNameLength);
}

bool CISOLevel1NameConverter::addLabelPlaceholder(std::string& buffer) {
    return isoNameText::addPlaceholder<char>(buffer, m_maxVolumeLabelLength);
}

void CISOLevel1NameConverter::mapCharacters(std::string& buffer, int32_t kind) {
    isoNameText::mapCharacters<char>(buffer, kind, limits(), [this](char c, int32_t index, int32_t lastIndex) {
        return mapCharacter(c, index, lastIndex);
    });
}

// The positions are ignored: every character is folded the same way wherever it stands.
char CISOLevel1NameConverter::mapCharacter(char character, int32_t, int32_t) {
    return foldToDCharacter(static_cast<unsigned char>(character));
}

vlmx::IString* CISOLevel1NameConverter::createEngineString(const std::string& text) {
    // Without a manager, the text goes through the wide overload. With one, it becomes UTF-8 in a
    // block one byte longer than the text, and the block is released only after createString has
    // been called with it.
    if (!m_manager)
        return createEngineString(codePage1252ToWide(text));
    const std::string utf8 = codePage1252ToUtf8(text);
    vlmx::IMemoryBlock* block = allocateBlock(m_manager, static_cast<int64_t>(utf8.size()) + 1);
    if (!block)
        return nullptr;
    char* data = static_cast<char*>(block->getData());
    std::memcpy(data, utf8.data(), utf8.size());
    vlmx::IString* result = m_manager->createString(data, static_cast<int32_t>(utf8.size()));
    block->Release();
    return result;
}

vlmx::IString* CISOLevel1NameConverter::createEngineString(const std::u16string& text) {
    if (!m_manager)
        return CString_Impl::fromWide(text.c_str(), static_cast<int32_t>(text.size()));
    // Two bytes per unit plus two, so 5 units take 12 bytes.
    const int64_t bytes = static_cast<int64_t>(text.size()) * 2 + 2;
    vlmx::IMemoryBlock* block = allocateBlock(m_manager, bytes);
    if (!block)
        return nullptr;
    auto* data = static_cast<char16_t*>(block->getData());
    std::memcpy(data, text.data(), text.size() * 2);
    vlmx::IString* result = m_manager->createWideString(data, static_cast<int32_t>(text.size()));
    block->Release();
    return result;
}
