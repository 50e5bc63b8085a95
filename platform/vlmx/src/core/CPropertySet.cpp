/*
 * Keeps named values in a vector of entries, found by a linear, case-insensitive name match. Each
 * entry owns one reference of its name string. When its type is the interface type and its value
 * is non-null, it also owns one reference of that object. The getters by name all go through
 * findProperty and check the stored type exactly.
 */
#include "core/CPropertySet.h"

#include <strings.h>

#include "core/CEngineString.h"

namespace vlmx::engine {

CPropertySet::~CPropertySet() {
    for (Entry& entry : m_entries) {
        entry.name->Release();
        if (entry.type == kInterface && entry.value)
            reinterpret_cast<IInterface*>(entry.value)->Release();
    }
}

const char* CPropertySet::textOf(IString* name) {
    return name ? name->getText() : nullptr;
}

// Answers the first entry whose name matches regardless of ASCII case, so "Speed" finds an entry
// set as "speed"; a null name finds nothing.
CPropertySet::Entry* CPropertySet::findProperty(const char* name) {
    if (!name)
        return nullptr;
    for (Entry& entry : m_entries) {
        if (strcasecmp(entry.name->getText(), name) == 0)
            return &entry;
    }
    return nullptr;
}

// False when the name is missing, is stored under another type, or value is null; the stored
// intptr_t is narrowed to 32 bits.
bool CPropertySet::getPlainValue(const char* name, int32_t type, int32_t* value) {
    const Entry* entry = findProperty(name);
    if (!entry || entry->type != type || !value)
        return false;
    *value = static_cast<int32_t>(entry->value);
    return true;
}

bool CPropertySet::getType2ValueByName(const char* name, int32_t* value) {
    return getPlainValue(name, kType2, value);
}

bool CPropertySet::getType2Value(IString* name, int32_t* value) {
    return getPlainValue(textOf(name), kType2, value);
}

bool CPropertySet::getType3ValueByName(const char* name, int32_t* value) {
    return getPlainValue(name, kType3, value);
}

bool CPropertySet::getType3Value(IString* name, int32_t* value) {
    return getPlainValue(textOf(name), kType3, value);
}

bool CPropertySet::getType1ValueByName(const char* name, int32_t* value) {
    return getPlainValue(name, kType1, value);
}

bool CPropertySet::getType1Value(IString* name, int32_t* value) {
    return getPlainValue(textOf(name), kType1, value);
}

// A stored null object still answers true with *value set to null; otherwise the caller gets one
// reference of its own.
bool CPropertySet::getInterfaceByName(const char* name, IInterface** value) {
    const Entry* entry = findProperty(name);
    if (!entry || entry->type != kInterface || !value)
        return false;
    auto* object = reinterpret_cast<IInterface*>(entry->value);
    if (object)
        object->AddRef();
    *value = object;
    return true;
}

bool CPropertySet::getInterface(IString* name, IInterface** value) {
    return getInterfaceByName(textOf(name), value);
}

bool CPropertySet::hasProperty(const char* name) {
    return findProperty(name) != nullptr;
}

int32_t CPropertySet::getCount() {
    return static_cast<int32_t>(m_entries.size());
}

// Out-of-range indexes answer 0 here and in getValueAt, and null in getNameAt.
int32_t CPropertySet::getTypeAt(int32_t index) {
    if (index < 0 || index >= getCount())
        return 0;
    return m_entries[index].type;
}

intptr_t CPropertySet::getValueAt(int32_t index) {
    if (index < 0 || index >= getCount())
        return 0;
    return m_entries[index].value;
}

IString* CPropertySet::getNameAt(int32_t index) {
    if (index < 0 || index >= getCount())
        return nullptr;
    IString* name = m_entries[index].name;
    name->AddRef();
    return name;
}

// The new value's reference is taken before the old one is released, so setting the same object
// again never drops its last reference. An existing entry keeps its first spelling of the name and
// its place; only type and value change, and an interface value replaced by any type is released.
void CPropertySet::setProperty(const char* name, intptr_t value, int32_t type) {
    if (!name)
        return;
    if (type == kInterface && value)
        reinterpret_cast<IInterface*>(value)->AddRef();
    if (Entry* entry = findProperty(name)) {
        const Entry old = *entry;
        entry->type = type;
        entry->value = value;
        if (old.type == kInterface && old.value)
            reinterpret_cast<IInterface*>(old.value)->Release();
        return;
    }
    CEngineString* entryName = CEngineString::fromText(name, -1);
    // Without a name string the entry is not added, so the reference taken above is given back.
    if (!entryName) {
        if (type == kInterface && value)
            reinterpret_cast<IInterface*>(value)->Release();
        return;
    }
    m_entries.push_back({entryName, type, value});
}

void CPropertySet::setType3Value(const char* name, int32_t value) {
    setProperty(name, value, kType3);
}

}  // namespace vlmx::engine
