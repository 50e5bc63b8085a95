#pragma once
// A value store kept as a JSON object: the content lives in memory as a
// variant map, read from the file when the store is opened and written back
// only by flush (or store). Values keep their JSON kind; sub-stores are nested
// objects. The store tests its own access mode on most operations.
//
// Sub-stores find their object anew on every access, by name below their
// parent's, so they follow a reload of the root and refuse changes once their
// object was removed instead of changing a map no file will see.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/CVariantMap.h"
#include "peru/IURI.h"
#include "peru/IValueStore.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CJsonValueStore : public CObject, public virtual IValueStore {
public:
    // Reads the file of the URI when the mode has the read bit and the file
    // exists; otherwise starts empty. Parse errors of the file pass out.
    CJsonValueStore(const P<IURI>& uri, int32_t accessMode);
    // A store without a file over the given map (a new one when null).
    CJsonValueStore(const P<CVariantMap>& content, int32_t accessMode);
    ~CJsonValueStore() override;

    CJsonValueStore(const CJsonValueStore&) = delete;
    CJsonValueStore& operator=(const CJsonValueStore&) = delete;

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

    // A sub-store flushes its parent and so the root, which writes the whole file.
    void flush() override;
    void reload() override;
    void assignTo(const P<IValueStore>& target) override;

private:
    CJsonValueStore(const P<CJsonValueStore>& parent, const String& name, int32_t accessMode);

    // The map of this store, or null when a sub-store's object was removed.
    P<CVariantMap> findContent() const;
    // The map of this store for a change (CInvalidObjectStateError when removed).
    P<CVariantMap> requireContent() const;
    void setContent(const P<CVariantMap>& content);
    // The file of the root store, named by access errors.
    P<IURI> rootURI() const;
    void requireRead() const;
    void requireWrite() const;
    P<IVariant> entry(const String& name) const;
    void setEntry(const String& name, const P<IVariant>& value);

    const bool m_pretty = true;
    const int32_t m_accessMode;
    P<IURI> m_uri;                  // a root store's file; null without one
    P<CVariantMap> m_content;       // a root store's map
    P<CJsonValueStore> m_parent;    // a sub-store's parent; null for a root
    const String m_name;            // a sub-store's name in its parent
};

} // namespace peru
