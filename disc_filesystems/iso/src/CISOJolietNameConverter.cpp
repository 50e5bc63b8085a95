/*
 * Turns engine names into Joliet identifiers held as UCS-2 units, which are written big-endian
 * only when copied into a caller's buffer. Every public call goes through convertedNameWide. It
 * returns the cached result for a key or runs convertUncachedWide, which builds the raw name for
 * the kind, gives an empty name a base, maps characters, then numbers placeholders until the name
 * differs from every entry in m_usedNamesWide. Reserved names enter that same set, so they count
 * only against names converted after them. A restricted value of 1 also replaces '"', '<', '>' and
 * '|'.
 */
#include "disc_filesystems/iso/CISOJolietNameConverter.h"

#include <algorithm>

#include "CISONameConverterText.h"
#include "disc_filesystems/iso/nameCharacterFolding.h"
#include "vlmx/IString.h"

namespace {

// Reverses the two bytes of a unit, so 0x0041 becomes 0x4100.
constexpr char16_t swapBytes(char16_t unit) {
    return static_cast<char16_t>((unit >> 8) | (unit << 8));
}

// A null name gives an empty string. Wide text is taken with its length clamped at zero; otherwise
// the UTF-8 text is widened.
std::u16string wideTextOf(vlmx::IString* name) {
    if (!name)
        return std::u16string();
    if (const char16_t* wide = name->getWideText())
        return std::u16string(wide, static_cast<size_t>(std::max<int32_t>(name->getLength(), 0)));
    return utf8ToWide(name->getText());
}

}  // namespace

// Default limits: version suffix on, dots kept in directory names, base 60, file name 64,
// directory name 64, volume label 16, extension 62, and no dot after a name without an extension.
CISOJolietNameConverter::CISOJolietNameConverter(vlmx::IManager* manager, int32_t restricted)
    : CISOJolietNameConverter(manager, isoNameText::Limits{true, true, 60, 64, 64, 16, 62, false}, restricted) {}

CISOJolietNameConverter::CISOJolietNameConverter(vlmx::IManager* manager, const isoNameText::Limits& limits,
                                                 int32_t restricted)
    : CISORomeoNameConverter(manager, limits), m_restricted(restricted) {}

// The first result for a key is returned for every later call with that key, whatever name or kind
// is passed. A new result joins the used names, so no later name can equal it.
const std::u16string* CISOJolietNameConverter::convertedNameWide(const void* key, vlmx::IString* name,
                                                                  int32_t kind) {
    const auto known = m_convertedByKeyWide.find(key);
    if (known != m_convertedByKeyWide.end())
        return &known->second;
    std::u16string converted;
    if (!convertUncachedWide(key, wideTextOf(name), converted, kind))
        return nullptr;
    m_usedNamesWide.insert(converted);
    return &m_convertedByKeyWide.emplace(key, std::move(converted)).first->second;
}

int32_t CISOJolietNameConverter::getConvertedNameLength(const void* key, vlmx::IString* name, int32_t kind) {
    try {
        const std::u16string* converted = convertedNameWide(key, name, kind);
        // The length is in bytes, two per unit; failure or any exception gives -1.
        return converted ? static_cast<int32_t>(converted->size() * 2) : -1;
    } catch (...) {
        return -1;
    }
}

bool CISOJolietNameConverter::convertName(const void* key, void* buffer, vlmx::IString* name, int32_t kind) {
    if (!buffer)
        return false;
    try {
        const std::u16string* converted = convertedNameWide(key, name, kind);
        if (!converted)
            return false;
        // The buffer must hold the length reported by getConvertedNameLength; each unit is written
        // high byte first, and no terminator follows.
        auto* out = static_cast<unsigned char*>(buffer);
        for (const char16_t unit : *converted) {
            *out++ = static_cast<unsigned char>(unit >> 8);
            *out++ = static_cast<unsigned char>(unit & 0xFF);
        }
        return true;
    } catch (...) {
        return false;
    }
}

vlmx::IString* CISOJolietNameConverter::createConvertedName(const void* key, vlmx::IString* name, int32_t kind) {
    try {
        const std::u16string* converted = convertedNameWide(key, name, kind);
        return converted ? createEngineString(*converted) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

vlmx::IString* CISOJolietNameConverter::createConvertedNameWithoutVersion(const void* key, vlmx::IString* name,
                                                                          int32_t kind) {
    try {
        const std::u16string* converted = convertedNameWide(key, name, kind);
        if (!converted)
            return nullptr;
        std::u16string text = *converted;
        if (kind == 0 && m_versionSuffix && text.size() >= 2 && text.compare(text.size() - 2, 2, u";1") == 0)
            text.resize(text.size() - 2);
        return createEngineString(text);
    } catch (...) {
        return nullptr;
    }
}

// The suffix is added because converted file names carry it, so a reserved name blocks the
// converted file name with the same text.
void CISOJolietNameConverter::reserveNative(std::u16string name) {
    try {
        if (m_versionSuffix)
            name += u";1";
        m_usedNamesWide.insert(std::move(name));
    } catch (...) {
    }
}

void CISOJolietNameConverter::reserveName(const char* name) {
    if (!name)
        return;
    try {
        reserveNative(utf8ToWide(name));
    } catch (...) {
    }
}

void CISOJolietNameConverter::reserveName(const char16_t* name) {
    if (!name)
        return;
    try {
        std::u16string native(name);
        for (char16_t& unit : native)
            unit = swapBytes(unit);
        reserveNative(std::move(native));
    } catch (...) {
    }
}

// The key is not used here. Worked case: if the file name a;1 is already used, the first search
// tries 1 without placeholders and stops at 2, which needs a digit. A placeholder is then added
// after the base, and the search goes on from 2, giving a2;1 when that is free.
bool CISOJolietNameConverter::convertUncachedWide(const void*, const std::u16string& name, std::u16string& out,
                                                  int32_t kind) {
    std::u16string raw;
    switch (kind) {
    case 0:
        buildFileNameWide(name, raw);
        break;
    case 1:
        buildDirectoryNameWide(name, raw);
        break;
    case 2:
        buildVolumeLabelWide(name, raw);
        break;
    default:
        return false;
    }
    // The base is given before mapping, and numbering happens after mapping, so every candidate is
    // compared in its final characters.
    isoNameText::giveEmptyNameABase(raw, kind);
    mapCharactersWide(raw, kind);
    if (isoNameText::isFreeAsItIs(raw, m_usedNamesWide)) {
        out = std::move(raw);
        return out.size() <= isoNameText::kMaxConvertedLength;
    }
    int64_t number = 1;
    // number keeps its value between passes, so after a placeholder is added the search resumes
    // where the last pattern ran out.
    while (!findFreeNumberWide(raw, number)) {
        const bool added = kind == 0   ? addFilePlaceholderWide(raw)
                           : kind == 1 ? addDirectoryPlaceholderWide(raw)
                                       : addLabelPlaceholderWide(raw);
        if (!added)
            return false;
    }
    return fillPlaceholdersWide(raw, out, number) && out.size() <= isoNameText::kMaxConvertedLength;
}

bool CISOJolietNameConverter::findFreeNumberWide(const std::u16string& name, int64_t& number) {
    return isoNameText::findFreeNumber<char16_t>(
        name, number, m_usedNamesWide, m_takenNumbersWide,
        [this](const std::u16string& pattern, std::u16string& out, int64_t candidate) {
            return fillPlaceholdersWide(pattern, out, candidate);
        });
}

bool CISOJolietNameConverter::fillPlaceholdersWide(const std::u16string& name, std::u16string& out, int64_t number) {
    return isoNameText::fillPlaceholders<char16_t>(name, out, number, m_maxBaseLength);
}

void CISOJolietNameConverter::buildFileNameWide(const std::u16string& source, std::u16string& out) {
    const size_t dot = isoNameText::extensionStart(source);
    // With the default limits, a 60-unit base leaves room min(62, 64 - 60) = 4, so .txt stays
    // whole and .jpeg is cut to .jpe. A name starting with a dot has an empty base and keeps up to
    // 62 units of extension.
    out = source.substr(0, std::min<size_t>(dot, m_maxBaseLength));
    if (dot == std::u16string::npos) {
        if (m_dotWithoutExtension)
            out += u'.';
    } else {
        const int64_t room =
            std::min<int64_t>(m_maxExtensionLength, int64_t(m_maxFileNameLength) - int64_t(out.size()));
        out += source.substr(dot, static_cast<size_t>(std::max<int64_t>(room, 0)));
    }
    if (m_versionSuffix)
        out += u";1";
}

void CISOJolietNameConverter::buildDirectoryNameWide(const std::u16string& source, std::u16string& out) {
    out = source.substr(0, m_maxDirectoryNameLength);
}

void CISOJolietNameConverter::buildVolumeLabelWide(const std::u16string& source, std::u16string& out) {
    out = source.substr(0, m_maxVolumeLabelLength);
}

bool CISOJolietNameConverter::addFilePlaceholderWide(std::u16string& buffer) {
    return isoNameText::addFilePlaceholder<char16_t>(buffer, limits());
}

bool CISOJolietNameConverter::addDirectoryPlaceholderWide(std::u16string& buffer) {
    return isoNameText::addPlaceholder<char16_t>(buffer, m_maxDirectoryNameLength);
}

bool CISOJolietNameConverter::addLabelPlaceholderWide(std::u16string& buffer) {
    return isoNameText::addPlaceholder<char16_t>(buffer, m_maxVolumeLabelLength);
}

void CISOJolietNameConverter::mapCharactersWide(std::u16string& buffer, int32_t kind) {
    isoNameText::mapCharacters<char16_t>(buffer, kind, limits(),
                                         [this](char16_t c, int32_t index, int32_t lastIndex) {
                                             return mapCharacterWide(c, index, lastIndex);
                                         });
}

char16_t CISOJolietNameConverter::mapCharacterWide(char16_t character, int32_t index, int32_t lastIndex) {
    // Control characters and the six separators always become _. A space becomes _ only at the
    // first or last index, and that last index lies before the version suffix. The four further
    // characters become _ only when restricted is 1.
    if (character < 32)
        return u'_';
    switch (character) {
    case u'*':
    case u'/':
    case u':':
    case u';':
    case u'?':
    case u'\\':
        return u'_';
    case u' ':
        return index == 0 || index == lastIndex ? u'_' : u' ';
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return m_restricted == 1 ? u'_' : character;
    default:
        return character;
    }
}
