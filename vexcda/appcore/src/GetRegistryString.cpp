#include "vexcda/appcore/GetRegistryString.h"

#include <registry/registry.h>

#include <string>
#include <vector>

#include "vexcda/services/productKey.h"

namespace {

// The REG_SZ value of the key below root; empty when missing or not text.
CString readText(HKEY root, const CString& keyPath, LPCWSTR value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    DWORD type = 0;
    DWORD size = 0;
    std::vector<char16_t> units;
    LSTATUS status = RegQueryValueExW(key, value, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && type == REG_SZ) {
        units.assign(size / sizeof(char16_t) + 1, u'\0');
        status = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ || units.empty()) return CString();
    const std::u16string text(units.data(), std::min<size_t>(size / sizeof(char16_t), units.size()));
    return CString(text.substr(0, text.find(u'\0')));
}

} // namespace

CString GetRegistryString(LPCWSTR section, LPCWSTR value, const CString& defaultValue) {
    CString keyPath(PRODUCT_REGISTRY_KEY);
    if (section && *section) keyPath += CString(u"\\") + section;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const CString text = readText(root, keyPath, value);
        if (!text.IsEmpty()) return text;
    }
    return defaultValue;
}
