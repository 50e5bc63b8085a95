/*
 * Reads and writes REG_SZ values, either under a section key below PRODUCT_REGISTRY_KEY in the
 * current user's hive or under a key that is already open. QueryRegistryText first asks for the
 * value's type and size, then reads into a buffer of that size. ReadRegistryText and the section
 * functions open or create the key, delegate the work, and close the key again.
 */
#include "vexcda/services/registryText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vexcda/services/productKey.h"

namespace {

CString sectionPath(const char16_t* section) { return CString(PRODUCT_REGISTRY_KEY) + u"\\" + section; }

} // namespace

bool QueryRegistryText(HKEY key, LPCWSTR value, CString& text) {
    DWORD type = 0;
    DWORD size = 0;
    // This first call passes no buffer and only learns the type and byte size; a value that is not
    // REG_SZ fails here.
    if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
    // One unit more than the stored bytes fill, so an odd byte count is not
    // cut and no read runs past the buffer.
    std::vector<char16_t> units(size / sizeof(char16_t) + 1, u'\0');
    // Only the first call's byte count is offered, so the extra unit stays zero.
    DWORD read = size;
    if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &read) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // The text is cut at its first NUL. A stored "ab" plus its terminator is 6 bytes, which gives
    // 3 units and then "ab".
    const std::u16string whole(units.data(), std::min<size_t>(read / sizeof(char16_t), units.size()));
    text = CString(whole.substr(0, whole.find(u'\0')));
    return true;
}

CString ReadRegistryText(HKEY root, const CString& keyPath, LPCWSTR value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    CString text;
    // A failed query leaves text as constructed, so the result is empty.
    QueryRegistryText(key, value, text);
    RegCloseKey(key);
    return text;
}

CString ReadSectionText(const char16_t* section, const char16_t* name) {
    return ReadRegistryText(HKEY_CURRENT_USER, sectionPath(section), name);
}

bool WriteSectionText(const char16_t* section, const char16_t* name, const CString& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, sectionPath(section), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The byte count includes the terminating NUL: "abc" gives (3 + 1) * 2 = 8 bytes.
    const DWORD bytes = static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t));
    const bool written =
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}
