/*
 * Maps a drive's INQUIRY identification to a drive model number and driver name.
 * IdentifyDriveModel first looks for a per-drive Device registry value under a key built from the
 * identification. If one is found, the model comes from matching it against the models' registry
 * names; otherwise it comes from the first matching prefix in kIdentificationList. All text
 * comparisons ignore ASCII case.
 */
#include "drive_commands/recorder_library/driveModels.h"

#include <cctype>

#include "driveModelTables.h"
#include "registry/registry.h"

namespace drive_commands {
namespace {

// Only the first length characters are compared; text shorter than length never matches, and
// length 0 always matches.
bool startsWithNoCase(const std::string& text, const char* prefix, size_t length) {
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool matches(const IdentificationPrefix& entry, const std::string& identification) {
    const std::string prefix = entry.text;
    switch (entry.match) {
    case IdentificationMatch::Start:
        return startsWithNoCase(identification, entry.text, prefix.size());
    case IdentificationMatch::Product:
        // Skips the 8-character vendor field, so the prefix is tested against the product text
        // alone.
        return identification.size() > 8 && startsWithNoCase(identification.substr(8), entry.text, prefix.size());
    case IdentificationMatch::Whole:
        // Equal length is required, so this is equality that ignores case.
        return identification.size() == prefix.size() && startsWithNoCase(identification, entry.text, prefix.size());
    }
    return false;
}

}  // namespace

const char* DriverNameOf(int32_t model) {
    if (model == -1)
        return "";
    if (model < 0 || model >= static_cast<int32_t>(kDriveModels.size()))
        return "DEFAULTDRV";
    return kDriveModels[static_cast<size_t>(model)].driverName;
}

int32_t ModelOfRegistryName(const std::string& name) {
    // Searches from the last model backwards and tests whether a registry name starts with the
    // given name, so a shorter name can match a longer entry.
    for (auto model = kDriveModels.rbegin(); model != kDriveModels.rend(); ++model) {
        for (const char* registryName : model->registryNames) {
            if (registryName && startsWithNoCase(registryName, name.c_str(), name.size()))
                return model->number;
        }
    }
    return kUnknownDriveModel;
}

int32_t ModelOfIdentification(const std::string& identification) {
    for (const IdentificationPrefix& entry : kIdentificationList) {
        if (matches(entry, identification))
            return entry.model;
    }
    return kUnknownDriveModel;
}

std::string IdentificationOf(const uint8_t* inquiry) {
    // Takes INQUIRY bytes 8 to 31, the vendor and product fields, so inquiry must hold at least 32
    // bytes. The text is cut at the first NUL and trailing spaces are removed, so all blanks give
    // an empty string.
    std::string text(reinterpret_cast<const char*>(inquiry + 8), 24);
    const size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::u16string DriveSettingsKey(const std::string& identification) {
    std::u16string key = u"SOFTWARE\\Corvane\\DRIVER1\\";
    for (const char c : identification) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters, DEL and backslash would break the key path, so such an
        // identification gives an empty key, which ReadDriveSetting treats as absent.
        if (byte < 0x20 || byte == 0x7F || c == '\\')
            return {};
        key += static_cast<char16_t>(byte);
    }
    return key;
}

bool ReadDriveSetting(const std::string& identification, const char16_t* valueName, std::string& value) {
    const std::u16string keyName = DriveSettingsKey(identification);
    HKEY key = nullptr;
    if (keyName.empty() || RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char16_t text[64 + 1] = {};
    DWORD type = 0;
    // 128 bytes is 64 UTF-16 characters, which leaves the 65th element zero so the text stays
    // terminated even when the value fills the buffer.
    DWORD size = 128;
    const LSTATUS status = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return false;
    value.clear();
    for (size_t i = 0; i < size / 2 && text[i]; ++i)
        value += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return true;
}

int32_t IdentifyDriveModel(const std::string& identification) {
    std::string registryName;
    // A stored Device value decides on its own: if it matches no registry name, the result is
    // kUnknownDriveModel and the prefix list is not consulted.
    if (ReadDriveSetting(identification, u"Device", registryName))
        return ModelOfRegistryName(registryName);
    return ModelOfIdentification(identification);
}

}  // namespace drive_commands
