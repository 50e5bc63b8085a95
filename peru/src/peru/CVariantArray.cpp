/*
 * Holds an ordered list of variants. Both add overloads route an empty pointer through
 * detail::variantOrNull before storing it. The typed getters read through at, which gives null for
 * an index outside the list, so detail::variantValueOr and detail::variantKindOr return the
 * caller's default. toText joins the element texts with commas, and clone copies each element
 * deeply.
 */
#include "peru/CVariantArray.h"

#include <string>
#include <utility>

#include "peru/CVariantInt64.h"
#include "peru/CVariantMap.h"
#include "peru/CVariantString.h"
#include "peru/createObject.h"
#include "variantSupport.h"

namespace peru {

CVariantArray::CVariantArray() = default;

CVariantArray::~CVariantArray() = default;

void CVariantArray::add(const P<IVariant>& element) {
    m_elements.push_back(detail::variantOrNull(element));
}

void CVariantArray::add(P<IVariant>&& element) {
    // Only an empty pointer is replaced; a non-empty one is moved in as it is, without the helper
    // call that the copy overload always makes.
    if (!element) element = detail::variantOrNull(element);
    m_elements.push_back(std::move(element));
}

IBase* CVariantArray::at(int index) const {
    // Both -1 and getSize() give null here, which the typed getters pass on to the detail helpers
    // as an absent value.
    if (index < 0 || index >= getSize()) return nullptr;
    return m_elements[size_t(index)].get();
}

P<IVariant> CVariantArray::get(int index) const {
    if (index < 0 || index >= getSize()) return nullptr;
    return m_elements[size_t(index)];
}

int CVariantArray::getSize() const { return static_cast<int>(m_elements.size()); }

int64_t CVariantArray::getInt64(int index, int64_t defaultValue) const {
    return detail::variantValueOr<CVariantInt64>(at(index), defaultValue);
}

String CVariantArray::getString(int index, const String& defaultValue) const {
    return detail::variantValueOr<CVariantString>(at(index), defaultValue);
}

P<CVariantMap> CVariantArray::getMap(int index, const P<CVariantMap>& defaultValue) const {
    return detail::variantKindOr(at(index), defaultValue);
}

String CVariantArray::toText() const {
    std::u16string text;
    for (int index = 0; index < getSize(); ++index) {
        if (index > 0) text += u", ";
        // For elements whose texts are A and B, the result reads "A, B"; an empty array gives
        // empty text.
        detail::appendText(text, get(index)->toText());
    }
    return detail::textOf(text);
}

P<IVariant> CVariantArray::clone() const {
    P<CVariantArray> copy = createObject<CVariantArray>(__FILE__, __LINE__);
    // Each element is cloned, so the copy and this array share no element objects.
    for (int index = 0; index < getSize(); ++index) copy->add(get(index)->clone());
    return copy;
}

} // namespace peru
