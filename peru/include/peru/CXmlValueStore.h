#pragma once
// A value store kept in an XML file: the whole document lives in memory and
// is written again after every change. Values are attributes of the store's
// element (or, in the element layout, child elements holding a CDATA text);
// sub-stores are child elements. Names are encoded into XML names.
//
// Sub-stores find their element anew on every access, by name below their
// parent's, so they stay valid across a reload of the root and report the
// removal of their element instead of touching freed memory.

#include <cstdint>
#include <memory>

#include "peru/CObject.h"
#include "peru/CURI.h"
#include "peru/IInStream.h"
#include "peru/IOutStream.h"
#include "peru/IURI.h"
#include "peru/IValueStore.h"
#include "peru/P.h"
#include "peru/String.h"

class TiXmlDocument;
class TiXmlElement;

namespace peru {

class CXmlValueStore : public CObject, public virtual IValueStore {
public:
    // Opens the file of the URI when it exists; otherwise starts empty.
    CXmlValueStore(const P<IURI>& uri, int32_t accessMode);
    // Reads the document from the stream (CParseError when it is not XML).
    explicit CXmlValueStore(const P<IInStream>& stream);
    // An empty store in the element layout.
    CXmlValueStore();
    ~CXmlValueStore() override;

    CXmlValueStore(const CXmlValueStore&) = delete;
    CXmlValueStore& operator=(const CXmlValueStore&) = delete;

    // true: values are attributes; false: values are child elements.
    // Sub-stores made afterwards take this setting.
    void setUseAttributes(bool useAttributes);
    // Writes the store's element as UTF-8 text, optionally after a byte-order
    // mark; a closed stream gets nothing.
    void writeTo(const P<IOutStream>& stream, bool withByteOrderMark);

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

    // The sub-store constructor, used by getSubStore.
    CXmlValueStore(CXmlValueStore* parent, const String& encodedName, int32_t accessMode,
                   bool useAttributes);

private:
    // The element of this store; null when a sub-store's element is gone.
    TiXmlElement* findElement() const;
    // The element of this store, or CInvalidObjectStateError when it is gone.
    TiXmlElement* requireElement() const;
    void setText(const String& name, const String& text);
    void markModified();
    void readDocument(const P<IInStream>& stream);
    void ensureRootElement();

    std::unique_ptr<TiXmlDocument> m_ownDocument; // null in a sub-store
    TiXmlElement* m_rootElement = nullptr;        // a root store's element
    P<CXmlValueStore> m_parent;                   // null in a root store
    std::string m_encodedName;                    // a sub-store's element name
    CURI m_uri;
    bool m_modified = false;
    int32_t m_accessMode;
    bool m_useAttributes;
};

} // namespace peru
