#pragma once
// One registry key presented as a value store: the key's values are the
// store's values and its subkeys its sub-stores. Every operation is a
// registry call, so changes take effect at once and nothing is flushed.
// Values keep their registry types (REG_SZ, REG_DWORD, REG_QWORD, REG_BINARY).

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IValueStore.h"
#include "peru/P.h"
#include "peru/String.h"

struct HKEY__;

namespace peru::win32 {

class CRegistryValueStore : public CObject, public virtual IValueStore {
public:
    using KeyHandle = HKEY__*;

    // Opens path below the root or parent key; with the write bit the key and
    // all missing levels are created. A missing key opened without the write
    // bit gives a store without a key, which reads as empty. view: 0 the
    // default, 1 the 64-bit, 2 the 32-bit registry view.
    CRegistryValueStore(KeyHandle parent, const String& path, int32_t accessMode,
                        uint8_t view = 0);
    ~CRegistryValueStore() override;

    CRegistryValueStore(const CRegistryValueStore&) = delete;
    CRegistryValueStore& operator=(const CRegistryValueStore&) = delete;

    // RegSetValueExW on the key; code 5 (access denied) without a key.
    virtual void writeValue(const String& name, uint32_t type, const void* data, uint32_t size);
    // Creates the key and, when the registry reports a missing level, every
    // level above it first. Failures throw through throwWin32Error.
    virtual KeyHandle createKey(KeyHandle parent, const String& path, uint32_t access);

    void load(const P<IInStream>& stream) override;
    void store(const P<IOutStream>& stream) override;
    int32_t getAccessMode() override;

    void setString(const String& name, const String& value) override;
    void setInt(const String& name, int32_t value) override;
    void setInt64(const String& name, int64_t value) override;
    void setBool(const String& name, bool value) override;
    void setDouble(const String& name, double value) override;
    void setBinary(const String& name, const P<IMemoryBlock>& value) override;
    void setBinary(const String& name, const void* data, int32_t size) override;

    String getString(const String& name, const String& defaultValue,
                     bool* found = nullptr) override;
    int32_t getInt(const String& name, int32_t defaultValue, bool* found = nullptr) override;
    int64_t getInt64(const String& name, int64_t defaultValue, bool* found = nullptr) override;
    bool getBool(const String& name, bool defaultValue, bool* found = nullptr) override;
    double getDouble(const String& name, double defaultValue, bool* found = nullptr) override;
    P<IMemoryBlock> loadBinary(const String& name, const P<IMemoryBlock>& defaultValue = nullptr,
                               bool* found = nullptr) override;

    P<IValueStore> getSubStore(const String& name, int32_t accessMode) override;
    bool hasValue(const String& name) override;
    bool hasSubStore(const String& name) override;
    P<IConstEnum> getValueNames() override;
    P<IConstEnum> getSubStoreNames() override;
    void removeValue(const String& name) override;
    void removeSubStore(const String& name) override;

    void flush() override;
    void reload() override;
    void assignTo(const P<IValueStore>& target) override;

private:
    // The bytes of a value of exactly that type and size; false when it is
    // missing or of another type or size.
    bool readFixed(const String& name, uint32_t type, void* buffer, uint32_t size);
    // The bytes of a value of that type, or null.
    P<IMemoryBlock> readVariable(const String& name, uint32_t type);
    P<IConstEnum> listNames(bool subKeys);

    KeyHandle m_key = nullptr;
    int32_t m_accessMode;
};

} // namespace peru::win32
