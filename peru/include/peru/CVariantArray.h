#pragma once
// The ordered list of a variant tree. Elements are shared, not copied, when
// added; clone copies the whole tree. An index outside the array reads as
// null, so the typed readers then give their default.

#include <cstdint>
#include <vector>

#include "peru/CObject.h"
#include "peru/IVariant.h"
#include "peru/String.h"

namespace peru {

class CVariantMap;

class CVariantArray : public CObject, public IVariant {
public:
    CVariantArray();
    ~CVariantArray() override;
    CVariantArray(const CVariantArray&) = delete;
    CVariantArray& operator=(const CVariantArray&) = delete;

    // Appends the variant itself; a null pointer appends a new CVariantNull,
    // so that every element stays a variant.
    void add(const P<IVariant>& element);
    void add(P<IVariant>&& element);
    // Null when the index is outside the array.
    P<IVariant> get(int index) const;
    int getSize() const;

    // The element's value when it is of the named kind, else the default.
    int64_t getInt64(int index, int64_t defaultValue) const;
    String getString(int index, const String& defaultValue) const;
    P<CVariantMap> getMap(int index, const P<CVariantMap>& defaultValue) const;

    // The elements' texts joined by ", ", without brackets.
    String toText() const override;
    P<IVariant> clone() const override;

private:
    // The element at index as an object, or null outside the array.
    IBase* at(int index) const;

    // Grows geometrically, so that adding stays cheap in long arrays.
    std::vector<P<IVariant>> m_elements;
};

} // namespace peru
