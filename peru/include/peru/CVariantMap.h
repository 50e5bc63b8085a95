#pragma once
// The map of a variant tree: at most one value per String key, kept in key
// order (compare of whole strings, code point by code point, so "B" sorts
// before "a"). Values are shared, not copied, when set; the copying
// constructor and clone copy the whole tree.
//
//   P<CVariantMap> map = newVariantMap(__FILE__, __LINE__);
//   map->setInt64("size", 42);
//   int64_t size = map->getInt64("size", 0);

#include <cstdint>
#include <map>

#include "peru/CObject.h"
#include "peru/IString.h"
#include "peru/IVariant.h"
#include "peru/String.h"
#include "peru/WArray.h"

namespace peru {

class CVariantArray;

class CVariantMap : public CObject, public IVariant {
public:
    CVariantMap();
    // A deep copy: every value of the other map is cloned.
    CVariantMap(const CVariantMap& other);
    CVariantMap& operator=(const CVariantMap&) = delete;
    ~CVariantMap() override;

    // Null when the key is absent.
    P<IVariant> get(const String& key) const;
    bool contains(const String& key) const;

    // The value when it is of the named kind, else the default; kinds are
    // never converted (an integer read as a double gives the default).
    bool getBool(const String& key, bool defaultValue) const;
    double getDouble(const String& key, double defaultValue) const;
    int64_t getInt64(const String& key, int64_t defaultValue) const;
    String getString(const String& key, const String& defaultValue) const;
    P<CVariantArray> getArray(const String& key, const P<CVariantArray>& defaultValue) const;
    P<CVariantMap> getMap(const String& key, const P<CVariantMap>& defaultValue) const;

    // Maps the key to the variant itself, replacing and releasing any former
    // value; a null pointer stores a new CVariantNull.
    void set(const String& key, const P<IVariant>& value);
    void set(const String& key, P<IVariant>&& value);
    void setString(const String& key, const String& value);
    void setBool(const String& key, bool value);
    void setDouble(const String& key, double value);
    void setInt64(const String& key, int64_t value);

    // The number of entries removed: 0 or 1.
    int remove(const String& key);
    // A new array of the keys in key order, independent of later changes.
    WArray<IString> getKeys() const;
    // Calls visit(key, value) for every entry in key order; visit must not
    // change the map.
    template <class Visit>
    void forEachEntry(Visit&& visit) const {
        for (const auto& [key, value] : m_entries) visit(key, value);
    }

    // Per entry in key order: "Key: " key "\n" "Value: " value text "\n".
    String toText() const override;
    P<IVariant> clone() const override;

private:
    struct KeyOrder {
        bool operator()(const String& a, const String& b) const { return a->compare(b, 0, -1) < 0; }
    };

    std::map<String, P<IVariant>, KeyOrder> m_entries;
};

// A new empty map.
P<CVariantMap> newVariantMap(const char* sourceFile, int sourceLine);

} // namespace peru
