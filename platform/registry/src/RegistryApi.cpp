// The Win32 registry functions: argument checks with the Windows codes, then one
// read or one change on the process-wide registry under its mutex.

#include "registry/registry.h"

#include "CaseFold.h"
#include "KeyPath.h"
#include "Registry.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Standard Windows access-mask bits: DELETE, WRITE_DAC, WRITE_OWNER, MAXIMUM_ALLOWED and the four
// GENERIC rights.
constexpr REGSAM deleteRight = 0x10000;
constexpr REGSAM writeDacRight = 0x40000;
constexpr REGSAM writeOwnerRight = 0x80000;
constexpr REGSAM maximumAllowed = 0x02000000;
constexpr REGSAM genericAll = 0x10000000;
constexpr REGSAM genericExecute = 0x20000000;
constexpr REGSAM genericWrite = 0x40000000;
constexpr REGSAM genericRead = 0x80000000;
// If any of these is granted on a hive that is not writable, grant fails.
constexpr REGSAM writeRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | deleteRight |
                               writeDacRight | writeOwnerRight;

LSTATUS status(DWORD code) { return LSTATUS(code); }

std::u16string_view text(LPCWSTR name) {
    // A null name becomes empty. For a value that means the default value, and for a subkey path
    // it means the key itself.
    return name ? std::u16string_view(name) : std::u16string_view();
}

// The rights a new handle gets; writing rights on a read-only hive are denied.
bool grant(REGSAM desired, bool writable, REGSAM& granted) {
    // The WOW64 bits, MAXIMUM_ALLOWED and the generic bits are stripped, and the generic bits are
    // then mapped to key rights. Example: GENERIC_READ gives KEY_READ. MAXIMUM_ALLOWED on a hive
    // that is not writable gives only KEY_READ, so it passes, while KEY_WRITE there fails.
    granted = desired & ~(KEY_WOW64_RES | maximumAllowed | 0xF0000000);
    if (desired & genericRead) granted |= KEY_READ;
    if (desired & genericWrite) granted |= KEY_WRITE;
    if (desired & genericExecute) granted |= KEY_EXECUTE;
    if (desired & genericAll) granted |= KEY_ALL_ACCESS;
    if (desired & maximumAllowed) granted |= writable ? KEY_ALL_ACCESS : KEY_READ;
    return writable || (granted & writeRights) == 0;
}

void writeFiletime(FILETIME* target, std::uint64_t value) {
    if (!target) return;
    // FILETIME holds the low DWORD first and then the high one; memcpy fills both in that order.
    const DWORD parts[2] = {DWORD(value), DWORD(value >> 32)};
    std::memcpy(static_cast<void*>(target), parts, sizeof parts);
}

void noClass(LPWSTR lpClass, DWORD* lpcchClass) {
    // Keys have no class: an empty string when the buffer has room, and a length of 0.
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
}

// Runs a read on the key of a handle after re-reading a changed hive file.
template <class Read>
LSTATUS readKey(HKEY handle, REGSAM needed, Read&& read) {
    Registry& registry = Registry::instance();
    const std::lock_guard guard(registry.mutex());
    OpenKey key;
    // The order is: the handle must be known, it must have the needed rights (0 lets any handle
    // pass), and then the hive is refreshed. The key is resolved only after the refresh, because
    // the refresh may have changed the tree.
    if (!registry.describe(handle, key)) return status(ERROR_INVALID_HANDLE);
    if ((key.access & needed) != needed) return status(ERROR_ACCESS_DENIED);
    Hive& hive = registry.hive(key.root);
    const DWORD result = hive.refresh();
    if (result != ERROR_SUCCESS) return status(result);
    KeyNode* node = Registry::resolve(hive.root(), key);
    if (!node) return status(ERROR_KEY_DELETED);
    return status(read(*node, hive, key));
}

// Runs one change on the key of a handle under the hive's file lock.
template <class Write>
LSTATUS writeKey(HKEY handle, REGSAM needed, Write&& write) {
    Registry& registry = Registry::instance();
    const std::lock_guard guard(registry.mutex());
    OpenKey key;
    if (!registry.describe(handle, key)) return status(ERROR_INVALID_HANDLE);
    if ((key.access & needed) != needed) return status(ERROR_ACCESS_DENIED);
    Hive& hive = registry.hive(key.root);
    // A hive that is not writable is refused before modify runs, even for a handle holding write
    // rights.
    if (!hive.writable()) return status(ERROR_ACCESS_DENIED);
    // The callback sets changed itself; all checks of the key happen inside modify, against the
    // tree that modify hands over.
    const DWORD result = hive.modify([&](KeyNode& root, bool& changed) -> DWORD {
        KeyNode* node = Registry::resolve(root, key);
        if (!node) return ERROR_KEY_DELETED;
        return write(root, *node, key, changed);
    });
    // When a call leaves nothing unsynced, the flusher is neither started nor woken.
    if (hive.unsynced()) registry.changed();
    return status(result);
}

OpenKey childKey(const OpenKey& parent, const std::vector<std::u16string>& levels,
                 const KeyNode& node, REGSAM access) {
    OpenKey child;
    child.root = parent.root;
    child.path = parent.path;
    // The child's path is the parent's path plus the new levels in folded form. resolve folds each
    // level again in findChild, so the stored case does not matter. The id ties the handle to this
    // exact node.
    for (const std::u16string& level : levels) child.path.push_back(CaseFold::fold(level));
    child.nodeId = node.id();
    child.access = access;
    return child;
}

LSTATUS deleteKey(HKEY hKey, LPCWSTR lpSubKey, bool withSubkeys) {
    if (!lpSubKey) return status(ERROR_INVALID_PARAMETER);
    std::vector<std::u16string> levels;
    const DWORD split = KeyPath::split(lpSubKey, levels);
    if (split != ERROR_SUCCESS) return status(split);
    return writeKey(hKey, 0, [&](KeyNode& root, KeyNode& node, const OpenKey& key, bool& changed) {
        KeyNode* parent;
        std::u16string_view name;
        // With no subkey the handle's own key is deleted, found through its parent path. A root
        // handle has an empty path and is refused.
        if (levels.empty()) {
            if (key.path.empty()) return ERROR_ACCESS_DENIED;  // a root key itself
            parent = Registry::walk(root, key.path, key.path.size() - 1);
            name = key.path.back();
        } else {
            // The walk goes from the handle's key down to the parent of the last level: for "A\B"
            // it reaches A, then looks up B.
            parent = Registry::walk(node, levels, levels.size() - 1);
            name = levels.back();
        }
        KeyNode* target = parent ? parent->findChild(name) : nullptr;
        if (!target) return ERROR_FILE_NOT_FOUND;
        // RegDeleteKeyW refuses a key that has subkeys. SHDeleteKeyW drops the whole subtree,
        // since removeChild erases the owning pointer.
        if (!withSubkeys && !target->children().empty()) return ERROR_ACCESS_DENIED;
        parent->removeChild(name);
        changed = true;
        return ERROR_SUCCESS;
    });
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult) return status(ERROR_INVALID_PARAMETER);
    *phkResult = nullptr;
    std::vector<std::u16string> levels;
    const DWORD split = KeyPath::split(text(lpSubKey), levels);
    // A name no key can have names no existing key.
    if (split == ERROR_INVALID_PARAMETER) return status(ERROR_FILE_NOT_FOUND);
    if (split != ERROR_SUCCESS) return status(split);
    return readKey(hKey, 0, [&](KeyNode& node, Hive& hive, const OpenKey& key) -> DWORD {
        const KeyNode* target = Registry::walk(node, levels, levels.size());
        if (!target) return ERROR_FILE_NOT_FOUND;
        REGSAM granted;
        // The rights are checked only after the key is found, so a missing key reports
        // ERROR_FILE_NOT_FOUND rather than ERROR_ACCESS_DENIED.
        if (!grant(samDesired, hive.writable(), granted)) return ERROR_ACCESS_DENIED;
        *phkResult = Registry::instance().handles().add(childKey(key, levels, *target, granted));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD dwOptions,
                        REGSAM samDesired, const SECURITY_ATTRIBUTES*, PHKEY phkResult,
                        DWORD* lpdwDisposition) {
    if (!phkResult || !lpSubKey) return status(ERROR_INVALID_PARAMETER);
    *phkResult = nullptr;
    if (dwOptions & (REG_OPTION_CREATE_LINK | REG_OPTION_BACKUP_RESTORE))
        return status(ERROR_NOT_SUPPORTED);
    std::vector<std::u16string> levels;
    const DWORD split = KeyPath::split(lpSubKey, levels);
    if (split != ERROR_SUCCESS) return status(split);

    // Opening an existing key needs no lock and no write; most calls end here.
    bool missing = false;
    const LSTATUS opened = readKey(hKey, 0, [&](KeyNode& node, Hive& hive, const OpenKey& key) -> DWORD {
        const KeyNode* target = Registry::walk(node, levels, levels.size());
        if (!target) {
            missing = true;
            // A missing key is checked in advance for whether it could be created. Example: a
            // handle 510 levels deep plus 3 new levels makes 513, which is over 512 and gives
            // ERROR_INVALID_PARAMETER.
            if (!hive.writable() || !(key.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
            if (key.path.size() + levels.size() > KeyPath::maxDepth) return ERROR_INVALID_PARAMETER;
            return ERROR_SUCCESS;
        }
        REGSAM granted;
        if (!grant(samDesired, hive.writable(), granted)) return ERROR_ACCESS_DENIED;
        *phkResult = Registry::instance().handles().add(childKey(key, levels, *target, granted));
        if (lpdwDisposition) *lpdwDisposition = REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
    // An error or an existing key ends the call here. Otherwise the mutex is released until
    // writeKey takes it again, so another caller may create the key meanwhile.
    if (opened != 0 || !missing) return opened;

    return writeKey(hKey, 0, [&](KeyNode&, KeyNode& node, const OpenKey& key, bool& changed) {
        KeyNode* target = &node;
        for (const std::u16string& level : levels) {
            bool created = false;
            // If the key now exists, childOrNew finds it, changed stays false and the disposition
            // reports an existing key.
            target = &target->childOrNew(level, &created);
            changed = changed || created;
        }
        REGSAM granted;
        // The result of grant is ignored: writeKey has already refused hives that are not
        // writable.
        grant(samDesired, true, granted);
        *phkResult = Registry::instance().handles().add(childKey(key, levels, *target, granted));
        if (lpdwDisposition) *lpdwDisposition = changed ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY hKey) {
    Registry& registry = Registry::instance();
    const std::lock_guard guard(registry.mutex());
    // Only table handles are removed. A predefined root is not in the table and reports success
    // without any change; any other handle is invalid.
    if (registry.handles().remove(hKey)) {
        // The last handle closed: whatever was set is made durable now.
        if (registry.handles().empty()) registry.flushAll();
        return status(ERROR_SUCCESS);
    }
    OpenKey key;
    return status(registry.describe(hKey, key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

LSTATUS RegFlushKey(HKEY hKey) {
    Registry& registry = Registry::instance();
    const std::lock_guard guard(registry.mutex());
    OpenKey key;
    if (!registry.describe(hKey, key)) return status(ERROR_INVALID_HANDLE);
    // The sync runs at once, whatever the interval, and needs no access right.
    return status(registry.hive(key.root).sync());
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD*, DWORD* lpType, BYTE* lpData,
                         DWORD* lpcbData) {
    if (lpData && !lpcbData) return status(ERROR_INVALID_PARAMETER);
    return readKey(hKey, KEY_QUERY_VALUE, [&](KeyNode& node, Hive&, const OpenKey&) -> DWORD {
        const KeyValue* value = node.findValue(text(lpValueName));
        if (!value) return ERROR_FILE_NOT_FOUND;
        if (lpType) *lpType = value->type;
        const DWORD size = DWORD(value->data.size());
        // With no buffer only the type and size are reported. With a buffer that is too small, the
        // size is reported and the data left untouched. Example: an 8-byte value and a 4-byte
        // buffer give *lpcbData = 8 and ERROR_MORE_DATA.
        if (lpData && *lpcbData < size) {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        if (lpData && size) std::memcpy(lpData, value->data.data(), size);
        if (lpcbData) *lpcbData = size;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
    const std::u16string_view name = text(lpValueName);
    if (!KeyPath::isValidValueName(name)) return status(ERROR_INVALID_PARAMETER);
    // Null data with a non-zero size gives ERROR_NOACCESS; a size of 0 stores empty data. The
    // bytes are copied before the mutex is taken.
    if (!lpData && cbData) return status(ERROR_NOACCESS);
    std::vector<BYTE> data;
    if (cbData) data.assign(lpData, lpData + cbData);
    return writeKey(hKey, KEY_SET_VALUE, [&](KeyNode&, KeyNode& node, const OpenKey&, bool& changed) {
        // setValue returns false when the type and data are unchanged, so nothing is marked as
        // changed.
        changed = node.setValue(name, dwType, data);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    return writeKey(hKey, KEY_SET_VALUE, [&](KeyNode&, KeyNode& node, const OpenKey&, bool& changed) {
        changed = node.removeValue(text(lpValueName));
        // When no value has that name, the call reports ERROR_FILE_NOT_FOUND and nothing counts as
        // changed.
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) { return deleteKey(hKey, lpSubKey, false); }

LSTATUS SHDeleteKeyW(HKEY hKey, LPCWSTR pszSubKey) { return deleteKey(hKey, pszSubKey, true); }

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, DWORD* lpcchValueName, DWORD*,
                      DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData))
        return status(ERROR_INVALID_PARAMETER);
    return readKey(hKey, KEY_QUERY_VALUE, [&](KeyNode& node, Hive&, const OpenKey&) -> DWORD {
        // The index follows the order in which values were first set.
        if (dwIndex >= node.values().size()) return ERROR_NO_MORE_ITEMS;
        const KeyValue& value = node.values()[dwIndex];
        // The count given includes the terminator: a 5-unit name needs at least 6, and on success
        // the count is set to 5.
        if (value.name.size() >= *lpcchValueName) return ERROR_MORE_DATA;
        std::memcpy(lpValueName, value.name.data(), value.name.size() * sizeof(char16_t));
        lpValueName[value.name.size()] = 0;
        *lpcchValueName = DWORD(value.name.size());
        if (lpType) *lpType = value.type;
        const DWORD size = DWORD(value.data.size());
        if (lpData && *lpcbData < size) {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        if (lpData && size) std::memcpy(lpData, value.data.data(), size);
        if (lpcbData) *lpcbData = size;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD* lpcchName, DWORD*,
                      LPWSTR lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime) {
    if (!lpName || !lpcchName) return status(ERROR_INVALID_PARAMETER);
    return readKey(hKey, KEY_ENUMERATE_SUB_KEYS, [&](KeyNode& node, Hive& hive, const OpenKey&) -> DWORD {
        // The index follows the sorted folded order, so the order stays the same across calls
        // while no keys change.
        if (dwIndex >= node.children().size()) return ERROR_NO_MORE_ITEMS;
        const std::u16string& name = node.children()[dwIndex]->name();
        if (name.size() >= *lpcchName) return ERROR_MORE_DATA;
        std::memcpy(lpName, name.data(), name.size() * sizeof(char16_t));
        lpName[name.size()] = 0;
        *lpcchName = DWORD(name.size());
        noClass(lpClass, lpcchClass);
        // The time written is the hive's last write time, the same for every key in it.
        writeFiletime(lpftLastWriteTime, hive.lastWriteTime());
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, DWORD* lpcchClass, DWORD*, DWORD* lpcSubKeys,
                         DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen, DWORD* lpcValues,
                         DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueData,
                         DWORD* lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime) {
    if (lpClass && !lpcchClass) return status(ERROR_INVALID_PARAMETER);
    // The read needs KEY_QUERY_VALUE.
    return readKey(hKey, KEY_QUERY_VALUE, [&](KeyNode& node, Hive& hive, const OpenKey&) -> DWORD {
        std::size_t longestSubkey = 0, longestName = 0, largestData = 0;
        // Name lengths are counted in UTF-16 units without the terminator; the data size is in
        // bytes.
        for (const auto& child : node.children()) longestSubkey = std::max(longestSubkey, child->name().size());
        for (const KeyValue& value : node.values()) {
            longestName = std::max(longestName, value.name.size());
            largestData = std::max(largestData, value.data.size());
        }
        noClass(lpClass, lpcchClass);
        if (lpcSubKeys) *lpcSubKeys = DWORD(node.children().size());
        if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = DWORD(longestSubkey);
        if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
        if (lpcValues) *lpcValues = DWORD(node.values().size());
        if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = DWORD(longestName);
        if (lpcbMaxValueData) *lpcbMaxValueData = DWORD(largestData);
        // A security descriptor size of 0 is reported.
        if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
        writeFiletime(lpftLastWriteTime, hive.lastWriteTime());
        return ERROR_SUCCESS;
    });
}
