#include "disc_filesystems/engine/CProperties_Impl.h"

#include <new>

#include "disc_filesystems/engine/CString_Impl.h"
#include "disc_filesystems/engine/builderManager.h"
#include "vlmx/IManager.h"

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(const char* first, const char* second) {
    for (; *first && lowerAscii(*first) == lowerAscii(*second); ++first, ++second) {
    }
    return lowerAscii(*first) == lowerAscii(*second);
}

// An engine string of an 8-bit name: the manager's, or the builder's own when
// the host has set no manager yet.
vlmx::IString* makeName(const char* name) {
    if (vlmx::IManager* manager = vlmx::getBuilderManager()) {
        vlmx::IString* string = manager->createString(name, -1);
        manager->Release();
        return string;
    }
    return new (std::nothrow) CString_Impl(name);
}

}  // namespace

CProperties_Impl::~CProperties_Impl() {
    for (Entry& entry : m_entries) {
        entry.name->Release();
        if (entry.type == kInterface && entry.value)
            reinterpret_cast<vlmx::IInterface*>(entry.value)->Release();
    }
}

CProperties_Impl::Entry* CProperties_Impl::findProperty(const char* name) {
    if (!name)
        return nullptr;
    for (Entry& entry : m_entries) {
        if (equalNoCase(entry.name->getText(), name))
            return &entry;
    }
    return nullptr;
}

bool CProperties_Impl::getValue(vlmx::IString* name, int32_t type, intptr_t* value) {
    if (!name || !value)
        return false;
    const Entry* entry = findProperty(name->getText());
    if (!entry || entry->type != type)
        return false;
    *value = entry->value;
    return true;
}

bool CProperties_Impl::getValueByName(const char* name, int32_t type, intptr_t* value) {
    if (!name)
        return false;
    vlmx::IString* string = makeName(name);
    if (!string)
        return false;
    const bool found = getValue(string, type, value);
    string->Release();
    return found;
}

namespace {

// Writes the value only when it was found, so that a failed getter leaves
// the caller's output untouched.
template <class Lookup>
bool readInt32(int32_t* out, Lookup lookup) {
    intptr_t value = 0;
    if (!out || !lookup(&value))
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

}  // namespace

bool CProperties_Impl::getType2ValueByName(const char* name, int32_t* value) {
    return readInt32(value, [&](intptr_t* found) { return getValueByName(name, kType2, found); });
}

bool CProperties_Impl::getType2Value(vlmx::IString* name, int32_t* value) {
    return readInt32(value, [&](intptr_t* found) { return getValue(name, kType2, found); });
}

bool CProperties_Impl::getType3ValueByName(const char* name, int32_t* value) {
    return readInt32(value, [&](intptr_t* found) { return getValueByName(name, kType3, found); });
}

bool CProperties_Impl::getType3Value(vlmx::IString* name, int32_t* value) {
    return readInt32(value, [&](intptr_t* found) { return getValue(name, kType3, found); });
}

bool CProperties_Impl::getType1ValueByName(const char* name, int32_t* value) {
    return readInt32(value, [&](intptr_t* found) { return getValueByName(name, kType1, found); });
}

bool CProperties_Impl::getType1Value(vlmx::IString* name, int32_t* value) {
    return readInt32(value, [&](intptr_t* found) { return getValue(name, kType1, found); });
}

bool CProperties_Impl::getInterfaceByName(const char* name, vlmx::IInterface** value) {
    intptr_t found = 0;
    if (!value || !getValueByName(name, kInterface, &found))
        return false;
    *value = reinterpret_cast<vlmx::IInterface*>(found);
    if (*value)
        (*value)->AddRef();
    return true;
}

bool CProperties_Impl::getInterface(vlmx::IString* name, vlmx::IInterface** value) {
    intptr_t found = 0;
    if (!value || !getValue(name, kInterface, &found))
        return false;
    *value = reinterpret_cast<vlmx::IInterface*>(found);
    if (*value)
        (*value)->AddRef();
    return true;
}

bool CProperties_Impl::hasProperty(const char* name) {
    return findProperty(name) != nullptr;
}

int32_t CProperties_Impl::getCount() {
    return static_cast<int32_t>(m_entries.size());
}

int32_t CProperties_Impl::getTypeAt(int32_t index) {
    if (index < 0 || index >= getCount())
        return 0;
    return m_entries[static_cast<size_t>(index)].type;
}

intptr_t CProperties_Impl::getValueAt(int32_t index) {
    if (index < 0 || index >= getCount())
        return 0;
    return m_entries[static_cast<size_t>(index)].value;
}

vlmx::IString* CProperties_Impl::getNameAt(int32_t index) {
    if (index < 0 || index >= getCount())
        return nullptr;
    CString_Impl* name = m_entries[static_cast<size_t>(index)].name;
    name->AddRef();
    return name;
}

void CProperties_Impl::setProperty(const char* name, intptr_t value, int32_t type) {
    if (!name)
        return;
    // Reference the new interface first: it may be the one being replaced.
    if (type == kInterface && value)
        reinterpret_cast<vlmx::IInterface*>(value)->AddRef();
    if (Entry* entry = findProperty(name)) {
        const int32_t oldType = entry->type;
        const intptr_t oldValue = entry->value;
        entry->type = type;
        entry->value = value;
        if (oldType == kInterface && oldValue)
            reinterpret_cast<vlmx::IInterface*>(oldValue)->Release();
        return;
    }
    auto* string = new (std::nothrow) CString_Impl(name);
    if (!string) {
        if (type == kInterface && value)
            reinterpret_cast<vlmx::IInterface*>(value)->Release();
        return;
    }
    m_entries.push_back({string, type, value});
}

void CProperties_Impl::setType3Value(const char* name, int32_t value) {
    setProperty(name, value, kType3);
}
