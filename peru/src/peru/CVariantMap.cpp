/*
 * Maps string keys to variants, and setting a key a second time replaces its earlier value. The
 * typed getters look up the key with get and pass the result to the detail helpers, which fall
 * back to the caller's default when nothing is found. The typed setters wrap the value in a new
 * variant object and store it through set. Copying, and so clone, builds a new map whose values
 * are clones of the source's values. toText lists every entry in the map's iteration order.
 */
#include "peru/CVariantMap.h"

#include <string>
#include <utility>

#include "peru/CVariantArray.h"
#include "peru/CVariantBoolean.h"
#include "peru/CVariantDouble.h"
#include "peru/CVariantInt64.h"
#include "peru/CVariantString.h"
#include "peru/createObject.h"
#include "variantSupport.h"

namespace peru {

CVariantMap::CVariantMap() = default;

// The counted base starts afresh: the copy is a new object, not a second
// reference to the other map.
CVariantMap::CVariantMap(const CVariantMap& other) : CObject() {
    // Each value is cloned, so changing a nested map or array in the copy leaves the source
    // untouched.
    for (const auto& [key, value] : other.m_entries) set(key, value->clone());
}

CVariantMap::~CVariantMap() = default;

P<IVariant> CVariantMap::get(const String& key) const {
    auto found = m_entries.find(key);
    // A missing key yields an empty pointer, not a variant; the typed getters hand that to the
    // detail helpers.
    return found == m_entries.end() ? P<IVariant>() : found->second;
}

bool CVariantMap::contains(const String& key) const { return m_entries.count(key) != 0; }

bool CVariantMap::getBool(const String& key, bool defaultValue) const {
    return detail::variantValueOr<CVariantBoolean>(get(key), defaultValue);
}

double CVariantMap::getDouble(const String& key, double defaultValue) const {
    return detail::variantValueOr<CVariantDouble>(get(key), defaultValue);
}

int64_t CVariantMap::getInt64(const String& key, int64_t defaultValue) const {
    return detail::variantValueOr<CVariantInt64>(get(key), defaultValue);
}

String CVariantMap::getString(const String& key, const String& defaultValue) const {
    return detail::variantValueOr<CVariantString>(get(key), defaultValue);
}

P<CVariantArray> CVariantMap::getArray(const String& key,
                                       const P<CVariantArray>& defaultValue) const {
    return detail::variantKindOr(get(key), defaultValue);
}

P<CVariantMap> CVariantMap::getMap(const String& key, const P<CVariantMap>& defaultValue) const {
    return detail::variantKindOr(get(key), defaultValue);
}

void CVariantMap::set(const String& key, const P<IVariant>& value) {
    // insert_or_assign overwrites an existing entry, so setting key a twice keeps only the second
    // value.
    m_entries.insert_or_assign(key, detail::variantOrNull(value));
}

void CVariantMap::set(const String& key, P<IVariant>&& value) {
    if (!value) value = detail::variantOrNull(value);
    m_entries.insert_or_assign(key, std::move(value));
}

void CVariantMap::setString(const String& key, const String& value) {
    set(key, createObject<CVariantString>(__FILE__, __LINE__, value));
}

void CVariantMap::setBool(const String& key, bool value) {
    set(key, createObject<CVariantBoolean>(__FILE__, __LINE__, value));
}

void CVariantMap::setDouble(const String& key, double value) {
    set(key, createObject<CVariantDouble>(__FILE__, __LINE__, value));
}

void CVariantMap::setInt64(const String& key, int64_t value) {
    set(key, createObject<CVariantInt64>(__FILE__, __LINE__, value));
}

// Gives 1 when the key was present and 0 otherwise, the count that erase reports for unique keys.
int CVariantMap::remove(const String& key) { return static_cast<int>(m_entries.erase(key)); }

WArray<IString> CVariantMap::getKeys() const {
    WArray<IString> keys(10);
    // Keys are collected in the map's iteration order.
    for (const auto& entry : m_entries) keys.add(entry.first.get());
    return keys;
}

String CVariantMap::toText() const {
    std::u16string text;
    // Each entry adds two lines; for example, key a whose value has the text 1 gives "Key:
    // a\nValue: 1\n".
    for (const auto& [key, value] : m_entries) {
        text += u"Key: ";
        detail::appendText(text, key);
        text += u"\nValue: ";
        detail::appendText(text, value->toText());
        text += u"\n";
    }
    return detail::textOf(text);
}

// Goes through the copy constructor, which clones every value.
P<IVariant> CVariantMap::clone() const { return createObject<CVariantMap>(__FILE__, __LINE__, *this); }

// Lets callers create a map while passing their own file and line on to createObject.
P<CVariantMap> newVariantMap(const char* sourceFile, int sourceLine) {
    return createObject<CVariantMap>(sourceFile, sourceLine);
}

} // namespace peru
