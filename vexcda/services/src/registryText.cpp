#include "registryText.h"

#include <registry/registry.h>

#include <vector>

#include "vexcda/services/productKey.h"

namespace {

CString sectionPath(const char16_t* section) { return CString(PRODUCT_REGISTRY_KEY) + u"\\" + section; }

} // namespace

CString ReadSectionText(const char16_t* section, const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, sectionPath(section), 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    DWORD type = 0;
    DWORD size = 0;
    CString result;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        std::vector<char16_t> units(size / sizeof(char16_t) + 1, u'\0');
        DWORD read = size;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &read) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            units[std::min<size_t>(read / sizeof(char16_t), units.size() - 1)] = u'\0';
            result = CString(units.data());
        }
    }
    RegCloseKey(key);
    return result;
}

bool WriteSectionText(const char16_t* section, const char16_t* name, const CString& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, sectionPath(section), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD bytes = static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t));
    const bool written =
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}
