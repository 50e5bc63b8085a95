/*
 * Stores named values in a registry key through the Win32 registry API, one object per open key.
 * The constructor opens the key for reading, or creates it and any missing parent keys for
 * writing. A key that does not exist on a read-only open leaves m_key null; then reads return
 * defaults, lists are empty and writes fail. The typed setters and getters go through writeValue,
 * readFixed and readVariable. assignTo copies the values and, recursively, the sub keys into
 * another store.
 */
#include "peru/win32/CRegistryValueStore.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <registry/registry.h>

#include "peru/CArray.h"
#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/createObject.h"
#include "peru/numberConversion.h"
#include "peru/stringConv.h"
#include "peru/win32/win32Errors.h"

namespace peru::win32 {

namespace {

// These are bits of accessMode, and both may be set together.
constexpr int32_t READ_ACCESS = 1;
constexpr int32_t WRITE_ACCESS = 2;
// The smallest name buffer, in characters, that listNames uses.
constexpr DWORD MIN_NAME_BUFFER = 2048;

std::u16string wide(const String& text) {
    // A null String gives an empty wide string.
    if (text->isNull()) return std::u16string();
    const String converted = toWCharString(text);
    // The byte length of the converted text, divided by two, gives the number of UTF-16 units.
    return std::u16string(static_cast<const char16_t*>(converted.getData()),
                          static_cast<size_t>(converted->getByteLength()) / sizeof(char16_t));
}

String fromWide(const char16_t* text, size_t length) {
    return stringFromWChar(text, static_cast<int>(length));
}

// The text of REG_SZ data: its first size / 2 - 1 units, the last unit being
// taken as the terminator.
String textOf(const IMemoryBlock& data) {
    // Example: 10 bytes of data give 5 units and 4 characters of text. Callers check for at least
    // 2 bytes, so the count cannot wrap below zero.
    const auto units = static_cast<size_t>(data.getSize()) / sizeof(char16_t) - 1;
    std::u16string text(units, u'\0');
    if (units > 0) std::memcpy(text.data(), data.getData(), units * sizeof(char16_t));
    return fromWide(text.data(), text.size());
}

String nextName(IConstEnum& names) {
    PC<IBase> entry = names.nextConst();
    return String(const_cast<IString*>(dynamic_cast<const IString*>(entry.get())));
}

[[noreturn]] void fail(LSTATUS code, const IBase* object) {
    // Throws the Win32 error for the code, with no message text of its own.
    throwWin32Error(static_cast<uint32_t>(code), String(null), object);
}

} // namespace

CRegistryValueStore::CRegistryValueStore(KeyHandle parent, const String& path, int32_t accessMode,
                                         uint8_t view)
    : m_accessMode(accessMode) {
    // view 1 adds KEY_WOW64_64KEY and view 0 adds nothing. Write access without read access asks
    // only for KEY_WRITE.
    const REGSAM access =
        ((accessMode & READ_ACCESS) ? KEY_READ : 0) | (REGSAM(view) * KEY_WOW64_64KEY);
    if (accessMode & WRITE_ACCESS) {
        // Write access creates the key and any missing parents, and throws on error.
        m_key = createKey(parent, path, access | KEY_WRITE);
        return;
    }
    HKEY key = nullptr;
    const LSTATUS result = RegOpenKeyExW(parent, wide(path).c_str(), 0, access, &key);
    if (result == ERROR_SUCCESS) {
        m_key = key;
    } else if (result != LSTATUS(ERROR_FILE_NOT_FOUND)) {
        fail(result, this);
    }
}

CRegistryValueStore::~CRegistryValueStore() {
    if (m_key) RegCloseKey(m_key);
}

CRegistryValueStore::KeyHandle CRegistryValueStore::createKey(KeyHandle parent, const String& path,
                                                              uint32_t access) {
    const std::u16string widePath = wide(path);
    HKEY key = nullptr;
    LSTATUS result = RegCreateKeyExW(parent, widePath.c_str(), 0, nullptr, 0, access, nullptr,
                                     &key, nullptr);
    const size_t lastSeparator = widePath.rfind(u'\\');
    // When a parent is missing, the path is cut at its last backslash and the parent is created
    // first, recursively. For example, "A\B\C" creates "A", then "A\B", then retries "A\B\C". Each
    // parent handle is closed at once.
    if (result == LSTATUS(ERROR_FILE_NOT_FOUND) && lastSeparator != std::u16string::npos) {
        HKEY above = createKey(parent, fromWide(widePath.data(), lastSeparator), access);
        RegCloseKey(above);
        result = RegCreateKeyExW(parent, widePath.c_str(), 0, nullptr, 0, access, nullptr, &key,
                                 nullptr);
    }
    if (result != ERROR_SUCCESS) fail(result, this);
    // The caller owns the returned handle.
    return key;
}

void CRegistryValueStore::writeValue(const String& name, uint32_t type, const void* data,
                                     uint32_t size) {
    // A store whose key was not found on a read-only open refuses writes with access denied.
    if (!m_key) fail(LSTATUS(ERROR_ACCESS_DENIED), this);
    const LSTATUS result = RegSetValueExW(m_key, wide(name).c_str(), 0, type,
                                          static_cast<const BYTE*>(data), size);
    if (result != ERROR_SUCCESS) fail(result, this);
}

void CRegistryValueStore::load(const P<IInStream>&) {
    throw CMethodNotImplementedError(String("CRegistryValueStore::load"), this);
}

void CRegistryValueStore::store(const P<IOutStream>&) {
    throw CMethodNotImplementedError(String("CRegistryValueStore::store"), this);
}

int32_t CRegistryValueStore::getAccessMode() { return m_accessMode; }

void CRegistryValueStore::setString(const String& name, const String& value) {
    const std::u16string text = wide(value);
    // The size counts the terminating zero unit; for example, "ab" writes 6 bytes.
    writeValue(name, REG_SZ, text.c_str(),
               static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)));
}

void CRegistryValueStore::setInt(const String& name, int32_t value) {
    writeValue(name, REG_DWORD, &value, sizeof value);
}

void CRegistryValueStore::setInt64(const String& name, int64_t value) {
    writeValue(name, REG_QWORD, &value, sizeof value);
}

void CRegistryValueStore::setBool(const String& name, bool value) {
    const uint32_t number = value ? 1 : 0;
    // A bool is stored as a DWORD of 1 or 0, and getBool reads any nonzero DWORD as true.
    writeValue(name, REG_DWORD, &number, sizeof number);
}

void CRegistryValueStore::setDouble(const String& name, double value) {
    // A double is kept as 8 raw bytes of REG_BINARY, so getDouble accepts only a binary value of
    // exactly that size.
    writeValue(name, REG_BINARY, &value, sizeof value);
}

void CRegistryValueStore::setBinary(const String& name, const P<IMemoryBlock>& value) {
    if (!value) throw CInvalidArgError(String("CRegistryValueStore::setBinary"), String("value"), this);
    writeValue(name, REG_BINARY, value->getData(), static_cast<uint32_t>(value->getSize()));
}

void CRegistryValueStore::setBinary(const String& name, const void* data, int32_t size) {
    // Size 0 with null data is allowed and writes an empty binary value.
    if (size < 0 || (size > 0 && !data))
        throw CInvalidArgError(String("CRegistryValueStore::setBinary"), String("data"), this);
    writeValue(name, REG_BINARY, data, static_cast<uint32_t>(size));
}

bool CRegistryValueStore::readFixed(const String& name, uint32_t type, void* buffer,
                                    uint32_t size) {
    if (!m_key) return false;
    DWORD actualType = REG_NONE;
    DWORD actualSize = size;
    const LSTATUS result = RegQueryValueExW(m_key, wide(name).c_str(), nullptr, &actualType,
                                            static_cast<BYTE*>(buffer), &actualSize);
    if (result == LSTATUS(ERROR_FILE_NOT_FOUND)) return false;
    if (result != ERROR_SUCCESS) fail(result, this);
    // A value of another type or size counts as absent; for example, a 4-byte REG_BINARY read by
    // getDouble returns false.
    return actualType == type && actualSize == size;
}

P<IMemoryBlock> CRegistryValueStore::readVariable(const String& name, uint32_t type) {
    if (!m_key) return nullptr;
    const std::u16string wideName = wide(name);
    DWORD actualType = REG_NONE;
    DWORD size = 0;
    // The first query asks only for type and size, and the second fills a block of that size. A
    // value deleted between the two queries also returns null. The block is trimmed to the size
    // that the second query reports.
    LSTATUS result = RegQueryValueExW(m_key, wideName.c_str(), nullptr, &actualType, nullptr, &size);
    if (result == LSTATUS(ERROR_FILE_NOT_FOUND)) return nullptr;
    if (result != ERROR_SUCCESS) fail(result, this);
    if (actualType != type) return nullptr;
    P<IMemoryBlock> block = createMemoryBlock(static_cast<int32_t>(size));
    result = RegQueryValueExW(m_key, wideName.c_str(), nullptr, &actualType, block->getData(), &size);
    if (result == LSTATUS(ERROR_FILE_NOT_FOUND)) return nullptr;
    if (result != ERROR_SUCCESS) fail(result, this);
    block->setSize(static_cast<int32_t>(size));
    return block;
}

String CRegistryValueStore::getString(const String& name, const String& defaultValue,
                                      bool* found) {
    P<IMemoryBlock> data = readVariable(name, REG_SZ);
    // Only REG_SZ is read, so a REG_EXPAND_SZ value gives the default. Data shorter than one
    // UTF-16 unit, such as 0 bytes, also counts as not found.
    const bool present = data && data->getSize() >= 2;
    if (found) *found = present;
    return present ? textOf(*data) : defaultValue;
}

int32_t CRegistryValueStore::getInt(const String& name, int32_t defaultValue, bool* found) {
    int32_t value = 0;
    const bool present = readFixed(name, REG_DWORD, &value, sizeof value);
    if (found) *found = present;
    return present ? value : defaultValue;
}

int64_t CRegistryValueStore::getInt64(const String& name, int64_t defaultValue, bool* found) {
    int64_t value = 0;
    const bool present = readFixed(name, REG_QWORD, &value, sizeof value);
    if (found) *found = present;
    return present ? value : defaultValue;
}

bool CRegistryValueStore::getBool(const String& name, bool defaultValue, bool* found) {
    uint32_t value = 0;
    const bool present = readFixed(name, REG_DWORD, &value, sizeof value);
    if (found) *found = present;
    return present ? value != 0 : defaultValue;
}

double CRegistryValueStore::getDouble(const String& name, double defaultValue, bool* found) {
    double value = 0;
    const bool present = readFixed(name, REG_BINARY, &value, sizeof value);
    if (found) *found = present;
    return present ? value : defaultValue;
}

P<IMemoryBlock> CRegistryValueStore::loadBinary(const String& name,
                                                const P<IMemoryBlock>& defaultValue, bool* found) {
    P<IMemoryBlock> data = readVariable(name, REG_BINARY);
    if (found) *found = data.get() != nullptr;
    return data ? data : defaultValue;
}

P<IValueStore> CRegistryValueStore::getSubStore(const String& name, int32_t accessMode) {
    if (!m_key) return nullptr;
    // The sub key is opened below this key without the 64-bit view flag. The result is null when
    // this key is missing, or when the sub key does not exist on a read-only open.
    P<CRegistryValueStore> subStore =
        createObject<CRegistryValueStore>("CRegistryValueStore", __LINE__, m_key, name, accessMode,
                                          uint8_t(0));
    if (!subStore->m_key) return nullptr;
    return subStore;
}

bool CRegistryValueStore::hasValue(const String& name) {
    if (!m_key) return false;
    // Any failure, not only a missing value, reports false.
    return RegQueryValueExW(m_key, wide(name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

bool CRegistryValueStore::hasSubStore(const String& name) {
    if (!m_key) return false;
    HKEY subKey = nullptr;
    // Only query access is requested, so a key that exists but refuses that access reports false.
    if (RegOpenKeyExW(m_key, wide(name).c_str(), 0, KEY_QUERY_VALUE, &subKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(subKey);
    return true;
}

P<IConstEnum> CRegistryValueStore::listNames(bool subKeys) {
    P<CArray> names = createObject<CArray>("CRegistryValueStore", __LINE__, 10);
    if (!m_key) return names->createConstEnum();
    DWORD longestSubKey = 0;
    DWORD longestValueName = 0;
    const LSTATUS info =
        RegQueryInfoKeyW(m_key, nullptr, nullptr, nullptr, nullptr, &longestSubKey, nullptr,
                         nullptr, &longestValueName, nullptr, nullptr, nullptr);
    if (info != ERROR_SUCCESS) fail(info, this);
    // The capacity in characters is twice the longest name the key reports, and at least
    // MIN_NAME_BUFFER; for example, a longest name of 30 gives 2048. The vector has two more units
    // for the terminator.
    const DWORD capacity = std::max(2 * (subKeys ? longestSubKey : longestValueName), MIN_NAME_BUFFER);
    std::vector<char16_t> buffer(capacity + 2);
    for (DWORD index = 0;; ++index) {
        // length is reset on each turn because the call overwrites it with the length of the name.
        DWORD length = capacity;
        const LSTATUS result =
            subKeys ? RegEnumKeyExW(m_key, index, buffer.data(), &length, nullptr, nullptr,
                                    nullptr, nullptr)
                    : RegEnumValueW(m_key, index, buffer.data(), &length, nullptr, nullptr,
                                    nullptr, nullptr);
        // Enumeration ends at the first status other than success, normally ERROR_NO_MORE_ITEMS.
        if (result != ERROR_SUCCESS) break;
        names->add(fromWide(buffer.data(), length).get());
    }
    return names->createConstEnum();
}

P<IConstEnum> CRegistryValueStore::getValueNames() { return listNames(false); }

P<IConstEnum> CRegistryValueStore::getSubStoreNames() { return listNames(true); }

void CRegistryValueStore::removeValue(const String& name) {
    // Removing from a store without a key reports file not found.
    if (!m_key) fail(LSTATUS(ERROR_FILE_NOT_FOUND), this);
    const LSTATUS result = RegDeleteValueW(m_key, wide(name).c_str());
    if (result != ERROR_SUCCESS) fail(result, this);
}

void CRegistryValueStore::removeSubStore(const String& name) {
    // An empty name would name this store's own key and delete it with
    // everything below it.
    if (name->isNull() || name->getLength() == 0)
        throw CInvalidArgError(String("CRegistryValueStore::removeSubStore"), String("name"), this);
    if (!m_key) fail(LSTATUS(ERROR_FILE_NOT_FOUND), this);
    // The platform is of the NT family, where the whole subtree is deleted.
    const LSTATUS result = SHDeleteKeyW(m_key, wide(name).c_str());
    if (result != ERROR_SUCCESS) fail(result, this);
}

// flush and reload do nothing here, because every setter writes straight to the key.
void CRegistryValueStore::flush() {}

void CRegistryValueStore::reload() {}

void CRegistryValueStore::assignTo(const P<IValueStore>& target) {
    if (!target)
        throw CInvalidArgError(String("CRegistryValueStore::assignTo"), String("target"), this);
    // Values are copied by type. Both string types become plain strings, binary, DWORD and QWORD
    // values keep their type, big-endian DWORDs become ints, and other types are skipped.
    P<IConstEnum> valueNames = getValueNames();
    while (valueNames->hasMoreElements()) {
        const String name = nextName(*valueNames);
        DWORD type = REG_NONE;
        const LSTATUS result =
            RegQueryValueExW(m_key, wide(name).c_str(), nullptr, &type, nullptr, nullptr);
        // This query uses m_key directly. A value removed after the listing fails it and throws a
        // CException.
        if (result != ERROR_SUCCESS)
            throw CException(String("CRegistryValueStore::assignTo failed with '%d'")
                                 .replace(String("%d"), intToString(int32_t(result))),
                             String(""));
        switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ: {
            P<IMemoryBlock> data = readVariable(name, type);
            if (data) target->setString(name, data->getSize() >= 2 ? textOf(*data) : String(""));
            break;
        }
        case REG_BINARY:
            // A value gone since the listing is not copied, rather than a
            // block of undefined bytes.
            if (P<IMemoryBlock> data = loadBinary(name, nullptr)) target->setBinary(name, data);
            break;
        case REG_DWORD:
            // A DWORD that vanished or changed type since the query is copied as -1. The same
            // holds for QWORDs below.
            target->setInt(name, getInt(name, -1));
            break;
        case REG_QWORD:
            target->setInt64(name, getInt64(name, -1));
            break;
        case REG_DWORD_BIG_ENDIAN: {
            // Copied as the number it stands for, not as the default of getInt.
            uint8_t bytes[4] = {};
            if (readFixed(name, REG_DWORD_BIG_ENDIAN, bytes, sizeof bytes))
                target->setInt(name, int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
                                             uint32_t(bytes[2]) << 8 | uint32_t(bytes[3])));
            break;
        }
        default:
            break;
        }
    }
    P<IConstEnum> subStoreNames = getSubStoreNames();
    while (subStoreNames->hasMoreElements()) {
        const String name = nextName(*subStoreNames);
        // Each sub key is opened for reading here and for writing in the target, then copied
        // recursively. A sub key that can't be opened on either side is skipped.
        P<IValueStore> source = getSubStore(name, READ_ACCESS);
        P<IValueStore> destination = target->getSubStore(name, WRITE_ACCESS);
        if (source && destination) source->assignTo(destination);
    }
}

} // namespace peru::win32
